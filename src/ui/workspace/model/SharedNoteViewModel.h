#pragma once

#include "foundation/time/Clock.h"
#include "foundation/viewmodel/ViewModel.h"
#include "notion/NotionFailure.h"
#include "notion/NotionResult.h"
#include "notion/SharedNote.h"

#include <QDateTime>
#include <QFuture>
#include <QList>
#include <QObject>
#include <QPromise>
#include <QString>

#include <chrono>
#include <memory>
#include <optional>

class SharedNoteCache;
class SharedNoteClient;

// The model behind the shared-note card: the "Shared Note" of one Notion matter page, shown at once
// from the process's note cache and then as Notion holds it. The user's edits are kept as a devoz
// and written 0.9 s after the last one (or at once when asked). Every write first reads the note
// again; when somebody changed it in Notion since the devoz's version was read, nothing is written
// until the user chooses between Notion's text and their own. A failure never discards the devoz.
// Main thread; every property notifies only on a real change. Reads and writes finishing after
// the page changed are dropped.
class SharedNoteViewModel final : public ViewModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SharedNoteViewModel)
    Q_PROPERTY(QString devoz READ devoz NOTIFY devozChanged)
    Q_PROPERTY(QList<SharedNoteSegment> segments READ segments NOTIFY segmentsChanged)
    Q_PROPERTY(Phase phase READ phase NOTIFY phaseChanged)
    Q_PROPERTY(std::optional<QDateTime> lastFetched READ lastFetched NOTIFY lastFetchedChanged)
    Q_PROPERTY(std::optional<QDateTime> lastNotionEdit READ lastNotionEdit NOTIFY lastNotionEditChanged)
    Q_PROPERTY(
        std::optional<QString> conflictingNotionText READ conflictingNotionText NOTIFY conflictingNotionTextChanged)
    Q_PROPERTY(std::optional<QString> readOnlyReason READ readOnlyReason NOTIFY readOnlyReasonChanged)

public:
    // What the card shows of the note's synchronisation.
    struct Phase
    {
        enum class Kind {
            idle,     // nothing shown yet for the page
            loading,  // a read runs and the devoz has no local changes
            pending,  // the devoz differs from Notion's version and waits to be written
            saving,   // a write runs
            saved,    // the devoz is the version last read or written
            conflict, // Notion's text changed since the devoz's base: nothing is written until the user chooses
            failed,   // the last read or write failed; `message` says so
        };
        Kind kind = Kind::idle;
        QString message;

        static Phase of(Kind kind) { return Phase{kind, {}}; }
        static Phase failedWith(const QString &message) { return Phase{Kind::failed, message}; }
        bool operator==(const Phase &) const = default;
    };

    static constexpr std::chrono::milliseconds kSaveDelay{900};
    // A refresh without force is skipped while the last read or write is younger than this.
    static constexpr std::chrono::seconds kFreshness{30};

    // Why the note can be neither read nor written, shown over it.
    static QString noNotionReason();
    static QString notionNotSetUpReason();

    struct Services
    {
        SharedNoteClient &client;
        // The last version of every page, kept once for the process.
        SharedNoteCache &cache;
        Clock &clock;
        // The process was started with --no-notion, so the note is never read nor written.
        bool noNotion = false;
    };

    explicit SharedNoteViewModel(const Services &services, QObject *parent = nullptr);
    ~SharedNoteViewModel() override;

    const QString &devoz() const { return m_devoz; }
    const QList<SharedNoteSegment> &segments() const { return m_segments; }
    const Phase &phase() const { return m_phase; }
    // When the note was last read from or written to Notion, or a conflict settled with "Keep Mine".
    const std::optional<QDateTime> &lastFetched() const { return m_lastFetched; }
    const std::optional<QDateTime> &lastNotionEdit() const { return m_lastNotionEdit; }
    // Notion's text while a conflict is open.
    const std::optional<QString> &conflictingNotionText() const { return m_conflictingNotionText; }
    const std::optional<QString> &matterId() const { return m_matterId; }
    // The devoz differs from the version it is based on (without one: it is not empty).
    bool hasLocalChanges() const;
    // Set while Notion cannot be reached at all: the note shows what was last read, takes no edit
    // and asks Notion nothing. Under --no-notion it stays set.
    const std::optional<QString> &readOnlyReason() const { return m_readOnlyReason; }
    // Notion set up (no reason) or not. Becoming usable reads a note not read yet.
    void setNotionUnavailable(const std::optional<QString> &reason);

    // Shows the note of the page (the cached version at once), then reads it with force. An empty
    // id does nothing; the current id only reads again. The future finishes with the read.
    QFuture<void> loadNote(const QString &matterId);
    // Reads the note and merges it with the devoz; without force, nothing while the last read or
    // write is under 30 s old.
    QFuture<void> refresh(bool force);
    // One edit of the user; the write follows 0.9 s after the last edit. Refused while read-only.
    void updateDevoz(const QString &text);
    // Drops the delay and writes now. The future finishes when the write cycle has ended.
    QFuture<void> saveImmediately();
    // Reads again after a failed read with no local changes; otherwise writes the devoz. Nothing
    // during a conflict.
    QFuture<void> retry();
    // Settles a conflict with Notion's text (the devoz's edits are dropped).
    void useNotionVersion();
    // Settles a conflict by writing the devoz over Notion's text.
    QFuture<void> keepMine();

