#pragma once

#include <QString>

#include <memory>

class Clock;
class DiagnosticReportService;
class DiagnosticReportStore;
class DiagnosticsBundleService;
class WhatsNewStore;
struct CoreServices;

// Diagnostics and release notes, made once over the core services: the store of crash, hang and
// metric reports, the service that makes those reports (started by the application delegate), the
// diagnostics bundle, and the release notes with the version last seen. Destroyed in the reverse
// order: an export still running is cancelled and waited for, the watchdog stopped.
struct SystemServices final
{
    struct Places
    {
        QString applicationSupport; // the application folder
        QString resources;          // the shipped resources (whatsnew.json)
        bool unitTestHost = false;  // no crash handlers in a unit-test host
    };

    SystemServices(const CoreServices &core, const Places &places, Clock &clock);
    ~SystemServices();
    SystemServices(const SystemServices &) = delete;
    SystemServices &operator=(const SystemServices &) = delete;

    std::unique_ptr<DiagnosticReportStore> reports;
    std::unique_ptr<DiagnosticReportService> reporter;
    std::unique_ptr<DiagnosticsBundleService> bundle;
    std::unique_ptr<WhatsNewStore> whatsNew;
};
