#include "ui/onboarding/model/PathsSetupModel.h"

#include "foundation/concurrency/FutureContinuation.h"
#include "foundation/logging/Logger.h"
#include "foundation/settings/ConfigurationService.h"
#include "platform/DialogService.h"
#include "ui/onboarding/model/MatterPacks.h"

namespace {
FilePanelRequest folderPanel(const QString &message)
{
    FilePanelRequest request;
    request.mode = FilePanelRequest::Mode::openFolder;
    request.title = message;
    request.message = message;
    request.prompt = QStringLiteral("Select");
    return request;
}
} // namespace

PathsSetupModel::PathsSetupModel(const Services &services, QObject *parent) : ViewModel(parent), m_services(services)
{
    connect(&services.configuration, &ConfigurationService::mattersRootPathChanged, this,
            &PathsSetupModel::stateChanged);
    connect(&services.configuration, &ConfigurationService::templatesRootPathChanged, this,
            &PathsSetupModel::stateChanged);
}

PathsSetupModel::~PathsSetupModel()
{
    m_work.waitForFinished();
}

std::optional<QString> PathsSetupModel::mattersRoot() const
{
    return m_services.configuration.mattersRootPath();
}

std::optional<QString> PathsSetupModel::templatesRoot() const
{
    return m_services.configuration.templatesRootPath();
}

void PathsSetupModel::appear()
{
    if (const std::optional<QString> templates = templatesRoot(); templates && !m_packCount && !m_isScanning)
        scan(*templates);
}

void PathsSetupModel::selectMattersRoot()
{
    m_services.dialogs.choosePath(folderPanel(QStringLiteral("Select matters root directory")), this,
                                  [this](const std::optional<QString> &folder) {
                                      if (folder && !folder->isEmpty())
                                          useMattersRoot(*folder);
                                  });
}

void PathsSetupModel::selectTemplatesRoot()
{
    m_services.dialogs.choosePath(folderPanel(QStringLiteral("Select templates root directory")), this,
                                  [this](const std::optional<QString> &folder) {
                                      if (folder && !folder->isEmpty())
                                          useTemplatesRoot(*folder);
                                  });
}

void PathsSetupModel::useMattersRoot(const QString &folder)
{
    // A failed save keeps the folder in memory for this run.
    const ConfigurationService::SaveResult saved = m_services.configuration.setMattersRootPath(folder);
    if (!saved)
        Logger::shared().error(QStringLiteral("Failed to save matters root path: ") + saved.error().text());
    m_mattersSaveError = saved ? std::nullopt : std::optional(QLatin1String(kNotSaved) + saved.error().text());
    emit stateChanged();
}

void PathsSetupModel::useTemplatesRoot(const QString &folder)
{
    const ConfigurationService::SaveResult saved = m_services.configuration.setTemplatesRootPath(folder);
    if (!saved)
        Logger::shared().error(QStringLiteral("Failed to save templates root path: ") + saved.error().text());
    m_templatesSaveError = saved ? std::nullopt : std::optional(QLatin1String(kNotSaved) + saved.error().text());
    emit stateChanged();
    scan(folder);
}

void PathsSetupModel::scan(const QString &folder)
{
    const int generation = ++m_scanGeneration;
    m_isScanning = true;
    emit stateChanged();
    continueOnContext(this, m_work.run([folder] { return countMatterPacks(folder); }), [this, generation](int count) {
        // A later choice's count replaces this one.
        if (generation != m_scanGeneration)
            return;
        m_packCount = count;
        m_isScanning = false;
        emit stateChanged();
    });
}
