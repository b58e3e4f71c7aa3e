#include "ui/leads/LeadActionBar.h"
#include "InspectorTestSupport.h"
#include "RegisteredControls.h"
#include "foundation/testcontrol/TestControlRegistry.h"
#include "ui/leads/LeadPopovers.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>

using namespace Qt::StringLiterals;

namespace {

class LeadActionBarTest : public InspectorTest
{
protected:
    void TearDown() override
    {
        m_bar.reset();
        InspectorTest::TearDown();
    }

    LeadActionBar &bar(LeadInspectorViewModel &model, bool hasMattersRoot = true)
    {
        LeadActionBar::Seams seams;
        seams.presentWizard = [this](const LeadSeed &seed, LeadInspectorViewModel::MatterCreated onCreated) {
            m_seeds.append(seed);
            m_onCreated = std::move(onCreated);
        };
        seams.openMatter = [this](const QString &number) { m_opened.append(number); };
        m_bar = std::make_unique<LeadActionBar>(model, hasMattersRoot, std::move(seams), m_controls);
        m_bar->show();
        return *m_bar;
    }
    bool invoke(const QString &id) const { return invokeRegistered(m_controls, id); }
    // The slots shown, in bar order.
    QStringList shown() const
    {
        QStringList names;
        const std::pair<QWidget *, QString> parts[] = {
            {m_bar->convertButton(), u"convert"_s},     {m_bar->openLinkedButton(), u"open"_s},
            {m_bar->resurrectButton(), u"resurrect"_s}, {m_bar->declineButton(), u"decline"_s},
            {m_bar->abandonButton(), u"abandon"_s},
        };
        for (const auto &[widget, name] : parts) {
            if (widget->isVisibleTo(m_bar.get()))
                names.append(name);
        }
        return names;
    }

