#pragma once

#include "foundation/viewmodel/ViewModel.h"
#include "ui/settings/model/SettingField.h"
#include "ui/settings/model/SettingRow.h"

#include <QString>

class ConfigurationService;

// The General pane: whether the practice's folders and the Notion connection are set up, the
// user's display name (a per-user default the home page greets with), the weather city and the
// sync wait (in config.json) and the running version. Both texts save half a second after the last keystroke,
// or at once on Return, through the window's saver. Main thread.
class GeneralPaneModel final : public ViewModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(GeneralPaneModel)

public:
    static const SettingRow kDisplayName;
    static const SettingRow kWeatherCity;
    static const SettingRow kSyncWait;

    explicit GeneralPaneModel(const SettingField::Services &services, QObject *parent = nullptr);
    ~GeneralPaneModel() override;

    SettingField &displayName() const { return *m_displayName; }
    SettingField &weatherCity() const { return *m_weatherCity; }
    // The matters' settle step (config.json's lockSettleSeconds), each choice naming the sync lag it covers.
    SettingField &syncWait() const { return *m_syncWait; }

    // Both the matters and the templates folders are set.
    bool pathsConfigured() const { return m_pathsConfigured; }
    // Notion can be used (ids set, a token stored, not switched off); false until known.
    bool notionConnected() const { return m_notionConnected; }

    // The running version, or "Unknown".
    static QString appVersionString();
    // The build number, or "Unknown".
    static QString appBuildString();

signals:
    void statusChanged();

private:
    void refreshStatus();

    ConfigurationService &m_configuration;
    SettingField *m_displayName;
    SettingField *m_weatherCity;
    SettingField *m_syncWait;
    bool m_pathsConfigured = false;
    bool m_notionConnected = false;
};
