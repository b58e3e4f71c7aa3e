// What the benchmarks that start the whole application share: its folders in a throw-away place
// (the terms, the document engine's set-up and onboarding behind the user), and waits that run the
// event loop.
#pragma once

#include "EventWait.h"
#include "FloorRatio.h"

#include "foundation/files/BuildTree.h"
#include "foundation/process/PythonEnvironmentManager.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <cstdlib>
#include <functional>

namespace ApplicationBench {

inline bool exposed(QWidget *window)
{
    return window && window->isVisible() && window->windowHandle() && window->windowHandle()->isExposed();
}

// The application's own folders; the matters come from the shared synthetic practice.
struct Practice
{
    QTemporaryDir dir;

    Practice()
    {
        const QString support = dir.filePath(QStringLiteral("data/VelloxDevoz"));
        QDir().mkpath(support + QStringLiteral("/python"));
        writeFile(support + QStringLiteral("/python/.setup_complete"), {});
        writeFile(support + QStringLiteral("/python/.package_version"),
                  QByteArray(PythonEnvironmentManager::kCurrentPackageVersion));
        setMattersRoot({});
        QDir().mkpath(dir.filePath(QStringLiteral("config/brenquist")));
        writeFile(dir.filePath(QStringLiteral("config/brenquist/VelloxDevoz.conf")),
                  "[General]\nhasAcceptedTerms=true\nhasCompletedOnboarding=true\n");
    }
    // The practice's settings: the example templates and, when given, the matters root (a run in test
    // mode names its own).
    void setMattersRoot(const QString &root)
    {
        QJsonObject settings{{QStringLiteral("templates_root_path"), BuildTree::sourcePath(u"examples/templates")}};
        if (!root.isEmpty())
            settings.insert(QStringLiteral("matters_root_path"), root);
        writeFile(dir.filePath(QStringLiteral("data/VelloxDevoz/config.json")), QJsonDocument(settings).toJson());
    }
    static void writeFile(const QString &path, const QByteArray &data)
    {
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(data);
    }
};

inline Practice &practice()
{
    static Practice instance;
    return instance;
}

// The application's folders in a throw-away place, before anything reads them; offscreen unless
// QT_QPA_PLATFORM says otherwise.
inline void useOwnFolders()
{
    static QTemporaryDir runtime;
    setenv("XDG_DATA_HOME", QFile::encodeName(practice().dir.filePath(QStringLiteral("data"))).constData(), 1);
    setenv("XDG_CONFIG_HOME", QFile::encodeName(practice().dir.filePath(QStringLiteral("config"))).constData(), 1);
    setenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()).constData(), 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
}

// Waits until the process has been nearly idle (under `quietCpuMs` of processor time) for
// `windowMs`: the work an action started is over. Gives up after `limitS` seconds.
inline void waitUntilQuiet(int windowMs, double quietCpuMs, double limitS = 120)
{
    for (int i = 0; i < int(limitS * 1000 / windowMs); ++i) {
        const double before = FloorRatio::processCpuSeconds();
        QEventLoop loop;
        QTimer::singleShot(windowMs, &loop, &QEventLoop::quit);
        loop.exec();
        if ((FloorRatio::processCpuSeconds() - before) * 1e3 < quietCpuMs)
            return;
    }
}

// The start-up work behind the first index (the sweeps, the reminder plan) is over: under 10 ms of
// processor time in 250 ms.
inline void waitUntilSettled()
{
    waitUntilQuiet(250, 10);
}

} // namespace ApplicationBench
