/*
 * Checks the translation between client records and Notion page properties in both directions.
 * Titles and phone texts are first tested alone, since reading and writing both depend on them:
 * one title holds surname and given names, and one phone property holds two numbers. Then come
 * reading a page, creating one and updating one. Updates follow two separate rules: the detailed
 * address columns are written only when the address was touched, and name, e-mail and phone only
 * when it is known what the page holds and the client differs from it. Expected JSON is compared
 * as compact text.
 */
#include "notion/ClientPageProperties.h"
#include "NotionTestSupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTimeZone>

#include <gtest/gtest.h>

using C = ClientPageProperties;

namespace {

// Builds the shape that is read, with the text under "plain_text". The writers produce another
// shape, with the text under "text" and "content", so expected output cannot be built with this
// helper.
QJsonObject textProperty(const char *type, const QString &text)
{
    return QJsonObject{{QLatin1String(type), QJsonArray{QJsonObject{{QStringLiteral("plain_text"), text}}}}};
}

// The properties given carry no id, so the id expected in ReadsAClientPage comes from the recorded
// page.
QJsonObject clientPage(const QJsonObject &properties)
{
    return recordedPageWith(QStringLiteral("retrieve-page.response.json"), properties);
}

// The surname is in mixed case on purpose: writing turns it into "OAKES", and the tests rely on
// seeing that difference. Both phone numbers are set, so the joined form is covered as well.
Client linkedOakes()
{
    Client client;
    client.id = QStringLiteral("59833787-2cf9-4fdf-8782-e53db20768a5");
    client.surname = QStringLiteral("Oakes");
    client.givenName = QStringLiteral("Tamsin");
    client.fullName = QStringLiteral("Tamsin Oakes");
    client.mobile = QStringLiteral("0412 345 678");
    client.phone = QStringLiteral("(02) 9999-0000");
    client.email = QStringLiteral("tamsin@example.com");
    client.address = QStringLiteral("1 Example St, Newtown NSW 2042");
    return client;
}

} // namespace

TEST(ClientPagePropertiesTest, TitlesSplitIntoSurnameAndGivenNames)
{
    struct Case
    {
        QString title;
        QString surname;
        QString given;
    };
    // A title is split only if there is text on both sides of a comma; otherwise all of it becomes
    // the surname, comma included. Empty parts in front are skipped and later commas stay with the
    // given names: ",,Oakes, Tamsin, Jo" gives "Oakes" and "Tamsin, Jo". Outer blanks go and inner
    // runs shrink to one, so "Tamsin   Jo" becomes "Tamsin Jo".
    const Case cases[] = {
        {QStringLiteral("OAKES, Tamsin"), QStringLiteral("OAKES"), QStringLiteral("Tamsin")},
        {QStringLiteral("  Oakes ,  Tamsin   Jo "), QStringLiteral("Oakes"), QStringLiteral("Tamsin Jo")},
        {QStringLiteral("Tamsin Oakes"), QStringLiteral("Tamsin Oakes"), QString()},
        {QStringLiteral("Oakes,"), QStringLiteral("Oakes,"), QString()},
        {QStringLiteral(", Tamsin"), QStringLiteral(", Tamsin"), QString()},
        {QStringLiteral(",,Oakes, Tamsin, Jo"), QStringLiteral("Oakes"), QStringLiteral("Tamsin, Jo")},
        {QString(), QString(), QString()},
    };
    for (const Case &c : cases)
        EXPECT_EQ(C::splitClientTitle(c.title), (C::TitleParts{c.surname, c.given})) << c.title.toStdString();
}

