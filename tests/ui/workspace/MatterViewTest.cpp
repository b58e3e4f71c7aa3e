// The matter view on the sample practice's matters: what it shows while loading, on each matter,
// read-only and with the inspector (compared with reference pictures, light and dark), and the
// wiring of its Back and Save controls.

#include "LayoutCheck.h"
#include "RenderCheck.h"
#include "SessionFixture.h"
#include "TabWalk.h"
#include "WorkspaceViewFixture.h"

#include "foundation/files/BuildTree.h"
#include "foundation/testcontrol/TestControlRegistry.h"
#include "platform/InMemoryNotificationCenter.h"
#include "platform/UrlOpener.h"
#include "ui/design/DesignTokens.h"
#include "ui/design/EffectLayer.h"
#include "ui/design/FocusOrder.h"
#include "ui/design/MotionPreference.h"
#include "ui/design/SteppedBuild.h"
#include "ui/design/SymbolLabel.h"
#include "ui/design/TestRegisteredModifier.h"
#include "ui/design/TintedBanner.h"
#include "ui/estate/reference/MatterEstateSection.h"
#include "ui/screen/WindowScreenContext.h"
#include "ui/workspace/MatterActionLayers.h"
#include "ui/workspace/MatterDetailsTab.h"
#include "ui/workspace/MatterHeader.h"
#include "ui/workspace/MatterIntake.h"
#include "ui/workspace/MatterInteractionMonitor.h"
#include "ui/workspace/MatterSaveBar.h"
#include "ui/workspace/MatterSidebar.h"
#include "ui/workspace/MatterToolbar.h"
#include "ui/workspace/MatterView.h"
#include "ui/workspace/model/MatterActionsModel.h"
#include "ui/workspace/model/MatterFeedbackModel.h"
#include "ui/workspace/settlement/MatterSettlementSection.h"
#include "vellox/SamplePracticeToolPath.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QScrollArea>
#include <QSequentialAnimationGroup>
#include <QShortcut>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <cstdlib>

namespace {

// An intake that records what it is handed and shows what the test sets.
class FakeIntake final : public MatterIntake
{
public:
    using MatterIntake::MatterIntake;

    QList<QStringList> enqueued;
    QStringList filedAsIs;
    int dismissed = 0;
    std::optional<Failure> failed;
    std::optional<QString> busy;
    std::optional<QString> flash;
    bool undoable = false;
    int undone = 0;

    void enqueue(const QStringList &files, IntakeMatter &, const QString &) override { enqueued.append(files); }
    std::optional<Failure> failure() const override { return failed; }
    void fileAsIs(const QString &source) override { filedAsIs.append(source); }
    void dismissFailure() override { ++dismissed; }
    std::optional<QString> statusFlash() const override { return flash; }
    bool canUndoLastApply() const override { return undoable; }
    void undoLastApply() override { ++undone; }
    std::optional<QString> busyMessage() const override { return busy; }

    void fail(const Failure &failure)
    {
        failed = failure;
        emit failureChanged();
    }
    void read(const std::optional<QString> &message)
    {
        busy = message;
        emit busyMessageChanged();
    }
    void applied(const std::optional<QString> &line, bool canUndo)
    {
        flash = line;
        undoable = canUndo;
        emit statusFlashChanged();
    }
};

class MatterViewTest : public SessionTest
{
protected:
    void SetUp() override
    {
        SessionTest::SetUp();
        // The sample matters dated from a fixed day, so that their pictures stay the same.
        QProcess tool;
        tool.start(BuildTree::buildPath(QStringLiteral(VELLOX_SAMPLE_PRACTICE_TOOL)),
                   {BuildTree::sourcePath(u"examples"), path(QStringLiteral("Practice")), QStringLiteral("--today"),
                    QStringLiteral("2026-01-15")});
        ASSERT_TRUE(tool.waitForFinished(60000));
        ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
        app->configuration().assignTemplatesRootPath(BuildTree::sourcePath(u"examples/templates"));
        app->configuration().assignMattersRootPath(path(QStringLiteral("Practice/matters")));
        clock.setWallClock(QDateTime(QDate(2026, 1, 15), QTime(1, 0), Qt::UTC));
    }

    void TearDown() override
    {
        views.clear();
        SessionTest::TearDown();
    }

    QString sample(const QString &number) const
    {
        const QDir root(path(QStringLiteral("Practice/matters")));
        const QStringList found = root.entryList({number + QStringLiteral(" - *")}, QDir::Dirs);
        EXPECT_EQ(found.size(), 1);
        return found.isEmpty() ? QString() : root.filePath(found.first());
    }

    MatterView &view(const QString &folder, bool ownWindow = false, bool withIntake = false)
    {
        std::function<void()> close;
        if (ownWindow)
            close = [this] { ++closes; };
        MatterView::Services viewServices{services(), sessionServices(), app->userDefaults(),
                                          MatterSectionViews::standard()};
        if (withIntake) {
            viewServices.makeIntake = [this](QObject *parent) {
                intake = new FakeIntake(parent);
                return intake;
            };
        }
        views.push_back(std::make_unique<MatterView>(viewServices, screens.context(), folder, close));
        MatterView &made = *views.back();
        made.resize(DesignTokens::sheetSize(SheetSizeToken::matterViewWithInspector).width(), 700);
        return made;
    }

    MatterView &opened(const QString &folder, bool ownWindow = false)
    {
        MatterView &made = view(folder, ownWindow);
        made.show();
        await(made.opened());
        advance(std::chrono::milliseconds(200)); // the sidebar counts its stages
        return made;
    }

    // A section chosen on screen comes on later turns of the event loop: waits until its view shows.
    template <typename Pane>
    static bool waitForPane(MatterView &made)
    {
        return QTest::qWaitFor(
            [&made] {
                const Pane *pane = made.findChild<Pane *>();
                return pane && pane->isVisible();
            },
            5000);
    }