    TestControlRegistry m_controls{true, m_clock};
    std::unique_ptr<LeadActionBar> m_bar;
    QList<LeadSeed> m_seeds;
    LeadInspectorViewModel::MatterCreated m_onCreated;
    QStringList m_opened;
};

TEST_F(LeadActionBarTest, TheSlotsFollowTheLead)
{
    ConversionJournal repair;
    repair.attemptId = QUuid::createUuid();
    repair.needsRepair = true;
    const struct
    {
        const char *name;
        LeadStage stage;
        bool linked;
        std::optional<QString> matterNumber;
        bool withJournal;
        bool withFolder;
        bool hasRoot;
        QStringList shown;
        bool convertEnabled;
    } cases[] = {
        {"open lead", LeadStage::contacted, false, {}, false, true, true, {u"convert"_s, u"decline"_s}, true},
        {"no folder", LeadStage::contacted, false, {}, false, false, true, {u"convert"_s, u"decline"_s}, false},
        {"no matters root", LeadStage::new_, false, {}, false, true, false, {u"convert"_s, u"decline"_s}, false},
        {"declined without folder", LeadStage::declined, false, {}, false, false, true, {u"resurrect"_s}, false},
        {"instructed, not linked",
         LeadStage::instructed,
         false,
         {},
         false,
         true,
         true,
         {u"convert"_s, u"decline"_s},
         true},
        {"instructed and linked", LeadStage::instructed, true, u"2025-00042"_s, false, true, true, {u"open"_s}, false},
        {"linked without a number", LeadStage::instructed, true, {}, false, true, true, {}, false},
        {"declined, still linked",
         LeadStage::declined,
         true,
         u"2025-00042"_s,
         false,
         true,
         true,
         {u"open"_s, u"resurrect"_s},
         false},
        {"needs repair",
         LeadStage::contacted,
         false,
         {},
         true,
         true,
         true,
         {u"convert"_s, u"decline"_s, u"abandon"_s},
         true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        m_bar.reset();
        m_lead.stage = c.stage;
        m_lead.linkedMatterId = c.linked ? std::optional(u"matter-page"_s) : std::nullopt;
        m_anchor.convertedMatterNumber = c.matterNumber;
        LeadActionBar &shownBar =
            bar(make(c.withJournal ? std::optional(repair) : std::nullopt, true, c.withFolder), c.hasRoot);
        EXPECT_EQ(shown(), c.shown);
        EXPECT_EQ(shownBar.convertButton()->isVisibleTo(&shownBar) && shownBar.convertButton()->isEnabled(),
                  c.convertEnabled);
        EXPECT_EQ(shownBar.convertHint()->isVisibleTo(&shownBar), c.shown.contains(u"convert"_s) && !c.convertEnabled);
        EXPECT_FALSE(shownBar.errorLine()->isVisibleTo(&shownBar));
    }
}

TEST_F(LeadActionBarTest, ConvertThroughTheWizardThenOpenTheLinkedMatter)
{
    LeadActionBar &shownBar = bar(make());
    EXPECT_EQ(shownBar.convertButton()->toolTip(), u"Create a new matter from this lead's details."_s);
    ASSERT_TRUE(invoke(u"lead.convert"_s));
    waitUntil([&] { return !m_seeds.isEmpty(); });
    EXPECT_EQ(m_seeds.at(0).leadName, u"Min Lee"_s);
    pushEdits();
    m_onCreated(u"matter-page"_s, u"2025-00042"_s);
    waitUntil([&] { return m_model->lead().linkedMatterId.has_value(); });
    EXPECT_EQ(shown(), QStringList{u"open"_s});
    EXPECT_FALSE(shownBar.errorLine()->isVisibleTo(&shownBar));

    QSignalSpy closing(&shownBar, &LeadActionBar::linkedMatterOpened);
    shownBar.openLinkedButton()->click();
    EXPECT_EQ(m_opened, QStringList{u"2025-00042"_s});
    EXPECT_EQ(closing.count(), 1);
}

TEST_F(LeadActionBarTest, DeclinePopoverKeepsTheLastReasonAndReturnConfirmsIt)
{
    LeadInspectorViewModel &model = make();
    LeadActionBar &shownBar = bar(model);
    DeclineReasonPopover *popover = shownBar.declinePopover();
    ASSERT_TRUE(invoke(u"lead.decline"_s));
    EXPECT_TRUE(model.declinePopoverOpen());
    ASSERT_TRUE(popover->isVisible());
    EXPECT_EQ(popover->selection(), LeadDeclineReason::noResponse);
    // Escape cancels and closes it; the reason picked before stays for the next showing.
    popover->setSelection(LeadDeclineReason::outOfScope);
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(popover, &escape);
    EXPECT_FALSE(model.declinePopoverOpen());
    EXPECT_FALSE(popover->isVisible());
    EXPECT_EQ(model.lead().stage, LeadStage::contacted);

    ASSERT_TRUE(invoke(u"lead.decline"_s));
    EXPECT_EQ(popover->selection(), LeadDeclineReason::outOfScope);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(popover, &enter);
    EXPECT_FALSE(model.declinePopoverOpen());
    EXPECT_EQ(model.lead().stage, LeadStage::declined);
    EXPECT_EQ(model.lead().declineReason, LeadDeclineReason::outOfScope);
    EXPECT_EQ(shown(), QStringList{u"resurrect"_s});
}

TEST_F(LeadActionBarTest, ConfirmingAbandonClosesThePopoverBeforeTheStepStarts)
{
    ConversionJournal repair;
    repair.attemptId = QUuid::createUuid();
    repair.needsRepair = true;
    LeadInspectorViewModel &model = make(repair);
    LeadActionBar &shownBar = bar(model);
    ASSERT_TRUE(invoke(u"lead.abandon"_s));
    ASSERT_TRUE(shownBar.abandonPopover()->isVisible());
    bool closedFirst = false;
    QObject::connect(&model, &LeadInspectorViewModel::journalChanged, &model,
                     [&] { closedFirst = !model.abandonPopoverOpen(); });
    ASSERT_TRUE(invoke(u"lead.abandon_popover.confirm"_s));
    EXPECT_FALSE(model.abandonPopoverOpen());
    waitUntil([&] { return !model.journal(); });
    EXPECT_TRUE(closedFirst);
    EXPECT_FALSE(shownBar.abandonButton()->isVisibleTo(&shownBar));
}

} // namespace