signals:
    void devozChanged();
    void segmentsChanged();
    void phaseChanged();
    void lastFetchedChanged();
    void lastNotionEditChanged();
    void conflictingNotionTextChanged();
    void readOnlyReasonChanged();

private:
    enum class FailedOperation {
        refresh,
        save,
    };
    // What the read before a write allows.
    enum class Check {
        write,
        skip, // Notion already holds the text
        stop, // a conflict, or the page changed
    };

    void setDevoz(const QString &devoz);
    void setSegments(const QList<SharedNoteSegment> &segments);
    void setPhase(const Phase &phase);
    void setLastFetched(const std::optional<QDateTime> &time);
    void setLastNotionEdit(const std::optional<QDateTime> &time);
    void setConflictingNotionText(const std::optional<QString> &text);

    void resetForMatter(const QString &matterId);
    void applySnapshot(const SharedNoteSnapshot &note, const std::optional<QDateTime> &fetchedAt);
    void applyRead(const QString &id, const Phase &before, const NotionResult<SharedNoteSnapshot> &read);
    void mergeFetched(const SharedNoteSnapshot &note, const QDateTime &fetchedAt);
    void scheduleSave();
    void cancelDelayedSave();
    QFuture<void> flush();
    void writeNext(const QString &id, const std::shared_ptr<QPromise<void>> &done);
    void write(const QString &id, const QString &text, const std::shared_ptr<QPromise<void>> &done);
    Check checkRead(const QString &text, const QString &id, const SharedNoteSnapshot &read);
    void failWrite(const QString &id, const NotionFailure &failure);
    void endWriteCycle(const std::shared_ptr<QPromise<void>> &done);

    SharedNoteClient &m_client;
    SharedNoteCache &m_cache;
    Clock &m_clock;
    bool m_noNotion = false;

    QString m_devoz;
    QList<SharedNoteSegment> m_segments;
    Phase m_phase;
    std::optional<QDateTime> m_lastFetched;
    std::optional<QDateTime> m_lastNotionEdit;
    std::optional<QString> m_conflictingNotionText;
    std::optional<QString> m_readOnlyReason;

    std::optional<QString> m_matterId;
    std::optional<SharedNoteSnapshot> m_baseSnapshot;
    std::optional<SharedNoteSnapshot> m_conflictSnapshot;
    ScheduledCallPtr m_delayedSave;
    std::optional<QString> m_pendingSaveText;
    std::optional<QString> m_savingText;
    bool m_saveInFlight = false;
    bool m_refreshInFlight = false;
    QFuture<void> m_writeCycle;
    std::optional<FailedOperation> m_failedOperation;
};