    // Acts on the control as the control socket does; false when it is not registered.
    // Reaches the control `id` of `view` as a user does by keys, Tab after Tab, and presses Space on it.
    static bool pressByKeys(QWidget &view, const QString &id)
    {
        QWidget &window = *view.window();
        QApplication::setActiveWindow(&window);
        if (!QTest::qWaitForWindowActive(&window))
            return false;
        for (int press = 0; press < 80; ++press) {
            QWidget *focused = QApplication::focusWidget();
            if (focused && view.isAncestorOf(focused) && tabStopName(focused) == id) {
                QTest::keyClick(focused, Qt::Key_Space);
                return true;
            }
            QTest::keyClick(focused ? focused : &window, Qt::Key_Tab);
        }
        return false;
    }

    bool invoke(const QString &id)
    {
        const auto entry = controls.entry(id);
        if (!entry || !entry->invoke)
            return false;
        entry->invoke();
        return true;
    }

    void compare(MatterView &made, const QString &name)
    {
        for (const RenderAppearance appearance : {RenderAppearance::light, RenderAppearance::dark}) {
            const QImage image = renderInAppearance(made, name, appearance);
            EXPECT_TRUE(ReferencePictures::matchesReference(
                image,
                name + (appearance == RenderAppearance::dark ? QStringLiteral("-dark") : QStringLiteral("-light"))));
        }
    }

    TestControlRegistry controls{true, clock};
    MotionPreference motion;
    NoUrlOpener opener;
    WindowScreenContext screens{{.controls = controls, .motion = motion, .clock = clock, .urlOpener = opener}};
    std::vector<std::unique_ptr<MatterView>> views;
    FakeIntake *intake = nullptr;
};

TEST_F(MatterViewTest, TheMatterShowsItsSectionsAndSaveControlsAndGoesBack)
{
    MatterView &made = view(sample(QStringLiteral("2025-00001")), true);
    made.show();
    EXPECT_EQ(made.findChild<QStackedWidget *>()->currentWidget()->objectName(), QStringLiteral("matter.loading"));
    await(made.opened());
    advance(std::chrono::milliseconds(200));

    EXPECT_TRUE(controls.entry(QStringLiteral("matter.sidebar.block.purchase-purchaser")).has_value());
    EXPECT_TRUE(invoke(QStringLiteral("matter.sidebar.block.purchase-purchaser")));
    ASSERT_TRUE(waitForPane<MatterDetailsTab>(made));
    advance(std::chrono::milliseconds(200));
    EXPECT_EQ(made.workspace().navigation().selectedSection(), MatterSection::details);
    EXPECT_TRUE(controls.entry(QStringLiteral("matter.field.client.surname")).has_value());
    EXPECT_EQ(
        made.minimumWidth(),
        DesignTokens::sheetSize(SheetSizeToken::matterViewWithInspector).width()); // a calendar: the inspector shows

    // An edit shows "Editing..."; Save writes it.
    made.workspace().matter().updateField(QStringLiteral("property.lot"), QStringLiteral("12"),
                                          MutationSource::userInput);
    auto *bar = made.findChild<MatterSaveBar *>();
    QCoreApplication::processEvents();
    EXPECT_EQ(bar->statusText()->text(), QStringLiteral("Editing..."));
    EXPECT_TRUE(invoke(QStringLiteral("matter.save")));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !made.workspace().saveState().hasUnsavedChanges(); }, 30'000));
    EXPECT_EQ(onDisk(made.matterFolder()).customData.value(QStringLiteral("property.lot")), QStringLiteral("12"));

    // Read-only replaces the pill and Save (and its shortcut) with the badge.
    made.workspace().lifecycle().setReadOnly(true);
    EXPECT_TRUE(bar->readOnlyBadge()->isVisible());
    EXPECT_FALSE(bar->saveButton()->isVisible());
    EXPECT_FALSE(bar->statusText()->isVisible());

    EXPECT_TRUE(invoke(QStringLiteral("matter.header.back")));
    EXPECT_EQ(closes, 1);
}

// A matter that did not load has nothing to write: Save stays off, so that no save fails for want
// of a matter.
TEST_F(MatterViewTest, AMatterThatDidNotLoadKeepsSaveOff)
{
    const QString folder = path(QStringLiteral("Practice/matters/2025-00077 - Unreadable"));
    ASSERT_TRUE(QDir().mkpath(folder));
    MatterView &made = opened(folder);
    ASSERT_FALSE(made.workspace().matter().metadata().has_value());
    auto *bar = made.findChild<MatterSaveBar *>();
    ASSERT_NE(bar, nullptr);
    EXPECT_FALSE(bar->saveButton()->isEnabled());
    QTest::mouseClick(bar->saveButton(), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_FALSE(made.workspace().lifecycle().saveError().has_value());
}

// A screen reader reads every control of an open matter by its words, never by its identifier;
// the toolbar's buttons by the labels they are given.
TEST_F(MatterViewTest, EveryControlIsReadByItsWordsNotItsIdentifier)
{
    MatterView &made = opened(sample(QStringLiteral("2025-00001")), true);
    QStringList unnamed;
    int checked = 0;
    for (QWidget *widget : made.findChildren<QWidget *>()) {
        // The registered controls a user moves to or presses; a container registered for its
        // surroundings is read through what it holds.
        const bool acted = qobject_cast<QAbstractButton *>(widget) || (widget->focusPolicy() & Qt::TabFocus);
        if (!widget->isVisible() || !acted
            || !widget->findChild<TestRegisteredModifier *>(QString(), Qt::FindDirectChildrenOnly))
            continue;
        ++checked;
        const QString spoken = QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Name);
        if (spoken.isEmpty() || spoken == widget->objectName())
            unnamed.append(widget->objectName());
    }
    EXPECT_GT(checked, 10);
    EXPECT_EQ(unnamed, QStringList());
    const struct
    {
        const char *id;
        const char *spoken;
    } labels[] = {
        {"matter.header.critical_dates", "Toggle critical dates inspector"},
        {"matter.header.new_document", "Generate new document"},
        {"matter.header.more_actions", "More"},
        {"matter.header.pin", "Pin"},
        {"matter.save", "Save"},
    };
    for (const auto &row : labels) {
        auto *control = made.findChild<QAbstractButton *>(QLatin1String(row.id));
        ASSERT_NE(control, nullptr) << row.id;
        EXPECT_EQ(QAccessible::queryAccessibleInterface(control)->text(QAccessible::Name), QLatin1String(row.spoken))
            << row.id;
    }
}

