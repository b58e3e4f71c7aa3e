// A matter's own window shows the matter's view once its number resolves to a folder, and the
// view's Back closes the window, releasing the matter's lock.

#include "../../app/ShellFixture.h"
#include "FakeDialogService.h"

#include "app/MatterWindowModel.h"
#include "app/state/AppRouter.h"
#include "app/state/OpenMatterWindowsRegistry.h"
#include "foundation/testcontrol/TestControlRegistry.h"
#include "matters/MatterLockManager.h"
#include "matters/MatterSearchService.h"
#include "platform/UrlOpener.h"
#include "records/MatterMetadata.h"
#include "ui/design/MotionPreference.h"
#include "ui/screen/WindowScreenContext.h"
#include "ui/shell/MatterWindow.h"
#include "ui/workspace/MatterView.h"
#include "ui/workspace/RemindersPrimerState.h"

#include <QDir>
#include <QFile>
#include <QFuture>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class NoUrlOpener final : public UrlOpener
{
public:
    bool openUrl(const QUrl &) override { return false; }
};

class MatterWindowViewTest : public ShellFixture
{
protected:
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
            return new MatterView(
                {services->workspaceServices(), session, services->userDefaults(), MatterSectionViews::standard()},
                screen, folder, std::move(close), dropped, parent);
        };
    }

    AppRouter router;
    OpenMatterWindowsRegistry registry;
    FakeDialogService dialogs;
    RemindersPrimerState primer;
    TestControlRegistry controls{true, clock};
    MotionPreference motion;
    NoUrlOpener opener;
};

TEST_F(MatterWindowViewTest, TheWindowShowsTheMatterAndItsBackClosesTheWindow)
{
    const QString root = path(QStringLiteral("Matters"));
    const QString folder = QDir(root).filePath(QStringLiteral("2026-00124 - Ashby"));
    QDir().mkpath(folder);
    MatterMetadata metadata;
    metadata.version = QStringLiteral("2.0");
    metadata.matterNumber = QStringLiteral("2026-00124");
    metadata.matterTitle = QStringLiteral("2026-00124 - Ashby");
    metadata.matterType = QStringLiteral("Advice");
    metadata.createdDate = clock.now();
    ASSERT_TRUE(metadata.save(folder, root).has_value());

    MatterSearchService &search = services->matterSearch();
    MatterSearchResult result;
    result.id = QUuid::createUuid();
    result.matterNumber = QStringLiteral("2026-00124");
    result.folderURL = folder;
    search.upsert(result);
    search.setHasFinishedInitialIndex(true);

    auto *model = new MatterWindowModel(QStringLiteral("2026-00124"), search);
    QPointer<MatterWindow> window =
        new MatterWindow(model,
                         std::make_unique<WindowScreenContext>(WindowScreenContext::Shared{
                             .controls = controls, .motion = motion, .clock = clock, .urlOpener = opener}),
                         factory());
    window->show();
    ASSERT_NE(window->matterView(), nullptr);
    const auto *content = window->findChild<QWidget *>(QStringLiteral("vellox.matter.content"));
    ASSERT_NE(content, nullptr);
    EXPECT_TRUE(content->isAncestorOf(window->matterView()));
    const QFuture<void> opened = window->matterView()->opened();
    // The new lock stands after its settle delay on the clock.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            if (clock.pendingCount() > 0)
                clock.advance(MatterLockManager::kSettleDelay);
            return opened.isFinished();
        },
        10000));
    EXPECT_TRUE(window->matterView()->session().isLockHeld());
    const QString lockFile =
        QDir(folder).filePath(MatterLockManager::lockFileName(services->locks().activeLocks().value(folder).username));
    EXPECT_TRUE(QFile::exists(lockFile));

    ASSERT_TRUE(controls.entry(QStringLiteral("matter.header.back")).has_value());
    controls.entry(QStringLiteral("matter.header.back"))->invoke();
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.isNull(); }, 5000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !QFile::exists(lockFile); }, 5000));
}

} // namespace
