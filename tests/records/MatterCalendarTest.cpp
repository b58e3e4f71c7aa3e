#include "records/MatterCalendar.h"

#include "RecordsTestSupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include <gtest/gtest.h>

namespace {

CalendarEntry fullEntry()
{
    CalendarEntry entry;
    entry.id = QStringLiteral("settlement");
    entry.title = QStringLiteral("Settlement");
    entry.kind = CalendarEntry::Kind::derived;
    entry.date = PlainDate{2024, 3, 5};
    entry.localTime = QStringLiteral("14:30");
    entry.status = CalendarEntry::Status::completed;
    entry.sourceFieldKey = QStringLiteral("contract.date");
    entry.ruleID = QStringLiteral("rule-1");
    entry.stage = QStringLiteral("Exchange");
    entry.icon = QStringLiteral("calendar");
    entry.isManualOverride = true;
    entry.completedAt = QDateTime(QDate(2024, 3, 5), QTime(4, 0), Qt::UTC);
    entry.hardDeadline = false;
    entry.calculationWarning = QStringLiteral("Public holiday skipped");
    return entry;
}

} // namespace

TEST(MatterCalendarTest, MinimalCalendarReadsAsTheEmptyOne)
{
    const auto calendar = MatterCalendar::fromJson(jsonObject(
        R"({"version": 1, "jurisdiction": "NSW", "timeZoneID": "Australia/Sydney", "entries": [], "x": 1})"));
    ASSERT_TRUE(calendar.has_value());
    EXPECT_FALSE(calendar->sourceFingerprint.has_value());
    EXPECT_FALSE(calendar->lastComputedAt.has_value());
    EXPECT_EQ(*calendar, MatterCalendar::empty());
    EXPECT_EQ(MatterCalendar::empty().toJson()->keys(),
              (QStringList{QStringLiteral("entries"), QStringLiteral("jurisdiction"), QStringLiteral("timeZoneID"),
                           QStringLiteral("version")}));
}

TEST(MatterCalendarTest, StoredCalendarMustCarryEveryRequiredKey)
{
    for (const char *key : {"version", "jurisdiction", "timeZoneID", "entries"}) {
        QJsonObject json =
            jsonObject(R"({"version": 1, "jurisdiction": "NSW", "timeZoneID": "Australia/Sydney", "entries": []})");
        json.remove(QString::fromLatin1(key));
        const auto calendar = MatterCalendar::fromJson(json, {QStringLiteral("calendar")});
        ASSERT_FALSE(calendar.has_value()) << key;
        EXPECT_EQ(calendar.error().kind, JsonDecodeError::Kind::KeyNotFound);
        EXPECT_EQ(calendar.error().key, QString::fromLatin1(key));
        EXPECT_EQ(calendar.error().codingPath, QStringList{QStringLiteral("calendar")});
    }
}

TEST(MatterCalendarTest, EntriesReadStrictlyAndRoundTrip)
{
    const CalendarEntry entry = fullEntry();
    const QJsonObject json = entry.toJson().value();
    EXPECT_EQ(json.size(), 14);
    EXPECT_EQ(json.value(QStringLiteral("date")).toString(), QStringLiteral("2024-03-05"));
    EXPECT_EQ(json.value(QStringLiteral("completedAt")).toString(), QStringLiteral("2024-03-05T04:00:00Z"));
    EXPECT_EQ(json.value(QStringLiteral("kind")).toString(), QStringLiteral("derived"));
    EXPECT_EQ(CalendarEntry::fromJson(json).value(), entry);

    const char *minimal = R"({"id": "a", "title": "A", "kind": "anchor", "status": "hidden", "isManualOverride": false,
                              "date": null})";
    const auto read = CalendarEntry::fromJson(jsonObject(minimal));
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->status, CalendarEntry::Status::hidden);
    EXPECT_FALSE(read->date.has_value());
    EXPECT_FALSE(read->hardDeadline.has_value());
    EXPECT_FALSE(read->toJson()->contains(QStringLiteral("hardDeadline")));

    QJsonObject done = jsonObject(minimal);
    done.insert(QStringLiteral("status"), QStringLiteral("done"));
    EXPECT_EQ(CalendarEntry::fromJson(done).error().kind, JsonDecodeError::Kind::DataCorrupted);
    QJsonObject noOverride = jsonObject(minimal);
    noOverride.remove(QStringLiteral("isManualOverride"));
    EXPECT_EQ(CalendarEntry::fromJson(noOverride).error().key, QStringLiteral("isManualOverride"));
    QJsonObject capitalKind = jsonObject(minimal);
    capitalKind.insert(QStringLiteral("kind"), QStringLiteral("Anchor"));
    EXPECT_FALSE(CalendarEntry::fromJson(capitalKind).has_value());

    // A bad entry fails the calendar, naming its place.
    QJsonObject calendar = MatterCalendar::empty().toJson().value();
    calendar.insert(QStringLiteral("entries"), QJsonArray{jsonObject(minimal), done});
    const auto failed = MatterCalendar::fromJson(calendar, {QStringLiteral("calendar")});
    ASSERT_FALSE(failed.has_value());
    EXPECT_EQ(failed.error().pathText(), QStringLiteral("calendar.entries.Index 1.status"));
}

TEST(MatterCalendarTest, EqualityAndHashingCoverEveryMemberAndOrder)
{
    const CalendarEntry a = fullEntry();
    CalendarEntry b = a;
    b.calculationWarning = QStringLiteral("Other warning");
    EXPECT_NE(a, b);
    EXPECT_NE(qHash(a), qHash(b));
    CalendarEntry c = a;
    c.hardDeadline.reset();
    EXPECT_NE(a, c);
    EXPECT_EQ(qHash(a), qHash(fullEntry()));

    MatterCalendar first;
    first.entries = {a, b};
    MatterCalendar reordered = first;
    reordered.entries = {b, a};
    EXPECT_NE(first, reordered);
    MatterCalendar computedLater = first;
    computedLater.lastComputedAt = QDateTime(QDate(2024, 1, 1), QTime(0, 0), Qt::UTC);
    EXPECT_NE(first, computedLater);
    EXPECT_EQ(MatterCalendar::fromJson(first.toJson().value()).value(), first);
}