TEST_F(MatterViewTest, TheSidebarMakesItsRowsWhenItComesOnScreen)
{
    MatterView &made = view(sample(QStringLiteral("2025-00002")));
    await(made.opened());
    settle();
    auto *sidebar = made.findChild<MatterSidebar *>();
    ASSERT_NE(sidebar, nullptr);
    EXPECT_TRUE(sidebar->findChildren<QPushButton *>().isEmpty()); // loaded off screen: nothing made yet

    // On screen the rows are there before the event loop turns, ready for the first paint.
    made.show();
    const auto *shown = sidebar->findChild<QPushButton *>(QStringLiteral("matter.sidebar.documents"));
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->isVisible());
    EXPECT_FALSE(shown->icon().isNull());
    advance(std::chrono::milliseconds(200)); // the stages are counted and drawn anew
    settle();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    const QPointer<QPushButton> documents =
        sidebar->findChild<QPushButton *>(QStringLiteral("matter.sidebar.documents"));
    const QPointer<QPushButton> overview = sidebar->findChild<QPushButton *>(QStringLiteral("matter.sidebar.overview"));
    ASSERT_FALSE(documents.isNull());
    ASSERT_FALSE(overview.isNull());
    // Choosing a section moves the highlight on the rows as they are; choosing it again keeps it.
    for (int click = 0; click < 2; ++click) {
        SCOPED_TRACE(click);
        documents->click();
        settle();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_FALSE(documents.isNull());
        ASSERT_FALSE(overview.isNull());
        EXPECT_EQ(made.workspace().navigation().selectedSection(), MatterSection::documents);
        EXPECT_TRUE(documents->isChecked());
        EXPECT_FALSE(overview->isChecked());
    }
}

