#include "records/Client.h"

#include "foundation/text/ClientNameKeys.h"

#include "RecordsTestSupport.h"

#include <QJsonDocument>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

QStringList sortedKeys(const QJsonObject &json)
{
    QStringList keys = json.keys();
    keys.sort();
    return keys;
}

Client fullClient()
{
    Client client;
    client.id = QStringLiteral("C-1");
    client.surname = QStringLiteral("Brown");
    client.givenName = QStringLiteral("Alice Jane");
    client.fullName = QStringLiteral("Alice Jane Brown");
    client.email = QStringLiteral("alice@example.com");
    client.phone = QStringLiteral("02");
    client.mobile = QStringLiteral("0400");
    client.address = QStringLiteral("Unit 2, 1 Main St, Parramatta NSW 2150");
    client.unit = QStringLiteral("2");
    client.streetAddress = QStringLiteral("1 Main St");
    client.suburb = QStringLiteral("Parramatta");
    client.state = QStringLiteral("NSW");
    client.postcode = QStringLiteral("2150");
    client.country = QStringLiteral("Australia");
    client.type = Client::ClientType::trust;
    client.notes = QStringLiteral("Prefers e-mail");
    client.addressVerified = true;
    client.addressVerifiedSource = AddressVerificationSource::manual;
    client.addressVerifiedAt = QDateTime(QDate(2025, 3, 4), QTime(5, 6, 7), Qt::UTC);
    client.addressVerifiedFingerprint = QStringLiteral("v1:ea2e0190f052928a");
    client.verifiedLatitude = -33.8688;
    client.verifiedLongitude = 151.2093;
    return client;
}

QHash<QString, QString> clientFields(std::initializer_list<std::pair<const char *, const char *>> entries)
{
    QHash<QString, QString> map;
    for (const auto &[key, value] : entries)
        map.insert(QString::fromLatin1(key), QString::fromLatin1(value));
    return map;
}

} // namespace

TEST(ClientTest, MinimalJsonGetsDefaultsAndWritesBackSixKeys)
{
    const auto client = Client::fromJson(jsonObject(R"({"surname": "Brown", "givenName": "Alice", "extra": 1})"));
    ASSERT_TRUE(client.has_value());
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[0-9A-F]{4}-[0-9A-F]{12}$"))
                    .match(client->id)
                    .hasMatch())
        << client->id.toStdString();
    EXPECT_EQ(client->fullName, QStringLiteral("Alice Brown"));
    EXPECT_EQ(client->type, Client::ClientType::individual);
    EXPECT_FALSE(client->addressVerified);
    EXPECT_FALSE(client->email.has_value());
    EXPECT_FALSE(client->verifiedLatitude.has_value());
    EXPECT_EQ(sortedKeys(client->toJson().value()),
              (QStringList{QStringLiteral("addressVerified"), QStringLiteral("fullName"), QStringLiteral("givenName"),
                           QStringLiteral("id"), QStringLiteral("surname"), QStringLiteral("type")}));
    // No given name at all leaves the surname alone.
    EXPECT_EQ(Client::fromJson(jsonObject(R"({"surname": "Brown", "givenName": ""})"))->fullName,
              QStringLiteral("Brown"));
}