TEST(ClientPagePropertiesTest, PhoneTextsSplitAndJoin)
{
    struct Split
    {
        std::optional<QString> text;
        std::optional<QString> mobile;
        std::optional<QString> phone;
    };
    // The text before the bar is the mobile and the text after it the phone; without a bar all of
    // it is the mobile. In "ph 0412abc|callme" the letters are dropped but the blank after "ph"
    // stays, giving " 0412", while "callme" has no phone characters left and counts as absent
    // rather than empty.
    const Split splits[] = {
        {QStringLiteral("0412 345 678 | (02) 9999-0000"), QStringLiteral("0412 345 678"),
         QStringLiteral("(02) 9999-0000")},
        {QStringLiteral("0412 345 678"), QStringLiteral("0412 345 678"), std::nullopt},
        {QStringLiteral("| 02 9999 0000"), std::nullopt, QStringLiteral("02 9999 0000")},
        {QStringLiteral("ph 0412abc|callme"), QStringLiteral(" 0412"), std::nullopt},
        {QString(), std::nullopt, std::nullopt},
        {std::nullopt, std::nullopt, std::nullopt},
    };
    for (const Split &s : splits) {
        // The two steps are tested as a chain: splitting first, then filtering each half. Halves
        // come out without the blanks around the bar, although the filter itself keeps blanks.
        const auto parts = C::splitPhoneProperty(s.text);
        EXPECT_EQ(C::phoneCharactersOnly(parts.first), s.mobile)
            << s.text.value_or(QStringLiteral("<none>")).toStdString();
        EXPECT_EQ(C::phoneCharactersOnly(parts.second), s.phone)
            << s.text.value_or(QStringLiteral("<none>")).toStdString();
    }
    // Each number is trimmed, tabs included, before joining. The bar appears only when both
    // numbers are there; an empty number counts like an absent one, and two absent ones give an
    // empty text.
    EXPECT_EQ(C::joinPhoneNumbers(QStringLiteral(" 0412 345 678\t"), QStringLiteral("(02) 9999-0000")),
              QStringLiteral("0412 345 678 | (02) 9999-0000"));
    EXPECT_EQ(C::joinPhoneNumbers(std::nullopt, QStringLiteral(" 02 9999 0000 ")), QStringLiteral("02 9999 0000"));
    EXPECT_EQ(C::joinPhoneNumbers(QStringLiteral("0412"), QString()), QStringLiteral("0412"));
    EXPECT_EQ(C::joinPhoneNumbers(std::nullopt, std::nullopt), QString());
}

