#include "ui/workspace/model/SharedNoteViewModel.h"

#include "foundation/concurrency/FutureContinuation.h"
#include "foundation/logging/Logger.h"
#include "notion/CRMError.h"
#include "notion/SharedNoteCache.h"
#include "notion/SharedNoteClient.h"

namespace {

const QString kRefreshFailed =
    QStringLiteral("Couldn\u2019t refresh from Notion. The last loaded note is still shown.");
const QString kSaveFailed = QStringLiteral("Couldn\u2019t save to Notion. Your devoz is still shown here.");

// The answer of a finished read or write; one that never answered counts as a network failure.
NotionResult<SharedNoteSnapshot> answerOf(const QFuture<NotionResult<SharedNoteSnapshot>> &finished)
{
    if (finished.resultCount() > 0)
        return finished.result();
    return tl::unexpected(NotionFailure::network(QStringLiteral("The request ended without an answer.")));
}

// Notion's note changed since the version the devoz is based on. Without such a version (the first
// read failed), any text found in Notion is somebody's edit and is never written over unasked.
bool movedSince(const std::optional<SharedNoteSnapshot> &base, const SharedNoteSnapshot &read)
{
    return base ? read.text != base->text : !read.text.isEmpty();
}

} // namespace

SharedNoteViewModel::SharedNoteViewModel(const Services &services, QObject *parent)
    : ViewModel(parent), m_client(services.client), m_cache(services.cache), m_clock(services.clock),
      m_noNotion(services.noNotion)
{
    if (m_noNotion)
        m_readOnlyReason = noNotionReason();
}

QString SharedNoteViewModel::noNotionReason()
{
    return QStringLiteral("Notion is switched off for this session, so the shared note can\u2019t be changed here.");
}

QString SharedNoteViewModel::notionNotSetUpReason()
{
    return QStringLiteral("Notion isn\u2019t set up on this computer, so the shared note can\u2019t be changed here. "
                          "Add the Notion token in Settings to edit it.");
}

void SharedNoteViewModel::setNotionUnavailable(const std::optional<QString> &reason)
{
    if (m_noNotion)
        return;
    assign(m_readOnlyReason, reason, &SharedNoteViewModel::readOnlyReasonChanged);
    if (reason) {
        cancelDelayedSave();
        if (m_phase.kind == Phase::Kind::failed || m_phase.kind == Phase::Kind::loading)
            setPhase(Phase::of(m_lastFetched ? Phase::Kind::saved : Phase::Kind::idle));
        return;
    }
    if (m_matterId && !m_lastFetched)
        refresh(true);
}

SharedNoteViewModel::~SharedNoteViewModel()
{
    cancelDelayedSave();
}

bool SharedNoteViewModel::hasLocalChanges() const
{
    return m_baseSnapshot ? m_devoz != m_baseSnapshot->text : !m_devoz.isEmpty();
}

// ---- Loading and reading ----

QFuture<void> SharedNoteViewModel::loadNote(const QString &matterId)
{
    if (matterId.isEmpty())
        return QtFuture::makeReadyFuture();
    if (m_matterId != matterId) {
        resetForMatter(matterId);
        if (const std::optional<SharedNoteSnapshot> cached = m_cache.note(matterId))
            applySnapshot(*cached, std::nullopt);
    }
    if (m_readOnlyReason)
        return QtFuture::makeReadyFuture();
    return refresh(true);
}

