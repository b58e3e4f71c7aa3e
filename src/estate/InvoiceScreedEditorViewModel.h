#pragma once

#include "estate/ScreedEditorLoad.h"

#include <QAbstractListModel>
#include <QFuture>
#include <QString>

#include <optional>

class Clock;
class NotificationHub;

// The screen model of the invoice wording editor: loads the matter-type entries, holds the edits,
// lints them, and saves them back to the firm's file after checking that nobody changed the file
// since it was loaded. File work runs off the main thread; results are applied on it. Its rows are
// the entries being edited, in order (display: the entry's display name; the other roles below).
class InvoiceScreedEditorViewModel final : public QAbstractListModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(InvoiceScreedEditorViewModel)
    Q_PROPERTY(bool isBusy READ isBusy NOTIFY isBusyChanged)
    Q_PROPERTY(bool hasChanges READ hasChanges NOTIFY hasChangesChanged)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY errorMessageChanged)
    Q_PROPERTY(QString notice READ notice NOTIFY noticeChanged)
    Q_PROPERTY(
        bool overwriteConfirmationPending READ overwriteConfirmationPending NOTIFY overwriteConfirmationPendingChanged)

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

    InvoiceScreedEditorViewModel(std::optional<QString> templatesRoot, std::optional<QString> builtInPath,
                                 NotificationHub &hub, Clock &clock, QObject *parent = nullptr);
    // Waits for file work still running.
    ~InvoiceScreedEditorViewModel() override;

    bool isBusy() const { return m_busy; }
    bool hasChanges() const { return m_entries != m_savedEntries; }
    QString errorMessage() const { return m_errorMessage; }
    // The notice shown while the firm's file is not in use; empty otherwise.
    QString notice() const { return m_notice; }
    bool overwriteConfirmationPending() const { return m_confirmationPending; }

    const QList<EditableScreed> &entries() const { return m_entries; }
    const FirmScreed &firm() const { return m_firm; }
    void setEntries(const QList<EditableScreed> &entries);
    const QHash<QUuid, QString> &validationIssues() const { return m_validationIssues; }
    const QHash<QUuid, QString> &shadowingWarnings() const { return m_shadowingWarnings; }

    // Reads the wording; finishes when the result is applied.
    QFuture<void> load();
    // Saves unless busy or without a loaded base. Unless `overwriteConfirmed`, a firm's file that
    // appeared, vanished or changed since the load stops the save and sets
    // overwriteConfirmationPending instead.
    QFuture<void> save(bool overwriteConfirmed = false);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void isBusyChanged();
    void hasChangesChanged();
    void errorMessageChanged();
    void noticeChanged();
    void overwriteConfirmationPendingChanged();
    void entriesChanged();

private:
    void setBusy(bool busy);
    void setErrorMessage(const QString &message);
    void setNotice(const QString &notice);
    void setConfirmationPending(bool pending);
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
    QList<EditableScreed> m_entries;
    QList<EditableScreed> m_savedEntries;
    // Worked out again whenever the entries change: both depend on the other entries too.
    QHash<QUuid, QString> m_validationIssues;
    QHash<QUuid, QString> m_shadowingWarnings;
    std::optional<QByteArray> m_baseData;
    std::optional<QDateTime> m_loadedModificationDate;
    FirmScreed m_firm;
    QFuture<void> m_work; // the background part of the request running, waited for on destruction
};
