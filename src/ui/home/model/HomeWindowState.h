#pragma once

#include "appmodel/SidebarDestination.h"
#include "foundation/viewmodel/ViewModel.h"
#include "ui/home/model/DropRouting.h"
#include "ui/home/model/HomeActions.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class AppState;
class AppWindows;
class Clock;
class DropFilingFeedback;
class DialogService;
class UserDefaults;

// The state the home window's screens share and the window-level behaviour around them: moving
// between sidebar destinations (asking first when the open matter is running an operation), the
// sidebar folded while a matter's workspace shows, the toolbar's quick actions, the "Matter Not
// Found" alert, and carrying out waiting external requests once start-up allows. It follows the
// application state's router; alerts go through the dialog seam. Main thread.
class HomeWindowState final : public ViewModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(HomeWindowState)
    Q_PROPERTY(bool sidebarShown READ sidebarShown NOTIFY sidebarShownChanged)
    Q_PROPERTY(bool quickActionsShown READ quickActionsShown NOTIFY quickActionsShownChanged)
    Q_PROPERTY(bool quickActionsEnabled READ quickActionsEnabled NOTIFY quickActionsEnabledChanged)
    Q_PROPERTY(
        bool showingNavCloseConfirmation READ showingNavCloseConfirmation NOTIFY showingNavCloseConfirmationChanged)
    Q_PROPERTY(bool processingTimesExpanded READ processingTimesExpanded WRITE setProcessingTimesExpanded NOTIFY
                   processingTimesExpandedChanged)
    Q_PROPERTY(
        bool leadsHintDismissed READ leadsHintDismissed WRITE setLeadsHintDismissed NOTIFY leadsHintDismissedChanged)
    Q_PROPERTY(bool engineBannerDismissed READ engineBannerDismissed WRITE setEngineBannerDismissed NOTIFY
                   engineBannerDismissedChanged)

public:
    struct Services
    {
        AppState &state;
        AppWindows &windows;    // opens a matter in its own window
        DialogService &dialogs; // the confirmation and the alert, over the main window
        UserDefaults &defaults; // the two flags that outlive a restart
        HomeActions::Seams actions = {};
        Clock *clock = nullptr; // the drop toast's timing; none: the process clock
    };

    // The matter whose workspace shows in the window, as the dropped-files routing sees it.
    using ActiveMatterSource = std::function<std::optional<DropRouting::ActiveMatter>()>;

    static constexpr auto kNavCloseTitle = "An operation is in progress";
    static constexpr auto kNavCloseMessage =
        "Leaving the matter now may interrupt the current operation. Are you sure?";
    static constexpr auto kNavCloseConfirm = "Close Anyway";
    static constexpr auto kMatterNotFoundTitle = "Matter Not Found";
    static constexpr auto kOpenPickerTitle = "Open Matter";
    static constexpr auto kOpenPickerPrompt = "Search by matter number or client name";

    // Carries out a request already waiting, once the event loop turns.
    explicit HomeWindowState(const Services &services, QObject *parent = nullptr);
    ~HomeWindowState() override;

    // ---- Sidebar and detail ----
    // The sidebar's rows, in order, with their labels and symbols.
    static QList<SidebarDestination> sidebarDestinations();
    static QString sidebarLabel(SidebarDestination destination);
    static QString sidebarSymbol(SidebarDestination destination);

    SidebarDestination destination() const;
    // The folder of the matter shown in the window, when one is, and its canonical path (what
    // tells one matter's workspace from another's).
    std::optional<QString> workspaceFolder() const;
    std::optional<QString> workspaceId() const;
    // A new selection in the sidebar; none (a cleared selection) changes nothing.
    void handleSidebarSelection(std::optional<SidebarDestination> selection);
    // Moves to the destination, closing the open matter first, or asking first while it runs an
    // operation.
    void navigate(SidebarDestination destination);
    // The confirmation's answers.
    void closeAnyway();
    void cancelNavigation();
    bool showingNavCloseConfirmation() const { return m_showingNavCloseConfirmation; }
    std::optional<SidebarDestination> pendingDestination() const { return m_pendingDestination; }
    // Folded while a matter's workspace shows.
    bool sidebarShown() const { return m_sidebarShown; }
    // The files held for document intake on this folder, handed over once.
    QStringList takeIntakeFiles(const QString &folder);
    // Files dropped on the matter in `folder` (its workspace or its dashboard row): the folder-missing
    // toast, the open matter's intake (filesDroppedOnMatter) or filing with the drop toast.
    void filesDropped(const QStringList &files, const QString &folder);
    void setActiveMatterSource(ActiveMatterSource source) { m_activeMatter = std::move(source); }
    // The drop toast's state.
    DropFilingFeedback &dropFeedback() const { return *m_dropFeedback; }

    // What the toolbar, the footer and the command palette run.
    const HomeActions &actions() const { return m_actions; }

    // ---- Toolbar ----
    // Shown while no matter's workspace is open; enabled unless a start-up sheet shows.
    bool quickActionsShown() const { return m_quickActionsShown; }
    bool quickActionsEnabled() const { return m_quickActionsEnabled; }
    void newMatter();
    void newDocument();
    // The matter picker; the chosen matter opens in its own window when it has one, else here.
    void openMatter();

    // ---- The matters table's actions ----
    void openMatterFolder(const QString &folder);
    void openMatterInOwnWindow(const QString &matterNumber);

    // ---- Start-up ----
    // The terms sheet's answer: acceptance moves start-up on (once); anything else changes nothing.
    void termsAnswered(bool accepted);
    // One pass over the inbox: its request is carried out when the application can take it.
    void drainInbox();

    // ---- The dashboard's flags (the first two saved) ----
    bool processingTimesExpanded() const { return m_processingTimesExpanded; }
    void setProcessingTimesExpanded(bool expanded);
    bool leadsHintDismissed() const { return m_leadsHintDismissed; }
    void setLeadsHintDismissed(bool dismissed);
    // Put away for as long as this window's state lasts; not saved.
    bool engineBannerDismissed() const { return m_engineBannerDismissed; }
    void setEngineBannerDismissed(bool dismissed);

signals:
    void workspaceChanged();
    void destinationChanged();
    // Files for the intake of the open matter in `folder`.
    void filesDroppedOnMatter(const QStringList &files, const QString &folder);
    void sidebarShownChanged();
    void quickActionsShownChanged();
    void quickActionsEnabledChanged();
    void showingNavCloseConfirmationChanged();
    void processingTimesExpandedChanged();
    void leadsHintDismissedChanged();
    void engineBannerDismissedChanged();

private:
    void followWorkspace();
    void followSheet();
    void followNavRequest();
    void followMatterOpenError();
    void followReadiness();
    void askBeforeLeaving();
    bool matterIsBusy() const;

    AppState &m_state;
    DialogService &m_dialogs;
    UserDefaults &m_defaults;
    HomeActions m_actions;
    DropFilingFeedback *m_dropFeedback;
    ActiveMatterSource m_activeMatter;
    std::optional<SidebarDestination> m_pendingDestination;
    bool m_showingNavCloseConfirmation = false;
    bool m_showingMatterNotFound = false;
    bool m_sidebarShown = true;
    bool m_quickActionsShown = true;
    bool m_quickActionsEnabled = true;
    bool m_canHandleExternalNavigation = false;
    bool m_processingTimesExpanded = false;
    bool m_leadsHintDismissed = false;
    bool m_engineBannerDismissed = false;
};
