#pragma once

#include "notion/NotionResult.h"
#include "records/Client.h"

#include <QJsonObject>
#include <QString>

#include <optional>

// A latitude and longitude in degrees.
struct GeoCoordinate
{
    double latitude = 0;
    double longitude = 0;
    bool operator==(const GeoCoordinate &) const = default;
};

// How a client is held as a page of the Notion clients database: the page reader and the
// property objects written at creation and at address write-back, keyed by canonical names.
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

    // invalidResponse for a page without a text "id" or an object "properties".
    static NotionResult<Client> clientFromPage(const QJsonObject &page);
    static QJsonObject makeClientProperties(const Client &client);
    static QJsonObject makeClientUpdateProperties(const Client &client, const std::optional<GeoCoordinate> &placeCoordinate);

    static TitleParts splitClientTitle(const QString &title);
    // "SURNAME" or "SURNAME, Given".
    static QString clientTitle(const Client &client);
    static PhoneParts splitPhoneProperty(const std::optional<QString> &text);
    static std::optional<QString> phoneCharactersOnly(const std::optional<QString> &text);
    static QString joinPhoneNumbers(const std::optional<QString> &mobile, const std::optional<QString> &phone);

    ClientPageProperties() = delete;
};
