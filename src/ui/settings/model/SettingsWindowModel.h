#pragma once

#include "foundation/viewmodel/ViewModel.h"
#include "ui/settings/model/PreferenceSection.h"

class Clock;
class ConfigurationService;
class MatterLockManager;
class NotificationHub;
class SettingsSaveFeedback;
class SettingsSaver;
class UserDefaults;

// The settings window's state: the section shown, the save toast every pane shares and the one save
// path, which outlives the panes (a change saved after a pause is written even when its pane has
// gone). Other windows open it at a section by leaving the section's title under
// "Preferences.requestedSection" (read each time the window is shown) or, when it may be open
// already, by the hub's showNotionPreferences and showDiagnosticsPreferences. Main thread.
class SettingsWindowModel final : public ViewModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SettingsWindowModel)

public:
    struct Services
    {
        ConfigurationService &configuration;
        UserDefaults &defaults;
        NotificationHub &hub;
        Clock &clock;
        MatterLockManager &locks; // the firm-wide matter-number counter
    };

    explicit SettingsWindowModel(Services services, QObject *parent = nullptr);
    // Writes what is still pending.
    ~SettingsWindowModel() override;

    const Services &services() const { return m_services; }
    SettingsSaveFeedback &feedback() const { return *m_feedback; }
    SettingsSaver &saver() const { return *m_saver; }

    PreferenceSection selectedSection() const { return m_selected; }
    void select(PreferenceSection section);

    // The window is being shown: selects the requested section and removes the request when it
    // names a section exactly; any other text is left where it is and changes nothing.
    void takeRequestedSection();
    // The window is closing: writes what is pending.
    void windowClosing();
    // Ends the application once what is pending is written.
    void quitApplication();

signals:
    void selectedSectionChanged();

private:
    Services m_services;
    SettingsSaveFeedback *m_feedback;
    SettingsSaver *m_saver;
    PreferenceSection m_selected = PreferenceSection::general;
};
