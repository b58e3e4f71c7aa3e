// What the workspace benchmarks share: the application's services over a temporary practice, and
// the main thread's working time between waits.
#pragma once

#include "app/services/AppServices.h"
#include "foundation/events/NotificationHub.h"
#include "foundation/settings/ConfigurationService.h"
#include "foundation/time/Clock.h"

#include <QAbstractEventDispatcher>
#include <QDir>
#include <QElapsedTimer>
#include <QObject>
#include <QTemporaryDir>
#include <QUrl>

#include <algorithm>
#include <memory>

namespace WorkspaceBench {

// The services of a test host under `dir`, with "Templates" and "Matters" there as the roots.
inline std::unique_ptr<AppServices> services(const QTemporaryDir &dir, NotificationHub &hub)
{
    AppServices::Setup setup;
    setup.applicationSupport = dir.filePath(QStringLiteral("Support"));
    setup.userDefaultsFile = dir.filePath(QStringLiteral("defaults.ini"));
    setup.resources = dir.filePath(QStringLiteral("Resources"));
    setup.precedentPresets = dir.filePath(QStringLiteral("Presets/precedent-presets.json"));
    setup.arguments = {QStringLiteral("bench"), QStringLiteral("--no-notion")};
    setup.unitTestHost = true;
    setup.openUrl = [](const QUrl &) { return false; };
    auto made = std::make_unique<AppServices>(setup, Clock::shared(), hub);
    QDir().mkpath(dir.filePath(QStringLiteral("Templates")));
    QDir().mkpath(dir.filePath(QStringLiteral("Matters")));
    made->configuration().assignTemplatesRootPath(dir.filePath(QStringLiteral("Templates")));
    made->configuration().assignMattersRootPath(dir.filePath(QStringLiteral("Matters")));
    return made;
}

// The main thread's work between waking and waiting again: the longest stretch and the sum.
class MainThreadWork final
{
public:
    MainThreadWork()
    {
        QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance();
        QObject::connect(dispatcher, &QAbstractEventDispatcher::awake, &m_context, [this] { m_awake.start(); });
        QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, &m_context, [this] {
            if (!m_awake.isValid())
                return;
            const double ms = double(m_awake.nsecsElapsed()) / 1e6;
            m_longestMs = std::max(m_longestMs, ms);
            m_totalMs += ms;
            m_awake.invalidate();
        });
    }
    // Counts the work from now until the loop first waits as a stretch too.
    void start() { m_awake.start(); }
    double longestMs() const { return m_longestMs; }
    double totalMs() const { return m_totalMs; }

private:
    QObject m_context;
    QElapsedTimer m_awake;
    double m_longestMs = 0;
    double m_totalMs = 0;
};

} // namespace WorkspaceBench
