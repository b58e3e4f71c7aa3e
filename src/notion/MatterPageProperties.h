#pragma once

#include "notion/NotionMatterSummary.h"
#include "notion/NotionResult.h"
#include "records/Matter.h"

#include <QDateTime>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The practice's own names on a matter page: two date properties and a note property named after
// its practitioners ("<given name> Date", "<given name> Note"), and the web site the page links back
// to. An empty name leaves that property out.
struct MatterPageNaming
{
    QString firstPractitionerDate;
    QString secondPractitionerDate;
    QString practitionerNote;
    QString siteHost = QStringLiteral("vellox.brenquist.net");
};

// How a matter is held as a page of the Notion matters database: the page reader and the property
// object written when the page is created, keyed by canonical names.
class MatterPageProperties final
{
public:
    // A user reference such as {"id": <user id>}, written unchanged.
    using PersonRef = QHash<QString, QString>;

    // invalidResponse for a page without a text "id" or an object "properties".
    static NotionResult<Matter> matterFromPage(const QJsonObject &page, const MatterPageNaming &naming = {});
    // One row of a listing; nothing for a page without a text "id" or an object "properties".
    // `userNames` names the last editor.
    static std::optional<NotionMatterSummary> summaryFromPage(const QJsonObject &page,
                                                              const QHash<QString, QString> &userNames);
    // `now` dates the practitioner date properties when the matter has no opening date.
    static QJsonObject makeMatterProperties(const Matter &matter, const QStringList &clientIds,
                                            const QList<PersonRef> &people, const QDateTime &now,
                                            const MatterPageNaming &naming = {});

    // The label written for a status ("Active", "Closed", ...).
    static QString statusLabel(Matter::MatterStatus status);
    // The whole text as a number (C locale, no surrounding white space, finite); nothing otherwise.
    static std::optional<double> matterNumberValue(const QString &matterNumber);
    // A "No." value as the matter number: at least six digits, zero-padded, no fraction.
    static QString matterNumberText(double number);
    // Lower-case hexadecimal, 32 digits once the dashes are removed.
    static bool isWellFormedPageId(const QString &id);
    // https://<host>/open?matter=<number, percent-encoded as a query value>
    static QString openMatterLink(const QString &matterNumber, const MatterPageNaming &naming = {});

    MatterPageProperties() = delete;
};
