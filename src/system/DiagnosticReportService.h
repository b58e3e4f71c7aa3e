#pragma once

#include "system/DiagnosticReportStore.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTimer>

#include <chrono>
#include <memory>
#include <thread>

class HangWatchdog;

// Makes the application's own crash, hang and metric reports and keeps them in the report store.
//
// - Crashes: handlers for SIGSEGV, SIGBUS, SIGILL, SIGFPE and SIGABRT (on an alternate stack) and
//   std::set_terminate fill a marker file opened at start with the signal, the time, the version and
//   the stack frames, using write(2) only, then re-raise the signal with its default action, so the
//   system still gets its core dump. The next start turns a filled marker into a diagnostic report.
// - Hangs: a watchdog thread pings the main thread every 250 ms; when no answer comes for 2 seconds
//   or more, one "hang" report with the stall's duration is kept once the main thread answers. A
//   hang marker, rewritten while the stall lasts, covers a process that dies while hung.
// - Metrics: every 24 hours, the peak resident memory, the processor time used and the uptime.
//
// Main thread. The crash handlers belong to the process: only one service installs them.
class DiagnosticReportService final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DiagnosticReportService)

public:
    struct Options
    {
        QString applicationFolder; // the markers live in <folder>/Diagnostics
        QString appVersion;
        std::chrono::milliseconds pingInterval{250};
        std::chrono::milliseconds hangThreshold{2000};
        std::chrono::milliseconds metricInterval{std::chrono::hours(24)};
        bool installCrashHandlers = true;
    };

    DiagnosticReportService(DiagnosticReportStore &store, Options options, QObject *parent = nullptr);
    // Stops the watchdog and the timer (the crash handlers stay for the rest of the process).
    ~DiagnosticReportService() override;

    // Once: keeps the reports that the markers of an earlier run hold, opens this run's crash marker
    // and installs the handlers, starts the watchdog and the metric timer. Later calls do nothing.
    void start();
    // Stops the watchdog and the metric timer; a crash is still recorded.
    void stop();
    bool isStarted() const { return m_started; }

    // Keeps one report; the outcome is logged. The future finishes once the store has it.
    QFuture<void> persist(const QByteArray &bytes, DiagnosticReportKind kind);

    // The daily metric report as it would be written now.
    QByteArray metricReport() const;

    // Turns the text a crash handler wrote into the JSON of a diagnostic report; empty when the
    // text holds no crash.
    static QByteArray crashReportFromMarker(const QByteArray &marker);

private:
    void keepPreviousRunReports();
    QString diagnosticsFolder() const;

    DiagnosticReportStore &m_store;
    Options m_options;
    QTimer m_metricTimer;
    std::unique_ptr<HangWatchdog> m_watchdog;
    bool m_started = false;
};
