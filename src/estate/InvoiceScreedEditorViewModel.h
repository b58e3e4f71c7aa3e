#pragma once

#include "estate/ScreedEditorLoad.h"

#include "foundation/concurrency/FutureSynchronizer.h"
#include <QAbstractListModel>

#include <QFuture>
#include <QString>
#include <QUuid>

#include <optional>

class Clock;
class FolderRevealer;
class NotificationHub;

// The screen model of the invoice wording editor: loads the matter-type entries, holds the edits,
// lints them, and saves them back to the firm's file after checking that nobody changed the file
// since it was loaded. File work runs off the main thread; results are applied on it. Its rows are
// the entries being edited, in order (display: the entry's display name; the other roles below).
class InvoiceScreedEditorViewModel final : public QAbstractListModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(InvoiceScreedEditorViewModel)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    Q_PROPERTY(bool hasChanges READ hasChanges NOTIFY hasChangesChanged)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY errorMessageChanged)
    Q_PROPERTY(QString notice READ notice NOTIFY noticeChanged)
    Q_PROPERTY(
        bool overwriteConfirmationPending READ overwriteConfirmationPending NOTIFY overwriteConfirmationPendingChanged)
    Q_PROPERTY(std::optional<QUuid> selectedId READ selectedId WRITE setSelectedId NOTIFY selectedIdChanged)
    Q_PROPERTY(bool canSave READ canSave NOTIFY canSaveChanged)
    Q_PROPERTY(bool templatesRootMissing READ templatesRootMissing NOTIFY templatesRootMissingChanged)
    Q_PROPERTY(bool loaded READ isLoaded NOTIFY loadedChanged)

public:
    static constexpr auto kConflictTitle = "The wording file changed since you opened this editor";

    enum Role {
        IdRole = Qt::UserRole + 1, // QUuid
        NameRole,
        MatchKeywordsRole, // QStringList
        NarrativeFeeRole,
        ValidationIssueRole,  // why the entry cannot be saved; empty when it can
        ShadowingWarningRole, // why the entry can never be chosen; empty when it can
    };

    struct Services
    {
        NotificationHub &hub; // where a saved wording is announced
        Clock &clock;
    };

    InvoiceScreedEditorViewModel(const Services &services, std::optional<QString> templatesRoot,
                                 std::optional<QString> builtInPath, QObject *parent = nullptr);
    // Waits for file work still running.
    ~InvoiceScreedEditorViewModel() override;

    bool busy() const { return m_busy; }
    bool hasChanges() const { return m_entries != m_savedEntries; }
    QString errorMessage() const { return m_errorMessage; }
    // The notice shown while the firm's file is not in use; empty otherwise.
    QString notice() const { return m_notice; }
    bool overwriteConfirmationPending() const { return m_confirmationPending; }
    // The entry shown in the detail pane.
    const std::optional<QUuid> &selectedId() const { return m_selectedId; }
    void setSelectedId(const std::optional<QUuid> &id);
    // Changed, free of validation issues, not saving, and loaded.
    bool canSave() const;
    // No templates folder is configured: nothing can be loaded, saved or shown.
    bool templatesRootMissing() const { return m_templatesRootMissing; }
    // A load has succeeded: the entries are the wording's.
    bool isLoaded() const { return m_loaded; }

    const QList<EditableScreed> &entries() const { return m_entries; }
    const FirmScreed &firm() const { return m_firm; }
    void setEntries(const QList<EditableScreed> &entries);
    const QHash<QUuid, QString> &validationIssues() const { return m_validationIssues; }
    const QHash<QUuid, QString> &shadowingWarnings() const { return m_shadowingWarnings; }

    // Reads the wording once (again only after a failure); finishes when the result is applied.
    // The first entry is selected.
    QFuture<void> load();
    // Saves unless busy or without a loaded base. Unless `overwriteConfirmed`, a firm's file that
    // appeared, vanished or changed since the load stops the save and sets
    // overwriteConfirmationPending instead.
    QFuture<void> save(bool overwriteConfirmed = false);

    // Appends an empty entry and selects it; it blocks saving until it has a fee narrative and a
    // match word.
    void addScreed();
    // Removes the entry; when it was selected, the first remaining entry is selected.
    void deleteScreed(const QUuid &id);
    // One place earlier or later (the order decides which entry matches first); nothing at either
    // end or for an unknown entry.
    void moveUp(const QUuid &id);
    void moveDown(const QUuid &id);
    // Back to the entries as last loaded or saved; a selection whose entry is gone moves to the
    // first entry.
    void discardChanges();
    // Shows the firm's wording file in the file manager, or its "_Invoicing" folder while the file
    // does not exist; nothing without a templates folder.
    void revealWordingFile(FolderRevealer &revealer) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void busyChanged();
    void hasChangesChanged();
    void errorMessageChanged();
    void noticeChanged();
    void overwriteConfirmationPendingChanged();
    void entriesChanged();
    void selectedIdChanged();
    void canSaveChanged();
    void templatesRootMissingChanged();
    void loadedChanged();

private:
    void setBusy(bool busy);
    void setErrorMessage(const QString &message);
    void setNotice(const QString &notice);
    void setConfirmationPending(bool pending);
    void setTemplatesRootMissing(bool missing);
    void moveBy(const QUuid &id, int offset);
    void updateCanSave();
    // The first entry when the selection names none of the entries.
    void keepSelectionValid();
    void applyLoad(const ScreedEditorLoad &load);
    void updateEntries(const QList<EditableScreed> &entries, const QList<EditableScreed> &saved);
    QFuture<void> startSave();

    std::optional<QString> m_templatesRoot;
    std::optional<QString> m_builtInPath;
    NotificationHub &m_hub;
    Clock &m_clock;
    bool m_busy = false;
    QString m_errorMessage;
    QString m_notice;
    bool m_confirmationPending = false;
    bool m_templatesRootMissing = false;
    bool m_loaded = false;
    bool m_canSave = false;
    std::optional<QUuid> m_selectedId;
    QList<EditableScreed> m_entries;
    QList<EditableScreed> m_savedEntries;
    // Worked out again whenever the entries change: both depend on the other entries too.
    QHash<QUuid, QString> m_validationIssues;
    QHash<QUuid, QString> m_shadowingWarnings;
    std::optional<QByteArray> m_baseData;
    std::optional<QDateTime> m_loadedModificationDate;
    FirmScreed m_firm;
    // The background part of each request, finished (not cancelled) before the model goes. Last, so
    // that it stops the work before the members the work reaches go.
    FutureSynchronizer m_work;
};
