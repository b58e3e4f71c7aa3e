#pragma once

#include "ui/design/TintedBanner.h"
#include "ui/workspace/MatterSectionViews.h"
#include "ui/workspace/MatterSession.h"
#include "ui/workspace/model/WorkspaceServices.h"

#include <QFuture>
#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

class ActionFeedbackToast;
class ActionProgressStrip;
class CriticalDatesModel;
class ErrorBannerView;
class MatterHeader;
class IntakeBusyOverlay;
class IntakeFlashHold;
class IntakeStatusLine;
class MatterIntake;
class MatterInteractionMonitor;
class MatterSaveBar;
class QLabel;
class MatterToolbar;
class MatterWindowDesktop;
class MatterSidebar;
class MatterWorkspace;
class OpenMatter;
class QStackedWidget;
class QUndoStack;
class QVBoxLayout;
class UserDefaults;
struct ScreenContext;

// One open matter in a window: its toolbar with Back and the matter's commands, its header, the banners of its editing
// session, the sidebar beside the selected section's view (or the guided interview), the
// critical-dates inspector at the right edge, and the status bar with the save controls. It makes
// and owns the matter's workspace (the record model and the models beside it), the session over it
// and the window's undo stack of form edits.
//
// Hosted in the main window (no close action) or as the whole content of a matter window of its
// own (`onRequestClose` closes that window). Closing goes through requestClose(); when the host
// removes the view, tearDown() (also run by the destructor) stops the session, clears the undo
// stack and leaves the final save and the lock release running in the background.
class MatterView final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MatterView)

public:
    struct Services
    {
        WorkspaceServices workspace;
        MatterSession::Services session;
        UserDefaults &defaults;
        MatterSectionViews sections;
        // Opens the new-document wizard for the matter folder and calls `closed` when it goes; none:
        // New Document shows nothing.
        std::function<void(const QString &folder, QWidget &window, std::function<void()> closed)> newDocument;
        // The window's document intake, made once for it; none: documents are not read in.
        std::function<MatterIntake *(QObject *parent)> makeIntake;
        // What the documents tab needs beyond the model; none: that tab shows an empty pane.
        std::optional<MatterSectionViews::Documents> documents;
        // The catalog and logos of the institutions tab; none: that tab shows an empty pane.
        std::optional<MatterSectionViews::Institutions> institutions;
        // What the Invoices tab needs beyond the model; none: that tab shows an empty pane.
        std::optional<MatterSectionViews::Invoicing> invoicing;
        // The update badge, made for the toolbar of a matter window of its own; none: no badge.
        std::function<QWidget *(QWidget *parent)> updateBadge;
        // The critical dates card of the inspector, over the matter's critical dates, made once the
        // inspector first shows; none: the inspector shows its title only.
        std::function<QWidget *(OpenMatter &matter, CriticalDatesModel &dates, const ScreenContext &screen,
                                QWidget *parent)>
            criticalDatesCard;
    };

    static constexpr auto kReadOnlyInspectorTip = "Another computer is editing this matter";

    // Starts opening the matter at once. `droppedFiles` were dropped on the host for this matter.
    MatterView(const Services &services, const ScreenContext &screen, const QString &matterFolder,
               std::function<void()> onRequestClose, const QStringList &droppedFiles = {}, QWidget *parent = nullptr);
    ~MatterView() override;

    MatterWorkspace &workspace() const { return *m_workspace; }
    MatterSession &session() const { return *m_session; }
    QUndoStack &undoStack() const { return *m_undoStack; }
    // The folder shown now (it follows a rename).
    QString matterFolder() const;

    // Every close request: Back, the menu's close, the host.
    void requestClose();
    // The final save and the lock release; the future ends after the release, outliving the view.
    QFuture<void> tearDown();
    // The opening sequence, for whoever waits for the matter to be ready.
    QFuture<void> opened() const { return m_opened; }
    // Gives the focus to the matter's first control, its section's before the rest of the view's and
    // the toolbar's last; false while the matter is still being read (it takes the focus itself once it
    // shows, if its window has none).
    bool focusFirstControl();

    MatterToolbar &toolbar() const { return *m_toolbar; }
    ActionFeedbackToast &feedbackToast() const { return *m_feedbackToast; }
    ActionProgressStrip &actionProgress() const { return *m_actionProgress; }
    MatterHeader &header() const { return *m_header; }

