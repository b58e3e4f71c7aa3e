#pragma once

#include "appmodel/AppStateServices.h"
#include "appmodel/StartupSeams.h"

class AppServices;

// The application state's services over the composition root's. The automation parameters and the
// dashboard refresh go through their seams; without one given, the default that does the least.
class LiveAppStateServices final : public AppStateServices
{
public:
    struct Seams
    {
        ShortcutParametersUpdater *shortcutParameters = nullptr;
        DashboardStartupRefresh *dashboard = nullptr;
    };

    explicit LiveAppStateServices(AppServices &services);
    LiveAppStateServices(AppServices &services, Seams seams);
    ~LiveAppStateServices() override;
    LiveAppStateServices(const LiveAppStateServices &) = delete;
    LiveAppStateServices &operator=(const LiveAppStateServices &) = delete;

    bool validateTemplatesOnStartup() const override;
    std::optional<QString> mattersRootPath() const override;
    bool hasAcceptedTerms() const override;
    bool hasCompletedOnboarding() const override;
    bool isPythonEnvironmentReady() const override;
    void prewarmPythonModules() override;
    QFuture<void> loadTemplates() override;
    QList<MatterTemplate> availableTemplates() const override;
    QFuture<void> sweepStaleCalendarEntries(const QString &mattersRoot) override;
    QFuture<QList<TemplateValidationResult>> validateAllTemplates(const QList<MatterTemplate> &templates,
                                                                  const ValidationProgressHandler &progress) override;
    QFuture<void> buildMatterIndex() override;
    QList<MatterSearchResult> indexedMatters() const override;
    QFuture<std::optional<QString>> resolveMatter(const QString &matterNumber) override;
    void updateShortcutParameters() override;
    QFuture<void> refreshTodayCard() override;
    QFuture<void> refreshDeadlineWatch() override;

private:
    AppServices &m_services;
    DefaultShortcutParametersUpdater m_defaultShortcuts;
    DefaultDashboardStartupRefresh m_defaultDashboard;
    ShortcutParametersUpdater &m_shortcuts;
    DashboardStartupRefresh &m_dashboard;
};