TEST_F(MatterViewTest, ASectionChosenOnScreenComesOnALaterTurnAndTheLastChoiceWins)
{
    MatterView &made = opened(sample(QStringLiteral("2025-00001")));
    const auto pane = [&made](const char *section) {
        return made.findChild<QWidget *>(QStringLiteral("matter.section.") + QLatin1String(section));
    };
    // Chosen and chosen again before the event loop turns: only the last one is built, later.
    EXPECT_TRUE(invoke(QStringLiteral("matter.sidebar.block.purchase-purchaser"))); // the details
    EXPECT_TRUE(invoke(QStringLiteral("matter.sidebar.documents")));
    EXPECT_EQ(pane("documents"), nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return pane("documents") && pane("documents")->isVisible(); }, 30'000));
    EXPECT_EQ(made.findChild<MatterDetailsTab *>(), nullptr);

    // A section without its view shows an empty pane titled with it.
    auto *title = pane("documents")->findChild<QLabel *>(QStringLiteral("matter.section.title"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(), QStringLiteral("Documents"));
    EXPECT_TRUE(title->isVisible());
}

TEST_F(MatterViewTest, OnlyKeysAndScrollsInTheViewsOwnWindowCountAsUse)
{
    MatterView &made = opened(sample(QStringLiteral("2025-00001")), true);
    // Coming on screen again installs no second monitor.
    made.hide();
    made.show();
    EXPECT_EQ(made.findChildren<MatterInteractionMonitor *>().size(), 1);

    QWidget elsewhere;
    auto *otherField = new QLineEdit(&elsewhere);
    elsewhere.show();
    const QDateTime before = made.session().lastInteraction();
    advance(std::chrono::milliseconds(1000));
    QTest::keyClick(otherField, Qt::Key_A);
    QWheelEvent otherWheel(QPointF(1, 1), QPointF(1, 1), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                           Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(otherField, &otherWheel);
    EXPECT_EQ(made.session().lastInteraction(), before);

    QWidget *inView = made.findChild<MatterSidebar *>();
    ASSERT_NE(inView, nullptr);
    QTest::keyClick(inView, Qt::Key_Down);
    EXPECT_EQ(made.session().lastInteraction(), clock.now());
    advance(std::chrono::milliseconds(1000));
    QWheelEvent wheel(QPointF(1, 1), QPointF(1, 1), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(inView, &wheel);
    EXPECT_EQ(made.session().lastInteraction(), clock.now());

    // Gone with the view's teardown.
    (void)made.tearDown();
    EXPECT_TRUE(made.findChildren<MatterInteractionMonitor *>().isEmpty());
}

TEST_F(MatterViewTest, TheHiddenCommandsTakeTheirKeysOnlyInAnOwnWindow)
{
    for (const bool ownWindow : {true, false}) {
        SCOPED_TRACE(ownWindow ? "own window" : "main window");
        MatterView &made = opened(sample(QStringLiteral("2025-00002")), ownWindow);
        const int shortcuts = int(made.findChildren<QShortcut *>().size());
        EXPECT_EQ(shortcuts, ownWindow ? 3 : 0);
        for (const char *id : {"matter.close", "matter.refresh_documents", "matter.email_client"})
            EXPECT_TRUE(controls.entry(QLatin1String(id)).has_value()) << id;
        if (!ownWindow)
            continue;
        QTest::keyClick(&made, Qt::Key_W, Qt::ControlModifier);
        EXPECT_EQ(closes, 1);
        made.workspace().actions().cancelCurrentAction();
        QTest::keyClick(&made, Qt::Key_E, Qt::ControlModifier);
        EXPECT_TRUE(made.workspace().actions().isExecutingAction()
                    || made.workspace().feedback().actionFeedback().has_value());
    }
}

TEST_F(MatterViewTest, DocumentsPickedOrDroppedGoToIntakeAndAnUnreadableOneIsAskedAbout)
{
    // Without an intake, Read Document… is off.
    MatterView &without = opened(sample(QStringLiteral("2025-00002")));
    EXPECT_TRUE(without.toolbar().state().readDocument.shown);
    EXPECT_FALSE(without.toolbar().state().readDocument.enabled);
    (void)without.tearDown();

    MatterView &made = view(sample(QStringLiteral("2025-00002")), false, true);
    made.show();
    made.session().dropFiles({path(QStringLiteral("will.pdf"))}); // while loading: kept
    await(made.opened());
    settle();
    ASSERT_NE(intake, nullptr);
    EXPECT_EQ(intake->enqueued, QList<QStringList>{{path(QStringLiteral("will.pdf"))}});
    ASSERT_TRUE(made.toolbar().state().readDocument.enabled);

    const QString scan = path(QStringLiteral("scan.jpg"));
    screens.dialogs().setNextFileAnswer({scan});
    EXPECT_TRUE(invoke(QStringLiteral("matter.header.read_death_cert")));
    settle();
    EXPECT_EQ(intake->enqueued.last(), QStringList{scan});
    screens.dialogs().setNextFileAnswer({}); // cancelled: nothing happens
    EXPECT_TRUE(invoke(QStringLiteral("matter.header.read_death_cert")));
    settle();
    EXPECT_EQ(intake->enqueued.size(), 2);

    screens.dialogs().setNextAlertAnswer(0); // File to Correspondence
    intake->fail({QStringLiteral("1"), QStringLiteral("No text found."), scan, QStringLiteral("Try a clearer scan.")});
    settle();
    EXPECT_EQ(intake->filedAsIs, QStringList{scan});
    screens.dialogs().setNextAlertAnswer(1); // Cancel
    intake->fail({QStringLiteral("2"), QStringLiteral("No text found."), scan, std::nullopt});
    settle();
    EXPECT_EQ(intake->dismissed, 1);
}

TEST_F(MatterViewTest, IntakeShowsWhatItReadsAndOffersToUndoItsApply)
{
    // Still, so that the card's picture stays the same.
    motion.setReduceMotion(true);
    MatterView &made = view(sample(QStringLiteral("2025-00002")), false, true);
    made.show();
    await(made.opened());
    settle();
    ASSERT_NE(intake, nullptr);
    auto *card = made.findChild<QWidget *>(QStringLiteral("matter.intake.busy"));
    ASSERT_NE(card, nullptr);

    intake->read(QStringLiteral("Reading as Death Certificate\u2026"));
    settle();
    EXPECT_TRUE(card->isVisible());
    EXPECT_EQ(card->geometry(), made.rect());
    EXPECT_EQ(made.findChild<QLabel *>(QStringLiteral("matter.intake.busy.message"))->text(),
              QStringLiteral("Reading as Death Certificate\u2026"));
    // The toolbar and header under the wash are out of use while it reads, and back after.
    EXPECT_FALSE(made.toolbar().isEnabled());
    EXPECT_FALSE(made.header().isEnabled());
    compare(made, QStringLiteral("matter-view-intake-busy"));
    intake->read(std::nullopt);
    settle();
    EXPECT_FALSE(card->isVisible());
    EXPECT_TRUE(made.toolbar().isEnabled());
    EXPECT_TRUE(made.header().isEnabled());

    // The line of an apply offers Undo while intake can undo it; pressing it undoes once and takes
    // the line away at once.
    intake->applied(QStringLiteral("Applied 2 values \u00B7 filed as Ellis death certificate.pdf"), true);
    settle();
    ASSERT_TRUE(controls.entry(QStringLiteral("matter.intake.undo")).has_value());
    compare(made, QStringLiteral("matter-view-intake-undo"));
    intake->applied(std::nullopt, true); // intake's own line goes; the window holds it
    settle();
    ASSERT_TRUE(invoke(QStringLiteral("matter.intake.undo")));
    settle();
    EXPECT_EQ(intake->undone, 1);
    EXPECT_FALSE(controls.entry(QStringLiteral("matter.intake.undo")).has_value());

    // A line with nothing to undo has no button.
    intake->applied(QStringLiteral("No values applied"), false);
    settle();
    EXPECT_TRUE(made.findChild<QWidget *>(QStringLiteral("matter.intake.statusLine"))->isVisible());
    EXPECT_FALSE(controls.entry(QStringLiteral("matter.intake.undo")).has_value());
}

TEST_F(MatterViewTest, AWindowTooNarrowForTheInspectorGrowsToShowIt)
{
    QWidget window(nullptr, Qt::Window);
    auto *layout = new QVBoxLayout(&window);
    layout->setContentsMargins({});
    window.setMinimumSize(640, 480); // a window with a minimum of its own, as the matter window has
    window.resize(800, 900);
    MatterView::Services viewServices{services(), sessionServices(), app->userDefaults(),
                                      MatterSectionViews::standard()};
    auto *made = new MatterView(
        viewServices, screens.context(), sample(QStringLiteral("2025-00001")), [] {}, {}, &window);
    layout->addWidget(made);
    window.show();
    await(made->opened());
    QCoreApplication::processEvents();

    ASSERT_TRUE(made->session().showsCriticalDatesInspector());
    EXPECT_GE(window.width(), DesignTokens::sheetSize(SheetSizeToken::matterViewWithInspector).width());
    const auto *inspector = made->findChild<QWidget *>(QStringLiteral("matter.inspector"));
    ASSERT_NE(inspector, nullptr);
    EXPECT_LE(inspector->mapTo(&window, QPoint(inspector->width(), 0)).x(), window.width());
    (void)made->tearDown();
}

// Made and opened out of sight (as a matter window makes its view behind its progress indicator),
// the view could not grow its window for the inspector then: it does as it comes on screen.
TEST_F(MatterViewTest, AViewOpenedOutOfSightGrowsItsWindowForTheInspectorAsItShows)
{
    QWidget window(nullptr, Qt::Window);
    auto *layout = new QVBoxLayout(&window);
    layout->setContentsMargins({});
    window.setMinimumSize(640, 480);
    window.resize(800, 900);
    window.show();
    MatterView::Services viewServices{services(), sessionServices(), app->userDefaults(),
                                      MatterSectionViews::standard()};
    auto *made = new MatterView(
        viewServices, screens.context(), sample(QStringLiteral("2025-00001")), [] {}, {}, &window);
    made->hide();
    layout->addWidget(made);
    await(made->opened());
    QCoreApplication::processEvents();
    ASSERT_TRUE(made->session().showsCriticalDatesInspector());
    EXPECT_EQ(window.width(), 800); // nothing on screen asked for more room yet

    made->show();
    QCoreApplication::processEvents();
    EXPECT_GE(window.width(), DesignTokens::sheetSize(SheetSizeToken::matterViewWithInspector).width());
    const auto *inspector = made->findChild<QWidget *>(QStringLiteral("matter.inspector"));
    ASSERT_NE(inspector, nullptr);
    EXPECT_LE(inspector->mapTo(&window, QPoint(inspector->width(), 0)).x(), window.width());
    (void)made->tearDown();
}

TEST_F(MatterViewTest, ABannerWhoseConditionPassesSlidesOutAndIsThenRemoved)
{
    auto &center = static_cast<InMemoryNotificationCenter &>(app->notificationCenter());
    center.setAuthorizationStatus(NotificationAuthorizationStatus::notDetermined);
    MatterView &made = opened(sample(QStringLiteral("2025-00001")));
    advance(MatterSession::kReminderCheckDelay);
    const auto leaving = [&made] { return made.findChildren<TintedBanner *>(QStringLiteral("matter.banner.leaving")); };

    // A redraw for the appearance keeps the banners that stay where they are.
    made.setPalette(QPalette(Qt::darkGray));
    QCoreApplication::processEvents();
    EXPECT_TRUE(leaving().isEmpty());

    ASSERT_TRUE(invoke(QStringLiteral("matter.notifications.primer_dismiss")));
    QCoreApplication::processEvents();
    // Gone at once for the user's actions, yet still drawn while it slides away.
    EXPECT_FALSE(controls.entry(QStringLiteral("matter.notifications.primer_dismiss")));
    ASSERT_EQ(leaving().size(), 1);
    EXPECT_TRUE(leaving().first()->isVisible());
    EXPECT_TRUE(leaving().first()->content().message.contains(QStringLiteral("can remind you")));

    for (EffectLayer *layer : leaving().first()->findChildren<EffectLayer *>())
        layer->animation()->setCurrentTime(layer->animation()->totalDuration());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(leaving().isEmpty());
}

// Plays the toast's arrival or departure to its end.
void settleToast(ActionFeedbackToast &toast)
{
    if (QSequentialAnimationGroup *animation = toast.entry()->animation())
        animation->setCurrentTime(animation->totalDuration());
    QCoreApplication::processEvents();
}

TEST_F(MatterViewTest, ActionResultsShowInAToastThatErrorsKeepUntilDismissed)
{
    MatterView &made = opened(sample(QStringLiteral("2025-00001")), true);
    ActionFeedbackToast &toast = made.feedbackToast();
    EXPECT_FALSE(toast.isVisible());

    // Save shows its result, which goes by itself.
    made.workspace().matter().updateField(QStringLiteral("property.lot"), QStringLiteral("12"),
                                          MutationSource::userInput);
    ASSERT_TRUE(invoke(QStringLiteral("matter.save")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return toast.isVisible(); }, 30'000));
    settleToast(toast);
    EXPECT_EQ(toast.messageLabel()->text(), QStringLiteral("Changes saved"));
    EXPECT_EQ(controls.entry(QStringLiteral("matter.feedback.message"))->access.read().text,
              QStringLiteral("Changes saved"));
    EXPECT_FALSE(toast.dismissButton()->isVisible());
    // Centred at the bottom of the content beside the sidebar, above the status bar, clear of the sidebar.
    const QWidget *column = toast.parentWidget();
    const QWidget *sidebar = made.findChild<MatterSidebar *>();
    const int contentLeft = sidebar->mapTo(column, QPoint(sidebar->width(), 0)).x();
    EXPECT_GT(toast.geometry().left(), contentLeft);
    EXPECT_LE(std::abs(toast.geometry().center().x() - (contentLeft + column->rect().right()) / 2), 2);
    EXPECT_LT(toast.geometry().bottom(), made.findChild<MatterSaveBar *>()->geometry().top());
    advance(MatterFeedbackModel::kFeedbackDuration);
    settleToast(toast);
    EXPECT_FALSE(toast.isVisible());

    // Each type has its icon; only an error offers Dismiss, and stays until it is used.
    struct Case
    {
        ActionFeedback::FeedbackType type;
        const char *symbol;
        bool dismissible;
    };
    const Case cases[] = {
        {ActionFeedback::FeedbackType::success, "checkmark.circle.fill", false},
        {ActionFeedback::FeedbackType::info, "info.circle.fill", false},
        {ActionFeedback::FeedbackType::error, "exclamationmark.triangle.fill", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.symbol);
        made.workspace().feedback().showFeedback(QLatin1String(c.symbol), c.type);
        settleToast(toast);
        EXPECT_TRUE(toast.isVisible());
        EXPECT_EQ(toast.icon()->symbol(), QLatin1String(c.symbol));
        EXPECT_EQ(toast.dismissButton()->isVisible(), c.dismissible);
        EXPECT_EQ(controls.entry(QStringLiteral("matter.feedback.dismiss")).has_value(), c.dismissible);
    }
    EXPECT_EQ(toast.dismissButton()->toolTip(), QStringLiteral("Dismiss"));
    EXPECT_EQ(toast.dismissButton()->accessibleName(), QStringLiteral("Dismiss error message"));
    advance(std::chrono::seconds(10));
    EXPECT_TRUE(made.workspace().feedback().actionFeedback().has_value());
    ASSERT_TRUE(invoke(QStringLiteral("matter.feedback.dismiss")));
    EXPECT_FALSE(made.workspace().feedback().actionFeedback().has_value());
    settleToast(toast);
    EXPECT_FALSE(toast.isVisible());
}

TEST_F(MatterViewTest, TheToastSlidesWithMotionAndOnlyFadesUnderReducedMotion)
{
    for (const bool reduced : {false, true}) {
        SCOPED_TRACE(reduced ? "reduced motion" : "motion");
        motion.setReduceMotion(reduced);
        MatterView &made = opened(sample(QStringLiteral("2025-00001")));
        ActionFeedbackToast &toast = made.feedbackToast();
        made.workspace().feedback().showFeedback(QStringLiteral("Opened matter folder"),
                                                 ActionFeedback::FeedbackType::info);
        ASSERT_NE(toast.entry()->animation(), nullptr);
        toast.entry()->animation()->setCurrentTime(0);
        EXPECT_EQ(toast.entry()->current().offset.y() > 0, !reduced);
        EXPECT_EQ(toast.entry()->current().opacity, 0);
        settleToast(toast);
        EXPECT_EQ(toast.entry()->current().offset, QPointF());
        EXPECT_EQ(toast.entry()->current().opacity, 1);
    }
}

// A message longer than the column has room for wraps, whole, onto more lines at the window's
// smallest width, with and without the inspector: nothing of it is cut, the toast keeps within the
// content beside the sidebar and its icon and Dismiss stay beside the message; a short one keeps to
// one line. The error stays until dismissed.
TEST_F(MatterViewTest, ALongMessageWrapsWholeInTheToastAtTheSmallestWidth)
{
    motion.setReduceMotion(true);
    MatterView &made = opened(sample(QStringLiteral("2025-00001")));
    ActionFeedbackToast &toast = made.feedbackToast();
    const QWidget *column = toast.parentWidget();
    const QWidget *sidebar = made.findChild<MatterSidebar *>();
    const auto show = [&](const QString &message, ActionFeedback::FeedbackType type) {
        made.workspace().feedback().showFeedback(message, type);
        settleToast(toast);
    };
    show(QStringLiteral("Changes saved"), ActionFeedback::FeedbackType::success);
    const int oneLine = toast.height();
    const QString failure = QStringLiteral("Export failed: Couldn't write the archive to /home/carol/Exports/"
                                           "2025-00001.zip because the disk is full; free some space and try again");
    for (const bool inspector : {true, false}) {
        SCOPED_TRACE(inspector ? "with the inspector" : "without the inspector");
        if (!inspector)
            made.session().toggleCriticalDatesInspector();
        QCoreApplication::processEvents();
        made.resize(made.minimumWidth(), DesignTokens::sheetSize(SheetSizeToken::matterView).height());
        show(QStringLiteral("Changes saved"), ActionFeedback::FeedbackType::success);
        EXPECT_EQ(toast.height(), oneLine);
        // Shown in a wide window, then the window narrowed to its smallest.
        made.resize(made.minimumWidth() + 600, DesignTokens::sheetSize(SheetSizeToken::matterView).height());
        show(failure, ActionFeedback::FeedbackType::error);
        made.resize(made.minimumWidth(), DesignTokens::sheetSize(SheetSizeToken::matterView).height());
        QCoreApplication::processEvents();
        const QLabel *message = toast.messageLabel();
        EXPECT_EQ(message->text(), failure);
        EXPECT_GT(toast.height(), oneLine);
        EXPECT_GE(message->height(), message->heightForWidth(message->width()));
        for (const LayoutReport &report : LayoutCheck::ofWindow(made, QStringLiteral("toast")))
            EXPECT_FALSE(report.control.contains(QLatin1String("matter.feedback"))) << qPrintable(report.text());
        EXPECT_GT(toast.geometry().left(), sidebar->mapTo(column, QPoint(sidebar->width(), 0)).x());
        EXPECT_LE(toast.geometry().right(), column->width());
        for (const QWidget *part : std::initializer_list<const QWidget *>{toast.icon(), toast.dismissButton()}) {
            EXPECT_TRUE(toast.rect().contains(part->geometry()));
            EXPECT_LE(std::abs(part->geometry().center().y() - message->geometry().center().y()), 1);
        }
        if (inspector)
            compare(made, QStringLiteral("matter-view-long-error"));
        made.workspace().feedback().dismissFeedback();
        settleToast(toast);
    }
    // An error stays until it is dismissed.
    show(failure, ActionFeedback::FeedbackType::error);
    advance(std::chrono::seconds(30));
    EXPECT_TRUE(toast.isVisible());
}

TEST_F(MatterViewTest, ARunningActionShowsWorkingWithACancelThatStopsIt)
{
    MatterView &made = opened(sample(QStringLiteral("2025-00001")), true);
    ActionProgressStrip &strip = made.actionProgress();
    EXPECT_FALSE(strip.isVisible());
    // Export as ZIP waits on its save panel: the action runs meanwhile.
    (void)made.workspace().actions().executeAction(MatterAction::exportZIP);
    EXPECT_TRUE(strip.isVisible());
    EXPECT_EQ(strip.cancelButton()->toolTip(), QStringLiteral("Cancel current action"));
    EXPECT_EQ(strip.cancelButton()->accessibleName(), QStringLiteral("Cancel current action"));
    EXPECT_TRUE(strip.findChild<QLabel *>()->text() == QStringLiteral("Working…"));
    EXPECT_LT(strip.geometry().bottom(), made.findChild<MatterSaveBar *>()->geometry().top());

    ASSERT_TRUE(invoke(QStringLiteral("matter.action_progress.cancel")));
    EXPECT_FALSE(made.workspace().actions().isExecutingAction());
    EXPECT_FALSE(strip.isVisible());
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (auto *panel = qobject_cast<QFileDialog *>(top))
            panel->reject();
    }
    for (QFileDialog *panel : made.findChildren<QFileDialog *>())
        panel->reject();
    QCoreApplication::processEvents();
    EXPECT_FALSE(made.workspace().feedback().actionFeedback().has_value()) << "a cancelled action reports nothing";
}

// Every control Tab reaches on a matter shows that it has the focus: the sidebar's rows and the
// cards' links, flat, as much as the framed buttons and fields.
TEST_F(MatterViewTest, EveryControlTabReachesShowsTheFocus)
{
    for (const char *number : {"2025-00001", "2025-00002"}) {
        SCOPED_TRACE(number);
        MatterView &made = opened(sample(QLatin1String(number)));
        const TabWalk walk = walkTab(made, 150);
        EXPECT_FALSE(walk.trapped);
        EXPECT_GT(walk.stops.size(), 10);
        EXPECT_TRUE(walk.unmarked.isEmpty()) << "focused without a mark: " << qPrintable(walk.unmarked.join(u", "));
        // The panes that scroll are no stops of their own: Tab goes to what they hold.
        for (const char *pane : {"matter.sidebar", "matter.inspector", "matter.section.overview"})
            EXPECT_FALSE(walk.stops.contains(QLatin1String(pane)))
                << pane << " in " << qPrintable(walk.stops.join(u", "));
    }
}

// What a keyboard user reaches, the control socket can act on: every control Tab meets in the sections
// of the sample matters that this fixture fills (the overview, the settlement and the estate) and in the
// frame around them (the header, the sidebar, the inspector) is registered, itself or as the control
// whose focus it takes (a search field's line); a list is a stop whose rows are registered one by one.
TEST_F(MatterViewTest, EveryControlTabReachesIsRegistered)
{
    const auto registered = [](QWidget *stop) {
        if (qobject_cast<QAbstractItemView *>(stop))
            return true;
        for (QWidget *control = stop; control && !control->isWindow(); control = control->parentWidget()) {
            if ((control == stop || control->focusProxy() == stop)
                && control->findChild<TestRegisteredModifier *>(QString(), Qt::FindDirectChildrenOnly))
                return true;
        }
        return false;
    };
    QStringList unregistered;
    const struct
    {
        const char *number;
        QStringList sections;
    } matters[] = {
        {"2025-00001", {QStringLiteral("overview"), QStringLiteral("settlement")}},
        {"2025-00002", {QStringLiteral("overview"), QStringLiteral("estate")}},
    };
    for (const auto &[number, sections] : matters) {
        MatterView &made = opened(sample(QLatin1String(number)));
        QApplication::setActiveWindow(&made);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&made));
        for (const QString &name : sections) {
            const QString section = QStringLiteral("matter.sidebar.") + name;
            ASSERT_TRUE(invoke(section));
            const QString pane = QStringLiteral("matter.section.") + name;
            EXPECT_TRUE(QTest::qWaitFor(
                [&] {
                    advance(std::chrono::milliseconds(50)); // a section made in steps
                    const QWidget *shown = made.findChild<QWidget *>(pane);
                    return shown && shown->isVisible();
                },
                5000))
                << pane.toStdString();
            advance(std::chrono::milliseconds(200));
            QWidget *first = QApplication::focusWidget();
            if (!first || !made.isAncestorOf(first)) {
                QTest::keyClick(&made, Qt::Key_Tab);
                first = QApplication::focusWidget();
            }
            QWidget *current = first;
            for (int press = 0; current && press < 200; ++press) {
                const QString stop = QLatin1String(number) + u' ' + section + QStringLiteral(": ")
                    + tabStopName(current) + u' ' + QLatin1String(current->metaObject()->className());
                if (!registered(current) && !unregistered.contains(stop))
                    unregistered.append(stop);
                QTest::keyClick(current, Qt::Key_Tab);
                QWidget *next = QApplication::focusWidget();
                if (next == current || next == first)
                    break;
                current = next;
            }
        }
        made.hide(); // its controls leave the registry the next matter's take
    }
    EXPECT_TRUE(unregistered.isEmpty()) << "unregistered stops:\n" << qPrintable(unregistered.join(u'\n'));
}

// A banner made once the matter has opened is read under the header: Tab reaches its buttons before
// the sections and before the critical-dates inspector beside them.
TEST_F(MatterViewTest, TabReachesTheBannersBeforeTheSectionsAndTheInspector)
{
    auto &center = static_cast<InMemoryNotificationCenter &>(app->notificationCenter());
    center.setAuthorizationStatus(NotificationAuthorizationStatus::notDetermined);
    // A control in the inspector, made before the banner comes, as the critical dates' are: made
    // before the window opens, since on a busy machine the banner may come while it opens.
    MatterView &made = view(sample(QStringLiteral("2025-00001")));
    auto *inspector = made.findChild<QScrollArea *>(QStringLiteral("matter.inspector"));
    ASSERT_TRUE(inspector);
    auto *inInspector = new QPushButton(QStringLiteral("Mark as done"), inspector->widget());
    inInspector->setObjectName(QStringLiteral("inspector.control"));
    inspector->widget()->layout()->addWidget(inInspector);
    made.show();
    await(made.opened());
    advance(MatterSession::kReminderCheckDelay);
    QCoreApplication::processEvents();
    ASSERT_TRUE(controls.entry(QStringLiteral("matter.notifications.primer_enable")));
    const QList<QWidget *> inspectorStops = FocusOrder::tabStops(inspector);
    ASSERT_FALSE(inspectorStops.isEmpty());

    // Read from the top of the window: the walk starts where the first Tab from nothing lands (the
    // view focused its first section control when it showed).
    if (QWidget *focused = QApplication::focusWidget())
        focused->clearFocus();
    const TabWalk walk = walkTab(made, 150);
    const qsizetype enable = walk.stops.indexOf(QStringLiteral("matter.notifications.primer_enable"));
    const qsizetype dismiss = walk.stops.indexOf(QStringLiteral("matter.notifications.primer_dismiss"));
    const qsizetype firstInInspector = walk.stops.indexOf(tabStopName(inspectorStops.first()));
    ASSERT_GE(enable, 0) << qPrintable(walk.stops.join(u", "));
    ASSERT_GE(firstInInspector, 0) << qPrintable(walk.stops.join(u", "));
    EXPECT_LT(enable, firstInInspector) << qPrintable(walk.stops.join(u", "));
    EXPECT_LT(dismiss, firstInInspector) << qPrintable(walk.stops.join(u", "));
}

// Seen showing, a view made in steps has nothing left to make.
class ShownWholeWatch final : public QObject
{
public:
    ShownWholeWatch() { qApp->installEventFilter(this); }
    ~ShownWholeWatch() override { qApp->removeEventFilter(this); }
    QStringList shown, shownHalfMade;

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && watched->isWidgetType()) {
            if (SteppedBuild *parts = SteppedBuild::of(static_cast<QWidget *>(watched))) {
                shown << watched->objectName();
                if (parts->buildStep())
                    shownHalfMade << watched->objectName();
            }
        }
        return false;
    }
};

