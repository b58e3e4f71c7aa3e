#pragma once

#include "foundation/json/JsonDecodeError.h"
#include "foundation/json/JsonEncodeError.h"
#include "records/ScreeningCheckRecord.h"
#include "screening/ScreeningSearchResults.h"
#include "screening/ScreeningStaleness.h"

#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <tl/expected.hpp>

#include <optional>

// One screening pass over a matter's parties: each name's results, in the order searched, with the
// age, origin, dates and digests of the lists searched.
struct ScreeningRun final
{
    QUuid id;
    QDateTime checkedAt; // after the last name was searched
    QList<PartyScreeningResult> parties;
    ScreeningStaleness staleness;
    bool fromCache = false; // the lists came from the local copy
    std::optional<QString> sanctionsDataDate;
    std::optional<QString> pepDataDate;
    std::optional<QString> sanctionsSHA256;
    std::optional<QString> pepSHA256;
    // The names the lists' files give themselves ("source"); none when a file names none.
    std::optional<QString> sanctionsSource;
    std::optional<QString> pepSource;

    static QString defaultSanctionsListName() { return QStringLiteral("DFAT Consolidated List"); }
    static QString defaultPEPListName() { return QStringLiteral("Australian Government Directory"); }
    // The list's own name, else the name of the list this application downloads.
    QString sanctionsListName() const;
    QString pepListName() const;

    // The highest of the parties' outcomes on that list (clear without parties).
    ScreeningOutcome overallSanctionsOutcome() const;
    ScreeningOutcome overallPEPOutcome() const;

    void writeJson(JsonObjectWriter &writer) const;
    tl::expected<QJsonObject, JsonEncodeError> toJson() const;
    static tl::expected<ScreeningRun, JsonDecodeError> fromJson(const QJsonValue &value, const QStringList &path = {});

    bool operator==(const ScreeningRun &) const = default;
};
