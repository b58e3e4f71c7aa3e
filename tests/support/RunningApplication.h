#pragma once

#include "ControlSocketClient.h"

#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>

#include <functional>

// The real vellox executable, started offscreen (or on a display of the test's) in test mode (--test-server
// --no-notifications, and
// --no-notion unless it is to use a local Notion) on a fresh copy of the sample practice laid out by
// scripts/sample-practice in a temporary folder, with home, runtime, data, configuration and cache
// folders of its own, so that it never meets a real instance or a real practice. The document engine
// counts as set up, and the user has accepted the terms and finished onboarding unless the run is a
// first start. Killed when destroyed if it still runs.
class RunningApplication final
{
public:
    RunningApplication();
    ~RunningApplication();

    // Before start(): runs with Notion at `baseUrl` with `token` (the test token variable); the
    // databases' ids go in start()'s settings.
    void useNotion(const QUrl &baseUrl, const QString &token);
    // Before start(): a first start on the practice's matters and templates: no terms accepted, no
    // onboarding, no folder roots in config.json and none given for the run.
    void asFirstStart() { m_firstStart = true; }
    // Before start(): runs `prepare` with the practice's folder once the practice is laid out and
    // before the application starts (a matter of the test's own, a per-user setting); false from it
    // fails start().
    void beforeLaunch(std::function<bool(const QString &practice)> prepare);
    // Before start(): runs on the X display `display` (a VirtualDesktop's) instead of offscreen.
    void useDisplay(const QString &display) { m_display = display; }
    // Before start(): the document engine is not marked as set up, so that the start sets it up.
    void leaveEngineToSetUp() { m_engineSetUp = false; }
    // Before start(): `name` is `value` in the application's environment (and a second launch's).
    void setEnvironmentValue(const QString &name, const QString &value);
    // Before start(): works on `root` as its matters root instead of its own practice's (another
    // running application's, as two machines share one through a sync service); its practice is laid
    // out without sample matters of its own.
    void useMattersRoot(const QString &root) { m_mattersRoot = root; }
    // Before start(): starts `program` (an installed copy) instead of this build's vellox.
    void useExecutable(const QString &program) { m_executable = program; }

    // Lays out the practice as start() does first, so that a test can have it done while work of its
    // own runs (what is there already is kept, so that start() then has little left to do); false,
    // with the reason in error(), when it fails.
    bool layOutPractice();
    // Lays out the practice, starts the application and connects the control client; false, with
    // the reason in error(), when any of this fails. `settings` are written into the practice's
    // config.json over what it holds ({"matter_reminders_enabled": false}).
    bool start(const QStringList &moreArguments = {}, const QJsonObject &settings = {});
    QString error() const { return m_error; }

    ControlSocketClient &control() { return m_control; }
    QString socketPath() const;
    QProcess &process() { return m_process; }
    // A path inside the temporary folder; the practice is in "practice".
    QString path(const QString &relative) const;

    // Waits until start-up has finished: the File commands are off until then.
    bool waitForStartUp(int timeoutMs = 30000);
    // Opens the settings window at the section titled `title` ("notion", "firm setup").
    bool openSettings(const QString &title);

    QString logText() const;
    bool waitForLog(const QString &fragment, int timeoutMs = 20000) const;

    // Asks the application to quit and waits for it to end; true when it ended normally with 0.
    bool quit(int timeoutMs = 20000);

    // The application's environment: offscreen, with the folders above; for a second launch too.
    QProcessEnvironment environment() const;
    // The vellox executable of this build.
    static QString executable();

private:
    QTemporaryDir m_dir;
    QProcess m_process;
    ControlSocketClient m_control;
    QString m_error;
    QUrl m_notionBaseUrl; // empty: without Notion
    QString m_notionToken;
    std::function<bool(const QString &)> m_beforeLaunch;
    QProcessEnvironment m_extraEnvironment;
    bool m_firstStart = false;
    bool m_engineSetUp = true;
    QString m_display;     // empty: offscreen
    QString m_executable;  // empty: executable()
    QString m_mattersRoot; // empty: the practice's own
};