TEST(ClientPagePropertiesTest, ReadsAClientPage)
{
    // U+FEFF is an invisible character. It is placed before a property name and inside a value,
    // and must neither hide the property nor stay in the name read: "Tam", the mark and "sin" give
    // "Tamsin".
    const QString bom(QChar(0xFEFF));
    const QJsonObject properties{
        {bom + QStringLiteral("Client Full Name"),
         textProperty("title", QStringLiteral("OAKES, Tam") + bom + QStringLiteral("sin"))},
        {QStringLiteral("Email"), QJsonObject{{QStringLiteral("email"), QStringLiteral("t@example.com")}}},
        {QStringLiteral("Phone"),
         QJsonObject{{QStringLiteral("phone_number"), QStringLiteral("0412 345 678 | (02) 9999-0000")}}},
        {QStringLiteral("Address (Legacy)"), textProperty("rich_text", QStringLiteral("1 Example St"))},
        {QStringLiteral("Suburb"), textProperty("rich_text", QStringLiteral("Newtown"))},
        {QStringLiteral("Postcode"), textProperty("rich_text", QString())},
        {QStringLiteral("Address Verified"), QJsonObject{{QStringLiteral("checkbox"), true}}},
        {QStringLiteral("Address Verified Source"),
         QJsonObject{{QStringLiteral("select"), QJsonObject{{QStringLiteral("name"), QStringLiteral("geocoder")}}}}},
        {QStringLiteral("Address Verified At"),
         QJsonObject{{QStringLiteral("date"),
                      QJsonObject{{QStringLiteral("start"), QStringLiteral("2025-03-01T04:05:06.000Z")}}}}},
        {QStringLiteral("Address Verified Fingerprint"), textProperty("rich_text", QStringLiteral("  fp1 \n"))},
    };
    const auto client = C::clientFromPage(clientPage(properties));
    ASSERT_TRUE(client.has_value());
    EXPECT_EQ(client->id, QStringLiteral("48a4c8b5-8c75-43ee-8863-505c38ffa20e"));
    EXPECT_EQ(client->surname, QStringLiteral("OAKES"));
    EXPECT_EQ(client->givenName, QStringLiteral("Tamsin"));
    // The full name puts the given name first and keeps the surname's case as the title has it.
    EXPECT_EQ(client->fullName, QStringLiteral("Tamsin OAKES"));
    EXPECT_EQ(client->email, QStringLiteral("t@example.com"));
    EXPECT_EQ(client->mobile, QStringLiteral("0412 345 678"));
    EXPECT_EQ(client->phone, QStringLiteral("(02) 9999-0000"));
    EXPECT_EQ(client->address, QStringLiteral("1 Example St"));
    EXPECT_EQ(client->suburb, QStringLiteral("Newtown"));
    // A column holding an empty text reads as absent, just like the Unit column that the page does
    // not have.
    EXPECT_EQ(client->postcode, std::nullopt);
    EXPECT_EQ(client->unit, std::nullopt);
    EXPECT_TRUE(client->addressVerified);
    // "geocoder" is not a known source, so it reads as unknown. That differs from a page without
    // the property, which gives no source at all, as the bare page below shows.
    EXPECT_EQ(client->addressVerifiedSource, AddressVerificationSource::unknown);
    EXPECT_EQ(client->addressVerifiedAt, QDateTime(QDate(2025, 3, 1), QTime(4, 5, 6), QTimeZone::utc()));
    // The blanks and the line break around the stored fingerprint are removed, so it can be
    // compared as it is.
    EXPECT_EQ(client->addressVerifiedFingerprint, QStringLiteral("fp1"));
    EXPECT_EQ(client->type, Client::ClientType::individual);

    // The recorded page (no client properties at all) reads with every default.
    const auto bare = C::clientFromPage(FakeNotionServer::fixtureObject(QStringLiteral("retrieve-page.response.json")));
    ASSERT_TRUE(bare.has_value());
    EXPECT_EQ(bare->fullName, QString());
    EXPECT_FALSE(bare->addressVerified);
    EXPECT_EQ(bare->addressVerifiedSource, std::nullopt);

    // The three pages lack an id, lack the properties object, and have a number for an id. Each is
    // refused with the same message.
    for (const QJsonObject &broken :
         {QJsonObject{{QStringLiteral("properties"), QJsonObject()}},
          QJsonObject{{QStringLiteral("id"), QStringLiteral("x")}},
          QJsonObject{{QStringLiteral("id"), 5}, {QStringLiteral("properties"), QJsonObject()}}}) {
        const auto refused = C::clientFromPage(broken);
        ASSERT_FALSE(refused.has_value());
        EXPECT_EQ(refused.error().description(), QStringLiteral("Invalid response from CRM"));
    }
}

TEST(ClientPagePropertiesTest, CreationWritesTitleEmailPhoneAndLegacyAddress)
{
    // QJsonObject keeps its keys sorted, so the expected text does not depend on the order in
    // which properties are inserted. The address goes into the legacy column alone; the separate
    // address columns are not part of creation.
    EXPECT_EQ(
        compactObject(C::makeClientProperties(linkedOakes())),
        QByteArray(
            R"j({"Address (Legacy)":{"rich_text":[{"text":{"content":"1 Example St, Newtown NSW 2042"}}]},"Client Full Name":{"title":[{"text":{"content":"OAKES, Tamsin"}}]},"Email":{"email":"tamsin@example.com"},"Phone":{"phone_number":"0412 345 678 | (02) 9999-0000"}})j"));

    // Creation leaves out what is empty: neither the empty e-mail nor the missing address appears,
    // not even as null. A missing surname still leaves the comma, giving ", Tamsin".
    Client sparse;
    sparse.givenName = QStringLiteral("Tamsin");
    sparse.phone = QStringLiteral("02 9999 0000");
    sparse.email = QString();
    EXPECT_EQ(
        compactObject(C::makeClientProperties(sparse)),
        QByteArray(
            R"j({"Client Full Name":{"title":[{"text":{"content":", Tamsin"}}]},"Phone":{"phone_number":"02 9999 0000"}})j"));
}

