#pragma once

#include "foundation/json/EnumCoding.h"
#include "leads/ConversionSagaOrchestrating.h"
#include "records/ConversionJournal.h"

#include <QDateTime>
#include <QObject>
#include <QSet>
#include <QString>
#include <QUuid>

#include <tl/expected.hpp>

#include <memory>
#include <optional>

class Clock;
class LeadAnchorWriter;
class LeadCRMClient;
class MatterCreating;

// Why an ended attempt's journal is archived: the last part of its archive file name.
enum class ConversionArchiveSuffix {
    conversion,
    abandoned
};

template <>
struct EnumCoding<ConversionArchiveSuffix>
{
    static constexpr auto table = RawValueTable<ConversionArchiveSuffix, 2>({{
        {ConversionArchiveSuffix::conversion, "conversion"},
        {ConversionArchiveSuffix::abandoned, "abandoned"},
    }});
};

// Turns a lead into a matter around the new-matter wizard, recording every step in the lead
// folder's conversion journal so that an interrupted or failed attempt can be repaired or
// abandoned. Lives on the main thread; one per open lead inspector. The static members keep the
// journal: its file, its archive and its transitions.
class ConversionSagaCoordinator final
    : public QObject
    , public ConversionSagaOrchestrating
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ConversionSagaCoordinator)

public:
    // The matter number recorded in lead.json goes through `anchors`, the inspector's own writer;
    // the journal is written below the same matters root.
    ConversionSagaCoordinator(LeadCRMClient &client, MatterCreating &matterCreator, LeadAnchorWriter &anchors,
                              const Clock &clock, QObject *parent = nullptr);
    ~ConversionSagaCoordinator() override;

    Outcome<ConversionStartContext> beginConversion(const Lead &lead, const QString &folder) override;
    Outcome<void> finishAfterMatterCreated(const ConversionStartContext &context, const Lead &lead,
                                           const QString &matterId, const QString &matterNumber) override;
    Outcome<void> repair(const Lead &lead, const QString &folder) override;
    Outcome<void> abandon(const Lead &lead, const QString &folder) override;
    QSet<QUuid> attemptsInProgress() const override { return m_attemptsInProgress; }

    // Sets lead.json's convertedMatterNumber (when the folder has a lead.json). Never fails: a
    // failure is logged as a warning.
    QFuture<void> persistConvertedMatterNumber(const QString &matterNumber, const QString &folder);
    // Today in Sydney as the notes write it: "5 Mar 2026".
    QString conversionNoteDate() const;

    // "Converted to matter <number>": the start of the conversion note.
    static QString conversionNoteMarker(const QString &matterNumber);
    // Whether a line of `notes` is the conversion note for `matterNumber`: the whole line, after
    // the note's own date stamp, is the marker, optionally followed by " on " and a date. A note
    // for a longer number that begins with this one does not count.
    static bool notesHoldConversionNote(const QString &notes, const QString &matterNumber);

    // "_archive": where the journals of ended attempts are kept, inside the lead folder.
    static QString archiveFolderName();
    // "Conversion interrupted before it finished": the error recorded on a journal found
    // unfinished when it is loaded.
    static QString interruptedErrorText();

    // Writes the folder's conversion-journal.json atomically below the matters root (writeFailed;
    // the old file stays, and a symbolic link at the folder or above it is refused).
    static tl::expected<void, ConversionJournalError> writeJournal(const ConversionJournal &journal,
                                                                   const QString &folder, const QString &mattersRoot);
    // The folder's live journal, or nothing when no attempt is under way (readFailed, malformed).
    static tl::expected<std::optional<ConversionJournal>, ConversionJournalError> readJournal(const QString &folder);
    // The live journal as loaded when a lead folder is opened. An attempt that is not one of
    // `attemptsInProgress` (those this session is running) cannot go on by itself: when its
    // journal is not yet flagged it is flagged for repair with interruptedErrorText() and written.
    // A lead folder that is a symbolic link inside the matters root is not opened (readFailed,
    // naming the link).
    static tl::expected<std::optional<ConversionJournal>, ConversionJournalError> readJournalFoundAtLoad(
        const QString &folder, const QString &mattersRoot, const QSet<QUuid> &attemptsInProgress, const QDateTime &now);

    // "<yyyy-MM-dd of `at` in UTC>-<ATTEMPT-ID>-<suffix>.json".
    static QString archiveFileName(const ConversionJournal &journal, const QDateTime &at,
                                   ConversionArchiveSuffix suffix);
    // Moves the live journal unchanged into _archive (made when missing); returns the archived
    // file's path. An archive file of that name with the same bytes means the journal was archived
    // already: the live copy is removed. Another one is not replaced: the move fails and the journal
    // stays live. An _archive (or lead folder) that is a symbolic link is refused.
    static tl::expected<QString, UserFacingError> archiveJournal(const ConversionJournal &journal,
                                                                 const QString &folder, const QString &mattersRoot,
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

    // The lead as a conversion links it to `matterId` (instructed, no next-action date), and as an
    // abandon unlinks it (stage kept).
    static Lead linkedLead(const Lead &lead, const QString &matterId);
    static Lead unlinkedLead(const Lead &lead);

private:
    struct Run;
    using Step = Outcome<void>;

    Step pushLinked(const std::shared_ptr<Run> &run, const QString &matterId, bool flagOnFailure);
    Step appendFinalNote(const std::shared_ptr<Run> &run, const QString &matterNumber);
    Step linkLead(const std::shared_ptr<Run> &run);
    Step complete(const std::shared_ptr<Run> &run, bool clearFlag);
    Step repairMatterCreationAttempted(const std::shared_ptr<Run> &run);
    Step repairMatterCreated(const std::shared_ptr<Run> &run);
    Step repairLeadLinked(const std::shared_ptr<Run> &run);
    // Writes the run's journal; a failure becomes the step's error.
    tl::expected<void, ConversionSagaError> save(const Run &run) const;
    // Flags the run's journal with `prefix` + the failure, writes it and gives `failure` (or the
    // write's error when that fails too).
    ConversionSagaError flagged(Run &run, const QString &prefix, const ConversionSagaError &failure) const;
    Step archived(const Run &run, ConversionArchiveSuffix suffix) const;

    LeadCRMClient &m_client;
    MatterCreating &m_matterCreator;
    LeadAnchorWriter &m_anchors;
    const Clock &m_clock;
    QSet<QUuid> m_attemptsInProgress;
};
