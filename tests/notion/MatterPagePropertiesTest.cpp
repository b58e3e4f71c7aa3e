/*
 * Checks the conversion between a Matter and the properties of a Notion page in both directions.
 * Most tests build properties with the fixed kNow and kNaming, compare their compact JSON, put
 * them into a recorded page and read a matter back, so whatever is lost or changed on the way
 * appears as a different expected value. Others give hand-written properties to the reader or
 * check the link that opens a matter by its number. The conversions are plain calls without a
 * server, and the time is passed in, so results do not depend on the day of the run.
 */
#include "notion/MatterPageProperties.h"
#include "NotionTestSupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTimeZone>
#include <QUrl>
#include <QUrlQuery>

using M = MatterPageProperties;
using S = Matter::MatterStatus;

namespace {

const QDateTime kNow(QDate(2026, 3, 8), QTime(8, 30), Qt::UTC); // 19:30 in Sydney
// The two date properties, the note property and the link host take their names from here, which
// is why these strings turn up in the expected JSON.
const MatterPageNaming kNaming{QStringLiteral("Ann Date"), QStringLiteral("Bea Date"), QStringLiteral("Ann Note"),
                               QStringLiteral("example.test")};

QJsonObject matterPage(const QJsonObject &properties)
{
    return recordedPageWith(QStringLiteral("create-page.response.json"), properties);
}

// Uses plain_text, as Notion's answers do, whereas the properties built for writing carry
// text.content.
QJsonObject richText(const QString &content)
{
    return QJsonObject{{QStringLiteral("rich_text"), QJsonArray{QJsonObject{{QStringLiteral("plain_text"), content}}}}};
}

// The type is also the key, so the same name can be offered as a select, a status or a type that
// the reader does not accept.
QJsonObject option(const char *type, const QString &name)
{
    return QJsonObject{{QLatin1String(type), QJsonObject{{QStringLiteral("name"), name}}}};
}

// Uses EXPECT because ASSERT cannot stand in a function that returns a value. After a failed read
// the caller goes on with a default Matter.
Matter readBack(const QJsonObject &properties)
{
    const NotionResult<Matter> matter = M::matterFromPage(matterPage(properties), kNaming);
    EXPECT_TRUE(matter.has_value());
    return matter.value_or(Matter{});
}

QJsonObject build(const Matter &matter, const QStringList &clients = {}, const QList<M::PersonRef> &people = {})
{
    return M::makeMatterProperties(matter, clients, people, kNow, kNaming);
}

// The compact JSON text of an object; empty for a missing value.
QByteArray compactOrEmpty(const QJsonValue &value)
{
    // QJsonObject keeps its keys sorted, so the text does not depend on insertion order and can be
    // compared byte for byte.
    return value.isUndefined() ? QByteArray() : QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
}

} // namespace

TEST(MatterPagePropertiesTest, MatterNumberIsWrittenOnlyWhenWhollyNumericAndReadSixDigitsWide)
{
    const struct
    {
        const char *number;
        const char *written; // "" when no "No." is written
        const char *readBack;
    } cases[] = {
        {"000123", R"({"number":123})", "000123"},
        {"1234567", R"({"number":1234567})", "1234567"},
        {"2025-00012", "", ""},
        {"12A", "", ""},
        {" 123", "", ""},
        {"123 ", "", ""},
        {"", "", ""},
        {"inf", "", ""},
    };
    for (const auto &c : cases) {
        Matter matter;
        matter.matterNumber = QString::fromLatin1(c.number);
        const QJsonObject properties = build(matter);
        // A null and an empty QByteArray compare equal, so "" in the table matches a property that
        // is absent.
        EXPECT_EQ(compactOrEmpty(properties.value(QStringLiteral("No."))), QByteArray(c.written)) << c.number;
        EXPECT_EQ(readBack(properties).matterNumber, QString::fromLatin1(c.readBack)) << c.number;
    }
    // Rounding comes before padding: 7.6 becomes 8 and then "000008".
    for (const auto &[number, text] : {std::pair{42.0, "000042"}, std::pair{7.6, "000008"}})
        EXPECT_EQ(readBack({{QStringLiteral("No."), QJsonObject{{QStringLiteral("number"), number}}}}).matterNumber,
                  QString::fromLatin1(text));
}

