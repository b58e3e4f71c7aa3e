#include "notion/ClientPageProperties.h"

#include "foundation/text/TextTrimming.h"
#include "notion/NotionDates.h"
#include "notion/NotionPropertyValues.h"

using V = NotionPropertyValues;

namespace {
const QString kFullName = QStringLiteral("Client Full Name");
const QString kEmail = QStringLiteral("Email");
const QString kPhone = QStringLiteral("Phone");
const QString kLegacyAddress = QStringLiteral("Address (Legacy)");
const QString kUnit = QStringLiteral("Unit");
const QString kStreet = QStringLiteral("Street");
const QString kSuburb = QStringLiteral("Suburb");
const QString kState = QStringLiteral("State");
const QString kPostcode = QStringLiteral("Postcode");
const QString kCountry = QStringLiteral("Country");
const QString kVerified = QStringLiteral("Address Verified");
const QString kVerifiedSource = QStringLiteral("Address Verified Source");
const QString kVerifiedAt = QStringLiteral("Address Verified At");
const QString kFingerprint = QStringLiteral("Address Verified Fingerprint");
const QString kPlace = QStringLiteral("Client Address");

bool hasText(const std::optional<QString> &text)
{
    return text && !text->isEmpty();
}
} // namespace

ClientPageProperties::TitleParts ClientPageProperties::splitClientTitle(const QString &title)
{
    const QString trimmed = title.trimmed();
    // The first comma that follows a non-empty piece; leading commas are dropped.
    qsizetype begin = 0;
    while (begin < trimmed.size() && trimmed.at(begin) == QLatin1Char(','))
        ++begin;
    const qsizetype comma = trimmed.indexOf(QLatin1Char(','), begin);
    if (comma > begin) {
        const QString surname = V::collapseWhitespace(trimmed.mid(begin, comma - begin));
        const QString given = V::collapseWhitespace(trimmed.mid(comma + 1));
        if (!surname.isEmpty() && !given.isEmpty())
            return {surname, given};
    }
    return {V::collapseWhitespace(trimmed), QString()};
}

QString ClientPageProperties::clientTitle(const Client &client)
{
    QString title = client.surname.toUpper();
    if (!client.givenName.isEmpty())
        title += QStringLiteral(", ") + client.givenName;
    return title;
}

ClientPageProperties::PhoneParts ClientPageProperties::splitPhoneProperty(const std::optional<QString> &text)
{
    if (!hasText(text))
        return {};
    if (!text->contains(QLatin1Char('|')))
        return {*text, std::nullopt};
    const QStringList pieces = text->split(QLatin1Char('|'));
    auto part = [&pieces](int index) -> std::optional<QString> {
        const QString piece = trimmedSpacesAndTabs(pieces.value(index)).toString();
        return piece.isEmpty() ? std::nullopt : std::optional<QString>(piece);
    };
    return {part(0), part(1)};
}

std::optional<QString> ClientPageProperties::phoneCharactersOnly(const std::optional<QString> &text)
{
    if (!text)
        return std::nullopt;
    QString kept;
    for (const QChar c : *text) {
        if (c.isNumber() || c == QLatin1Char(' ') || c == QLatin1Char('+') || c == QLatin1Char('-')
            || c == QLatin1Char('(') || c == QLatin1Char(')'))
            kept.append(c);
    }
    return kept.isEmpty() ? std::nullopt : std::optional<QString>(kept);
}

QString ClientPageProperties::joinPhoneNumbers(const std::optional<QString> &mobile,
                                               const std::optional<QString> &phone)
{
    const QString m = trimmedSpacesAndTabs(mobile.value_or(QString())).toString();
    const QString p = trimmedSpacesAndTabs(phone.value_or(QString())).toString();
    if (!m.isEmpty() && !p.isEmpty())
        return m + QStringLiteral(" | ") + p;
    return m.isEmpty() ? p : m;
}