TEST(ClientTest, JsonReadingIsLenientOnlyWhereItMustBe)
{
    const auto missingGiven =
        Client::fromJson(jsonObject(R"({"surname": "Brown"})"), {QStringLiteral("clients"), QStringLiteral("Index 0")});
    ASSERT_FALSE(missingGiven.has_value());
    EXPECT_EQ(missingGiven.error().kind, JsonDecodeError::Kind::KeyNotFound);
    EXPECT_EQ(missingGiven.error().key, QStringLiteral("givenName"));
    EXPECT_EQ(missingGiven.error().pathText(), QStringLiteral("clients.Index 0"));
    EXPECT_EQ(Client::fromJson(jsonObject(R"({"surname": 3, "givenName": "A"})")).error().kind,
              JsonDecodeError::Kind::TypeMismatch);
    EXPECT_EQ(
        Client::fromJson(jsonObject(R"({"surname": "B", "givenName": "A", "addressVerified": "yes"})")).error().kind,
        JsonDecodeError::Kind::TypeMismatch);
    EXPECT_EQ(Client::fromJson(
                  jsonObject(R"({"surname": "B", "givenName": "A", "addressVerifiedAt": "2025-03-04T05:06:07.123Z"})"))
                  .error()
                  .kind,
              JsonDecodeError::Kind::DataCorrupted);

    const auto lenient = Client::fromJson(jsonObject(
        R"({"id": "", "surname": "B", "givenName": "A", "fullName": "", "type": "Partnership",
            "addressVerifiedSource": "gps", "email": null})"));
    ASSERT_TRUE(lenient.has_value());
    EXPECT_EQ(lenient->id, QString());
    EXPECT_EQ(lenient->fullName, QString());
    EXPECT_EQ(lenient->type, Client::ClientType::other);
    EXPECT_EQ(lenient->addressVerifiedSource, AddressVerificationSource::unknown);
    EXPECT_FALSE(lenient->email.has_value());
}

TEST(ClientTest, FullClientRoundTripsThroughJsonAndFieldMap)
{
    const Client client = fullClient();
    const QJsonObject json = client.toJson().value();
    EXPECT_EQ(json.size(), 22);
    EXPECT_EQ(json.value(QStringLiteral("type")).toString(), QStringLiteral("Trust"));
    EXPECT_EQ(json.value(QStringLiteral("addressVerifiedAt")).toString(), QStringLiteral("2025-03-04T05:06:07Z"));
    EXPECT_EQ(Client::fromJson(json).value(), client);

    const QHash<QString, QString> map = client.metadataFieldValues(QStringLiteral("client1"));
    EXPECT_EQ(map.size(), 24);
    EXPECT_EQ(map.value(QStringLiteral("client1.phone_combined")), QStringLiteral("0400 | 02"));
    EXPECT_EQ(map.value(QStringLiteral("client1.verified_latitude")), QStringLiteral("-33.8688000"));
    EXPECT_EQ(map.value(QStringLiteral("client1.verified_longitude")), QStringLiteral("151.2093000"));
    EXPECT_EQ(map.value(QStringLiteral("client1.given_names")), QStringLiteral("Alice Jane"));
    EXPECT_EQ(map.value(QStringLiteral("client1.address_verified")), QStringLiteral("true"));
    EXPECT_EQ(map.value(QStringLiteral("client1.address_verified_at")), QStringLiteral("2025-03-04T05:06:07Z"));
    EXPECT_EQ(map.value(QStringLiteral("client1.type")), QStringLiteral("Trust"));

    const std::optional<Client> rebuilt = Client::fromFields(map, 1);
    ASSERT_TRUE(rebuilt.has_value());
    EXPECT_EQ(*rebuilt, client);

    const QVariantHash variants = client.fieldValues(QStringLiteral("client"));
    EXPECT_EQ(variants.size(), 24);
    EXPECT_EQ(variants.value(QStringLiteral("client.phone_combined")).typeId(), QMetaType::QString);
}

TEST(ClientTest, FlatteningFillsEveryKeyAndCombinesPhones)
{
    Client client;
    client.id = QStringLiteral("x");
    client.surname = QStringLiteral("Brown");
    client.mobile = QStringLiteral("0400");
    const QHash<QString, QString> mobileOnly = client.metadataFieldValues(QStringLiteral("client"));
    EXPECT_EQ(mobileOnly.value(QStringLiteral("client.phone_combined")), QStringLiteral("0400"));
    EXPECT_EQ(mobileOnly.value(QStringLiteral("client.verified_latitude"), QStringLiteral("missing")), QString());
    EXPECT_EQ(mobileOnly.value(QStringLiteral("client.address_verified")), QStringLiteral("false"));
    for (const QString &name : Client::fieldNames())
        EXPECT_TRUE(mobileOnly.contains(QStringLiteral("client.") + name)) << name.toStdString();
    client.mobile = QString();
    client.phone = QStringLiteral("02");
    EXPECT_EQ(client.metadataFieldValues(QStringLiteral("client")).value(QStringLiteral("client.phone_combined")),
              QStringLiteral("02"));
}

