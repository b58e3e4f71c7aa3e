// A matter's own window shows the matter's view once its number resolves to a folder, and the
// view's Back closes the window, releasing the matter's lock. Its toolbar carries the update badge,
// which a matter shown in the main window leaves to the main window's toolbar.

#include "../../app/ShellFixture.h"
#include "FakeDialogService.h"
#include "FakeUpdateEngine.h"
#include "FileDrops.h"
#include "LiveScheme.h"
#include "ReferencePicture.h"
#include "RenderCheck.h"

#include "appmodel/AppRouter.h"
#include "appmodel/MatterWindowModel.h"
#include "appmodel/OpenMatterWindowsRegistry.h"
#include "foundation/testcontrol/TestControlRegistry.h"
#include "matters/MatterLockManager.h"
#include "matters/MatterSearchService.h"
#include "platform/Clipboard.h"
#include "platform/UrlOpener.h"
#include "records/MatterMetadata.h"
#include "system/OpenMatterEditorRegistry.h"
#include "system/UpdaterController.h"
#include "system/WhatsNewStore.h"
#include "ui/design/FileDropHighlightTarget.h"
#include "ui/design/MatterFileDropTarget.h"
#include "ui/design/MotionPreference.h"
#include "ui/home/UpdateBadge.h"
#include "ui/screen/WindowScreenContext.h"
#include "ui/shell/MatterWindow.h"
#include "ui/workspace/MatterToolbar.h"
#include "ui/workspace/MatterView.h"
#include "ui/workspace/RemindersPrimerState.h"
#include "ui/workspace/model/MatterWorkspace.h"
#include "ui/workspace/model/OpenMatter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFuture>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>

namespace {

class NoUrlOpener final : public UrlOpener
{
public:
    bool openUrl(const QUrl &) override { return false; }
};

class NoClipboard final : public Clipboard
{
public:
    void setText(const QString &) override { }
};

class MatterWindowViewTest : public ShellFixture
{
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        updater = std::make_unique<UpdaterController>(
            UpdaterController::Services{engine, editors, services->userDefaults(), clock},
            UpdaterController::Options{QStringLiteral("1.9"), false});
        // Not the first launch after an update.
        updater->acknowledgeRecentUpdate();
        whatsNew =
            std::make_unique<WhatsNewStore>(services->userDefaults(), QList<WhatsNewEntry>{}, QStringLiteral("1.9"));
    }
    void TearDown() override
    {
        whatsNew.reset();
        updater.reset();
        ShellFixture::TearDown();
    }

    MatterViewFactory factory()
    {
        return [this](const ScreenContext &screen, const QString &folder, std::function<void()> close,
                      const QStringList &dropped, QWidget *parent) {
            MatterSession::Services session{services->locks(),
                                            services->recentMatters(),
                                            services->missedReminders(),
                                            services->reminderScheduler(),
                                            hub,
                                            services->configuration(),
                                            services->userDefaults(),
                                            clock,
                                            registry,
                                            router,
                                            [] { return static_cast<QObject *>(nullptr); },
                                            [](QObject *) {},
                                            dialogs,
                                            {},
                                            primer,
                                            {}};
            MatterView::Services view{services->workspaceServices(), session, services->userDefaults(),
                                      MatterSectionViews::standard()};
            view.updateBadge = [this, &screen](QWidget *toolbar) {
                auto *slot = new QWidget(toolbar);
                UpdateBadge::install(*slot,
                                     {.updater = *updater,
                                      .whatsNew = *whatsNew,
                                      .defaults = services->userDefaults(),
                                      .hub = hub,
                                      .clipboard = clipboard,
                                      .openSettings = {}},
                                     screen);
                return slot;
            };
            return new MatterView(view, screen, folder, std::move(close), dropped, parent);
        };
    }

    // The folder of a matter written under Matters and found by the search.
    QString writeMatter(const QString &number, const QString &surname)
    {
        const QString root = path(QStringLiteral("Matters"));
        const QString folder = QDir(root).filePath(number + QStringLiteral(" - ") + surname);
        QDir().mkpath(folder);
        MatterMetadata metadata;
        metadata.version = QStringLiteral("2.0");
        metadata.matterNumber = number;
        metadata.matterTitle = number + QStringLiteral(" - ") + surname;
        metadata.matterType = QStringLiteral("Advice");
        metadata.createdDate = clock.now();
        EXPECT_TRUE(metadata.save(folder, root).has_value());

        MatterSearchService &search = services->matterSearch();
        MatterSearchResult result;
        result.id = QUuid::createUuid();
        result.matterNumber = number;
        result.folderURL = folder;
        search.upsert(result);
        search.setHasFinishedInitialIndex(true);
        return folder;
    }