NotionResult<Client> ClientPageProperties::clientFromPage(const QJsonObject &page)
{
    const QJsonValue id = page.value(QLatin1String("id"));
    const QJsonValue propertiesValue = page.value(QLatin1String("properties"));
    if (!id.isString() || !propertiesValue.isObject())
        return tl::unexpected(NotionFailure(CRMError::invalidResponse()));
    const QJsonObject properties = propertiesValue.toObject();
    auto property = [&properties](const QString &name) { return V::lookupProperty(name, properties); };

    Client client;
    client.id = id.toString();
    const QString title = V::readTitleText(property(kFullName)).value_or(QString()).remove(QChar(0xFEFF));
    const TitleParts name = splitClientTitle(title);
    client.surname = name.surname;
    client.givenName = name.givenNames;
    client.fullName = name.givenNames.isEmpty() ? name.surname : name.givenNames + QLatin1Char(' ') + name.surname;

    client.address = V::readRichText(property(kLegacyAddress));
    client.unit = V::readRichText(property(kUnit));
    client.streetAddress = V::readRichText(property(kStreet));
    client.suburb = V::readRichText(property(kSuburb));
    client.state = V::readRichText(property(kState));
    client.postcode = V::readRichText(property(kPostcode));
    client.country = V::readRichText(property(kCountry));
    client.addressVerified = V::readCheckbox(property(kVerified)).value_or(false);
    const std::optional<QString> source = V::readOptionName(property(kVerifiedSource), QStringLiteral("select"));
    if (hasText(source))
        client.addressVerifiedSource =
            fromRawValue<AddressVerificationSource>(*source).value_or(AddressVerificationSource::unknown);
    client.addressVerifiedAt = V::readDateStart(property(kVerifiedAt));
    client.addressVerifiedFingerprint = V::trimmedNonEmpty(V::readRichText(property(kFingerprint)));
    client.email = V::readStringValue(property(kEmail), QStringLiteral("email"));
    const PhoneParts phone = splitPhoneProperty(V::readStringValue(property(kPhone), QStringLiteral("phone_number")));
    client.mobile = phoneCharactersOnly(phone.first);
    client.phone = phoneCharactersOnly(phone.second);
    return client;
}

QJsonObject ClientPageProperties::makeClientProperties(const Client &client)
{
    QJsonObject properties{{kFullName, V::titleValue(clientTitle(client))}};
    if (hasText(client.email))
        properties.insert(kEmail, V::emailValue(*client.email));
    const QString phone = joinPhoneNumbers(client.mobile, client.phone);
    if (!phone.isEmpty())
        properties.insert(kPhone, V::phoneNumberValue(phone));
    if (hasText(client.address))
        properties.insert(kLegacyAddress, V::richTextValue(client.address));
    return properties;
}

ClientPageProperties::Identity ClientPageProperties::identity(const Client &client)
{
    return {clientTitle(client), trimmedSpacesAndTabs(client.email.value_or(QString())).toString(),
            joinPhoneNumbers(client.mobile, client.phone)};
}

QJsonObject ClientPageProperties::makeClientUpdateProperties(const Client &client,
                                                             const std::optional<GeoCoordinate> &placeCoordinate,
                                                             const std::optional<Identity> &pageHolds)
{
    QJsonObject properties{{kLegacyAddress, V::richTextValue(client.address)}};
    // Name, e-mail and phone edits go with the write, or the next refresh would bring back the
    // page's old values over them.
    if (pageHolds) {
        const Identity edited = identity(client);
        if (edited.title != pageHolds->title && !edited.title.isEmpty())
            properties.insert(kFullName, V::titleValue(edited.title));
        if (edited.email != pageHolds->email)
            properties.insert(kEmail,
                              edited.email.isEmpty() ? QJsonObject{{QStringLiteral("email"), QJsonValue()}}
                                                     : V::emailValue(edited.email));
        if (edited.phone != pageHolds->phone)
            properties.insert(kPhone,
                              edited.phone.isEmpty() ? QJsonObject{{QStringLiteral("phone_number"), QJsonValue()}}
                                                     : V::phoneNumberValue(edited.phone));
    }
    if (!client.addressFieldTouchedThisSession)
        return properties;

    properties.insert(kUnit, V::richTextValue(client.unit));
    properties.insert(kStreet, V::richTextValue(client.streetAddress));
    properties.insert(kSuburb, V::richTextValue(client.suburb));
    properties.insert(kState, V::richTextValue(client.state));
    properties.insert(kPostcode, V::richTextValue(client.postcode));
    properties.insert(kCountry, V::richTextValue(client.country));
    properties.insert(kVerified, V::checkboxValue(client.addressVerified));
    properties.insert(kVerifiedSource,
                      V::selectValue(client.addressVerifiedSource
                                         ? std::optional<QString>(rawValue(*client.addressVerifiedSource))
                                         : std::nullopt));
    properties.insert(kVerifiedAt,
                      V::dateValue(client.addressVerifiedAt
                                       ? std::optional<QString>(NotionDates::utcTimestamp(*client.addressVerifiedAt))
                                       : std::nullopt));
    properties.insert(kFingerprint, V::richTextValue(client.addressVerifiedFingerprint));

    std::optional<GeoCoordinate> coordinate = placeCoordinate;
    if (client.verifiedLatitude && client.verifiedLongitude)
        coordinate = GeoCoordinate{*client.verifiedLatitude, *client.verifiedLongitude};
    if (hasText(client.address) && coordinate) {
        properties.insert(kPlace,
                          QJsonObject{{QStringLiteral("place"),
                                       QJsonObject{{QStringLiteral("name"), *client.address},
                                                   {QStringLiteral("address"), *client.address},
                                                   {QStringLiteral("latitude"), coordinate->latitude},
                                                   {QStringLiteral("longitude"), coordinate->longitude}}}});
    } else {
        properties.insert(kPlace, QJsonValue());
    }
    return properties;
}
