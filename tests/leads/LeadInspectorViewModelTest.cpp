#include "InspectorTestSupport.h"

#include "LogCapture.h"

#include <QSignalSpy>
#include <QTimeZone>

using namespace Qt::StringLiterals;

namespace {

using Banner = LeadInspectorViewModel::Banner;

QDateTime sydneyDay(int month, int day)
{
    return QDateTime(QDate(2025, month, day), QTime(16, 6, 7), QTimeZone("Australia/Sydney"));
}

class LeadInspectorViewModelTest : public InspectorTest
{ };

TEST_F(LeadInspectorViewModelTest, StageChangesMoveTheNextActionDateUntilItIsSetByHand)
{
    struct Case
    {
        LeadStage stage;
        std::optional<QDateTime> next;
    };
    // Tuesday 4 March: 2, 5 and 7 business days on.
    const Case cases[] = {
        {LeadStage::new_, sydneyDay(3, 6)},       {LeadStage::quoted, sydneyDay(3, 13)},
        {LeadStage::contacted, sydneyDay(3, 11)}, {LeadStage::instructed, std::nullopt},
        {LeadStage::new_, sydneyDay(3, 6)},       {LeadStage::declined, std::nullopt},
    };
    LeadInspectorViewModel &model = make();
    for (const Case &c : cases) {
        Lead edited = model.lead();
        edited.stage = c.stage;
        model.setLead(edited);
        EXPECT_EQ(model.lead().nextActionBy, c.next) << rawValue(c.stage).toStdString();
    }

    // Other edits never move it, but are still handed to the sync service, unchanged ones too.
    QSignalSpy changed(&model, &LeadInspectorViewModel::leadChanged);
    Lead renamed = model.lead();
    renamed.stage = LeadStage::quoted;
    model.setLead(renamed);
    renamed = model.lead();
    renamed.nextActionBy = sydneyDay(4, 1);
    model.setManualNextActionTouched();
    model.setLead(renamed);
    renamed.stage = LeadStage::new_;
    model.setLead(renamed);
    EXPECT_EQ(model.lead().nextActionBy, sydneyDay(4, 1)) << "set by hand";
    const int before = int(changed.count());
    model.setLead(model.lead());
    EXPECT_EQ(changed.count(), before) << "an equal lead tells no observer";
    EXPECT_TRUE(m_sync.hasPendingEdit());
    pushEdits();
    EXPECT_EQ(inNotion().nextActionBy, sydneyDay(4, 1));
}

TEST_F(LeadInspectorViewModelTest, DeclineAndResurrectPutDatedLinesOnTop)
{
    m_lead.notes.clear();
    LeadInspectorViewModel &model = make();
    model.setDeclinePopoverOpen(true);
    model.resurrect();
    EXPECT_FALSE(m_sync.hasPendingEdit()) << "resurrecting a lead that is not declined does nothing";

    model.setManualNextActionTouched();
    model.markDeclined(LeadDeclineReason::referredElsewhere);
    EXPECT_EQ(model.lead().notes, u"4/3: Declined on 4/3 \u2014 referred elsewhere"_s);
    EXPECT_EQ(model.lead().stage, LeadStage::declined);
    EXPECT_EQ(model.lead().declineReason, LeadDeclineReason::referredElsewhere);
    EXPECT_EQ(model.lead().nextActionBy, std::nullopt);
    EXPECT_FALSE(model.declinePopoverOpen());

    model.resurrect();
    EXPECT_EQ(model.lead().notes, u"4/3: Resurrected on 4/3\n4/3: Declined on 4/3 \u2014 referred elsewhere"_s);
    EXPECT_EQ(model.lead().stage, LeadStage::new_);
    EXPECT_EQ(model.lead().declineReason, std::nullopt);
    EXPECT_EQ(model.lead().nextActionBy, sydneyDay(3, 6));
    pushEdits();
    EXPECT_EQ(inNotion().notes, model.lead().notes);
}

TEST_F(LeadInspectorViewModelTest, DerivedValuesAndBannerPriority)
{
    ConversionJournal flagged = ConversionSagaCoordinator::newJournal(QUuid::createUuid(), m_clock.now());
    flagged.linkedMatterNumber = u"2025-00042"_s;
    ConversionSagaCoordinator::markNeedsRepair(flagged, u"x"_s, m_clock.now());
    LeadInspectorViewModel &model = make(flagged);

    EXPECT_EQ(model.banner(), (Banner{Banner::Kind::conversionRepair, u"2025-00042"_s}));
    model.setStaleWriteVisible(true);
    EXPECT_EQ(model.banner()->kind, Banner::Kind::conversionRepair);
    model.setAnchorSyncStatus(LeadSyncStatus::pending);
    EXPECT_EQ(model.banner()->kind, Banner::Kind::syncFailed);
    model.setConflictBannerVisible(true);
    EXPECT_EQ(model.banner()->kind, Banner::Kind::conflict);
    EXPECT_EQ(model.linkedMatterNumber(), u"2025-00042"_s);

    struct Case
    {
        LeadStage stage;
        std::optional<QString> linked;
        bool canConvert;
        bool canDecline;
    };
    const Case cases[] = {
        {LeadStage::quoted, std::nullopt, true, true},     {LeadStage::declined, std::nullopt, false, true},
        {LeadStage::quoted, u""_s, false, true},           {LeadStage::instructed, u"page-1"_s, false, false},
        {LeadStage::instructed, std::nullopt, true, true},
    };
    for (const Case &c : cases) {
        Lead lead = model.lead();
        lead.stage = c.stage;
        lead.linkedMatterId = c.linked;
        model.setLead(lead);
        EXPECT_EQ(model.canConvert(), c.canConvert) << rawValue(c.stage).toStdString();
        EXPECT_EQ(model.canDecline(), c.canDecline) << rawValue(c.stage).toStdString();
    }

    const QStringList firm{u"Ada Brenquist"_s, u"Tom Vale"_s};
    for (const auto &[practitioner, options] : {std::pair{u""_s, firm}, std::pair{u"Tom Vale"_s, firm},
                                                std::pair{u"Locum"_s, QStringList{u"Locum"_s} + firm}}) {
        Lead lead = model.lead();
        lead.practitionerWithCarriage = practitioner;
        model.setLead(lead);
        EXPECT_EQ(model.practitionerOptions(), options);
    }
}

TEST_F(LeadInspectorViewModelTest, FolderNameFollowsTheLeadName)
{
    m_folder = QDir(m_pnmRoot).filePath(u"2025-03-04 - PNM - Min Lee-2"_s);
    QDir().mkpath(m_folder);
    LeadInspectorViewModel &model = make();
    EXPECT_FALSE(model.folderNameOutOfDate());
    Lead renamed = model.lead();
    renamed.name = u"Min Lee (estate)"_s;
    model.setLead(renamed);
    EXPECT_TRUE(model.folderNameOutOfDate());
    EXPECT_FALSE(make(std::nullopt, true, false).folderNameOutOfDate()) << "no folder";
}

TEST_F(LeadInspectorViewModelTest, AnchorWritesLandInOrderAndKeepTheConversionsMatterNumber)
{
    LeadInspectorViewModel &model = make();
    QSignalSpy anchorChanged(&model, &LeadInspectorViewModel::anchorChanged);
    model.setAnchorSyncStatus(LeadSyncStatus::synced);
    EXPECT_EQ(anchorChanged.count(), 0) << "the status already held writes nothing";

    // The conversion records the matter number between the inspector's status changes.
    model.setAnchorSyncStatus(LeadSyncStatus::pending);
    auto persisted = m_saga.persistConvertedMatterNumber(u"2025-00042"_s, m_folder);
    model.setAnchorSyncStatus(LeadSyncStatus::failed);
    model.setAnchorSyncStatus(LeadSyncStatus::pending);
    waitUntil([&] { return persisted.isFinished() && model.anchor().convertedMatterNumber.has_value(); });

    const auto onDisk = anchorOnDisk();
    ASSERT_TRUE(onDisk);
    EXPECT_EQ(onDisk->syncStatus, LeadSyncStatus::pending) << "the status set last is on disk";
    EXPECT_EQ(onDisk->convertedMatterNumber, u"2025-00042"_s);
    EXPECT_EQ(model.anchor().convertedMatterNumber, u"2025-00042"_s) << "re-read from the file";
    EXPECT_EQ(model.anchor().syncStatus, LeadSyncStatus::pending);
}

TEST_F(LeadInspectorViewModelTest, FailedPushShowsTheSyncBannerAndIsRecordedInTheAnchor)
{
    LeadInspectorViewModel &model = make();
    m_client.failUpdates = 1;
    Lead edited = model.lead();
    edited.rawCallerPhone = u"0400 000 000"_s;
    model.setLead(edited);
    auto flushed = model.flushSync();
    waitUntil([&] { return flushed.isFinished() && model.anchor().syncStatus == LeadSyncStatus::pending; });
    EXPECT_EQ(model.banner()->kind, Banner::Kind::syncFailed);
    EXPECT_EQ(anchorOnDisk()->syncStatus, LeadSyncStatus::pending);

    auto retried = model.flushSync();
    waitUntil([&] { return retried.isFinished() && model.anchor().syncStatus == LeadSyncStatus::synced; });
    EXPECT_EQ(model.banner(), std::nullopt);
    EXPECT_EQ(inNotion().rawCallerPhone, u"0400 000 000"_s);
}

TEST(LeadNoteEntriesTest, DatedLinesStartEntriesAndOtherLinesJoinTheEntryAbove)
{
    using Entry = LeadInspectorViewModel::NoteEntry;
    const struct
    {
        const char *notes;
        QList<Entry> entries;
    } cases[] = {
        {"", {}},
        {"\n \r\n\t\n", {}},
        {"7/3: Call \u2014 booked\ncall back Friday", {{0, u"7/3"_s, u"Call \u2014 booked\ncall back Friday"_s}}},
        {"before any date\n6/3: emailed", {{0, std::nullopt, u"before any date"_s}, {1, u"6/3"_s, u"emailed"_s}}},
        {"12/12/2025:   year and all", {{0, u"12/12/2025"_s, u"year and all"_s}}},
        {"5/3: first\n1/2/3: a one-digit year", {{0, u"5/3"_s, u"first\n1/2/3: a one-digit year"_s}}},
        {"1/2/3: alone", {{0, std::nullopt, u"1/2/3: alone"_s}}},
        {"  4/3:\r\n  3/3: spaced  ", {{0, u"4/3"_s, QString()}, {1, u"3/3"_s, u"spaced"_s}}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(LeadInspectorViewModel::noteEntries(QString::fromUtf8(c.notes)), c.entries) << c.notes;
}

} // namespace
