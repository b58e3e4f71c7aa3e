#include "templates/StaleCalendarSweep.h"

#include "records/MatterMetadata.h"

#include "foundation/concurrency/WorkerPool.h"
#include "foundation/logging/Logger.h"
#include "matters/MatterLockManager.h"
#include "records/templates/MatterTemplate.h"

#include <QDir>
#include <QFileInfo>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

namespace {

QStringList sortedEntryIDs(const MatterCalendar &calendar)
{
    QStringList ids;
    ids.reserve(calendar.entries.size());
    for (const CalendarEntry &entry : calendar.entries)
        ids.append(entry.id);
    std::sort(ids.begin(), ids.end());
    return ids;
}

// Entries the user has touched (dated by hand, completed, marked as a hard deadline) stay even when
// their rule is gone: a renamed rule must not take the user's input with it.
bool carriesUserInput(const CalendarEntry &entry)
{
    return entry.isManualOverride || entry.completedAt.has_value() || entry.status == CalendarEntry::Status::completed
        || entry.hardDeadline.value_or(false);
}

bool isStale(const CalendarEntry &entry, const QSet<QString> &ruleIDs)
{
    return !ruleIDs.contains(entry.id) && !carriesUserInput(entry);
}

} // namespace

std::function<bool(const QString &)> StaleCalendarSweep::liveLockCheck(const MatterLockManager &manager)
{
    return manager.liveLockCheck();
}

StaleCalendarSweep::RuleIDsByMatterType StaleCalendarSweep::ruleIDsByMatterType(const QList<MatterTemplate> &templates)
{
    RuleIDsByMatterType map;
    for (const MatterTemplate &matterTemplate : templates) {
        if (!matterTemplate.calendar)
            continue;
        QSet<QString> ids;
        for (const TemplateCalendarRule &rule : matterTemplate.calendar->dates)
            ids.insert(rule.id);
        map.insert(matterTemplate.name, ids);
    }
    return map;
}

QFuture<int> StaleCalendarSweep::sweepStaleCalendarEntries(const QString &root,
                                                           const QList<MatterTemplate> &availableTemplates,
                                                           MatterFolderAccess access,
                                                           std::optional<QList<MatterSearchResult>> indexed)
{
    RuleIDsByMatterType map = ruleIDsByMatterType(availableTemplates);
    return QtConcurrent::run(&workerPool(),
                             [root, map = std::move(map), access = std::move(access), indexed = std::move(indexed)] {
                                 return performCalendarSweep(root, map, access, indexed);
                             });
}

namespace {

// The folders the sweep visits: the root's child folders, or the indexed ones directly under it
// whose type has rules.
QStringList foldersToSweep(const QString &root, const StaleCalendarSweep::RuleIDsByMatterType &ruleIDsByMatterType,
                           const std::optional<QList<MatterSearchResult>> &indexed)
{
    QStringList folders;
    if (indexed) {
        const QString cleanRoot = QDir::cleanPath(QFileInfo(root).absoluteFilePath());
        for (const MatterSearchResult &entry : *indexed) {
            if (entry.isFinalised || !ruleIDsByMatterType.contains(entry.matterType))
                continue;
            const QFileInfo folder(QDir::cleanPath(entry.folderURL));
            if (folder.absolutePath() == cleanRoot && folder.isDir())
                folders.append(folder.absoluteFilePath());
        }
        return folders;
    }
    const QFileInfoList children = QDir(root).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::NoSort);
    for (const QFileInfo &child : children) {
        if (child.exists() && child.isDir())
            folders.append(child.absoluteFilePath());
    }
    return folders;
}

} // namespace

