#pragma once

#include "foundation/viewmodel/ViewModel.h"
#include "ui/settings/model/PreferenceSection.h"

#include <functional>
#include <optional>

class Clock;
class ConfigurationService;
class DiagnosticsBundleService;
class FolderRevealer;
class KeychainService;
class MatterLockManager;
class MatterNotificationScheduler;
class MatterSearchService;
class NotificationHub;
class NotificationStateStore;
class NotionDatabaseProbe;
class NotionTokenState;
class NotionTransport;
class SettingsSaveFeedback;
class SettingsSaver;
class UpdaterController;
class UserDefaults;
struct NotionSchemaCache;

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
        // What the Notion pane speaks to Notion with; none: the pane only names its section.
        struct Notion
        {
            KeychainService &keychain;
            NotionTransport &transport;
            NotionSchemaCache &schemaCache;
            NotionDatabaseProbe &probe;
        };
        std::optional<Notion> notion;
        // What the Paths pane rebuilds the matter index with and shows folders through; none: the
        // pane only names its section.
        struct Paths
        {
            MatterSearchService &search;
            FolderRevealer &revealer;
        };
        std::optional<Paths> paths;
        // What General's Reminders section reads and reconciles; none: the section is left out.
        struct Reminders
        {
            MatterNotificationScheduler &scheduler;
            NotificationStateStore &state;
            // Opens the desktop's notification settings; null: this desktop has none to open.
            std::function<void()> openNotificationSettings;
        };
        std::optional<Reminders> reminders;
        // What the Diagnostics pane counts, exports and shows; none: the pane only names its section.
        struct Diagnostics
        {
            DiagnosticsBundleService &bundle;
            UpdaterController &updater;
            FolderRevealer &revealer;
        };
        std::optional<Diagnostics> diagnostics;
        // The updater the Updates pane shows and drives; none: the pane only names its section.
        struct Updates
        {
            UpdaterController &updater;
            // The package manager owns this installation: the updater only checks.
            bool packageManaged = false;
            // Installed by the system's package manager, which brings its updates.
            bool packaged = false;
        };
        std::optional<Updates> updates;
    };

    explicit SettingsWindowModel(const Services &services, QObject *parent = nullptr);
    // Writes what is still pending.
    ~SettingsWindowModel() override;

    const Services &services() const { return m_services; }
    SettingsSaveFeedback &feedback() const { return *m_feedback; }
    SettingsSaver &saver() const { return *m_saver; }
    // The Notion token as typed, stored and reported, kept while the user moves between sections.
    NotionTokenState &notionToken() const { return *m_notionToken; }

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
    NotionTokenState *m_notionToken;
    PreferenceSection m_selected = PreferenceSection::general;
};