QFuture<void> SharedNoteViewModel::refresh(bool force)
{
    if (!m_matterId || m_refreshInFlight || m_saveInFlight || m_readOnlyReason)
        return QtFuture::makeReadyFuture();
    if (!force && m_lastFetched && m_lastFetched->msecsTo(m_clock.now()) < qint64(kFreshness.count()) * 1000)
        return QtFuture::makeReadyFuture();
    m_refreshInFlight = true;
    const Phase before = m_phase;
    if (!hasLocalChanges())
        setPhase(Phase::of(Phase::Kind::loading));
    const QString id = *m_matterId;
    auto done = std::make_shared<QPromise<void>>();
    done->start();
    whenFinished(this, m_client.fetchSharedNote(id),
                 [this, id, before, done](const QFuture<NotionResult<SharedNoteSnapshot>> &finished) {
                     const NotionResult<SharedNoteSnapshot> read = answerOf(finished);
                     m_refreshInFlight = false;
                     applyRead(id, before, read);
                     done->finish();
                 });
    return done->future();
}

void SharedNoteViewModel::applyRead(const QString &id, const Phase &before,
                                    const NotionResult<SharedNoteSnapshot> &read)
{
    if (m_matterId != id)
        return;
    if (read) {
        mergeFetched(*read, m_clock.now());
        return;
    }
    Logger::shared().error(QStringLiteral("Shared note refresh failed for Notion page ") + id + QStringLiteral(": ")
                           + read.error().description());
    if (m_readOnlyReason) {
        setPhase(before);
        return;
    }
    if (hasLocalChanges() && before == Phase::of(Phase::Kind::pending)) {
        setPhase(before);
        return;
    }
    m_failedOperation = FailedOperation::refresh;
    setPhase(Phase::failedWith(kRefreshFailed));
}

void SharedNoteViewModel::resetForMatter(const QString &matterId)
{
    cancelDelayedSave();
    m_pendingSaveText.reset();
    m_savingText.reset();
    m_matterId = matterId;
    m_baseSnapshot.reset();
    m_conflictSnapshot.reset();
    setDevoz(QString());
    setSegments({});
    setPhase(Phase::of(Phase::Kind::idle));
    setLastFetched(std::nullopt);
    setLastNotionEdit(std::nullopt);
    setConflictingNotionText(std::nullopt);
    m_failedOperation.reset();
}

void SharedNoteViewModel::applySnapshot(const SharedNoteSnapshot &note, const std::optional<QDateTime> &fetchedAt)
{
    m_baseSnapshot = note;
    m_conflictSnapshot.reset();
    setConflictingNotionText(std::nullopt);
    m_failedOperation.reset();
    setDevoz(note.text);
    setSegments(note.segments);
    setLastNotionEdit(note.lastEditedTime);
    if (fetchedAt)
        setLastFetched(fetchedAt);
    if (m_matterId)
        m_cache.store(*m_matterId, note);
    setPhase(Phase::of(Phase::Kind::saved));
}

void SharedNoteViewModel::mergeFetched(const SharedNoteSnapshot &note, const QDateTime &fetchedAt)
{
    if (!hasLocalChanges() || note.text == m_devoz) {
        applySnapshot(note, fetchedAt);
        return;
    }
    if (movedSince(m_baseSnapshot, note)) {
        m_conflictSnapshot = note;
        setConflictingNotionText(note.text);
        setPhase(Phase::of(Phase::Kind::conflict));
        return;
    }
    // Notion has not moved: the devoz still waits for its write.
    m_baseSnapshot = note;
    m_cache.store(*m_matterId, note);
    setLastFetched(fetchedAt);
    setLastNotionEdit(note.lastEditedTime);
    setPhase(Phase::of(Phase::Kind::pending));
}

// ---- Editing ----

void SharedNoteViewModel::updateDevoz(const QString &text)
{
    if (text == m_devoz || m_readOnlyReason)
        return;
    setDevoz(text);
    setSegments({});
    if (m_baseSnapshot && text == m_baseSnapshot->text) {
        // Back to Notion's version: nothing to write.
        cancelDelayedSave();
        m_pendingSaveText.reset();
        m_failedOperation.reset();
        setSegments(m_baseSnapshot->segments);
        setPhase(Phase::of(Phase::Kind::saved));
        return;
    }
    if (m_phase.kind == Phase::Kind::conflict)
        return;
    m_failedOperation.reset();
    if (!m_saveInFlight)
        setPhase(Phase::of(Phase::Kind::pending));
    scheduleSave();
}

