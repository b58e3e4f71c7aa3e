#include "foundation/json/JsonObjectWriter.h"
#include "records/ScreeningCheckRecord.h"
#include "screening/ScreeningDatasets.h"
#include "screening/ScreeningError.h"
#include "screening/ScreeningEvidence.h"
#include "screening/ScreeningRun.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <string>

namespace {

QJsonValue parsed(const char *json)
{
    return QJsonDocument::fromJson(QByteArray(json)).object();
}

SanctionsEntry sanctionsHit(const QString &name)
{
    SanctionsEntry entry;
    entry.id = name;
    entry.name = name;
    return entry;
}

// A party with the given numbers of exact and partial hits on each list.
PartyScreeningResult party(const QString &name, int sanctionsExact, int sanctionsFuzzy, int pepExact = 0,
                           int pepFuzzy = 0)
{
    PartyScreeningResult result;
    result.partyName = name;
    result.sanctions.searchTerm = name;
    result.pep.searchTerm = name;
    for (int i = 0; i < sanctionsExact; ++i)
        result.sanctions.exact.append(sanctionsHit(name));
    for (int i = 0; i < sanctionsFuzzy; ++i)
        result.sanctions.fuzzy.append(sanctionsHit(name));
    PEPEntry pep;
    pep.id = name;
    for (int i = 0; i < pepExact; ++i)
        result.pep.exact.append(pep);
    for (int i = 0; i < pepFuzzy; ++i)
        result.pep.fuzzy.append(pep);
    return result;
}

} // namespace

TEST(ScreeningRecordsTest, AliasesReadStringsAndNamedObjectsAndDropEmptyTexts)
{
    const auto entry = SanctionsEntry::fromJson(parsed(R"({"id": "1", "name": "N",
        "aliases": ["A", {"name": "B", "type": "aka"}, ""]})"));
    ASSERT_TRUE(entry.has_value()) << entry.error().description().toStdString();
    EXPECT_EQ(entry->aliases, QStringList({QStringLiteral("A"), QStringLiteral("B")}));
    EXPECT_EQ(JsonObjectWriter::writtenObject(*entry).value(QStringLiteral("aliases")),
              QJsonArray({QStringLiteral("A"), QStringLiteral("B")}));

    for (const char *json :
         {R"({"id": "1", "name": "N", "aliases": []})", R"({"id": "1", "name": "N", "aliases": [""]})",
          R"({"id": "1", "name": "N", "aliases": null})", R"({"id": "1", "name": "N"})"}) {
        SCOPED_TRACE(json);
        const auto none = SanctionsEntry::fromJson(parsed(json));
        ASSERT_TRUE(none.has_value());
        EXPECT_FALSE(none->aliases.has_value());
        EXPECT_FALSE(JsonObjectWriter::writtenObject(*none).contains(QStringLiteral("aliases")));
    }
}

TEST(ScreeningRecordsTest, EntriesMissingWhatTheyNeedFail)
{
    const struct
    {
        const char *json;
        bool sanctions;
        bool decodes;
    } cases[] = {
        {R"({"id": "1", "name": "N", "aliases": [3]})", true, false},
        {R"({"id": "1", "name": "N", "aliases": [{"type": "aka"}]})", true, false},
        {R"({"id": "1"})", true, false},
        {R"({"name": "N"})", false, false},
        {R"({"id": "1"})", false, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.json);
        const bool decoded = c.sanctions ? SanctionsEntry::fromJson(parsed(c.json)).has_value()
                                         : PEPEntry::fromJson(parsed(c.json)).has_value();
        EXPECT_EQ(decoded, c.decodes);
    }
}

TEST(ScreeningRecordsTest, StalenessIsAnObjectWithOneKey)
{
    const struct
    {
        ScreeningStaleness staleness;
        const char *json;
    } cases[] = {
        {ScreeningStaleness::stale(20), R"({"stale": {"days": 20}})"},
        {ScreeningStaleness::fresh(), R"({"fresh": {}})"},
        {ScreeningStaleness::unknown(), R"({"unknown": {}})"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.json);
        EXPECT_EQ(QJsonValue(c.staleness.toJson()), parsed(c.json));
        EXPECT_EQ(ScreeningStaleness::fromJson(parsed(c.json)), c.staleness);
    }
    for (const char *bad : {R"({"fresh": {}, "stale": {"days": 2}})", R"({})", R"({"old": {}})"}) {
        SCOPED_TRACE(bad);
        const auto decoded = ScreeningStaleness::fromJson(parsed(bad));
        ASSERT_FALSE(decoded.has_value());
        EXPECT_EQ(decoded.error().kind, JsonDecodeError::Kind::TypeMismatch);
        EXPECT_EQ(decoded.error().detail, QStringLiteral("Invalid number of keys found, expected one."));
    }
}

TEST(ScreeningRecordsTest, TheOverallOutcomeIsTheHighestOfTheParties)
{
    const struct
    {
        const char *name;
        QList<PartyScreeningResult> parties;
        ScreeningOutcome sanctions;
        ScreeningOutcome pep;
    } cases[] = {
        {"no parties", {}, ScreeningOutcome::clear, ScreeningOutcome::clear},
        {"exact and fuzzy", {party(QStringLiteral("A"), 1, 1)}, ScreeningOutcome::match, ScreeningOutcome::clear},
        {"fuzzy only, then a clear party",
         {party(QStringLiteral("A"), 0, 2), party(QStringLiteral("B"), 0, 0)},
         ScreeningOutcome::possibleMatch,
         ScreeningOutcome::clear},
        {"lists judged apart",
         {party(QStringLiteral("A"), 1, 0), party(QStringLiteral("B"), 0, 0, 0, 1)},
         ScreeningOutcome::match,
         ScreeningOutcome::possibleMatch},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ScreeningRun run;
        run.parties = c.parties;
        EXPECT_EQ(run.overallSanctionsOutcome(), c.sanctions);
        EXPECT_EQ(run.overallPEPOutcome(), c.pep);
    }
}