    // The window of the matter `number`, not shown yet.
    QPointer<MatterWindow> makeWindow(const QString &number)
    {
        auto *model = new MatterWindowModel(number, services->matterSearch());
        return new MatterWindow(model,
                                std::make_unique<WindowScreenContext>(WindowScreenContext::Shared{
                                    .controls = controls, .motion = motion, .clock = clock, .urlOpener = opener}),
                                factory());
    }

    // The shown window of the matter `number`, its view opened.
    QPointer<MatterWindow> openWindow(const QString &number)
    {
        QPointer<MatterWindow> window = makeWindow(number);
        window->show();
        // The view is made once the window is on screen, a turn later.
        EXPECT_TRUE(QTest::qWaitFor([&] { return window->matterView() != nullptr; }, 10'000));
        if (!window->matterView())
            return window;
        const QFuture<void> opened = window->matterView()->opened();
        // The new lock stands after its settle delay on the clock.
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                if (clock.pendingCount() > 0)
                    clock.advance(MatterLockManager::kSettleDelay);
                return opened.isFinished();
            },
            30'000));
        return window;
    }

    // The updater reports 2.0 downloaded and ready to install.
    void updateReady()
    {
        engine.delegate->updateFound(UpdateItem{QStringLiteral("2.0"), QStringLiteral("<p>Faster save</p>"), false});
        engine.delegate->willInstallOnQuit(UpdateItem{QStringLiteral("2.0"), std::nullopt, false}, [] {});
    }

    AppRouter router;
    OpenMatterWindowsRegistry registry;
    FakeDialogService dialogs;
    RemindersPrimerState primer;
    TestControlRegistry controls{true, clock};
    MotionPreference motion;
    NoUrlOpener opener;
    NoClipboard clipboard;
    FakeUpdateEngine engine;
    OpenMatterEditorRegistry editors;
    std::unique_ptr<UpdaterController> updater;
    std::unique_ptr<WhatsNewStore> whatsNew;
};

TEST_F(MatterWindowViewTest, TheWindowShowsTheMatterAndItsBackClosesTheWindow)
{
    const QString folder = writeMatter(QStringLiteral("2026-00124"), QStringLiteral("Ashby"));
    QPointer<MatterWindow> window = openWindow(QStringLiteral("2026-00124"));
    ASSERT_NE(window->matterView(), nullptr);
    const auto *content = window->findChild<QWidget *>(QStringLiteral("vellox.matter.content"));
    ASSERT_NE(content, nullptr);
    EXPECT_TRUE(content->isAncestorOf(window->matterView()));
    EXPECT_TRUE(window->matterView()->session().isLockHeld());
    const QString lockFile =
        QDir(folder).filePath(MatterLockManager::lockFileName(services->locks().activeLocks().value(folder).username));
    EXPECT_TRUE(QFile::exists(lockFile));

    ASSERT_TRUE(controls.entry(QStringLiteral("matter.header.back")).has_value());
    controls.entry(QStringLiteral("matter.header.back"))->invoke();
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.isNull(); }, 30'000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !QFile::exists(lockFile); }, 30'000));
}

