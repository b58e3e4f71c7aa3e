/*
 * Checks the conversion between Notion's property JSON and plain values, in both directions.
 * Readers are run on recorded replies and on small handmade objects, and a property of the wrong
 * type must read as absent instead of failing. Writers are compared with the exact JSON, including
 * the forms that clear a value. The remaining tests cover looking up names, dates with Sydney as
 * the home zone, the splitting and limiting of long texts, and the trimming of whitespace.
 */
#include "notion/NotionPropertyValues.h"
#include "NotionTestSupport.h"
#include "notion/NotionDates.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTimeZone>

#include <gtest/gtest.h>

using V = NotionPropertyValues;

namespace {

// Takes the properties of one row of a recorded query reply. A wrong row or key yields an empty
// object, so a mistake here shows up as absent values in the checks.
QJsonObject recordedProperties(const QString &fixture, int row)
{
    return FakeNotionServer::fixtureObject(fixture)
        .value(QLatin1String("results"))
        .toArray()
        .at(row)
        .toObject()
        .value(QLatin1String("properties"))
        .toObject();
}

QJsonValue parse(const char *json)
{
    return QJsonDocument::fromJson(QByteArray(json)).object();
}

QDateTime utc(int y, int mo, int d, int h, int mi, int s = 0, int ms = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms), QTimeZone::utc());
}

} // namespace

TEST(NotionPropertyValuesTest, ReadersReadTheRecordedPageShapes)
{
    const QJsonObject page = recordedProperties(QStringLiteral("query-database.response.json"), 0);
    // Property names are read as UTF-8 because some of them have accents, such as "Número
    // Telefone".
    auto p = [&page](const char *name) { return V::lookupProperty(QString::fromUtf8(name), page); };

    EXPECT_EQ(V::readTitleText(p("Name")), QStringLiteral("Minha Página"));
    EXPECT_EQ(V::readRichText(p("Description")), QStringLiteral("This is a description"));
    EXPECT_EQ(V::readOptionName(p("Select"), QStringLiteral("select")), QStringLiteral("Option 1"));
    EXPECT_EQ(V::readMultiSelectNames(p("Tags")), texts({"Tag 1", "Tag 2"}));
    EXPECT_EQ(V::readNumber(p("Number")), 123.45);
    EXPECT_EQ(V::readCheckbox(p("IsTrue")), true);
    EXPECT_EQ(V::readStringValue(p("Email"), QStringLiteral("email")), QStringLiteral("fulano@email.com"));
    EXPECT_EQ(V::readStringValue(p("Número Telefone"), QStringLiteral("phone_number")),
              QStringLiteral("+5511999999999"));
    EXPECT_EQ(V::readRelationIds(p("TB_MICRO_TOOLS_AGENTS")), texts({"4c65fc9c-2ff4-462e-9493-71ebb14c22cb"}));
    EXPECT_EQ(V::readItemValues(p("Pessoa"), QStringLiteral("people"), QStringLiteral("name")),
              texts({"REDACTED Person"}));
    // A date without a time means midnight in Sydney: 24 May 2024 is 14:00 UTC on 23 May, so
    // reading it as UTC would be ten hours off.
    EXPECT_EQ(V::readDateStart(p("Data")), QDateTime(QDate(2024, 5, 24), QTime(0, 0), QTimeZone("Australia/Sydney")));

    // Another type than expected, or no such property: absent (lists: empty).
    EXPECT_EQ(V::readRichText(p("Name")), std::nullopt);
    EXPECT_EQ(V::readNumber(p("Soma")), std::nullopt);
    EXPECT_EQ(V::readCheckbox(p("Missing")), std::nullopt);
    EXPECT_EQ(V::readOptionName(p("Tags"), QStringLiteral("select")), std::nullopt);
    // A missing relation is nullopt, while readItemValues gives an empty list for a missing
    // property. Callers can thus tell "no such relation" from "nothing related" only with the
    // former.
    EXPECT_EQ(V::readRelationIds(p("Missing")), std::nullopt);
    EXPECT_TRUE(V::readItemValues(p("Missing"), QStringLiteral("people"), QStringLiteral("id")).isEmpty());

    // The same reader serves select and status columns; the second argument says which key to look
    // under.
    const QJsonObject statusPage = recordedProperties(QStringLiteral("query-database-status.response.json"), 1);
    EXPECT_EQ(V::readOptionName(V::lookupProperty(QStringLiteral("Status"), statusPage), QStringLiteral("status")),
              QStringLiteral("In progress"));
    // A status or date that is present but not set reads as absent, just like a missing one.
    const QJsonObject nullStatusPage = recordedProperties(QStringLiteral("query-database-status.response.json"), 0);
    EXPECT_EQ(V::readOptionName(V::lookupProperty(QStringLiteral("Status"), nullStatusPage), QStringLiteral("status")),
              std::nullopt);
    EXPECT_EQ(V::readDateStart(V::lookupProperty(QStringLiteral("Date"), nullStatusPage)), std::nullopt);
}

