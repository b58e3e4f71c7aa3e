#include "InspectorTestSupport.h"

#include "LogCapture.h"

#include <QCoreApplication>

#include <future>

using namespace Qt::StringLiterals;

namespace {

// Work the inspector (or its conversion) started that is still under way when it closes.
class LeadInspectorLifetimeTest : public InspectorTest
{
protected:
    void TearDown() override
    {
        openAnchorWriter();
        InspectorTest::TearDown();
    }

    // Holds the anchor writer's queue until openAnchorWriter(): what is queued behind stays queued.
    void holdAnchorWriter()
    {
        m_gate = std::make_shared<std::promise<void>>();
        m_anchors.perform([opened = m_gate->get_future().share()] { opened.wait(); });
    }
    void openAnchorWriter()
    {
        if (m_gate)
            std::exchange(m_gate, nullptr)->set_value();
    }

    // Lets queued calls and finished futures reach the main thread.
    static void deliverEvents()
    {
        for (int i = 0; i < 10; ++i)
            QCoreApplication::processEvents();
    }

    std::shared_ptr<std::promise<void>> m_gate;
};

TEST_F(LeadInspectorLifetimeTest, NothingRunsForAnInspectorThatIsGone)
{
    struct Case
    {
        const char *what;
        // Starts the work on `model`; gives its future (an empty one for none).
        std::function<QFuture<void>(LeadInspectorViewModel &)> start;
        // Finishes the work once the inspector is gone, and checks what the work itself did.
        std::function<void()> finish;
    };
    const QString renamed = QDir(m_pnmRoot).filePath(u"2025-03-04 - PNM - Min Lee- estate"_s);
    const Case cases[] = {
        {"folder move queued on the anchor writer",
         [this](LeadInspectorViewModel &model) {
             holdAnchorWriter();
             Lead lead = model.lead();
             lead.name = u"Min Lee: estate"_s;
             model.setLead(lead);
             return model.renameFolderToMatch();
         },
         [this, renamed] {
             openAnchorWriter();
             m_anchors.waitForDone();
             EXPECT_TRUE(QFileInfo::exists(renamed)) << "the move itself belongs to the writer and runs";
             EXPECT_TRUE(QDir().rename(renamed, m_folder));
             ASSERT_TRUE(LeadStore::writeAnchor(m_anchor, m_folder, m_anchors.mattersRoot()));
         }},
        {"sync status write queued on the anchor writer",
         [this](LeadInspectorViewModel &model) {
             holdAnchorWriter();
             model.setAnchorSyncStatus(LeadSyncStatus::failed);
             return QFuture<void>();
         },
         [this] {
             openAnchorWriter();
             EXPECT_EQ(anchorOnDisk()->syncStatus, LeadSyncStatus::failed);
             ASSERT_TRUE(LeadStore::writeAnchor(m_anchor, m_folder, m_anchors.mattersRoot()));
         }},
        {"client fetch in flight in Notion",
         [this](LeadInspectorViewModel &model) {
             Lead lead = model.lead();
             lead.contactClientId = u"client-1"_s;
             model.setLead(lead);
             return model.loadLinkedClient(m_client);
         },
         [this] {
             Client ann;
             ann.fullName = u"Ann Lee"_s;
             m_client.answerClient(int(m_client.clientFetches.size()) - 1, ann);
         }},
        {"repair whose anchor write is queued",
         [this](LeadInspectorViewModel &model) {
             ConversionJournal journal = ConversionSagaCoordinator::newJournal(QUuid::createUuid(), m_clock.now());
             journal.state = ConversionJournalState::leadLinked;
             journal.linkedMatterId = u"page-42"_s;
             journal.linkedMatterNumber = u"2025-00042"_s;
             ConversionSagaCoordinator::markNeedsRepair(journal, u"earlier failure"_s, m_clock.now());
             EXPECT_TRUE(ConversionSagaCoordinator::writeJournal(journal, m_folder, m_anchors.mattersRoot()));
             holdAnchorWriter();
             model.invokeRepair();
             deliverEvents(); // the repair is under way in the coordinator
             return QFuture<void>();
         },
         [this] {
             openAnchorWriter();
             const QDir archive(QDir(m_folder).filePath(u"_archive"_s));
             waitUntil([&] { return !archive.entryList(QDir::Files).isEmpty(); });
             EXPECT_TRUE(inNotion().notes.contains(u"Converted to matter 2025-00042"_s))
                 << "the coordinator outlives the inspector and finishes the repair";
             EXPECT_TRUE(QDir(archive).removeRecursively());
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        LogCapture log;
        LeadInspectorViewModel &model = make();
        QFuture<void> started = c.start(model);
        bool destroyed = false;
        QObject::connect(&model, &QObject::destroyed, [&destroyed] { destroyed = true; });
        m_model.reset();
        ASSERT_TRUE(destroyed);
        c.finish();
        m_anchors.waitForDone();
        deliverEvents();
        if (started.isValid()) {
            EXPECT_TRUE(started.isFinished()) << "the caller is not left waiting";
            EXPECT_TRUE(started.isCanceled()) << "the inspector's own step never ran";
        }
        EXPECT_FALSE(log.contains(u"] [WARNING] "_s) || log.contains(u"] [ERROR] "_s))
            << log.lines().join(u'\n').toStdString();
    }
}

TEST_F(LeadInspectorLifetimeTest, AConversionGoneBeforeItsAnchorWriteEndsRunsNothingAfter)
{
    auto saga = std::make_unique<ConversionSagaCoordinator>(m_client, m_matters, m_anchors, m_clock);
    holdAnchorWriter();
    const QFuture<void> persisted = saga->persistConvertedMatterNumber(u"2025-00042"_s, m_folder);
    saga.reset();
    openAnchorWriter();
    m_anchors.waitForDone();
    deliverEvents();
    EXPECT_TRUE(persisted.isFinished());
    EXPECT_TRUE(persisted.isCanceled());
    EXPECT_EQ(anchorOnDisk()->convertedMatterNumber, u"2025-00042"_s) << "the queued write itself still lands";
}

} // namespace
