#include "InspectorTestSupport.h"

#include "Await.h"
#include "LogCapture.h"

using namespace Qt::StringLiterals;

namespace {

using Banner = LeadInspectorViewModel::Banner;

class LeadConversionActionsTest : public InspectorTest
{
protected:
    // Starts a conversion and keeps what the wizard is handed.
    void convert(LeadInspectorViewModel &model)
    {
        model.invokeConvert([this](const LeadSeed &seed, LeadInspectorViewModel::MatterCreated done) {
            m_seeds.append(seed);
            m_onCreated = std::move(done);
        });
        waitUntil([&] { return !model.convertInFlight(); });
    }

    QList<LeadSeed> m_seeds;
    LeadInspectorViewModel::MatterCreated m_onCreated;
};

TEST_F(LeadConversionActionsTest, ConvertAndFinishLinkTheLeadAndKeepTheSagasNote)
{
    LeadInspectorViewModel &model = make();
    model.invokeConvert([this](const LeadSeed &seed, LeadInspectorViewModel::MatterCreated done) {
        m_seeds.append(seed);
        m_onCreated = std::move(done);
    });
    model.invokeConvert([this](const LeadSeed &seed, LeadInspectorViewModel::MatterCreated) { m_seeds.append(seed); });
    waitUntil([&] { return !model.convertInFlight(); });
    ASSERT_EQ(m_seeds.size(), 1) << "a second press while starting does nothing";
    ASSERT_TRUE(model.journal());
    EXPECT_EQ(model.journal()->state, ConversionJournalState::matterCreationAttempted);
    EXPECT_EQ(m_seeds[0].attemptId, model.journal()->attemptId);

    // While the wizard is open the user logs a call.
    model.appendNote(LeadLogType::call, u"  booked in  "_s);
    m_onCreated(u"matter-page"_s, u"2025-00042"_s);
    waitUntil([&] { return !model.journal() && model.lead().conversionState == ConversionState::leadLinked; });

    EXPECT_EQ(model.lead().linkedMatterId, u"matter-page"_s);
    EXPECT_EQ(model.lead().stage, LeadStage::instructed);
    EXPECT_EQ(model.lead().nextActionBy, std::nullopt);
    EXPECT_EQ(model.linkedMatterNumber(), u"2025-00042"_s);
    EXPECT_EQ(model.conversionError(), std::nullopt);
    EXPECT_EQ(anchorOnDisk()->convertedMatterNumber, u"2025-00042"_s);

    // The inspector's next push still carries the conversion note the saga wrote in Notion.
    pushEdits();
    EXPECT_EQ(
        inNotion().notes,
        u"04/03/2025: Converted to matter 2025-00042 on 4 Mar 2025\n4/3: Call \u2014 booked in\n3/3: first call"_s);
    Lead edited = model.lead();
    edited.rawCallerName = u"Jo"_s;
    model.setLead(edited);
    pushEdits();
    EXPECT_TRUE(inNotion().notes.startsWith(u"04/03/2025: Converted to matter 2025-00042"_s));
    EXPECT_EQ(inNotion().conversionState, ConversionState::leadLinked);
}

TEST_F(LeadConversionActionsTest, NothingIsPushedUntilTheLeadIsReadBackAfterAStep)
{
    ConversionJournal journal = ConversionSagaCoordinator::newJournal(QUuid::createUuid(), m_clock.now());
    ConversionSagaCoordinator::markNeedsRepair(journal, u"x"_s, m_clock.now());
    ASSERT_TRUE(ConversionSagaCoordinator::writeJournal(journal, m_folder, m_anchors.mattersRoot()));
    LeadInspectorViewModel &model = make(journal);

    // The abandon notes itself in Notion; reading the lead back afterwards fails once.
    m_client.failFetches = 1;
    await(model.invokeAbandon());
    EXPECT_EQ(model.journal(), std::nullopt);
    waitUntil([&] { return model.anchor().syncStatus == LeadSyncStatus::pending; });
    const int updates = int(m_client.updates.size());
    model.appendNote(LeadLogType::note, u"left a message"_s);
    EXPECT_FALSE(m_sync.hasPendingEdit()) << "the edit waits for the lead to be read back";
    waitUntil([this] { return m_sync.hasPendingEdit(); });
    pushEdits();
    ASSERT_GT(m_client.updates.size(), updates);
    EXPECT_EQ(
        inNotion().notes,
        u"4/3: left a message\n04/03/2025: Conversion abandoned on 4 Mar 2025 \u2014 see _archive/ for journal.\n3/3: first call"_s);
    for (qsizetype i = updates; i < m_client.updates.size(); ++i)
        EXPECT_TRUE(m_client.updates[i].notes.contains(u"Conversion abandoned"_s)) << "no push from the stale copy";
}

TEST_F(LeadConversionActionsTest, CancelledWizardAndFailedFinishAskForRepair)
{
    LeadInspectorViewModel &model = make();
    convert(model);
    model.markAttemptCancelled();
    EXPECT_EQ(model.journal()->lastError, u"Conversion wizard cancelled"_s);
    EXPECT_EQ(model.banner(), (Banner{Banner::Kind::conversionRepair, std::nullopt}));
    EXPECT_EQ(ConversionSagaCoordinator::readJournal(m_folder)->value().needsRepair, true);

    // Converting again is refused while that attempt is live; the repair banner stays.
    convert(model);
    EXPECT_TRUE(model.conversionError()->startsWith(u"Couldn't start the conversion: "_s));
    EXPECT_EQ(m_seeds.size(), 1);

    // The repair finds no matter: the attempt stays live and is offered for repair again.
    model.invokeRepair();
    waitUntil([&] { return !model.repairInFlight(); });
    ASSERT_TRUE(model.journal());
    EXPECT_TRUE(model.journal()->needsRepair);
    EXPECT_EQ(model.journal()->lastError, ConversionSagaCoordinator::interruptedErrorText());

    model.invokeAbandon();
    waitUntil([&] { return !model.journal(); });
    EXPECT_EQ(model.lead().stage, LeadStage::contacted) << "abandon keeps the stage";
    EXPECT_EQ(model.lead().conversionState, ConversionState::notConverted);

    // A finish whose Notion update fails names the matter and shows the repair banner.
    convert(model);
    ASSERT_EQ(m_seeds.size(), 2);
    pushEdits();
    m_client.failUpdates = 1;
    m_onCreated(u"matter-page"_s, u"2025-00042"_s);
    waitUntil([&] { return model.conversionError().has_value(); });
    EXPECT_EQ(*model.conversionError(),
              u"Matter 2025-00042 was created, but this lead isn't linked to it yet. Use the "
              u"Repair banner above to finish linking."_s);
    waitUntil([&] { return model.banner() && model.banner()->kind == Banner::Kind::conversionRepair; });
    EXPECT_EQ(model.banner()->matterNumber, u"2025-00042"_s);

    model.invokeRepair();
    model.invokeRepair();
    waitUntil([&] { return !model.repairInFlight(); });
    EXPECT_EQ(model.journal(), std::nullopt);
    EXPECT_EQ(inNotion().conversionState, ConversionState::leadLinked);
    // Read back after the repair.
    waitUntil([&] { return model.lead().conversionState == ConversionState::leadLinked; });
    EXPECT_TRUE(inNotion().notes.contains(u"Converted to matter 2025-00042 on 4 Mar 2025"_s));
}

TEST_F(LeadConversionActionsTest, ConflictBannerOutranksTheRestAndMissingPartsOnlyLog)
{
    ConversionJournal journal = ConversionSagaCoordinator::newJournal(QUuid::createUuid(), m_clock.now());
    journal.state = ConversionJournalState::matterCreated;
    journal.linkedMatterId = u"page-42"_s;
    ConversionSagaCoordinator::markNeedsRepair(journal, u"x"_s, m_clock.now());
    ASSERT_TRUE(ConversionSagaCoordinator::writeJournal(journal, m_folder, m_anchors.mattersRoot()));
    Lead elsewhere = m_lead;
    elsewhere.conversionState = ConversionState::leadLinked;
    elsewhere.linkedMatterId = u"page-99"_s;
    m_client.pages.insert(m_lead.notionPageId, elsewhere);

    LeadInspectorViewModel &model = make(journal);
    model.invokeRepair();
    waitUntil([&] { return !model.repairInFlight(); });
    EXPECT_TRUE(model.conflictBannerVisible());
    EXPECT_EQ(model.banner()->kind, Banner::Kind::conflict);

    LogCapture log;
    LeadInspectorViewModel &bare = make(std::nullopt, false);
    bare.invokeConvert([](const LeadSeed &, LeadInspectorViewModel::MatterCreated) { FAIL(); });
    bare.invokeRepair();
    await(bare.invokeAbandon());
    LeadInspectorViewModel &noFolder = make(std::nullopt, true, false);
    noFolder.invokeConvert([](const LeadSeed &, LeadInspectorViewModel::MatterCreated) { FAIL(); });
    EXPECT_EQ(log.count(u"WARNING"_s, u"invokeConvert called with no sagaCoordinator"_s), 1);
    EXPECT_EQ(log.count(u"WARNING"_s, u"invokeRepair called with no sagaCoordinator"_s), 1);
    EXPECT_EQ(log.count(u"WARNING"_s, u"invokeAbandon called with no sagaCoordinator"_s), 1);
    EXPECT_EQ(log.count(u"WARNING"_s, u"invokeConvert called with no folderURL"_s), 1);
    EXPECT_FALSE(noFolder.convertInFlight());
}

} // namespace