protected:
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void addHiddenCommands();
    void openNewDocument();
    void connectIntake();
    void readDocuments();
    void showIntakeFailure();
    void refreshIntakeStatus();
    void refreshBanners();
    void refreshBody();
    void refreshPane();
    void refreshInspector();
    // Registers an error banner's details toggle and dismiss button under `prefix`.
    void registerBannerButtons(ErrorBannerView &banner, const QString &prefix);
    void orderTabStops();
    // The view's parts as Tab reads them: the column from the top down, then the inspector.
    QList<QWidget *> readingOrder() const;
    void scheduleRefresh();
    void leaveLoadingLater();

    const ScreenContext &m_screen;
    Services m_services;
    std::shared_ptr<MatterWorkspace> m_workspace;
    MatterSession *m_session = nullptr;
    QUndoStack *m_undoStack = nullptr;
    QFuture<void> m_opened;

    std::unique_ptr<MatterWindowDesktop> m_desktop;
    MatterToolbar *m_toolbar = nullptr;
    MatterHeader *m_header = nullptr;
    MatterInteractionMonitor *m_interactionMonitor = nullptr;
    MatterIntake *m_intake = nullptr;
    IntakeFlashHold *m_flashHold = nullptr;
    IntakeStatusLine *m_intakeStatus = nullptr;
    IntakeBusyOverlay *m_intakeBusy = nullptr;
    QWidget *m_banners = nullptr;
    QVBoxLayout *m_bannersLayout = nullptr;
    // The tinted banners shown by the last refresh, in order: one not among them slides in, and one
    // among them that is no longer shown slides out.
    QList<std::pair<int, TintedBannerContent>> m_shownBanners;
    QStackedWidget *m_body = nullptr;
    QWidget *m_loading = nullptr;
    QWidget *m_split = nullptr;
    MatterSidebar *m_sidebar = nullptr;
    QWidget *m_pane = nullptr;
    QVBoxLayout *m_paneLayout = nullptr;
    QWidget *m_paneView = nullptr;
    QWidget *m_interview = nullptr;
    QWidget *m_inspector = nullptr;
    QVBoxLayout *m_inspectorLayout = nullptr;
    QWidget *m_criticalDatesCard = nullptr;
    MatterSaveBar *m_saveBar = nullptr;
    ActionProgressStrip *m_actionProgress = nullptr;
    ActionFeedbackToast *m_feedbackToast = nullptr;

    // What the pane shows, to replace its view only when that changes.
    struct PaneKey
    {
        bool loading = true;
        MatterSection section = MatterSection::overview;
        bool readOnly = false;
        const void *store = nullptr;
        bool operator==(const PaneKey &) const = default;
    };
    std::optional<PaneKey> m_paneKey;
    bool m_refreshPending = false;
    // The section has been built behind the loading view; the sidebar and pane come on screen on
    // the next step.
    bool m_splitReady = false;
    bool m_leavePending = false;
    bool m_paneBuildPending = false; // a section chosen on screen is being built
    // The section's view, out of sight; with `inSteps`, a view made in steps may still lack parts.
    QWidget *createPane(const PaneKey &key, bool inSteps);
    // The pane's view replaced by `view` (none: an empty pane).
    void replacePane(QWidget *view);
    void buildPaneLater();
    // What a section chosen on screen does on its next turn: make more of its parts, be laid out
    // out of sight, or take its place.
    enum class PaneStep {
        parts,
        layout,
        show,
    };
    void stepPaneLater(QWidget *view, const PaneKey &key, PaneStep step);
};
