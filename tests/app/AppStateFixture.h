#pragma once

#include "FakeAppStateServices.h"
#include "FakeClock.h"
#include "FakeDialogService.h"
#include "TestEnvironment.h"

#include "app/state/AppState.h"
#include "app/state/OpenMatterWindowsRegistry.h"
#include "app/state/VelloxIntentInbox.h"

#include <QCoreApplication>
#include <QThreadPool>

#include <memory>

// An application state over fake services, fake dialogs, a fake clock and hooks that record what they
// are asked.
class AppStateFixture : public TempFolderTest
{
protected:
    AppState &start()
    {
        m_state = std::make_unique<AppState>(services, inbox, windows, dialogs, clock);
        m_state->openMatterWindow = [this](const QString &number) { openedWindows.append(number); };
        m_state->openDashboardWindow = [this] { ++dashboardOpens; };
        m_state->activateApplication = [this] { ++activations; };
        inbox.setHooks(
            {.mainWindowIsOpen = [this] { return mainWindowOpen; }, .activateApplication = [this] { ++activations; }});
        settle();
        return *m_state;
    }
    AppState &state() { return *m_state; }
    AppRouter &router() { return m_state->router(); }

    // Lets queued calls, work on the thread pool and finished futures run their continuations.
    static void settle()
    {
        for (int round = 0; round < 10; ++round) {
            QThreadPool::globalInstance()->waitForDone();
            for (int turn = 0; turn < 10; ++turn)
                QCoreApplication::processEvents();
        }
    }
    void advance(std::chrono::milliseconds by)
    {
        clock.advance(by);
        settle();
    }

    FakeAppStateServices services;
    VelloxIntentInbox inbox;
    OpenMatterWindowsRegistry windows;
    FakeDialogService dialogs;
    FakeClock clock;
    QStringList openedWindows;
    int dashboardOpens = 0;
    int activations = 0;
    bool mainWindowOpen = true;

private:
    std::unique_ptr<AppState> m_state;
};