TEST(ClientPagePropertiesTest, UpdatesWriteTheAddressOnlyWhenTouched)
{
    // The address is untouched, so the coordinate passed in has no effect and only the legacy
    // column is written. Name, e-mail and phone are missing because the call does not say what the
    // page holds.
    Client client = linkedOakes();
    EXPECT_EQ(
        compactObject(C::makeClientUpdateProperties(client, GeoCoordinate{-33.9, 151.2})),
        QByteArray(R"j({"Address (Legacy)":{"rich_text":[{"text":{"content":"1 Example St, Newtown NSW 2042"}}]}})j"));
    // An update empties the column with an empty list where creation would leave it out, since the
    // page may still hold an old address.
    client.address.reset();
    EXPECT_EQ(compactObject(C::makeClientUpdateProperties(client, std::nullopt)),
              QByteArray(R"j({"Address (Legacy)":{"rich_text":[]}})j"));

    client = linkedOakes();
    // This flag brings in the other address columns, all twelve together. Fields without a value
    // are written as empty lists, as Unit is below, so that parts of a former address do not stay
    // on the page.
    client.addressFieldTouchedThisSession = true;
    client.suburb = QStringLiteral("Newtown");
    client.addressVerified = true;
    client.addressVerifiedSource = AddressVerificationSource::manual;
    // The 700 ms are cut off, not rounded: the expected text ends in 06Z, where rounding would
    // give 07Z.
    client.addressVerifiedAt = QDateTime(QDate(2025, 3, 1), QTime(4, 5, 6, 700), QTimeZone::utc());
    // Latitude alone, without its longitude, to show that half a verified pair is not mixed with
    // the caller's coordinate.
    client.verifiedLatitude = -33.89;
    const QJsonObject touched = C::makeClientUpdateProperties(client, GeoCoordinate{-33.9, 151.2});
    EXPECT_EQ(touched.keys(),
              texts({"Address (Legacy)", "Address Verified", "Address Verified At", "Address Verified Fingerprint",
                     "Address Verified Source", "Client Address", "Country", "Postcode", "State", "Street", "Suburb",
                     "Unit"}));
    EXPECT_EQ(compactObject(touched.value(QLatin1String("Suburb")).toObject()),
              QByteArray(R"j({"rich_text":[{"text":{"content":"Newtown"}}]})j"));
    EXPECT_EQ(compactObject(touched.value(QLatin1String("Unit")).toObject()), QByteArray(R"j({"rich_text":[]})j"));
    EXPECT_EQ(compactObject(touched.value(QLatin1String("Address Verified")).toObject()),
              QByteArray(R"j({"checkbox":true})j"));
    EXPECT_EQ(compactObject(touched.value(QLatin1String("Address Verified Source")).toObject()),
              QByteArray(R"j({"select":{"name":"manual"}})j"));
    EXPECT_EQ(compactObject(touched.value(QLatin1String("Address Verified At")).toObject()),
              QByteArray(R"j({"date":{"start":"2025-03-01T04:05:06Z"}})j"));
    // Only one verified coordinate: the caller's coordinate is used.
    EXPECT_EQ(
        compactObject(touched.value(QLatin1String("Client Address")).toObject()),
        QByteArray(
            R"j({"place":{"address":"1 Example St, Newtown NSW 2042","latitude":-33.9,"longitude":151.2,"name":"1 Example St, Newtown NSW 2042"}})j"));

    // This completes the pair, but touched was built before it and so still has the caller's
    // -33.9. Only the properties built next carry the verified values.
    client.verifiedLongitude = 151.18;
    EXPECT_EQ(touched.value(QLatin1String("Client Address"))
                  .toObject()
                  .value(QLatin1String("place"))
                  .toObject()
                  .value(QLatin1String("latitude")),
              -33.9);
    const QJsonObject verified = C::makeClientUpdateProperties(client, GeoCoordinate{-33.9, 151.2});
    EXPECT_EQ(verified.value(QLatin1String("Client Address"))
                  .toObject()
                  .value(QLatin1String("place"))
                  .toObject()
                  .value(QLatin1String("longitude")),
              151.18);

    client.addressVerifiedSource.reset();
    client.addressVerifiedAt.reset();
    // Removing the latitude breaks the pair again, and this time the caller passes no coordinate,
    // so there is no place left to write.
    client.verifiedLatitude.reset();
    const QJsonObject cleared = C::makeClientUpdateProperties(client, std::nullopt);
    // isNull() is false for a missing key, so this also proves that the column is present in the
    // update. Here the whole value is null, whereas source and date keep their object with a null
    // inside.
    EXPECT_TRUE(cleared.value(QLatin1String("Client Address")).isNull());
    EXPECT_EQ(compactObject(cleared.value(QLatin1String("Address Verified Source")).toObject()),
              QByteArray(R"j({"select":null})j"));
    EXPECT_EQ(compactObject(cleared.value(QLatin1String("Address Verified At")).toObject()),
              QByteArray(R"j({"date":null})j"));
}

