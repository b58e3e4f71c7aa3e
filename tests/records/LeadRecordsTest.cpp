#include "records/ConversionJournal.h"
#include "records/Lead.h"
#include "records/LeadAnchor.h"

#include "TestEnvironment.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

QDateTime leadTime(int year, int month, int day)
{
    return QDateTime(QDate(year, month, day), QTime(5, 6, 7), Qt::UTC);
}

LeadAnchor freshAnchor()
{
    LeadAnchor anchor;
    anchor.leadId = QUuid(QStringLiteral("{0a1b2c3d-0000-4000-8000-000000000001}"));
    anchor.notionPageId = QStringLiteral("page-1");
    anchor.createdAt = leadTime(2025, 3, 4);
    anchor.originalFolderName = QStringLiteral("2025-03-04 Min Lee");
    return anchor;
}

ConversionJournal attempted()
{
    ConversionJournal journal;
    journal.attemptId = QUuid(QStringLiteral("{0a1b2c3d-0000-4000-8000-0000000000aa}"));
    journal.state = ConversionJournalState::matterCreationAttempted;
    journal.startedAt = leadTime(2025, 3, 4);
    journal.lastTransitionAt = leadTime(2025, 3, 4);
    return journal;
}

QJsonObject objectOf(const QByteArray &data)
{
    return QJsonDocument::fromJson(data).object();
}

QByteArray without(const QByteArray &data, const char *key)
{
    QJsonObject object = objectOf(data);
    object.remove(QString::fromLatin1(key));
    return QJsonDocument(object).toJson();
}

QByteArray withValue(const QByteArray &data, const char *key, const QJsonValue &value)
{
    QJsonObject object = objectOf(data);
    object.insert(QString::fromLatin1(key), value);
    return QJsonDocument(object).toJson();
}

using LeadFilesTest = TempFolderTest;

} // namespace

TEST(LeadRecordsTest, EnumerationsParseExactRawValues)
{
    EXPECT_EQ(fromRawValue<LeadSource>(u"repeat client"), LeadSource::repeatClient);
    EXPECT_EQ(fromRawValue<LeadSource>(u"Repeat client"), std::nullopt);
    EXPECT_EQ(fromRawValue<LeadSource>(u"repeat_client"), std::nullopt);
    EXPECT_EQ(fromRawValue<LeadChannel>(u"walk-in"), LeadChannel::walkIn);
    EXPECT_EQ(fromRawValue<LeadStage>(u"new"), LeadStage::new_);
    EXPECT_EQ(fromRawValue<LeadDeclineReason>(u"referred elsewhere"), LeadDeclineReason::referredElsewhere);
    EXPECT_EQ(fromRawValue<LeadLogType>(u"Call"), LeadLogType::call);
    EXPECT_EQ(fromRawValue<LeadLogType>(u"call"), std::nullopt);
    EXPECT_EQ(fromRawValue<ConversionState>(u"needs_repair"), ConversionState::needsRepair);
    EXPECT_EQ(fromRawValue<ConversionState>(u"complete"), std::nullopt);
    EXPECT_EQ(fromRawValue<ConversionJournalState>(u"complete"), ConversionJournalState::complete);
    EXPECT_EQ(fromRawValue<ConversionJournalState>(u"needs_repair"), std::nullopt);
    EXPECT_EQ(allCases<LeadStage>().size(), 5);
    EXPECT_EQ(allCases<LeadDeclineReason>().size(), 6);
}

TEST(LeadRecordsTest, LeadsDifferingInWatcherOrderAreNotEqual)
{
    Lead lead;
    lead.watcherUserIds = {QStringLiteral("u1"), QStringLiteral("u2")};
    Lead reordered = lead;
    reordered.watcherUserIds = {QStringLiteral("u2"), QStringLiteral("u1")};
    EXPECT_NE(lead, reordered);
    EXPECT_EQ(qHash(lead), qHash(Lead(lead)));
}