// The window is on screen before its matter's view is made: its progress indicator shows until the
// view is made and laid out, out of sight, and then the view shows whole, its first control focused.
TEST_F(MatterWindowViewTest, TheViewShowsWholeAfterTheWindowAndTakesTheFocus)
{
    writeMatter(QStringLiteral("2026-00124"), QStringLiteral("Ashby"));
    QPointer<MatterWindow> window = makeWindow(QStringLiteral("2026-00124"));
    auto *content = window->findChild<QWidget *>(QStringLiteral("vellox.matter.content"));
    ASSERT_NE(content, nullptr);
    bool windowShownWhenMade = false;
    bool contentShownWhenMade = true;
    bool readyWhenMade = true;
    QObject::connect(window, &MatterWindow::matterViewMade, window, [&] {
        windowShownWhenMade = window->isVisible();
        contentShownWhenMade = content->isVisible();
        readyWhenMade = window->isReady(); // the control socket's `open` is not answered yet
    });
    QSignalSpy ready(window.data(), &MatterWindow::ready);
    window->show();
    EXPECT_EQ(window->matterView(), nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));

    ASSERT_TRUE(QTest::qWaitFor([&] { return content->isVisible(); }, 10'000));
    ASSERT_NE(window->matterView(), nullptr);
    EXPECT_TRUE(windowShownWhenMade);
    EXPECT_FALSE(contentShownWhenMade);
    EXPECT_FALSE(readyWhenMade);
    EXPECT_TRUE(window->isReady());
    EXPECT_EQ(ready.count(), 1);
    EXPECT_EQ(window->matterView()->geometry().size(), content->contentsRect().size());
    // Its first control, once the matter is read (on a busy machine the window may show before).
    EXPECT_TRUE(QTest::qWaitFor([&] { return window->focusWidget() != nullptr; }, 10'000));
    QWidget *focused = window->focusWidget();
    ASSERT_NE(focused, nullptr);
    EXPECT_TRUE(window->matterView()->isAncestorOf(focused)) << focused->objectName().toStdString();
    EXPECT_TRUE(focused->isVisible() && focused->isEnabled());
    // In the matter, not on the toolbar, where a key pressed at once would act on Back.
    EXPECT_FALSE(window->matterView()->toolbar().isAncestorOf(focused)) << focused->objectName().toStdString();

    window->close();
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.isNull(); }, 30'000));
}

// The window never gets narrower than its matter's view needs, however it is sized: a drag to less,
// or a size given back from before the view needed more, stops at the view's minimum.
TEST_F(MatterWindowViewTest, TheWindowStopsAtWhatItsViewNeeds)
{
    writeMatter(QStringLiteral("2026-00124"), QStringLiteral("Ashby"));
    QPointer<MatterWindow> window = openWindow(QStringLiteral("2026-00124"));
    MatterView *view = window->matterView();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->isReady(); }, 10'000));
    const auto *content = window->findChild<QWidget *>(QStringLiteral("vellox.matter.content"));
    const auto wholeInWindow = [&] {
        QCoreApplication::processEvents();
        return window->width() >= view->minimumWidth() && window->height() >= view->minimumHeight()
            && view->geometry().size() == content->contentsRect().size();
    };

    window->resize(320, 240);
    EXPECT_TRUE(wholeInWindow()) << window->width() << " for " << view->minimumWidth();

    // The view comes to need more room while the window is wide; given back its narrower size, the
    // window keeps what the view needs.
    window->resize(1400, 900);
    QCoreApplication::processEvents();
    view->setMinimumWidth(1200);
    // The window's minimum follows as the layouts pass the change up, a turn of the event loop a level.
    EXPECT_TRUE(QTest::qWaitFor([&] { return window->minimumWidth() >= 1200; }, 10'000));
    window->resize(800, 900);
    EXPECT_TRUE(wholeInWindow()) << window->width() << " for " << view->minimumWidth();
    EXPECT_GE(window->width(), 1200);

    // Needing less again, the window may narrow again, down to the indicator's smallest size.
    view->setMinimumWidth(100);
    EXPECT_TRUE(QTest::qWaitFor([&] { return window->minimumWidth() < 1200; }, 10'000));
    window->resize(320, 240);
    QCoreApplication::processEvents();
    EXPECT_LT(window->width(), 1200);
    EXPECT_TRUE(wholeInWindow());

    window->close();
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.isNull(); }, 30'000));
}

// Closed before its view is made, the window goes and leaves no view, session or lock behind.
TEST_F(MatterWindowViewTest, ClosingTheWindowBeforeItsViewIsMadeLeavesNothingBehind)
{
    const QString folder = writeMatter(QStringLiteral("2026-00124"), QStringLiteral("Ashby"));
    QPointer<MatterWindow> window = makeWindow(QStringLiteral("2026-00124"));
    bool made = false;
    QObject::connect(window, &MatterWindow::matterViewMade, [&made] { made = true; });
    window->show();
    EXPECT_TRUE(window->close());
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.isNull(); }, 10'000));
    QTest::qWait(50); // past the turn the view would have been made on
    EXPECT_FALSE(made);
    EXPECT_TRUE(services->locks().activeLocks().isEmpty());
    EXPECT_EQ(QDir(folder).entryList({QStringLiteral("*.lock")}, QDir::Files | QDir::Hidden), QStringList());
    EXPECT_FALSE(controls.entry(QStringLiteral("matter.header.back")).has_value());
}

// Closed by the window system (its close button, Alt+F4, the control socket), the window closes as
// Back does: it saves what is pending first, and when the save fails it stays and asks.
TEST_F(MatterWindowViewTest, ClosingTheWindowItselfSavesFirstAndAsksWhenTheSaveFails)
{
    writeMatter(QStringLiteral("2026-00124"), QStringLiteral("Ashby"));
    const QString key = QStringLiteral("matter.notes");
    // The save may rename the folder after the naming pattern.
    const auto folderNow = [this] {
        const QDir root(path(QStringLiteral("Matters")));
        return root.filePath(root.entryList({QStringLiteral("2026-00124*")}, QDir::Dirs).value(0));
    };
    const auto stored = [&] {
        const auto loaded = MatterMetadata::load(folderNow());
        return loaded ? loaded->customData.value(key) : QString();
    };
    const auto waitFor = [this](const std::function<bool()> &done) {
        return QTest::qWaitFor(
            [&] {
                clock.advance(std::chrono::milliseconds(50));
                return done();
            },
            10000);
    };

    QPointer<MatterWindow> window = openWindow(QStringLiteral("2026-00124"));
    ASSERT_NE(window->matterView(), nullptr);
    window->matterView()->workspace().matter().updateField(key, QStringLiteral("saved first"),
                                                           MutationSource::userInput);
    window->close();
    EXPECT_TRUE(waitFor([&] { return window.isNull(); }));
    EXPECT_EQ(stored(), QStringLiteral("saved first"));

    window = openWindow(QStringLiteral("2026-00124"));
    ASSERT_NE(window->matterView(), nullptr);
    // A link in the matter file's place: the atomic writer writes through no link.
    const QString file = QDir(folderNow()).filePath(MatterMetadata::fileName(QStringLiteral("2026-00124")));
    ASSERT_TRUE(QFile::rename(file, file + QStringLiteral(".aside")));
    ASSERT_TRUE(QFile::link(file + QStringLiteral(".aside"), file));
    window->matterView()->workspace().matter().updateField(key, QStringLiteral("not yet"), MutationSource::userInput);
    window->close();
    ASSERT_TRUE(waitFor([&] { return dialogs.openAlertCount() == 1; }));
    EXPECT_EQ(dialogs.alerts().last().identifier, QLatin1String(MatterSession::kSaveFailedAlert));
    EXPECT_TRUE(window && window->isVisible());
    EXPECT_TRUE(dialogs.answerAlert(1)); // Keep Editing
    EXPECT_TRUE(window && window->isVisible());
    EXPECT_EQ(window->matterView()->workspace().matter().formData().value(key), QStringLiteral("not yet"));

    window->close();
    ASSERT_TRUE(waitFor([&] { return dialogs.openAlertCount() == 1; }));
    EXPECT_TRUE(dialogs.answerAlert(0)); // Discard Changes and Close
    EXPECT_TRUE(waitFor([&] { return window.isNull(); }));
    ASSERT_TRUE(QFile::remove(file));
    ASSERT_TRUE(QFile::rename(file + QStringLiteral(".aside"), file));
    EXPECT_EQ(stored(), QStringLiteral("saved first"));
}

TEST_F(MatterWindowViewTest, TheOwnWindowsToolbarShowsTheUpdateBadgeOnceAnUpdateIsReady)
{
    writeMatter(QStringLiteral("2026-00124"), QStringLiteral("Ashby"));
    QPointer<MatterWindow> window = openWindow(QStringLiteral("2026-00124"));
    ASSERT_NE(window->matterView(), nullptr);
    MatterToolbar &toolbar = window->matterView()->toolbar();
    auto *badge = toolbar.findChild<UpdateBadge *>();
    ASSERT_NE(badge, nullptr);
    EXPECT_FALSE(badge->isVisible()) << "nothing to say yet";

    updateReady();
    EXPECT_TRUE(badge->isVisible());
    EXPECT_EQ(badge->text(), QStringLiteral("Restart to update"));
    // Right after Back, before the matter's commands.
    ASSERT_GE(toolbar.actions().size(), 2);
    EXPECT_EQ(toolbar.actions().at(0)->objectName(), QStringLiteral("matter.header.back"));
    EXPECT_TRUE(toolbar.widgetForAction(toolbar.actions().at(1))->isAncestorOf(badge));
    ASSERT_TRUE(controls.entry(QStringLiteral("toolbar.update_badge")).has_value());
    controls.entry(QStringLiteral("toolbar.update_badge"))->invoke();
    EXPECT_TRUE(badge->popover()->isVisible());
    badge->popover()->close();

    // The same view in the main window (no close action) leaves the badge to that window's toolbar.
    WindowScreenContext mainScreens(
        WindowScreenContext::Shared{.controls = controls, .motion = motion, .clock = clock, .urlOpener = opener});
    const std::unique_ptr<MatterView> hosted(
        factory()(mainScreens.context(), path(QStringLiteral("Matters/2026-00125 - Absent")), {}, {}, nullptr));
    EXPECT_EQ(hosted->toolbar().findChild<UpdateBadge *>(), nullptr);

    window->close();
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.isNull(); }, 30'000));
}

// The toolbar of a matter window with an update ready, light and dark.
TEST_F(MatterWindowViewTest, ToolbarWithTheUpdateBadgePictures)
{
    motion.setReduceMotion(true); // drawn at rest, not mid-pulse
    writeMatter(QStringLiteral("2026-00124"), QStringLiteral("Ashby"));
    QPointer<MatterWindow> window = openWindow(QStringLiteral("2026-00124"));
    ASSERT_NE(window->matterView(), nullptr);
    updateReady();
    QCoreApplication::processEvents(); // the toolbar lays the badge out anew
    MatterToolbar &toolbar = window->matterView()->toolbar();
    for (const RenderAppearance appearance : {RenderAppearance::light, RenderAppearance::dark}) {
        const QString name = QStringLiteral("matter-toolbar-update-badge")
            + (appearance == RenderAppearance::dark ? QStringLiteral("-dark") : QStringLiteral("-light"));
        EXPECT_TRUE(ReferencePictures::matchesReference(
            renderInAppearance(toolbar, QStringLiteral("matter-toolbar-update-badge"), appearance), name));
    }
    window->close();
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.isNull(); }, 30'000));
}

TEST_F(MatterWindowViewTest, EveryLabelStaysReadableAcrossALiveSwitch)
{
    const QPalette before = QApplication::palette();
    ColorSchemePreference preference;
    preference.applyToApplication(ReferencePictures::lightPalette());
    writeMatter(QStringLiteral("2026-00007"), QStringLiteral("Harper"));
    QPointer<MatterWindow> window = openWindow(QStringLiteral("2026-00007"));
    ASSERT_TRUE(window && window->matterView());
    window->resize(1280, 800);
    QTest::qWait(300);
    ASSERT_EQ(LiveScheme::unreadableLabels(*window, LiveScheme::kFloor), QStringList());

    for (const ColorScheme scheme : {ColorScheme::dark, ColorScheme::light, ColorScheme::dark}) {
        SCOPED_TRACE(scheme == ColorScheme::dark ? "to dark" : "to light");
        LiveScheme::switchTo(preference, scheme);
        EXPECT_EQ(LiveScheme::unreadableLabels(*window, LiveScheme::kFloor), QStringList());
    }
    delete window.data();
    QApplication::setPalette(before);
}

} // namespace