TEST(ClientPagePropertiesTest, UpdatesCarryTheNameEmailAndPhoneThatDifferFromThePage)
{
    const Client page = linkedOakes();
    // The identity holds the three values in the form in which they are written: surname in
    // capitals and both numbers joined. Comparing in that form is what makes a mere change of the
    // surname's case count as no change.
    const C::Identity holds = C::identity(page);
    EXPECT_EQ(holds,
              (C::Identity{QStringLiteral("OAKES, Tamsin"), QStringLiteral("tamsin@example.com"),
                           QStringLiteral("0412 345 678 | (02) 9999-0000")}));

    struct Case
    {
        const char *what;
        std::function<void(Client &)> edit;
        // Without a value the page's contents are unknown, and then no name, e-mail or phone is
        // written, even when edited: the first case changes the e-mail and still expects nothing.
        std::optional<C::Identity> pageHolds;
        QByteArray written; // the properties beside "Address (Legacy)"
    };
    const Case cases[] = {
        {"what the page holds is not known", [](Client &c) { c.email = QStringLiteral("new@example.com"); },
         std::nullopt, "{}"},
        {"nothing changed; the surname's case does not count", [](Client &c) { c.surname = QStringLiteral("OAKES"); },
         holds, "{}"},
        {"a new name", [](Client &c) { c.givenName = QStringLiteral("Tam"); }, holds,
         R"j({"Client Full Name":{"title":[{"text":{"content":"OAKES, Tam"}}]}})j"},
        {"a cleared e-mail", [](Client &c) { c.email.reset(); }, holds, R"j({"Email":{"email":null}})j"},
        {"a new mobile and a cleared phone",
         [](Client &c) {
             // Both numbers share one property, so a change to either rewrites the whole text.
             // Here only the new mobile remains, without a bar.
             c.mobile = QStringLiteral("0400 000 000");
             c.phone.reset();
         },
         holds, R"j({"Phone":{"phone_number":"0400 000 000"}})j"},
        {"both numbers cleared",
         [](Client &c) {
             c.mobile.reset();
             // A blank number is trimmed to nothing and counts as cleared, so the property becomes
             // null instead of a text with a space.
             c.phone = QStringLiteral(" ");
         },
         holds, R"j({"Phone":{"phone_number":null}})j"},
        {"an empty name never blanks the title",
         [](Client &c) {
             // With both names empty there is no title to write, so the page keeps the one it has,
             // unlike e-mail and phone, which can be cleared.
             c.surname.clear();
             c.givenName.clear();
         },
         holds, "{}"},
    };
    for (const Case &c : cases) {
        // Each case edits a fresh client, so no edit carries over into the next one.
        Client edited = linkedOakes();
        c.edit(edited);
        QJsonObject properties = C::makeClientUpdateProperties(edited, std::nullopt, c.pageHolds);
        EXPECT_TRUE(properties.contains(QLatin1String("Address (Legacy)"))) << c.what;
        // The legacy address is written in each of these cases; it is checked and then taken out,
        // so that the table lists only what the case is about.
        properties.remove(QLatin1String("Address (Legacy)"));
        EXPECT_EQ(compactObject(properties), c.written) << c.what;
    }
}