// A section chosen on screen (by keys) is made out of sight, a part a turn, and shows only once whole; a view
// closed while one is being made leaves nothing of it behind.
TEST_F(MatterViewTest, AChosenSectionShowsOnlyOnceWholeAndGoesWithTheView)
{
    ShownWholeWatch watch;
    MatterView &purchase = opened(sample(QStringLiteral("2025-00001")));
    ASSERT_TRUE(pressByKeys(purchase, QStringLiteral("matter.sidebar.settlement")));
    ASSERT_TRUE(waitForPane<MatterSettlementSection>(purchase));
    ASSERT_TRUE(pressByKeys(purchase, QStringLiteral("matter.sidebar.block.purchase-purchaser")));
    ASSERT_TRUE(waitForPane<MatterDetailsTab>(purchase));
    MatterView &probate = opened(sample(QStringLiteral("2025-00002")));
    ASSERT_TRUE(pressByKeys(probate, QStringLiteral("matter.sidebar.estate")));
    ASSERT_TRUE(waitForPane<MatterEstateSection>(probate));
    EXPECT_TRUE(watch.shownHalfMade.isEmpty()) << qPrintable(watch.shownHalfMade.join(u", "));
    EXPECT_EQ(watch.shown.size(), 3) << qPrintable(watch.shown.join(u", "));

    MatterView &closing = opened(sample(QStringLiteral("2025-00001")));
    ASSERT_TRUE(pressByKeys(closing, QStringLiteral("matter.sidebar.settlement")));
    QPointer<MatterSettlementSection> making;
    for (int turn = 0; turn < 1000 && !making; ++turn) {
        QCoreApplication::processEvents();
        QTest::qSleep(1);
        making = closing.findChild<MatterSettlementSection *>();
    }
    ASSERT_TRUE(making);
    ASSERT_FALSE(making->isVisible());
    views.pop_back();
    EXPECT_FALSE(making);
    advance(std::chrono::milliseconds(100));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const QWidgetList left = QApplication::allWidgets();
    EXPECT_FALSE(std::any_of(left.cbegin(), left.cend(), [](const QWidget *widget) {
        return qobject_cast<const MatterSettlementSection *>(widget);
    }));
}