// Seven statuses share five labels, so the round trip is not exact: open is written as "Active"
// and returns as active, and archived is written as "Closed" and returns as closed.
TEST(MatterPagePropertiesTest, StatusIsWrittenAsASelectAndReadAsASelectOrAStatus)
{
    const struct
    {
        S status;
        const char *label;
        S readAs;
    } cases[] = {
        {S::open, "Active", S::active},
        {S::active, "Active", S::active},
        {S::closed, "Closed", S::closed},
        {S::archived, "Closed", S::closed},
        {S::completed, "Completed", S::completed},
        {S::onHold, "On Hold", S::onHold},
        {S::notStarted, "Not started", S::notStarted},
    };
    for (const auto &c : cases) {
        Matter matter;
        matter.status = c.status;
        const QJsonObject properties = build(matter);
        EXPECT_EQ(properties.value(QStringLiteral("Status")).toObject(),
                  option("select", QString::fromLatin1(c.label)));
        EXPECT_EQ(readBack(properties).status, c.readAs) << c.label;
        // A database whose "Status" has Notion's status type gives the same label under "status".
        EXPECT_EQ(readBack({{QStringLiteral("Status"), option("status", QString::fromLatin1(c.label))}}).status,
                  c.readAs)
            << c.label;
    }
    // No label, a label outside the five, or the value of another property type reads as open.
    for (const QJsonObject &status :
         {QJsonObject{}, option("select", QStringLiteral("Archived")), option("status", QStringLiteral("Archived")),
          option("multi_select", QStringLiteral("Completed"))})
        EXPECT_EQ(readBack({{QStringLiteral("Status"), status}}).status, S::open);
}

TEST(MatterPagePropertiesTest, CreationPropertiesInFull)
{
    Matter matter;
    matter.matterNumber = QStringLiteral("000123");
    matter.matterName = QStringLiteral("Estate of Smith");
    // Notion does not allow commas in option names; the comma becomes " &" on writing, and the
    // matter read back keeps that form.
    matter.matterType = QStringLiteral("Wills, Estates");
    // In Sydney's daylight saving time, eleven hours ahead, this is 01:00 on the 2nd. A day taken
    // in UTC would give the 1st in the date properties.
    matter.openDate = QDateTime(QDate(2026, 2, 1), QTime(14, 0), Qt::UTC); // 2 February in Sydney
    // Written only as the "Finalised" option without a date, so it cannot be read back.
    matter.closeDate = kNow;
    matter.notes = QStringLiteral("Call back");
    const QString lower = QStringLiteral("59833787-2cf9-4fdf-8782-e53db20768a5");
    // The first two client ids differ only in case and merge into one lower-case relation. The
    // third has a letter that is not hexadecimal and the fourth is too short, so both are dropped.
    const QJsonObject properties =
        build(matter,
              {lower, lower.toUpper(), QStringLiteral("g9833787-2cf9-4fdf-8782-e53db20768a5"), QStringLiteral("5983")},
              {{{QStringLiteral("id"), QStringLiteral("u1")}}});

    const QByteArray expected = QByteArrayLiteral(
        R"({"Ann Date":{"date":{"start":"2026-02-02"}},"Ann Note":{"rich_text":[{"text":{"content":"Call back"}}]},)"
        R"("Bea Date":{"date":{"start":"2026-02-02"}},"Client":{"relation":[{"id":"59833787-2cf9-4fdf-8782-e53db20768a5"}]},)"
        R"("Date of Instructions":{"rich_text":[{"text":{"content":"02/02/2026"}}]},)"
        R"("Description":{"title":[{"text":{"content":"Estate of Smith"}}]},"Finalised":{"select":{"name":"Finalised"}},)"
        R"("Link to Vellox":{"url":"https://example.test/open?matter=000123"},"No.":{"number":123},)"
        R"("People":{"people":[{"id":"u1"}]},"Status":{"select":{"name":"Active"}},)"
        R"("Type":{"multi_select":[{"name":"Wills & Estates"}]}})");
    EXPECT_EQ(compactOrEmpty(properties), expected);

    const Matter back = readBack(properties);
    EXPECT_EQ(back.matterType, QStringLiteral("Wills & Estates"));
    // Only the day survives: the time of day is lost and the date returns as midnight in Sydney.
    EXPECT_EQ(back.openDate, QDateTime(QDate(2026, 2, 2), QTime(0, 0), QTimeZone("Australia/Sydney")));
    EXPECT_EQ(back.closeDate, std::nullopt);
    EXPECT_EQ(back.clientId, lower);
    EXPECT_EQ(back.notes, QStringLiteral("Call back"));
}