TEST(ClientTest, RebuildsClientsFromFieldMaps)
{
    const QList<Client> unnumbered =
        Client::clients(clientFields({{"client.surname", "Brown"}, {"client.given_name", "Alice"}}), 10);
    ASSERT_EQ(unnumbered.size(), 1);
    EXPECT_EQ(unnumbered[0].fullName, QStringLiteral("Alice Brown"));
    EXPECT_EQ(unnumbered[0].id.size(), 36);

    // Position 3 after a gap at 2 is not read; numbered clients win over the unnumbered one.
    const QList<Client> gap = Client::clients(
        clientFields({{"client1.surname", "A"}, {"client3.surname", "C"}, {"client.surname", "Z"}}), 10);
    ASSERT_EQ(gap.size(), 1);
    EXPECT_EQ(gap[0].surname, QStringLiteral("A"));

    // Position 1 falls back to "client." keys; position 2 does not.
    const auto map = clientFields({{"client1.surname", "Brown"},
                                   {"client1.suburb", ""},
                                   {"client.suburb", "Parramatta"},
                                   {"client2.surname", "Green"},
                                   {"client2.suburb", ""},
                                   {"client.email", "a@b.c"},
                                   {"client1.full_name", ""},
                                   {"client1.given_names", "Alice"}});
    const std::optional<Client> first = Client::fromFields(map, 1);
    EXPECT_EQ(first->suburb, QStringLiteral("Parramatta"));
    EXPECT_EQ(first->email, QStringLiteral("a@b.c"));
    EXPECT_EQ(first->fullName, QStringLiteral("Alice Brown"));
    const std::optional<Client> second = Client::fromFields(map, 2);
    EXPECT_FALSE(second->suburb.has_value());
    EXPECT_FALSE(second->email.has_value());
    EXPECT_FALSE(Client::fromFields(map, 3).has_value());

    // Only a phone number: it serves as the mobile number too.
    const auto phoneOnly =
        Client::fromFields(clientFields({{"client1.surname", "B"}, {"client1.phone", "02 9999 0000"}}), 1);
    EXPECT_EQ(phoneOnly->phone, QStringLiteral("02 9999 0000"));
    EXPECT_EQ(phoneOnly->mobile, QStringLiteral("02 9999 0000"));
}

TEST(ClientTest, FieldMapTextsParseLikeTheirTypes)
{
    struct Case
    {
        const char *verified;
        bool expected;
    };
    for (const Case &c : {Case{"TRUE", true}, Case{"true", true}, Case{"yes", false}, Case{"1", false}}) {
        const auto client =
            Client::fromFields(clientFields({{"client1.surname", "B"}, {"client1.address_verified", c.verified}}), 1);
        EXPECT_EQ(client->addressVerified, c.expected) << c.verified;
    }
    const auto odd = Client::fromFields(clientFields({{"client1.surname", "B"},
                                                      {"client1.type", "Partnership"},
                                                      {"client1.address_verified_source", "gps"},
                                                      {"client1.address_verified_at", "04/03/2025"},
                                                      {"client1.verified_latitude", " -33.8"},
                                                      {"client1.verified_longitude", "nan"}}),
                                        1);
    EXPECT_EQ(odd->type, Client::ClientType::individual);
    EXPECT_EQ(odd->addressVerifiedSource, AddressVerificationSource::unknown);
    EXPECT_FALSE(odd->addressVerifiedAt.has_value());
    EXPECT_FALSE(odd->verifiedLatitude.has_value());
    EXPECT_FALSE(odd->verifiedLongitude.has_value());
    const auto coordinates = Client::fromFields(clientFields({{"client1.surname", "B"},
                                                              {"client1.verified_latitude", "-3.38688e1"},
                                                              {"client1.verified_longitude", "+151"}}),
                                                1);
    EXPECT_DOUBLE_EQ(*coordinates->verifiedLatitude, -33.8688);
    EXPECT_DOUBLE_EQ(*coordinates->verifiedLongitude, 151.0);
}

