#include "leads/ConversionSagaCoordinator.h"

#include "foundation/text/UuidText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

QString rawValue(ConversionArchiveSuffix suffix)
{
    switch (suffix) {
    case ConversionArchiveSuffix::conversion:
        return u"conversion"_s;
    case ConversionArchiveSuffix::abandoned:
        return u"abandoned"_s;
    }
    return {};
}

QString ConversionSagaCoordinator::archiveFolderName()
{
    return u"_archive"_s;
}

QString ConversionSagaCoordinator::interruptedErrorText()
{
    return u"Conversion interrupted before it finished"_s;
}

tl::expected<void, ConversionJournalError> ConversionSagaCoordinator::writeJournal(const ConversionJournal &journal,
                                                                                   const QString &folder)
{
    return journal.save(folder);
}

tl::expected<std::optional<ConversionJournal>, ConversionJournalError> ConversionSagaCoordinator::readJournal(
    const QString &folder)
{
    const QFileInfo file(QDir(folder).filePath(ConversionJournal::fileName()));
    if (!file.exists() && !file.isSymLink())
        return std::nullopt;
    auto journal = ConversionJournal::load(folder);
    if (!journal)
        return tl::unexpected(journal.error());
    return std::optional<ConversionJournal>(std::move(*journal));
}

tl::expected<std::optional<ConversionJournal>, ConversionJournalError> ConversionSagaCoordinator::readJournalFoundAtLoad(
    const QString &folder, const QSet<QUuid> &attemptsInProgress, const QDateTime &now)
{
    auto journal = readJournal(folder);
    if (!journal || !*journal || (*journal)->needsRepair || attemptsInProgress.contains((*journal)->attemptId))
        return journal;
    markNeedsRepair(**journal, interruptedErrorText(), now);
    if (const auto written = writeJournal(**journal, folder); !written)
        return tl::unexpected(written.error());
    return journal;
}

QString ConversionSagaCoordinator::archiveFileName(const ConversionJournal &journal, const QDateTime &at,
                                                   ConversionArchiveSuffix suffix)
{
    return u"%1-%2-%3.json"_s.arg(at.toUTC().date().toString(Qt::ISODate), uuidText(journal.attemptId), rawValue(suffix));
}

tl::expected<QString, QString> ConversionSagaCoordinator::archiveJournal(const ConversionJournal &journal,
                                                                         const QString &folder, const QDateTime &at,
                                                                         ConversionArchiveSuffix suffix)
{
    const QDir lead(folder);
    const QString archive = lead.filePath(archiveFolderName());
    if (!QDir().mkpath(archive))
        return tl::unexpected(u"Could not create %1"_s.arg(archive));
    const QString target = QDir(archive).filePath(archiveFileName(journal, at, suffix));
    QFile live(lead.filePath(ConversionJournal::fileName()));
    if (!live.rename(target))
        return tl::unexpected(u"Could not move %1 to %2: %3"_s.arg(live.fileName(), target, live.errorString()));
    return target;
}

ConversionJournal ConversionSagaCoordinator::newJournal(const QUuid &attemptId, const QDateTime &now)
{
    ConversionJournal journal;
    journal.attemptId = attemptId;
    journal.startedAt = now;
    journal.lastTransitionAt = now;
    return journal;
}

bool ConversionSagaCoordinator::isLegalTransition(ConversionJournalState from, ConversionJournalState to)
{
    return from != ConversionJournalState::complete && int(to) == int(from) + 1;
}

tl::expected<void, ConversionJournalError> ConversionSagaCoordinator::advance(ConversionJournal &journal,
                                                                              ConversionJournalState to,
                                                                              const QDateTime &now)
{
    if (!isLegalTransition(journal.state, to))
        return tl::unexpected(ConversionJournalError::illegalTransition(journal.state, to));
    journal.state = to;
    journal.lastTransitionAt = now;
    return {};
}

void ConversionSagaCoordinator::markNeedsRepair(ConversionJournal &journal, const QString &error, const QDateTime &now)
{
    journal.needsRepair = true;
    journal.lastError = error;
    journal.lastTransitionAt = now;
}

void ConversionSagaCoordinator::clearRepairFlag(ConversionJournal &journal, const QDateTime &now)
{
    journal.needsRepair = false;
    journal.lastError.reset();
    journal.lastTransitionAt = now;
}