TEST_F(MatterViewTest, ReferencePicturesOfTheMainStates)
{
    compare(view(sample(QStringLiteral("2025-00001"))), QStringLiteral("matter-view-loading"));

    MatterView &purchase = opened(sample(QStringLiteral("2025-00001")));
    invoke(QStringLiteral("matter.sidebar.block.purchase-purchaser"));
    ASSERT_TRUE(waitForPane<MatterDetailsTab>(purchase));
    advance(std::chrono::milliseconds(500));
    compare(purchase, QStringLiteral("matter-view-purchase"));

    compare(opened(sample(QStringLiteral("2025-00002"))), QStringLiteral("matter-view-probate"));
    compare(opened(sample(QStringLiteral("2025-00003"))), QStringLiteral("matter-view-wills"));

    locks->answer = std::optional(carol(clock.now().addSecs(-400)));
    MatterView &readOnly = opened(sample(QStringLiteral("2025-00002")));
    compare(readOnly, QStringLiteral("matter-view-read-only"));

    readOnly.session().toggleCriticalDatesInspector();
    QCoreApplication::processEvents();
    compare(readOnly, QStringLiteral("matter-view-no-inspector"));

    // An action's error over the column, with a running action's strip beneath it.
    motion.setReduceMotion(true);
    MatterView &failed = opened(sample(QStringLiteral("2025-00001")));
    failed.workspace().feedback().showFeedback(
        QStringLiteral("Export failed: the matter folder is not available offline"),
        ActionFeedback::FeedbackType::error);
    settleToast(failed.feedbackToast());
    (void)failed.workspace().actions().executeAction(MatterAction::exportZIP);
    compare(failed, QStringLiteral("matter-view-action-feedback"));
    failed.workspace().actions().cancelCurrentAction();
}

} // namespace