TEST(NotionPropertyValuesTest, TextReadersEdgeCases)
{
    struct Case
    {
        const char *property;
        std::optional<QString> title;
        std::optional<QString> richText;
    };
    // An empty title reads as an empty string, but empty rich text reads as absent. Within a run,
    // text.content is used first and plain_text is the fallback; a run with neither adds nothing,
    // so "A", a bare mention and "B" give "AB". A list holding something other than objects is not
    // read as text at all.
    const Case cases[] = {
        {R"j({"title": []})j", QString(), std::nullopt},
        {R"j({"rich_text": []})j", std::nullopt, std::nullopt},
        {R"j({"rich_text": [{"text": {"content": ""}}, {"plain_text": ""}]})j", std::nullopt, std::nullopt},
        {R"j({"rich_text": [{"text": {"link": null}, "plain_text": "fallback"}]})j", std::nullopt,
         QStringLiteral("fallback")},
        {R"j({"title": [{"text": {"content": "A"}}, {"mention": {}}, {"plain_text": "B"}]})j", QStringLiteral("AB"),
         std::nullopt},
        {R"j({"title": ["not an object"]})j", std::nullopt, std::nullopt},
        {R"j({"title": null})j", std::nullopt, std::nullopt},
    };
    for (const Case &c : cases) {
        const QJsonValue property = parse(c.property);
        EXPECT_EQ(V::readTitleText(property), c.title) << c.property;
        EXPECT_EQ(V::readRichText(property), c.richText) << c.property;
    }
    // The relation exists but has no usable id, one entry lacking it and the other having a
    // number, so the result is an empty list and not nullopt.
    EXPECT_EQ(V::readRelationIds(parse(R"j({"relation": [{"name": "x"}, {"id": 7}]})j")), QStringList());
    EXPECT_EQ(V::readOptionName(parse(R"j({"select": null})j"), QStringLiteral("select")), std::nullopt);
}

// A byte order mark at the start is ignored whether it sits in the stored name or in the requested
// one. One at the end still counts as part of the name, and letter case must match.
TEST(NotionPropertyValuesTest, LookupToleratesALeadingByteOrderMark)
{
    const QString bom(QChar(0xFEFF));
    const QJsonObject properties{
        {bom + QStringLiteral("Name"), 1}, {QStringLiteral("Email"), 2}, {QStringLiteral("Phone") + bom, 3}};
    EXPECT_EQ(V::lookupProperty(QStringLiteral("Name"), properties), QJsonValue(1));
    EXPECT_EQ(V::lookupProperty(bom + QStringLiteral("Email"), properties), QJsonValue(2));
    EXPECT_TRUE(V::lookupProperty(QStringLiteral("Phone"), properties).isUndefined());
    EXPECT_TRUE(V::lookupProperty(QStringLiteral("name"), properties).isUndefined());
}