void SharedNoteViewModel::scheduleSave()
{
    cancelDelayedSave();
    m_delayedSave = m_clock.callAfter(kSaveDelay, this, [this] {
        m_delayedSave.reset();
        flush();
    });
}

void SharedNoteViewModel::cancelDelayedSave()
{
    if (m_delayedSave)
        m_delayedSave->cancel();
    m_delayedSave.reset();
}

QFuture<void> SharedNoteViewModel::saveImmediately()
{
    cancelDelayedSave();
    return flush();
}

// ---- Writing ----

QFuture<void> SharedNoteViewModel::flush()
{
    cancelDelayedSave();
    if (m_phase.kind == Phase::Kind::conflict || !m_matterId || m_readOnlyReason)
        return QtFuture::makeReadyFuture();
    if (m_baseSnapshot && m_devoz == m_baseSnapshot->text) {
        m_pendingSaveText.reset();
        setPhase(Phase::of(Phase::Kind::saved));
        return QtFuture::makeReadyFuture();
    }
    if (m_saveInFlight) {
        // The running cycle writes this devoz next.
        if (m_savingText != m_devoz)
            m_pendingSaveText = m_devoz;
        return m_writeCycle;
    }
    m_pendingSaveText = m_devoz;
    m_saveInFlight = true;
    auto done = std::make_shared<QPromise<void>>();
    done->start();
    m_writeCycle = done->future();
    writeNext(*m_matterId, done);
    return m_writeCycle;
}

void SharedNoteViewModel::writeNext(const QString &id, const std::shared_ptr<QPromise<void>> &done)
{
    if (!m_pendingSaveText || m_matterId != id) {
        endWriteCycle(done);
        return;
    }
    const QString text = *std::exchange(m_pendingSaveText, std::nullopt);
    m_savingText = text;
    setPhase(Phase::of(Phase::Kind::saving));
    // Every write reads first: a colleague's edit made in Notion meanwhile, however recent our own
    // last read or write, raises the conflict instead of being overwritten.
    whenFinished(this, m_client.fetchSharedNote(id),
                 [this, id, text, done](const QFuture<NotionResult<SharedNoteSnapshot>> &fetched) {
                     const NotionResult<SharedNoteSnapshot> read = answerOf(fetched);
                     if (!read) {
                         failWrite(id, read.error());
                         endWriteCycle(done);
                         return;
                     }
                     switch (checkRead(text, id, *read)) {
                     case Check::stop:
                         endWriteCycle(done);
                         return;
                     case Check::skip:
                         writeNext(id, done);
                         return;
                     case Check::write:
                         write(id, text, done);
                         return;
                     }
                 });
}

void SharedNoteViewModel::write(const QString &id, const QString &text, const std::shared_ptr<QPromise<void>> &done)
{
    whenFinished(this, m_client.updateSharedNote(id, text),
                 [this, id, text, done](const QFuture<NotionResult<SharedNoteSnapshot>> &finished) {
                     const NotionResult<SharedNoteSnapshot> written = answerOf(finished);
                     if (!written) {
                         failWrite(id, written.error());
                         endWriteCycle(done);
                         return;
                     }
                     if (m_matterId != id) {
                         endWriteCycle(done);
                         return;
                     }
                     m_baseSnapshot = *written;
                     m_cache.store(id, *written);
                     setLastFetched(m_clock.now());
                     setLastNotionEdit(written->lastEditedTime);
                     if (m_devoz == text) {
                         setDevoz(written->text);
                         setSegments(written->segments);
                         setPhase(Phase::of(Phase::Kind::saved));
                     } else {
                         // Edited during the write: that edit's own write follows.
                         setSegments({});
                         setPhase(Phase::of(Phase::Kind::pending));
                     }
                     writeNext(id, done);
                 });
}

