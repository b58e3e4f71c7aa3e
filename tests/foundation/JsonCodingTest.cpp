#include "foundation/IsoDateTime.h"
#include "foundation/JsonObjectReader.h"
#include "foundation/JsonObjectWriter.h"
#include "foundation/UuidText.h"

#include <QJsonDocument>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

QJsonObject object(const char *json)
{
    return QJsonDocument::fromJson(QByteArray(json)).object();
}

} // namespace

TEST(IsoDateTimeTest, ReadsWholeSecondsWithZoneAndRefusesEverythingElse)
{
    const QDateTime expected(QDate(2026, 1, 27), QTime(0, 0, 0), Qt::UTC);
    EXPECT_EQ(IsoDateTime::parse(u"2026-01-27T00:00:00Z"), expected);
    EXPECT_EQ(IsoDateTime::parse(u"2026-01-27T11:00:00+11:00"), expected);
    EXPECT_EQ(IsoDateTime::parse(u"2026-01-26T20:30:00-03:30"), expected);
    for (const char16_t *bad : { u"2026-01-27T00:00:00.000Z", u"2026-01-27T00:00:00", u"2026-01-27 00:00:00Z",
             u"2026-02-30T00:00:00Z", u"2026-01-27T24:00:00Z", u"2026-01-27T00:00:60Z", u"0000-01-01T00:00:00Z",
             u"2026-01-27T00:00:00z", u" 2026-01-27T00:00:00Z", u"2026-01-27T00:00:00+1100", u"2026-01-27" }) {
        EXPECT_FALSE(IsoDateTime::parse(bad).has_value()) << QString::fromUtf16(bad).toStdString();
    }
}

TEST(IsoDateTimeTest, WritesUtcWholeSecondsWithZ)
{
    const QDateTime withMillis = QDateTime(QDate(2025, 3, 4), QTime(16, 6, 7, 900), QTimeZone("Australia/Sydney"));
    EXPECT_EQ(IsoDateTime::format(withMillis), QStringLiteral("2025-03-04T05:06:07Z"));
    EXPECT_FALSE(IsoDateTime::format(QDateTime()).has_value());
    EXPECT_FALSE(IsoDateTime::format(QDateTime(QDate(10000, 1, 1), QTime(0, 0), Qt::UTC)).has_value());
}

TEST(UuidTextTest, ReadsEitherCaseAndWritesUpperCase)
{
    const auto uuid = UuidText::parse(u"0f8e4c3a-1b2c-4d5e-8f90-a1b2c3d4e5f6");
    ASSERT_TRUE(uuid.has_value());
    EXPECT_EQ(UuidText::format(*uuid), QStringLiteral("0F8E4C3A-1B2C-4D5E-8F90-A1B2C3D4E5F6"));
    EXPECT_TRUE(UuidText::parse(u"00000000-0000-0000-0000-000000000000").has_value());
    for (const char16_t *bad : { u"{0f8e4c3a-1b2c-4d5e-8f90-a1b2c3d4e5f6}", u"0f8e4c3a1b2c4d5e8f90a1b2c3d4e5f6",
             u"0f8e4c3a-1b2c-4d5e-8f90-a1b2c3d4e5fg", u"" })
        EXPECT_FALSE(UuidText::parse(bad).has_value());
    const QString fresh = UuidText::newText();
    EXPECT_EQ(fresh.size(), 36);
    EXPECT_EQ(fresh, fresh.toUpper());
}