TEST(LeadRecordsTest, AnchorJsonForm)
{
    const QByteArray written = *freshAnchor().encoded();
    EXPECT_EQ(written, QByteArray(R"({
    "createdAt": "2025-03-04T05:06:07Z",
    "leadId": "0A1B2C3D-0000-4000-8000-000000000001",
    "notionPageId": "page-1",
    "originalFolderName": "2025-03-04 Min Lee",
    "syncStatus": "synced",
    "version": "1.0"
}
)"));
    EXPECT_EQ(LeadAnchor::decoded(written), freshAnchor());

    LeadAnchor converted = freshAnchor();
    converted.convertedMatterNumber = QStringLiteral("2025-00001");
    converted.syncStatus = LeadSyncStatus::pending;
    EXPECT_EQ(LeadAnchor::decoded(*converted.encoded()), converted);

    EXPECT_FALSE(LeadAnchor::decoded(without(written, "originalFolderName")));
    EXPECT_FALSE(LeadAnchor::decoded(withValue(written, "syncStatus", QStringLiteral("Synced"))));
    EXPECT_FALSE(LeadAnchor::decoded(withValue(written, "createdAt", QStringLiteral("2025-03-04T05:06:07.5Z"))));
}

TEST(LeadRecordsTest, JournalJsonForm)
{
    const QByteArray written = *attempted().encoded();
    EXPECT_EQ(objectOf(written).keys(),
              (QStringList{QStringLiteral("attemptId"), QStringLiteral("finalNoteAppended"),
                           QStringLiteral("lastTransitionAt"), QStringLiteral("needsRepair"),
                           QStringLiteral("startedAt"), QStringLiteral("state"), QStringLiteral("version")}));
    EXPECT_TRUE(written.contains("\"state\": \"matter_creation_attempted\""));
    EXPECT_EQ(ConversionJournal::decoded(written), attempted());

    ConversionJournal linked = attempted();
    linked.state = ConversionJournalState::matterCreated;
    linked.linkedMatterId = QStringLiteral("page-9");
    linked.linkedMatterNumber = QStringLiteral("2025-00001");
    linked.needsRepair = true;
    linked.lastError = QStringLiteral("Notion did not answer");
    EXPECT_EQ(ConversionJournal::decoded(*linked.encoded()), linked);

    EXPECT_FALSE(ConversionJournal::decoded(withValue(written, "state", QStringLiteral("needs_repair"))));
    EXPECT_FALSE(ConversionJournal::decoded(without(written, "finalNoteAppended")));
    EXPECT_FALSE(ConversionJournal::decoded(withValue(written, "needsRepair", QStringLiteral("false"))));

    ConversionJournal later = attempted();
    later.lastTransitionAt = later.lastTransitionAt.addSecs(1);
    EXPECT_NE(later, attempted());
}

TEST_F(LeadFilesTest, AnchorAndJournalAreSavedAtomicallyAndLoadedBack)
{
    const QString folder = path(QStringLiteral("Leads/2025-03-04 Min Lee"));
    ASSERT_TRUE(QDir().mkpath(folder));

    EXPECT_EQ(ConversionJournal::load(folder).error().kind, ConversionJournalError::Kind::readFailed);
    EXPECT_EQ(LeadAnchor::load(folder).error().kind, RecordFileError::Kind::readFailed);

    ASSERT_TRUE(freshAnchor().save(folder, path()));
    ASSERT_TRUE(attempted().save(folder, path()));
    EXPECT_EQ(LeadAnchor::load(folder), freshAnchor());
    EXPECT_EQ(ConversionJournal::load(folder), attempted());
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden),
              (QStringList{QStringLiteral("conversion-journal.json"), QStringLiteral("lead.json")}));

    writeFile(QStringLiteral("Leads/2025-03-04 Min Lee/conversion-journal.json"), "{\"version\": \"1.0\"}");
    EXPECT_EQ(ConversionJournal::load(folder).error().kind, ConversionJournalError::Kind::malformed);

    const auto failed = attempted().save(path(QStringLiteral("missing")), path());
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().kind, ConversionJournalError::Kind::writeFailed);
}