SharedNoteViewModel::Check SharedNoteViewModel::checkRead(const QString &text, const QString &id,
                                                          const SharedNoteSnapshot &read)
{
    if (m_matterId != id)
        return Check::stop;
    setLastFetched(m_clock.now());
    setLastNotionEdit(read.lastEditedTime);
    m_cache.store(id, read);
    if (read.text == text) {
        // Notion already holds the text. A devoz edited since keeps its edit, now based on it.
        if (m_devoz == text) {
            applySnapshot(read, m_clock.now());
        } else {
            m_baseSnapshot = read;
            setPhase(Phase::of(Phase::Kind::pending));
        }
        return Check::skip;
    }
    if (!movedSince(m_baseSnapshot, read)) {
        m_baseSnapshot = read;
        return Check::write;
    }
    m_conflictSnapshot = read;
    setConflictingNotionText(read.text);
    setPhase(Phase::of(Phase::Kind::conflict));
    return Check::stop;
}

void SharedNoteViewModel::failWrite(const QString &id, const NotionFailure &failure)
{
    if (m_matterId != id)
        return;
    Logger::shared().error(QStringLiteral("Shared note save failed for Notion page ") + id + QStringLiteral(": ")
                           + failure.description());
    m_failedOperation = FailedOperation::save;
    const bool invalidData = failure.is(CRMError::Kind::invalidData);
    setPhase(Phase::failedWith(invalidData ? failure.crmError()->message() : kSaveFailed));
    m_pendingSaveText.reset();
}

void SharedNoteViewModel::endWriteCycle(const std::shared_ptr<QPromise<void>> &done)
{
    m_savingText.reset();
    m_saveInFlight = false;
    done->finish();
}

// ---- Failures and conflicts ----

QFuture<void> SharedNoteViewModel::retry()
{
    if (m_phase.kind == Phase::Kind::conflict)
        return QtFuture::makeReadyFuture();
    if (m_failedOperation == FailedOperation::refresh && !hasLocalChanges())
        return refresh(true);
    return flush();
}

void SharedNoteViewModel::useNotionVersion()
{
    if (!m_conflictSnapshot)
        return;
    cancelDelayedSave();
    m_pendingSaveText.reset();
    applySnapshot(*m_conflictSnapshot, m_clock.now());
}

QFuture<void> SharedNoteViewModel::keepMine()
{
    if (!m_conflictSnapshot || !m_matterId)
        return QtFuture::makeReadyFuture();
    m_baseSnapshot = std::exchange(m_conflictSnapshot, std::nullopt);
    m_cache.store(*m_matterId, *m_baseSnapshot);
    setConflictingNotionText(std::nullopt);
    setLastFetched(m_clock.now());
    setPhase(Phase::of(Phase::Kind::pending));
    return retry();
}

// ---- Setters ----

void SharedNoteViewModel::setDevoz(const QString &devoz)
{
    assign(m_devoz, devoz, &SharedNoteViewModel::devozChanged);
}

void SharedNoteViewModel::setSegments(const QList<SharedNoteSegment> &segments)
{
    assign(m_segments, segments, &SharedNoteViewModel::segmentsChanged);
}

void SharedNoteViewModel::setPhase(const Phase &phase)
{
    assign(m_phase, phase, &SharedNoteViewModel::phaseChanged);
}

void SharedNoteViewModel::setLastFetched(const std::optional<QDateTime> &time)
{
    assign(m_lastFetched, time, &SharedNoteViewModel::lastFetchedChanged);
}

void SharedNoteViewModel::setLastNotionEdit(const std::optional<QDateTime> &time)
{
    assign(m_lastNotionEdit, time, &SharedNoteViewModel::lastNotionEditChanged);
}

void SharedNoteViewModel::setConflictingNotionText(const std::optional<QString> &text)
{
    assign(m_conflictingNotionText, text, &SharedNoteViewModel::conflictingNotionTextChanged);
}
