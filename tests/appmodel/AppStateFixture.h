/*
 * Builds an AppState on demand from fakes that a test can prepare first, then lets the test drive
 * its asynchronous work by hand. A test fills in the services, dialogs or inbox, calls start(),
 * acts through state() and router(), and calls settle() or advance() before it checks results. The
 * fixture is itself the AppWindows handed to both the state and the inbox, so window requests from
 * either end up in its counters and list.
 */
#pragma once

#include "FakeAppStateServices.h"
#include "FakeClock.h"
#include "FakeDialogService.h"
#include "TestEnvironment.h"

#include "appmodel/AppState.h"
#include "appmodel/AppWindows.h"
#include "appmodel/OpenMatterWindowsRegistry.h"
#include "appmodel/VelloxIntentInbox.h"
#include "foundation/concurrency/WorkerPool.h"

#include <QCoreApplication>
#include <QThreadPool>

#include <memory>

// An application state over fake services, fake dialogs, a fake clock and windows that record what they
// are asked.
class AppStateFixture
    : public TempFolderTest
    , public AppWindows
{
protected:
    AppState &start()
    {
        m_state = std::make_unique<AppState>(AppState::Services{.services = services,
                                                                .inbox = inbox,
                                                                .windows = windows,
                                                                .appWindows = *this,
                                                                .dialogs = dialogs,
                                                                .clock = clock});
        settle();
        return *m_state;
    }

    void openMainWindow() override { ++dashboardOpens; }
    void openMatterWindow(const QString &matterNumber) override { openedWindows.append(matterNumber); }
    void activateApplication() override { ++activations; }
    bool mainWindowIsOpen() const override { return mainWindowOpen; }
    void placeMainWindow() override { }

    AppState &state() { return *m_state; }
    AppRouter &router() { return m_state->router(); }

    // Lets queued calls, work on the thread pool and finished futures run their continuations.
    static void settle()
    {
        // A finished job can queue an event whose handler starts another job, so waiting and event
        // processing alternate, up to ten links deep.
        for (int round = 0; round < 10; ++round) {
            workerPool().waitForDone();
            for (int turn = 0; turn < 10; ++turn)
                QCoreApplication::processEvents();
        }
    }
    void advance(std::chrono::milliseconds by)
    {
        // The clock moves first, so that whatever the new time releases has run before the caller
        // checks.
        clock.advance(by);
        settle();
    }

    FakeAppStateServices services;
    // Exists before the state does, so a test can enqueue a request ahead of start().
    VelloxIntentInbox inbox{*this};
    OpenMatterWindowsRegistry windows;
    FakeDialogService dialogs;
    FakeClock clock;
    QStringList openedWindows;
    int dashboardOpens = 0;
    int activations = 0;
    bool mainWindowOpen = true;

private:
    // Empty until start(), which state() and router() rely on. Declared last, so it is destroyed
    // before the fakes it was built from.
    std::unique_ptr<AppState> m_state;
};