// A document dropped on the window of a matter whose metadata file has gone from its folder since it
// opened is refused with the reason, and nothing is filed into the folder; back in place, the same
// drop is filed.
TEST_F(MatterWindowViewTest, ADropOnAFolderThatNoLongerHoldsAMatterIsRefusedWithTheReason)
{
    writeMatter(QStringLiteral("2026-00124"), QStringLiteral("Ashby"));
    QPointer<MatterWindow> window = openWindow(QStringLiteral("2026-00124"));
    ASSERT_NE(window->matterView(), nullptr);
    const QString folder = window->matterView()->matterFolder();
    auto *target = window->findChild<FileDropHighlightTarget *>();
    ASSERT_NE(target, nullptr);
    const QString letter = writeFile(QStringLiteral("Downloads/Letter.docx"), "letter");
    const auto toastShows = [this](const QString &text) {
        return QTest::qWaitFor(
            [this, &text] {
                const std::optional<TestControlEntry> toast = controls.entry(QStringLiteral("home.drop_toast"));
                return toast && toast->access.read().text == text;
            },
            10000);
    };

    const QString file = QDir(folder).filePath(MatterMetadata::fileName(QStringLiteral("2026-00124")));
    ASSERT_TRUE(QFile::rename(file, file + QStringLiteral(".aside")));
    dropFiles(target->dropTarget(), {letter});
    EXPECT_TRUE(toastShows(
        QStringLiteral("“2026-00124 - Ashby” isn’t a matter folder — it holds no matter file, so nothing was filed")));
    EXPECT_FALSE(QFileInfo::exists(QDir(folder).filePath(QStringLiteral("Correspondence"))));

    ASSERT_TRUE(QFile::rename(file + QStringLiteral(".aside"), file));
    dropFiles(target->dropTarget(), {letter});
    EXPECT_TRUE(toastShows(QStringLiteral("Filed “Letter.docx” → 2026-00124 Ashby · Correspondence")));
    EXPECT_TRUE(QFileInfo::exists(QDir(folder).filePath(QStringLiteral("Correspondence/Letter.docx"))));
}
