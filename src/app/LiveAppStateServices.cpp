#include "app/LiveAppStateServices.h"

#include "app/services/AppServices.h"
#include "engine/TemplateValidator.h"
#include "foundation/process/PythonEnvironmentManager.h"
#include "foundation/settings/ConfigurationService.h"
#include "foundation/settings/UserDefaultKeys.h"
#include "foundation/settings/UserDefaults.h"
#include "matters/MatterSearchService.h"
#include "templates/TemplateManager.h"

LiveAppStateServices::LiveAppStateServices(AppServices &services) : LiveAppStateServices(services, Seams{}) { }

LiveAppStateServices::LiveAppStateServices(AppServices &services, Seams seams)
    : m_services(services), m_shortcuts(seams.shortcutParameters ? *seams.shortcutParameters : m_defaultShortcuts),
      m_dashboard(seams.dashboard ? *seams.dashboard : m_defaultDashboard)
{ }

LiveAppStateServices::~LiveAppStateServices() = default;

bool LiveAppStateServices::validateTemplatesOnStartup() const
{
    return m_services.configuration().validateTemplatesOnStartup();
}

std::optional<QString> LiveAppStateServices::mattersRootPath() const
{
    return m_services.configuration().mattersRootPath();
}

bool LiveAppStateServices::hasAcceptedTerms() const
{
    return m_services.userDefaults().boolValue(UserDefaultKeys::hasAcceptedTerms.key()).value_or(false);
}

bool LiveAppStateServices::hasCompletedOnboarding() const
{
    return m_services.userDefaults().boolValue(UserDefaultKeys::hasCompletedOnboarding.key()).value_or(false);
}

bool LiveAppStateServices::isPythonEnvironmentReady() const
{
    return m_services.pythonEnvironment().isEnvironmentReady();
}

void LiveAppStateServices::prewarmPythonModules()
{
    // Its outcome is of no interest: it only makes the first engine run start faster.
    (void)m_services.pythonEnvironment().prewarmBundledModules();
}

QFuture<void> LiveAppStateServices::loadTemplates()
{
    return m_services.templates().loadTemplates();
}

QList<MatterTemplate> LiveAppStateServices::availableTemplates() const
{
    return m_services.templates().availableTemplates();
}

QFuture<void> LiveAppStateServices::sweepStaleCalendarEntries(const QString &mattersRoot)
{
    // After the first index: the sweep takes its folders and types from it rather than reading
    // every matter again.
    return QFuture<void>(
        m_services.templates().sweepStaleCalendarEntries(mattersRoot, m_services.matterSearch().indexedMatters()));
}

QFuture<QList<TemplateValidationResult>> LiveAppStateServices::validateAllTemplates(
    const QList<MatterTemplate> &templates, const ValidationProgressHandler &progress)
{
    return m_services.templateValidator().validateAllTemplates(templates, progress);
}

QFuture<void> LiveAppStateServices::buildMatterIndex()
{
    return m_services.matterSearch().buildIndex();
}

QList<MatterSearchResult> LiveAppStateServices::indexedMatters() const
{
    return m_services.matterSearch().indexedMatters();
}

QFuture<std::optional<QString>> LiveAppStateServices::resolveMatter(const QString &matterNumber)
{
    return m_services.matterSearch().resolveMatter(matterNumber);
}

void LiveAppStateServices::updateShortcutParameters()
{
    m_shortcuts.updateAppShortcutParameters();
}

QFuture<void> LiveAppStateServices::refreshTodayCard()
{
    return m_dashboard.refreshTodayCard();
}

QFuture<void> LiveAppStateServices::refreshDeadlineWatch()
{
    return m_dashboard.refreshDeadlineWatch();
}