TEST(JsonObjectReaderTest, DistinguishesMissingNullAndWrongType)
{
    auto reader = JsonObjectReader::open(object(R"({"a": null, "b": 1, "c": "x"})"), { QStringLiteral("outer") });
    ASSERT_TRUE(reader.has_value());
    EXPECT_FALSE(reader->optionalString(u"a").has_value());
    EXPECT_FALSE(reader->optionalString(u"missing").has_value());
    EXPECT_FALSE(reader->failed());

    reader->string(u"missing");
    ASSERT_TRUE(reader->error().has_value());
    EXPECT_EQ(reader->error()->kind, JsonDecodeError::Kind::KeyNotFound);
    EXPECT_EQ(reader->error()->key, QStringLiteral("missing"));
    EXPECT_EQ(reader->error()->codingPath, QStringList { QStringLiteral("outer") });
    // The first failure is kept.
    reader->string(u"a");
    EXPECT_EQ(reader->error()->kind, JsonDecodeError::Kind::KeyNotFound);

    auto nullReader = JsonObjectReader::open(object(R"({"a": null})"));
    nullReader->string(u"a");
    EXPECT_EQ(nullReader->error()->kind, JsonDecodeError::Kind::ValueNotFound);
    EXPECT_EQ(nullReader->error()->expectedType, QStringLiteral("String"));
    EXPECT_EQ(nullReader->error()->pathText(), QStringLiteral("a"));

    auto typeReader = JsonObjectReader::open(object(R"({"b": 1})"));
    typeReader->optionalString(u"b");
    EXPECT_EQ(typeReader->error()->kind, JsonDecodeError::Kind::TypeMismatch);
    EXPECT_EQ(typeReader->error()->expectedType, QStringLiteral("String"));

    EXPECT_EQ(JsonObjectReader::open(QJsonValue(3)).error().kind, JsonDecodeError::Kind::TypeMismatch);
    EXPECT_EQ(JsonObjectReader::readBool(QJsonValue(1), {}).error().kind, JsonDecodeError::Kind::TypeMismatch);
    EXPECT_EQ(JsonObjectReader::readInteger(QJsonValue(1.5), {}).error().kind, JsonDecodeError::Kind::DataCorrupted);
    EXPECT_EQ(JsonObjectReader::readInteger(QJsonValue(42), {}).value(), 42);
}

TEST(JsonObjectReaderTest, ReadsDatesUuidsListsAndRawValuesWithTheirPaths)
{
    auto reader
        = JsonObjectReader::open(object(R"({"when": "2026-01-27T00:00:00.5Z"})"), { QStringLiteral("calendar") });
    reader->optionalDate(u"when");
    EXPECT_EQ(reader->error()->kind, JsonDecodeError::Kind::DataCorrupted);
    EXPECT_EQ(reader->error()->pathText(), QStringLiteral("calendar.when"));

    auto uuidReader = JsonObjectReader::open(object(R"({"id": "not-a-uuid"})"));
    uuidReader->uuid(u"id");
    EXPECT_EQ(uuidReader->error()->kind, JsonDecodeError::Kind::DataCorrupted);

    auto listReader = JsonObjectReader::open(object(R"({"names": ["a", 2]})"));
    listReader->list<QString>(u"names", &JsonObjectReader::readString);
    EXPECT_EQ(listReader->error()->pathText(), QStringLiteral("names.Index 1"));

    const auto parse
        = +[](QStringView text) -> std::optional<int> { return text == u"yes" ? std::optional<int>(1) : std::nullopt; };
    auto rawReader = JsonObjectReader::open(object(R"({"answer": "Yes"})"));
    rawReader->rawValue<int>(u"answer", parse, QStringLiteral("Answer"));
    EXPECT_EQ(rawReader->error()->kind, JsonDecodeError::Kind::DataCorrupted);
    EXPECT_EQ(
        rawReader->error()->debugDescription, QStringLiteral("Cannot initialize Answer from invalid String value Yes"));
}

TEST(JsonObjectWriterTest, LeavesAbsentMembersOutAndRefusesUnwritableValues)
{
    JsonObjectWriter writer;
    writer.string(u"name", QStringLiteral("x"));
    writer.optionalString(u"note", std::nullopt);
    writer.optionalBoolean(u"flag", false);
    const auto written = writer.finish();
    ASSERT_TRUE(written.has_value());
    EXPECT_EQ(written->keys(), (QStringList { QStringLiteral("flag"), QStringLiteral("name") }));

    JsonObjectWriter nanWriter;
    nanWriter.list<double>(
        u"numbers", { 1.0, std::numeric_limits<double>::quiet_NaN() }, &JsonObjectWriter::writeNumber);
    ASSERT_FALSE(nanWriter.finish().has_value());
    EXPECT_EQ(
        nanWriter.finish().error().codingPath, (QStringList { QStringLiteral("numbers"), QStringLiteral("Index 1") }));

    JsonObjectWriter dateWriter;
    dateWriter.date(u"when", QDateTime());
    EXPECT_FALSE(dateWriter.finish().has_value());
}
