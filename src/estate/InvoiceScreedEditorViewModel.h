#pragma once

#include "estate/ScreedEditorLoad.h"

#include <QFuture>
#include <QObject>
#include <QString>

#include <optional>

class Clock;
class NotificationHub;

// The screen model of the invoice wording editor: loads the matter-type entries, holds the edits,
// lints them, and saves them back to the firm's file after checking that nobody changed the file
// since it was loaded. File work runs off the main thread; results are applied on it.
class InvoiceScreedEditorViewModel final : public QObject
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
    QHash<QUuid, QString> validationIssues() const { return EditableScreed::validationIssues(m_entries); }
    QHash<QUuid, QString> shadowingWarnings() const { return EditableScreed::shadowingWarnings(m_entries); }

    // Reads the wording; finishes when the result is applied.
    QFuture<void> load();
    // Saves unless busy or without a loaded base. Unless `overwriteConfirmed`, a firm's file that
    // appeared, vanished or changed since the load stops the save and sets
    // overwriteConfirmationPending instead.
    QFuture<void> save(bool overwriteConfirmed = false);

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
    std::optional<QByteArray> m_baseData;
    std::optional<QDateTime> m_loadedModificationDate;
    FirmScreed m_firm;
    QFuture<void> m_work; // the background part of the request running, waited for on destruction
};
