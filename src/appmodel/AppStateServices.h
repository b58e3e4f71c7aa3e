#pragma once

#include "engine/TemplateValidationResult.h"
#include "matters/MatterSearchResult.h"
#include "records/templates/MatterTemplate.h"

#include <QFuture>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

// What the application state asks of the services it runs start-up over and opens matters with,
// so that it can be driven with fakes. Main thread; each future finishes on the main thread's
// event loop and never with an error the caller has to handle (the services log their own).
class AppStateServices
{
public:
    // A template label, a file label, templates done and files done.
    using ValidationProgressHandler = std::function<void(const QString &templateLabel, const QString &fileLabel,
                                                         int completedTemplates, int completedFiles)>;

    virtual ~AppStateServices() = default;

    // Settings.
    virtual bool validateTemplatesOnStartup() const = 0;
    virtual std::optional<QString> mattersRootPath() const = 0;

    // Per-user defaults written by the terms and onboarding screens; absent reads as false.
    virtual bool hasAcceptedTerms() const = 0;
    virtual bool hasCompletedOnboarding() const = 0;

    // The Python runtime the document engine runs on.
    virtual bool isPythonEnvironmentReady() const = 0;
    // Imports the engine's libraries once in the background; nobody waits for it.
    virtual void prewarmPythonModules() = 0;

    // The template library.
    virtual QFuture<void> loadTemplates() = 0;
    virtual QList<MatterTemplate> availableTemplates() const = 0;
    virtual QFuture<void> sweepStaleCalendarEntries(const QString &mattersRoot) = 0;
    virtual QFuture<QList<TemplateValidationResult>> validateAllTemplates(
        const QList<MatterTemplate> &templates, const ValidationProgressHandler &progress) = 0;

    // The matter search index.
    virtual QFuture<void> buildMatterIndex() = 0;
    virtual QList<MatterSearchResult> indexedMatters() const = 0;
    // The folder on disk named for the number, under the matters root and then the finalised root.
    virtual QFuture<std::optional<QString>> resolveMatter(const QString &matterNumber) = 0;

    // Start-up steps of parts of the application that supply them later.
    virtual void updateShortcutParameters() = 0;
    virtual QFuture<void> refreshTodayCard() = 0;
    virtual QFuture<void> refreshDeadlineWatch() = 0;
};