TEST(NotionPropertyValuesTest, DatesReadInFourFormsAndWriteInThree)
{
    const QTimeZone sydney("Australia/Sydney");
    struct Case
    {
        const char *start;
        std::optional<QDateTime> instant;
    };
    // The first three forms carry a zone and name an exact instant: 10:00 at +11:00 is 23:00 UTC
    // on the day before, and ".25" means 250 milliseconds. A bare day is taken as Sydney midnight.
    // A time without a zone is refused, since its instant would be a guess.
    const Case cases[] = {
        {"2024-03-05T10:00:00.000+11:00", utc(2024, 3, 4, 23, 0)},
        {"2024-03-05T10:00:00.25Z", utc(2024, 3, 5, 10, 0, 0, 250)},
        {"2024-03-05T10:00:00Z", utc(2024, 3, 5, 10, 0)},
        {"2024-03-05", QDateTime(QDate(2024, 3, 5), QTime(0, 0), sydney)},
        {"05/03/2024", std::nullopt},
        {"2024-03-05T10:00", std::nullopt},
    };
    for (const Case &c : cases) {
        const QJsonObject property{
            {QStringLiteral("date"), QJsonObject{{QStringLiteral("start"), QLatin1String(c.start)}}}};
        const auto read = V::readDateStart(property);
        // Stops before the dereference below if only one side has a value.
        ASSERT_EQ(read.has_value(), c.instant.has_value()) << c.start;
        if (read) {
            EXPECT_EQ(read->toMSecsSinceEpoch(), c.instant->toMSecsSinceEpoch()) << c.start;
        }
    }
    // 1 March 14:00 UTC is already 2 March in Sydney.
    const QDateTime instant = utc(2025, 3, 1, 14, 5, 6, 789);
    // Sydney is eleven hours ahead on this date, so the instant falls at 01:05 on 2 March there.
    // The two day forms use that day, while the timestamp stays in UTC and drops the 789
    // milliseconds.
    EXPECT_EQ(NotionDates::sydneyDay(instant), QStringLiteral("2025-03-02"));
    EXPECT_EQ(NotionDates::sydneySlashDay(instant), QStringLiteral("02/03/2025"));
    EXPECT_EQ(NotionDates::utcTimestamp(instant), QStringLiteral("2025-03-01T14:05:06Z"));
}

