#pragma once

#include <QObject>
#include <QString>
#include <QVariantMap>

// The process-wide notifications: one signal per name, each carrying its user info under the keys
// below. Lives on the main thread; a post from another thread is delivered there.
//
//   connect(&NotificationHub::shared(), &NotificationHub::matterDidSave, this,
//           [this](const QVariantMap &info) { ... info.value(NotificationHub::kMatterNumberKey) ... });
class NotificationHub final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(NotificationHub)

public:
    // The names, as other processes and the logs know them.
    static constexpr auto kMatterDidSave = "net.brenquist.vellox.matterDidSave";
    static constexpr auto kMatterLockLost = "net.brenquist.vellox.matterLockLost";
    static constexpr auto kInvoiceScreedsChanged = "net.brenquist.vellox.invoiceScreedsChanged";
    static constexpr auto kPersonalMatterDidChange = "net.brenquist.vellox.personalMatterDidChange";
    // Posted by the application menu; observed by the matter workspace.
    static constexpr auto kCloseMatterRequest = "closeMatterRequest";
    static constexpr auto kRefreshMatterDocumentsRequest = "refreshMatterDocumentsRequest";
    static constexpr auto kEmailMatterClientRequest = "emailMatterClientRequest";
    static constexpr auto kFocusDashboardSearch = "focusDashboardSearch";
    // A new document for the matter folder under kMatterFolderKey (a file URL).
    static constexpr auto kShowNewDocumentWizard = "showNewDocumentWizard";
    static constexpr auto kShowDiagnosticsPreferences = "showDiagnosticsPreferences";
    // Asks an open settings window to show its Notion pane; no user info.
    static constexpr auto kShowNotionPreferences = "showNotionPreferences";

    // matterDidSave: texts under these six keys.
    static constexpr auto kMatterNumberKey = "matterNumber";
    static constexpr auto kFolderPathKey = "folderPath"; // also matterLockLost
    static constexpr auto kMatterTitleKey = "matterTitle";
    static constexpr auto kMatterTypeKey = "matterType";
    static constexpr auto kClientNameKey = "clientName";
    static constexpr auto kCurrentStageKey = "currentStage";
    // matterLockLost: the lock record now in the folder (a MatterLockManager::LockInfo).
    static constexpr auto kLockInfoKey = "lockInfo";
    // showNewDocumentWizard: the matter folder as a file URL.
    static constexpr auto kMatterFolderKey = "matterFolder";

    explicit NotificationHub(QObject *parent = nullptr);
    ~NotificationHub() override;

    // The process's hub, created on first use on the main thread; lives until the process ends.
    static NotificationHub &shared();

    // Each post emits its signal on the hub's thread (at once when called there, else queued).
    void postMatterDidSave(const QVariantMap &userInfo);
    void postMatterLockLost(const QVariantMap &userInfo);
    void postInvoiceScreedsChanged();
    void postPersonalMatterDidChange();
    void postCloseMatterRequest();
    void postRefreshMatterDocumentsRequest();
    void postEmailMatterClientRequest();
    void postFocusDashboardSearch();
    void postShowNewDocumentWizard(const QVariantMap &userInfo);
    void postShowDiagnosticsPreferences();
    void postShowNotionPreferences();

signals:
    void matterDidSave(const QVariantMap &userInfo);
    void matterLockLost(const QVariantMap &userInfo);
    void invoiceScreedsChanged();
    void personalMatterDidChange();
    void closeMatterRequest();
    void refreshMatterDocumentsRequest();
    void emailMatterClientRequest();
    void focusDashboardSearch();
    void showNewDocumentWizard(const QVariantMap &userInfo);
    void showDiagnosticsPreferences();
    void showNotionPreferences();

private:
    template <typename Emit>
    void post(Emit emitSignal);
};
