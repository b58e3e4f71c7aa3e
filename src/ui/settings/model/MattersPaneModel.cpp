#include "ui/settings/model/MattersPaneModel.h"

#include "foundation/settings/ConfigurationService.h"
#include "foundation/settings/MatterNumberFormat.h"
#include "platform/DialogService.h"
#include "ui/settings/model/ColourLabelsModel.h"
#include "ui/settings/model/DefaultFoldersModel.h"
#include "ui/settings/model/FolderNamePreview.h"
#include "ui/settings/model/SettingsSaver.h"
#include "ui/settings/model/StarterFilesModel.h"

MattersPaneModel::MattersPaneModel(const Services &services, QObject *parent)
    : ViewModel(parent), m_services(services), m_numbering(new MatterNumberingModel(services, this)),
      m_folders(new DefaultFoldersModel(services.configuration, this)),
      m_starterFiles(new StarterFilesModel(services.configuration, this)),
      m_colourLabels(new ColourLabelsModel(services.configuration, this))
{
    ConfigurationService &configuration = services.configuration;
    SettingsSaver &saver = services.saver;
    const auto saveAfterPause = [this, &saver](const char *key) {
        return [this, &saver, key] {
            emit settingsChanged();
            saver.save(QLatin1String(key), SavePolicy::afterPause);
        };
    };
    connect(&configuration, &ConfigurationService::folderNamingTemplateChanged, this,
            saveAfterPause("folderNamingTemplate"));
    connect(&configuration, &ConfigurationService::starterFilesChanged, this, saveAfterPause("starterFiles"));
    connect(&configuration, &ConfigurationService::defaultMatterFoldersChanged, this,
            saveAfterPause("defaultMatterFolders"));
    connect(m_colourLabels, &ColourLabelsModel::entriesChanged, this, saveAfterPause("finderColourLabels"));
    connect(&configuration, &ConfigurationService::resetMatterNumbersYearlyChanged, this, [this, &saver] {
        emit settingsChanged();
        saver.save(QStringLiteral("resetMatterNumbersYearly"), SavePolicy::atOnce);
    });
    connect(&configuration, &ConfigurationService::matterNumberFormatChanged, this, &MattersPaneModel::settingsChanged);
}

MattersPaneModel::~MattersPaneModel() = default;

bool MattersPaneModel::restartsYearly() const
{
    return m_services.configuration.resetMatterNumbersYearly();
}

void MattersPaneModel::setRestartsYearly(bool restarts)
{
    m_services.configuration.setResetMatterNumbersYearly(restarts);
}

QString MattersPaneModel::folderNamingTemplate() const
{
    return m_services.configuration.folderNamingTemplate();
}

void MattersPaneModel::setFolderNamingTemplate(const QString &folderTemplate)
{
    m_services.configuration.setFolderNamingTemplate(folderTemplate);
}

void MattersPaneModel::insertPlaceholder(const QString &token)
{
    setFolderNamingTemplate(folderNamingTemplate() + token);
}

QString MattersPaneModel::folderNamePreview() const
{
    const QString example =
        matterNumberExample(m_services.configuration.matterNumberFormat(), m_numbering->currentYear());
    return ::folderNamePreview(example, folderNamingTemplate());
}

void MattersPaneModel::requestResetFolders()
{
    confirmReset(kResetFoldersId, QStringLiteral("Reset folders to defaults?"),
                 QStringLiteral("Your customised folder list will be replaced with the factory defaults."),
                 [folders = m_folders] { folders->resetToDefaults(); });
}

void MattersPaneModel::requestResetStarterFiles()
{
    confirmReset(kResetStarterFilesId, QStringLiteral("Reset starter files to defaults?"),
                 QStringLiteral("Your customised starter-file list will be replaced with the factory defaults."),
                 [files = m_starterFiles] { files->resetToDefaults(); });
}

void MattersPaneModel::confirmReset(const char *identifier, const QString &title, const QString &message,
                                    std::function<void()> reset)
{
    AlertRequest request;
    request.identifier = QLatin1String(identifier);
    request.style = AlertRequest::Style::warning;
    request.title = title;
    request.message = message;
    request.buttons = {{QStringLiteral("Reset to Defaults"), AlertButton::Role::destructive},
                       {QStringLiteral("Cancel"), AlertButton::Role::cancel}};
    m_services.dialogs.alert(request, this, [reset = std::move(reset)](int button) {
        if (button == 0)
            reset();
    });
}
