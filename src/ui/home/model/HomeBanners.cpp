#include "ui/home/model/HomeBanners.h"

#include "appmodel/AppRouter.h"
#include "appmodel/AppState.h"
#include "foundation/concurrency/FutureContinuation.h"
#include "foundation/process/PythonEnvironmentManager.h"
#include "foundation/settings/UserDefaultKeys.h"
#include "foundation/settings/UserDefaults.h"
#include "matters/MatterSearchService.h"
#include "ui/home/model/HomeWindowState.h"

HomeBanners::HomeBanners(const Services &services, QObject *parent) : ViewModel(parent), m_services(services)
{
    connect(&m_services.python, &PythonEnvironmentManager::setupStateChanged, this, &HomeBanners::follow);
    connect(&m_services.home, &HomeWindowState::engineBannerDismissedChanged, this, &HomeBanners::follow);
    connect(&m_services.home, &HomeWindowState::leadsHintDismissedChanged, this, &HomeBanners::follow);
    connect(&m_services.search, &MatterSearchService::hasFinishedInitialIndexChanged, this, &HomeBanners::follow);
    connect(&m_services.search, &MatterSearchService::mattersRootUnreachableChanged, this, &HomeBanners::follow);
    connect(&m_services.state, &AppState::isValidatingTemplatesChanged, this, &HomeBanners::validatingChanged);
    connect(&m_services.state, &AppState::validationProgressChanged, this, &HomeBanners::validationProgressChanged);
    follow();
    checkLeads();
}

HomeBanners::~HomeBanners() = default;

bool HomeBanners::validating() const
{
    return m_services.state.isValidatingTemplates();
}

ValidationProgress HomeBanners::validationProgress() const
{
    return m_services.state.validationProgress();
}

void HomeBanners::follow()
{
    const bool engineFailed =
        m_services.python.setupState().kind() == PythonEnvironmentManager::SetupState::Kind::Failed;
    assign(m_engineBannerShown, engineFailed && !m_services.home.engineBannerDismissed(),
           &HomeBanners::engineBannerShownChanged);
    assign(m_mattersRootBannerShown,
           m_services.search.hasFinishedInitialIndex() && m_services.search.mattersRootUnreachable(),
           &HomeBanners::mattersRootBannerShownChanged);
    assign(m_leadsHintShown, m_leadsAvailable == false && !m_services.home.leadsHintDismissed(),
           &HomeBanners::leadsHintShownChanged);
    assign(m_leadsTileShown, m_leadsAvailable == true, &HomeBanners::leadsTileShownChanged);
    assign(m_newLeadShown, m_leadsTileShown && m_services.hasMattersRoot && m_services.hasMattersRoot(),
           &HomeBanners::newLeadShownChanged);
}

void HomeBanners::checkLeads()
{
    if (!m_services.leadsAvailable)
        return;
    continueOnContext(this, m_services.leadsAvailable(), [this](bool available) {
        m_leadsAvailable = available;
        follow();
    });
}

void HomeBanners::retryEngineSetup()
{
    m_services.state.router().present(AppRouter::Sheet::pythonSetup());
}

void HomeBanners::dismissEngineBanner()
{
    m_services.home.setEngineBannerDismissed(true);
}

void HomeBanners::openPathsSettings()
{
    m_services.defaults.setString(UserDefaultKeys::requestedSettingsSection.key(), QLatin1String(kPathsSection));
    if (m_services.openSettings)
        m_services.openSettings();
}

void HomeBanners::setUpLeads()
{
    if (m_services.requestNotionSettings)
        m_services.requestNotionSettings();
}

void HomeBanners::dismissLeadsHint()
{
    m_services.home.setLeadsHintDismissed(true);
}