TEST(MatterPagePropertiesTest, BareMatterWritesOnlyTheAlwaysPresentProperties)
{
    Matter matter;
    // Notes that are set but empty are left out just like missing ones.
    matter.notes = QString();
    // With its only id malformed, the "Client" property is omitted altogether, not written as an
    // empty relation.
    const QJsonObject properties = build(matter, {QStringLiteral("not-an-id")});
    // Without an open date, both date properties take the day of kNow. The title and the link are
    // written even when name and number are empty.
    EXPECT_EQ(
        compactOrEmpty(properties),
        QByteArrayLiteral(
            R"({"Ann Date":{"date":{"start":"2026-03-08"}},"Bea Date":{"date":{"start":"2026-03-08"}},)"
            R"("Description":{"title":[{"text":{"content":""}}]},)"
            R"("Link to Vellox":{"url":"https://example.test/open?matter="},"Status":{"select":{"name":"Active"}}})"));
}

TEST(MatterPagePropertiesTest, TheOpenMatterLinkCarriesTheNumberAsOneQueryValue)
{
    const struct
    {
        const char *number;
        const char *link;
    } cases[] = {
        {"2025-00001", "https://vellox.brenquist.net/open?matter=2025-00001"},
        {"2025-1&x=2", "https://vellox.brenquist.net/open?matter=2025-1%26x%3D2"},
        {"A 1#top", "https://vellox.brenquist.net/open?matter=A%201%23top"},
    };
    for (const auto &c : cases) {
        // Called without a naming, so the link gets the default host and not the one in kNaming.
        const QString link = MatterPageProperties::openMatterLink(QString::fromUtf8(c.number));
        EXPECT_EQ(link, QString::fromUtf8(c.link)) << c.number;
        // Parsing the link again shows why escaping matters: an unescaped "2025-1&x=2" would give
        // the matter "2025-1" and a separate item x.
        EXPECT_EQ(QUrlQuery(QUrl(link)).queryItemValue(QStringLiteral("matter"), QUrl::FullyDecoded),
                  QString::fromUtf8(c.number));
    }
}

TEST(MatterPagePropertiesTest, ReadingAPage)
{
    const QJsonObject people{{QStringLiteral("people"),
                              QJsonArray{QJsonObject{{QStringLiteral("name"), QStringLiteral("Ann Lee")}},
                                         QJsonObject{{QStringLiteral("name"), QStringLiteral("Bea Ray")}}}}};
    // The byte order mark before "Description" must not hide the property. In the title the mark
    // is dropped and each run of white space, line break included, becomes one space.
    const Matter matter = readBack({
        {QStringLiteral("\uFEFFDescription"),
         QJsonObject{
             {QStringLiteral("title"),
              QJsonArray{QJsonObject{{QStringLiteral("plain_text"), QStringLiteral("\uFEFF Estate \n of  Smith ")}}}}}},
        {QStringLiteral("Date of Instructions"), richText(QStringLiteral("2026-02-02"))},
        {QStringLiteral("Property"), richText(QStringLiteral("1 Main St"))},
        {QStringLiteral("S/C Packet No"), richText(QStringLiteral("P7"))},
        {QStringLiteral("People"), people},
        {QStringLiteral("Type"), QStringLiteral("mistyped")},
    });
    EXPECT_EQ(matter.id, QStringLiteral("c5353a8c-a89c-4dd0-96c5-e3e2d19a0387"));
    EXPECT_EQ(matter.matterName, QStringLiteral("Estate of Smith"));
    // The text is in year-first form, not the day-first form used for writing, and yields no date
    // instead of an error.
    EXPECT_EQ(matter.openDate, std::nullopt);
    EXPECT_EQ(matter.property, QStringLiteral("1 Main St"));
    EXPECT_EQ(matter.scPacketNo, QStringLiteral("P7"));
    // Of the two people, the first is taken.
    EXPECT_EQ(matter.personActing, QStringLiteral("Ann Lee"));
    // A property of the wrong JSON type reads as empty and does not fail the whole page.
    EXPECT_EQ(matter.matterType, QString());
    EXPECT_EQ(matter.fileReference, std::nullopt);

    // The first page lacks an id and the second lacks properties; a matter needs both.
    for (const QJsonObject &page : {QJsonObject{{QStringLiteral("properties"), QJsonObject{}}},
                                    QJsonObject{{QStringLiteral("id"), QStringLiteral("p")}}}) {
        const NotionResult<Matter> failed = M::matterFromPage(page);
        ASSERT_FALSE(failed.has_value());
        EXPECT_EQ(description(failed.error()), CRMError::invalidResponse().description());
    }
}