TEST(ClientTest, RemovesExactlyTheClientOwnedKeys)
{
    const auto kept = Client::removingClientFields(clientFields({{"client2.postcode", "2150"},
                                                                 {"clients.count", "2"},
                                                                 {"client.surname_caps", "BROWN"},
                                                                 {"matter.matter_number", "2024-00012"},
                                                                 {"client10.surname", "X"},
                                                                 {"client11.surname", "Y"},
                                                                 {"client.phone_combined", "0400"}}));
    EXPECT_EQ(
        kept,
        clientFields(
            {{"client.surname_caps", "BROWN"}, {"matter.matter_number", "2024-00012"}, {"client11.surname", "Y"}}));
    EXPECT_EQ(Client::fieldNames().size(), 24);
    EXPECT_EQ(Client::groupKeys().size(), 5);
    EXPECT_EQ(Client::numberedPrefixes().size(), 11);
}

TEST(ClientTest, EqualityCoversEveryMemberAndCoordinatesMustBeWritable)
{
    Client a = fullClient();
    Client b = a;
    b.addressFieldTouchedThisSession = true;
    EXPECT_NE(a, b);
    EXPECT_EQ(qHash(a), qHash(fullClient()));
    EXPECT_NE(qHash(a), qHash(b));
    EXPECT_EQ(fromRawValue<Client::ClientType>(u"Company"), Client::ClientType::company);
    EXPECT_FALSE(fromRawValue<Client::ClientType>(u"company").has_value());
    EXPECT_FALSE(fromRawValue<AddressVerificationSource>(u"MapKit").has_value());

    a.verifiedLatitude = std::numeric_limits<double>::quiet_NaN();
    const auto written = a.toJson();
    ASSERT_FALSE(written.has_value());
    EXPECT_EQ(written.error().codingPath, QStringList{QStringLiteral("verifiedLatitude")});
}

TEST(ClientTest, FlattenedNamesFeedTheDerivedNameKeys)
{
    Client client;
    client.id = QStringLiteral("x");
    client.givenName = QStringLiteral("Alice Jane");
    client.surname = QStringLiteral("Brown");
    client.fullName = QStringLiteral("Alice Jane Brown");
    QHash<QString, QString> values = client.metadataFieldValues(QStringLiteral("client"));
    values.insert(client.metadataFieldValues(QStringLiteral("client1")));
    addClientNameKeys(values);
    EXPECT_EQ(values.value(QStringLiteral("client.usual_name")), QStringLiteral("Alice"));
    EXPECT_EQ(values.value(QStringLiteral("client1.salutation")), QStringLiteral("Alice"));
    EXPECT_EQ(values.value(QStringLiteral("client.addressee")), QStringLiteral("Alice Jane Brown"));
    // The derived keys are not client-owned field keys, so they survive the clean-up.
    EXPECT_TRUE(Client::removingClientFields(values).contains(QStringLiteral("client.usual_name")));
}

TEST(ClientTest, TheDisplayAddressIsTheOneLineAddressElseTheStreetSuburbStateAndPostcode)
{
    const auto made = [](std::optional<QString> address, std::optional<QString> unit, std::optional<QString> street,
                         std::optional<QString> suburb, std::optional<QString> state, std::optional<QString> postcode,
                         std::optional<QString> country) {
        Client client;
        client.address = std::move(address);
        client.unit = std::move(unit);
        client.streetAddress = std::move(street);
        client.suburb = std::move(suburb);
        client.state = std::move(state);
        client.postcode = std::move(postcode);
        client.country = std::move(country);
        return client;
    };
    const QString none;
    const struct
    {
        Client client;
        QString shown;
    } cases[] = {
        {made(QStringLiteral("PO Box 9, Dubbo"), none, QStringLiteral("1 Main St"), none, none, none, none),
         QStringLiteral("PO Box 9, Dubbo")},
        {made(QString(), none, QStringLiteral("1 Main St"), QString(), QStringLiteral("NSW"), QStringLiteral("2000"),
              none),
         QStringLiteral("1 Main St, NSW, 2000")},
        {made(std::nullopt, QStringLiteral("4"), std::nullopt, std::nullopt, std::nullopt, std::nullopt,
              QStringLiteral("Australia")),
         QString()},
    };
    for (const auto &[client, shown] : cases)
        EXPECT_EQ(client.displayAddress(), shown) << shown.toStdString();
}