TEST(ScreeningRecordsTest, EvidenceIsWrittenWithSortedKeysAndReadBack)
{
    ScreeningEvidence evidence;
    evidence.run.id = QUuid::createUuid();
    evidence.run.checkedAt = QDateTime(QDate(2025, 3, 4), QTime(5, 6, 7), Qt::UTC);
    evidence.run.parties = {party(QStringLiteral("Ann Lee"), 1, 2, 0, 1)};
    evidence.run.parties[0].sanctions.exact[0].score = 0.8712;
    evidence.run.staleness = ScreeningStaleness::stale(16);
    evidence.run.pepDataDate = QStringLiteral("2025-06-30T00:00:00Z");
    evidence.record.id = QUuid::createUuid();
    evidence.record.checkedAt = evidence.run.checkedAt;
    evidence.record.operatorName = QStringLiteral("Kim");
    evidence.record.partyNames = {QStringLiteral("Ann Lee")};
    evidence.record.sanctionsOutcome = ScreeningOutcome::match;

    const auto data = evidence.fileData();
    ASSERT_TRUE(data.has_value());
    const QString text = QString::fromUtf8(*data);
    EXPECT_TRUE(text.contains(QStringLiteral("\"checkedAt\": \"2025-03-04T05:06:07Z\"")));
    EXPECT_TRUE(text.contains(QStringLiteral("\"id\": \"") + evidence.run.id.toString(QUuid::WithoutBraces).toUpper()));
    EXPECT_LT(text.indexOf(QStringLiteral("\"record\"")), text.indexOf(QStringLiteral("\"run\"")));
    EXPECT_LT(text.indexOf(QStringLiteral("\"fromCache\"")), text.indexOf(QStringLiteral("\"staleness\"")));
    EXPECT_FALSE(text.contains(QStringLiteral("sanctionsDataDate")));
    const auto read = ScreeningEvidence::fromJson(QJsonDocument::fromJson(*data).object());
    ASSERT_TRUE(read.has_value()) << read.error().description().toStdString();
    EXPECT_EQ(*read, evidence);
}

TEST(ScreeningRecordsTest, AListFileDecodesWithItsEntries)
{
    const auto dataset = SanctionsDataset::fromJson(parsed(R"({"lastUpdated": "2025-06-30T00:00:00Z",
        "totalEntries": 2, "sha256": "AB", "entries": [{"id": "1", "name": "A"}, {"id": "2", "name": "B"}]})"));
    ASSERT_TRUE(dataset.has_value());
    EXPECT_EQ(dataset->entries.size(), 2);
    EXPECT_EQ(dataset->totalEntries, 2);
    EXPECT_FALSE(PEPDataset::fromJson(parsed(R"({"lastUpdated": "2025-06-30T00:00:00Z"})")).has_value());
}

TEST(ScreeningRecordsTest, ErrorTexts)
{
    const struct
    {
        ScreeningError error;
        const char *text;
    } cases[] = {
        {ScreeningError::noDataAvailable(), "Screening data unavailable — no network connection and no cached copy."},
        {ScreeningError::noDataAvailable(QString()),
         "Screening data unavailable — no network connection and no cached copy."},
        {ScreeningError::noDataAvailable(QStringLiteral("timed out")), "Screening data unavailable: timed out"},
        {ScreeningError::sha256Mismatch(QStringLiteral("pep")),
         "The downloaded pep dataset failed its integrity check (SHA-256 mismatch)."},
        {ScreeningError::invalidData(QStringLiteral("HTTP 404")), "Invalid screening data: HTTP 404"},
        {ScreeningError::engineError(QStringLiteral("boom")), "Screening engine error: boom"},
        {ScreeningError::engineResourcesMissing(), "The screening engine resources are missing from the app bundle."},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(c.error.description(), QString::fromUtf8(c.text));
        EXPECT_FALSE(c.error.recoverySuggestion().isEmpty());
    }
}

TEST(ScreeningRecordsTest, ACheckRecordWithoutDispositionIsRecordedAndRawTextsKeepTheirCase)
{
    const auto record = [](const char *members) {
        return ScreeningCheckRecord::fromJson(parsed((R"({"id": "0C6A9D0E-5C8B-4D57-9E0B-2E8E3C1F4A11",
            "checkedAt": "2025-03-04T05:06:07Z", "operatorName": "Kim", "partyNames": ["Ann Lee"], )"
                                                      + std::string(members) + "}")
                                                         .c_str()));
    };
    const auto recorded = record(R"("sanctionsOutcome": "clear", "pepOutcome": "possibleMatch")");
    ASSERT_TRUE(recorded.has_value()) << recorded.error().description().toStdString();
    EXPECT_FALSE(recorded->disposition.has_value());
    EXPECT_EQ(recorded->pepOutcome, ScreeningOutcome::possibleMatch);
    EXPECT_FALSE(recorded->toJson()->contains(QStringLiteral("disposition")));

    const struct
    {
        const char *members;
        bool decodes;
    } cases[] = {
        {R"("sanctionsOutcome": "match", "pepOutcome": "clear", "disposition": "reviewedNoTrueMatch")", true},
        {R"("sanctionsOutcome": "Match", "pepOutcome": "clear")", false},
        {R"("sanctionsOutcome": "clear", "pepOutcome": "possiblematch")", false},
        {R"("sanctionsOutcome": "clear", "pepOutcome": "clear", "disposition": "Recorded")", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.members);
        EXPECT_EQ(record(c.members).has_value(), c.decodes);
    }
}