TEST(NotionPropertyValuesTest, WritersProduceNotionsForms)
{
    struct Case
    {
        QJsonObject written;
        const char *expected;
    };
    // Clearing depends on the type: select and date are written as null, rich text and relation as
    // an empty list. A title keeps one run with empty content even for a null string.
    const Case cases[] = {
        {V::titleValue(QStringLiteral("OAKES, Tamsin")), R"j({"title":[{"text":{"content":"OAKES, Tamsin"}}]})j"},
        {V::titleValue(QString()), R"j({"title":[{"text":{"content":""}}]})j"},
        {V::richTextValue(QStringLiteral("x")), R"j({"rich_text":[{"text":{"content":"x"}}]})j"},
        {V::richTextValue(QString()), R"j({"rich_text":[]})j"},
        {V::richTextValue(std::nullopt), R"j({"rich_text":[]})j"},
        {V::selectValue(QStringLiteral("manual")), R"j({"select":{"name":"manual"}})j"},
        {V::selectValue(std::nullopt), R"j({"select":null})j"},
        {V::multiSelectValue({QStringLiteral("a"), QStringLiteral("b")}),
         R"j({"multi_select":[{"name":"a"},{"name":"b"}]})j"},
        {V::numberValue(1.5), R"j({"number":1.5})j"},
        {V::checkboxValue(true), R"j({"checkbox":true})j"},
        {V::dateValue(QStringLiteral("2025-03-02")), R"j({"date":{"start":"2025-03-02"}})j"},
        {V::dateValue(std::nullopt), R"j({"date":null})j"},
        {V::relationValue({QStringLiteral("p1")}), R"j({"relation":[{"id":"p1"}]})j"},
        {V::relationValue({}), R"j({"relation":[]})j"},
        {V::peopleValue({QStringLiteral("u1")}), R"j({"people":[{"id":"u1","object":"user"}]})j"},
        {V::emailValue(QStringLiteral("a@b.au")), R"j({"email":"a@b.au"})j"},
        {V::phoneNumberValue(QStringLiteral("02")), R"j({"phone_number":"02"})j"},
        {V::urlValue(QStringLiteral("https://x.au")), R"j({"url":"https://x.au"})j"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(QJsonDocument(c.written).toJson(QJsonDocument::Compact), QByteArray(c.expected));
}

// A run holds at most 2,000 UTF-16 units, so 4,500 characters become runs of 2,000, 2,000 and 500,
// and joining them must give back the text unchanged.
TEST(NotionPropertyValuesTest, LongTextsAreCutIntoRunsNotionAccepts)
{
    const QString plain(4500, QLatin1Char('a'));
    const QJsonArray runs = V::richTextValue(plain).value(QLatin1String("rich_text")).toArray();
    ASSERT_EQ(runs.size(), 3);
    QString joined;
    QList<qsizetype> lengths;
    for (const QJsonValue &run : runs) {
        const QString content = V::segmentPlainText(run).value_or(QString());
        lengths.append(content.size());
        joined += content;
    }
    EXPECT_EQ(lengths, (QList<qsizetype>{2000, 2000, 500}));
    EXPECT_EQ(joined, plain);

    // A character made of two UTF-16 units is never cut in half.
    const QString emoji = QString(1999, QLatin1Char('b')) + QString::fromUtf8("\xF0\x9F\x98\x80") + QStringLiteral("c");
    const QJsonArray emojiRuns = V::titleValue(emoji).value(QLatin1String("title")).toArray();
    ASSERT_EQ(emojiRuns.size(), 2);
    EXPECT_EQ(V::segmentPlainText(emojiRuns[0])->size(), 1999);
    EXPECT_EQ(V::segmentPlainText(emojiRuns[1]), QString::fromUtf8("\xF0\x9F\x98\x80") + QStringLiteral("c"));

    // A text is never cut: past 100 elements the property object is refused before anything is sent.
    EXPECT_EQ(V::textRuns(QString(250'000, QLatin1Char('z'))).size(), 125);
    // 200,000 characters fill exactly 100 runs and still pass; one more needs a 101st run and is
    // refused.
    const QString fits(200'000, QLatin1Char('z'));
    const QString tooLong = fits + QLatin1Char('z');
    EXPECT_EQ(V::checkTextLengths(
                  {{QStringLiteral("Notes"), V::richTextValue(fits)}, {QStringLiteral("Name"), V::titleValue(fits)}}),
              std::nullopt);
    // Rich text and titles are held to the same limit. The short "Name" beside it checks that the
    // message picks out the property that is too long.
    for (const QJsonObject &value : {V::richTextValue(tooLong), V::titleValue(tooLong)}) {
        const std::optional<CRMError> refused = V::checkTextLengths(
            {{QStringLiteral("Name"), V::titleValue(QStringLiteral("x"))}, {QStringLiteral("Notes"), value}});
        ASSERT_TRUE(refused.has_value());
        EXPECT_EQ(refused->description(),
                  QStringLiteral("Invalid data: The text of \u201CNotes\u201D is too long to "
                                 "store in Notion (maximum 100 rich-text segments of 2,000 "
                                 "characters)"));
    }
}

// trimmedNonEmpty strips the ends, keeps inner spaces and turns blank text into nullopt.
// collapseWhitespace also reduces inner runs of whitespace to one space, but gives an empty string
// for blank text.
TEST(NotionPropertyValuesTest, WhitespaceHelpers)
{
    EXPECT_EQ(V::trimmedNonEmpty(QStringLiteral(" \n x y \t")), QStringLiteral("x y"));
    EXPECT_EQ(V::trimmedNonEmpty(QStringLiteral(" \n ")), std::nullopt);
    EXPECT_EQ(V::trimmedNonEmpty(std::nullopt), std::nullopt);
    EXPECT_EQ(V::collapseWhitespace(QStringLiteral("  Tamsin \n\t Jo  ")), QStringLiteral("Tamsin Jo"));
    EXPECT_EQ(V::collapseWhitespace(QStringLiteral(" \n ")), QString());
}
