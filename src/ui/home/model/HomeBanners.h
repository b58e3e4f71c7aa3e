#pragma once

#include "appmodel/ValidationProgress.h"
#include "foundation/viewmodel/ViewModel.h"

#include <QFuture>

#include <functional>
#include <optional>

class AppState;
class HomeWindowState;
class MatterSearchService;
class PythonEnvironmentManager;
class UserDefaults;

// The dashboard's notices and what each offers: the document engine banner while its setup has
// failed (until dismissed for this launch), the matters folder banner once an index build has found
// the matters root unreadable, the leads hint while leads cannot be read from Notion (until
// dismissed for good) and the open leads tile with the New Lead button while they can, and the template validation
// overlay while a run lasts. Main thread.
class HomeBanners final : public ViewModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(HomeBanners)
    Q_PROPERTY(bool engineBannerShown READ engineBannerShown NOTIFY engineBannerShownChanged)
    Q_PROPERTY(bool mattersRootBannerShown READ mattersRootBannerShown NOTIFY mattersRootBannerShownChanged)
    Q_PROPERTY(bool leadsHintShown READ leadsHintShown NOTIFY leadsHintShownChanged)
    Q_PROPERTY(bool leadsTileShown READ leadsTileShown NOTIFY leadsTileShownChanged)
    Q_PROPERTY(bool newLeadShown READ newLeadShown NOTIFY newLeadShownChanged)
    Q_PROPERTY(bool validating READ validating NOTIFY validatingChanged)
    Q_PROPERTY(ValidationProgress validationProgress READ validationProgress NOTIFY validationProgressChanged)

public:
    static constexpr auto kEngineMessage = "Document engine unavailable — documents can't be generated.";
    static constexpr auto kMattersRootMessage = "Matters folder isn't available — check Dropbox has finished syncing.";
    static constexpr auto kLeadsHintMessage = "Track inquiries as leads";
    static constexpr auto kPathsSection = "Paths";

    struct Services
    {
        AppState &state;
        HomeWindowState &home;
        PythonEnvironmentManager &python;
        MatterSearchService &search;
        UserDefaults &defaults;
        std::function<void()> openSettings;            // opens or raises the settings window
        std::function<void()> requestNotionSettings;   // the settings window on its Notion pane
        std::function<QFuture<bool>()> leadsAvailable; // LeadsAvailability::check over the live settings
        std::function<bool()> hasMattersRoot;          // a matters root is configured
    };

    explicit HomeBanners(const Services &services, QObject *parent = nullptr);
    ~HomeBanners() override;

    bool engineBannerShown() const { return m_engineBannerShown; }
    bool mattersRootBannerShown() const { return m_mattersRootBannerShown; }
    bool leadsHintShown() const { return m_leadsHintShown; }
    // The open leads tile in the leads slot, in the hint's place: leads can be read.
    bool leadsTileShown() const { return m_leadsTileShown; }
    // The New Lead button: leads can be read and there is a matters root for their folders.
    bool newLeadShown() const { return m_newLeadShown; }
    bool validating() const;
    ValidationProgress validationProgress() const;

    // "Retry Setup…": the document engine's setup sheet.
    void retryEngineSetup();
    void dismissEngineBanner();
    // "Open Settings…": the settings window on its Paths pane.
    void openPathsSettings();
    // "Set up Leads…".
    void setUpLeads();
    void dismissLeadsHint();
    // Asks again whether leads can be read (the answer may take the keychain).
    void checkLeads();

signals:
    void engineBannerShownChanged();
    void mattersRootBannerShownChanged();
    void leadsHintShownChanged();
    void leadsTileShownChanged();
    void newLeadShownChanged();
    void validatingChanged();
    void validationProgressChanged();

private:
    void follow();

    Services m_services;
    bool m_engineBannerShown = false;
    bool m_mattersRootBannerShown = false;
    bool m_leadsHintShown = false;
    bool m_leadsTileShown = false;
    bool m_newLeadShown = false;
    std::optional<bool> m_leadsAvailable; // none until the first answer
};