int StaleCalendarSweep::performCalendarSweep(const QString &root, const RuleIDsByMatterType &ruleIDsByMatterType,
                                             const MatterFolderAccess &access,
                                             const std::optional<QList<MatterSearchResult>> &indexed)
{
    if (!QDir(root).exists())
        return 0;
    int total = 0;
    for (const QString &folder : foldersToSweep(root, ruleIDsByMatterType, indexed)) {
        const QString folderName = QFileInfo(folder).fileName();
        if (access.hasLiveLock(folder))
            continue;
        const std::optional<MatterCalendarCopy> first = access.look ? access.look(folder) : access.load(folder);
        if (!first || !first->calendar || first->calendar->entries.isEmpty())
            continue;
        const auto rules = ruleIDsByMatterType.constFind(first->matterType);
        if (rules == ruleIDsByMatterType.cend())
            continue;

        QStringList staleIDs;
        for (const CalendarEntry &entry : first->calendar->entries) {
            if (isStale(entry, *rules))
                staleIDs.append(entry.id);
        }
        if (staleIDs.isEmpty())
            continue;

        std::optional<MatterCalendarCopy> fresh = access.load(folder);
        if (!fresh || !fresh->calendar || sortedEntryIDs(*fresh->calendar) != sortedEntryIDs(*first->calendar)) {
            Logger::shared().info(QStringLiteral("sweepStaleCalendarEntries: skipping ") + folderName
                                  + QStringLiteral(" — concurrent write detected"));
            continue;
        }
        QList<CalendarEntry> kept;
        for (const CalendarEntry &entry : std::as_const(fresh->calendar->entries)) {
            if (!isStale(entry, *rules))
                kept.append(entry);
        }
        fresh->calendar->entries = kept;

        const tl::expected<void, UserFacingError> saved = access.save(folder, *fresh);
        if (!saved) {
            Logger::shared().warning(QStringLiteral("sweepStaleCalendarEntries: failed to save trimmed calendar for ")
                                     + folderName + QStringLiteral(": ") + saved.error().message);
            continue;
        }
        total += int(staleIDs.size());
        Logger::shared().info(QStringLiteral("sweepStaleCalendarEntries: trimmed ") + QString::number(staleIDs.size())
                              + QStringLiteral(" stale entries [") + staleIDs.join(QStringLiteral(", "))
                              + QStringLiteral("] from ") + folderName);
    }
    if (total >= 1)
        Logger::shared().info(QStringLiteral("sweepStaleCalendarEntries: total ") + QString::number(total)
                              + QStringLiteral(" stale entries trimmed across the matters tree"));
    return total;
}

StaleCalendarSweep::MatterFolderAccess StaleCalendarSweep::metadataFileAccess(const MatterLockManager &manager)
{
    MatterFolderAccess access;
    access.hasLiveLock = liveLockCheck(manager);
    access.load = [](const QString &folder) -> std::optional<MatterCalendarCopy> {
        auto metadata = MatterMetadata::load(folder);
        if (!metadata)
            return std::nullopt;
        MatterCalendarCopy copy{metadata->matterType, metadata->calendar, {}};
        copy.document = std::move(*metadata);
        return copy;
    };
    access.look = [](const QString &folder) -> std::optional<MatterCalendarCopy> {
        const std::optional<QString> file = MatterMetadata::metadataFileURL(folder);
        if (!file)
            return std::nullopt;
        auto listing = MatterMetadata::loadListing(*file, {});
        if (!listing)
            return std::nullopt;
        return MatterCalendarCopy{listing->matterType, std::move(listing->calendar), {}};
    };
    access.save = [](const QString &folder, const MatterCalendarCopy &copy) -> tl::expected<void, UserFacingError> {
        const auto *document = std::any_cast<MatterMetadata>(&copy.document);
        if (!document)
            return tl::unexpected(UserFacingError{QStringLiteral("No matter metadata to save"), {}});
        MatterMetadata metadata = *document;
        metadata.calendar = copy.calendar;
        // The sweep visits the root's own children, so the folder's parent is the matters root: a
        // link planted anywhere between the two is refused.
        if (auto saved = metadata.save(folder, QFileInfo(folder).absolutePath()); !saved)
            return tl::unexpected(UserFacingError{saved.error().description(), {}});
        return {};
    };
    return access;
}
