#pragma once

#include "address/GeoCoordinate.h"
#include "notion/NotionResult.h"
#include "records/Client.h"

#include <QJsonObject>
#include <QString>

#include <optional>

// How a client is held as a page of the Notion clients database: the page reader and the
// property objects written at creation and at write-back, keyed by canonical names.
class ClientPageProperties final
{
public:
    // The surname and given names of a title written "SURNAME, Given names".
    struct TitleParts
    {
        QString surname;
        QString givenNames;
        bool operator==(const TitleParts &) const = default;
    };
    // The two numbers of the "Phone" property, mobile first.
    struct PhoneParts
    {
        std::optional<QString> first;
        std::optional<QString> second;
        bool operator==(const PhoneParts &) const = default;
    };

    // A client's name, e-mail and phone as a page holds them: the title, the e-mail (empty when
    // absent) and the joined numbers.
    struct Identity
    {
        QString title;
        QString email;
        QString phone;
        bool operator==(const Identity &) const = default;
    };

    // invalidResponse for a page without a text "id" or an object "properties".
    static NotionResult<Client> clientFromPage(const QJsonObject &page);
    static QJsonObject makeClientProperties(const Client &client);
    // The address properties, plus "Client Full Name", "Email" and "Phone" where the client's differ
    // from `pageHolds`, what the page is known to hold (none of them when that is not known). An
    // empty name never replaces a page's title.
    static QJsonObject makeClientUpdateProperties(const Client &client,
                                                  const std::optional<GeoCoordinate> &placeCoordinate,
                                                  const std::optional<Identity> &pageHolds = std::nullopt);
    static Identity identity(const Client &client);

    static TitleParts splitClientTitle(const QString &title);
    // "SURNAME" or "SURNAME, Given".
    static QString clientTitle(const Client &client);
    static PhoneParts splitPhoneProperty(const std::optional<QString> &text);
    static std::optional<QString> phoneCharactersOnly(const std::optional<QString> &text);
    static QString joinPhoneNumbers(const std::optional<QString> &mobile, const std::optional<QString> &phone);

    ClientPageProperties() = delete;
};
