#pragma once

#include "records/ConversionJournal.h"

#include <QDateTime>
#include <QSet>
#include <QString>
#include <QUuid>

#include <tl/expected.hpp>

#include <optional>

// Why an ended attempt's journal is archived: the last part of its archive file name.
enum class ConversionArchiveSuffix { conversion, abandoned };

QString rawValue(ConversionArchiveSuffix suffix);

// Turns a lead into a matter around the new-matter wizard, recording every step in the lead
// folder's conversion journal so that an interrupted or failed attempt can be repaired or
// abandoned. These members keep the journal: its file, its archive and its transitions.
class ConversionSagaCoordinator final
{
public:
    // "_archive": where the journals of ended attempts are kept, inside the lead folder.
    static QString archiveFolderName();
    // "Conversion interrupted before it finished": the error recorded on a journal found
    // unfinished when it is loaded.
    static QString interruptedErrorText();

    // Writes the folder's conversion-journal.json atomically (writeFailed; the old file stays).
    static tl::expected<void, ConversionJournalError> writeJournal(const ConversionJournal &journal, const QString &folder);
    // The folder's live journal, or nothing when no attempt is under way (readFailed, malformed).
    static tl::expected<std::optional<ConversionJournal>, ConversionJournalError> readJournal(const QString &folder);
    // The live journal as loaded when a lead folder is opened. An attempt that is not one of
    // `attemptsInProgress` (those this session is running) cannot go on by itself: when its
    // journal is not yet flagged it is flagged for repair with interruptedErrorText() and written.
    static tl::expected<std::optional<ConversionJournal>, ConversionJournalError> readJournalFoundAtLoad(
        const QString &folder, const QSet<QUuid> &attemptsInProgress, const QDateTime &now);

    // "<yyyy-MM-dd of `at` in UTC>-<ATTEMPT-ID>-<suffix>.json".
    static QString archiveFileName(const ConversionJournal &journal, const QDateTime &at, ConversionArchiveSuffix suffix);
    // Moves the live journal unchanged into _archive (made when missing); returns the archived
    // file's path. An existing archive file of that name is not replaced: the move fails and the
    // journal stays live.
    static tl::expected<QString, QString> archiveJournal(const ConversionJournal &journal, const QString &folder,
                                                         const QDateTime &at, ConversionArchiveSuffix suffix);

    // A new attempt: notConverted, started and last changed `now`.
    static ConversionJournal newJournal(const QUuid &attemptId, const QDateTime &now);
    // True for the one forward step from each state; nothing leaves `complete`.
    static bool isLegalTransition(ConversionJournalState from, ConversionJournalState to);
    // Moves the journal to `to` and stamps `now`; an illegal step is refused with
    // illegalTransition(state, to) and leaves the journal as it was.
    static tl::expected<void, ConversionJournalError> advance(ConversionJournal &journal, ConversionJournalState to,
                                                              const QDateTime &now);
    // Flags the journal for repair with `error`, or clears the flag and the error; both stamp `now`.
    static void markNeedsRepair(ConversionJournal &journal, const QString &error, const QDateTime &now);
    static void clearRepairFlag(ConversionJournal &journal, const QDateTime &now);

    ConversionSagaCoordinator() = delete;
};
