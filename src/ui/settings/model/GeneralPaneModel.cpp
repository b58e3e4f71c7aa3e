#include "ui/settings/model/GeneralPaneModel.h"

#include "foundation/concurrency/FutureContinuation.h"
#include "foundation/settings/ConfigurationService.h"
#include "foundation/settings/UserDefaultKeys.h"

#include <QCoreApplication>

const SettingRow GeneralPaneModel::kDisplayName{
    .setting = UserDefaultKeys::userDisplayName.name,
    .store = SettingRow::Store::userDefaults,
    .control = SettingRow::Control::text,
    .label = QStringLiteral("Display Name"),
    .caption = QStringLiteral("Your display name is used for personalised greetings on the home page."),
    .placeholder = QStringLiteral("Your name"),
    .id = QStringLiteral("prefs.general.display_name"),
    .save = SavePolicy::afterPause,
};

const SettingRow GeneralPaneModel::kWeatherCity{
    .setting = "weatherCity",
    .control = SettingRow::Control::text,
    .label = QStringLiteral("Location"),
    .caption = QStringLiteral("Shown on the home page greeting. Leave empty to disable."),
    .placeholder = QStringLiteral("City, Country"),
    .id = QStringLiteral("prefs.general.weather_city"),
    .save = SavePolicy::afterPause,
};

namespace {
SettingRow::Choice waitChoice(qint64 seconds)
{
    const QString number = QString::number(seconds);
    const QString unit = seconds == 1 ? QStringLiteral(" second") : QStringLiteral(" seconds");
    return {number + unit + QStringLiteral(" (sync under ") + number + QStringLiteral(" s)"),
            QVariant::fromValue(seconds)};
}
} // namespace

const SettingRow GeneralPaneModel::kSyncWait{
    .setting = "lockSettleSeconds",
    .control = SettingRow::Control::choice,
    .label = QStringLiteral("Sync Wait"),
    .caption = QStringLiteral("Before a matter opens for editing, Vellox Devoz waits this long for another computer's "
                              "editing lock to arrive. Choose more than your sync service takes to show one "
                              "computer's files to another; a shorter wait can let two computers open one matter "
                              "for editing, and then only the later one can save."),
    .id = QStringLiteral("prefs.general.sync_wait"),
    .choices = {waitChoice(1), waitChoice(3), waitChoice(6), waitChoice(10)},
};

GeneralPaneModel::GeneralPaneModel(const SettingField::Services &services, QObject *parent)
    : ViewModel(parent), m_configuration(services.configuration),
      m_displayName(new SettingField(kDisplayName, services, this)),
      m_weatherCity(new SettingField(kWeatherCity, services, this)),
      m_syncWait(new SettingField(kSyncWait, services, this))
{
    for (auto changed :
         {&ConfigurationService::mattersRootPathChanged, &ConfigurationService::templatesRootPathChanged,
          &ConfigurationService::notionClientsDatabaseIdChanged, &ConfigurationService::notionMattersDatabaseIdChanged})
        connect(&m_configuration, changed, this, &GeneralPaneModel::refreshStatus);
    refreshStatus();
}

GeneralPaneModel::~GeneralPaneModel() = default;

void GeneralPaneModel::refreshStatus()
{
    assign(m_pathsConfigured, m_configuration.isConfigured(), &GeneralPaneModel::statusChanged);
    continueOnContext(this, m_configuration.isNotionConfigured(), [this](bool connected) {
        assign(m_notionConnected, connected, &GeneralPaneModel::statusChanged);
    });
}

QString GeneralPaneModel::appVersionString()
{
    const QString version = QCoreApplication::applicationVersion();
    return version.isEmpty() ? QStringLiteral("Unknown") : version;
}

QString GeneralPaneModel::appBuildString()
{
#ifdef VELLOX_BUILD_NUMBER
    return QStringLiteral(VELLOX_BUILD_NUMBER);
#else
    return QStringLiteral("Unknown");
#endif
}
