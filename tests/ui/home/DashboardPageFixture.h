#pragma once

#include "FakeProcessRunner.h"
#include "HomeWindowFixture.h"

#include "foundation/process/PythonEnvironmentManager.h"
#include "foundation/time/TrailingRefreshCoalescer.h"
#include "ui/home/DashboardPage.h"
#include "ui/home/model/ApplicationActivation.h"
#include "ui/home/model/HomeWindowState.h"
#include "ui/home/model/InstitutionNotifications.h"

#include <QPointer>
#include <QSignalSpy>
#include <QTest>

#include <memory>

// The dashboard page over the home window's fixture (after start()): its own home window state (made
// anew after a "relaunch"), an engine setup state set by hand, institutions listed by hand, and a refresh
// (made with the first page after a start or "relaunch", as the home window keeps it) whose steps count
// what they are asked.
class DashboardPageFixture : public HomeWindowFixture
{
protected:
    struct Counts
    {
        int court = 0;
        int institutions = 0;
        int settingsOpened = 0;
    };

    void SetUp() override
    {
        HomeWindowFixture::SetUp();
        python = std::make_unique<PythonEnvironmentManager>(runner);
        institutions = std::make_unique<InstitutionNotifications>(InstitutionNotifications::Services{
            .mattersRoot = [] { return std::optional<QString>(QStringLiteral("/practice")); },
            .clock = clock,
            .collect = [this](const QString &, const QDateTime &, const CancellationToken &) { return listed; }});
    }

    void TearDown() override
    {
        delete page.data();
        homeState.reset();
        refresh.reset();
        institutions.reset();
        python.reset();
        HomeWindowFixture::TearDown();
    }

    // The next page comes with a new home window state over the same per-user defaults, as after a
    // restart.
    void relaunch()
    {
        delete page.data();
        homeState.reset();
        refresh.reset();
    }

    // A new page as the window's content, shown, as the home window makes one at each return to the
    // dashboard; `autoRefresh` applies to the first page after a start or relaunch.
    DashboardPage &showPage(bool autoRefresh = true)
    {
        if (!refresh) {
            refresh =
                std::make_unique<HomeRefresh>(HomeRefresh::Steps{.mattersRootUnreachable = {},
                                                                 .rebuildIndex = {},
                                                                 .refreshDeadlines = {},
                                                                 .deadlineCoalescer = deadlineCoalescer,
                                                                 .fetchCourtUpdates = [this] { ++counts.court; },
                                                                 .fetchLrsUpdates = {},
                                                                 .refreshDocumentActivity = {},
                                                                 .notionConfigured = {},
                                                                 .refreshNotionMatters = {},
                                                                 .leadsAvailable = {},
                                                                 .refreshLeads = {},
                                                                 .scanInstitutions = [this] { ++counts.institutions; },
                                                                 .institutionCoalescer = institutions->coalescer()},
                                              autoRefresh);
            refresh->follow(activation, hub, *search);
        }
        if (!homeState)
            homeState = std::make_unique<HomeWindowState>(HomeWindowState::Services{
                .state = state(), .windows = *this, .dialogs = dialogs, .defaults = defaults()});
        page = new DashboardPage(
            DashboardPage::Services{.home = *homeState,
                                    .state = state(),
                                    .search = *search,
                                    .python = *python,
                                    .defaults = defaults(),
                                    .hub = hub,
                                    .institutions = *institutions,
                                    .refresh = *refresh,
                                    .openSettings = [this] { ++counts.settingsOpened; },
                                    .leadsAvailable = [this] { return QtFuture::makeReadyFuture(leadsAvailable); },
                                    .hasMattersRoot = [this] { return mattersRootSet; }},
            screens->context());
        window->setCentralWidget(page);
        // The page starts its first refresh a moment after it comes on screen.
        QSignalSpy shown(refresh.get(), &HomeRefresh::firstFrameMarked);
        window->show();
        EXPECT_TRUE(QTest::qWaitFor([&shown] { return !shown.isEmpty(); }));
        settle();
        return *page;
    }

    void setEngineFailed()
    {
        python->setSetupState(PythonEnvironmentManager::SetupState::failed(QStringLiteral("No Python")));
    }

    // Publishes `items` as the institutions' summary.
    void listInstitutions(const QList<InstitutionDashboardItem> &items)
    {
        listed = items;
        (void)institutions->scan();
        settle();
    }

    FakeProcessRunner runner;
    std::unique_ptr<PythonEnvironmentManager> python;
    std::unique_ptr<InstitutionNotifications> institutions;
    QList<InstitutionDashboardItem> listed;
    ApplicationActivation activation;
    TrailingRefreshCoalescer deadlineCoalescer{clock};
    std::unique_ptr<HomeRefresh> refresh;
    std::unique_ptr<HomeWindowState> homeState;
    QPointer<DashboardPage> page; // the window's
    bool leadsAvailable = false;
    bool mattersRootSet = true;
    Counts counts;
};
