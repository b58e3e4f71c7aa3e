#pragma once

#include "foundation/errors/UserFacingError.h"
#include "matters/MatterSearchResult.h"
#include "records/MatterCalendar.h"

#include <QFuture>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <tl/expected.hpp>

#include <any>
#include <functional>
#include <optional>

class MatterLockManager;
struct MatterTemplate;

// Removes from saved matters the calendar entries whose rule no longer exists in the matter type's
// template, unless the user has touched them (manual override, completed, hard deadline). Runs once
// per launch over each matters root, after the templates are loaded; skips matters under a live
// editing lock and matters whose calendar changed while the sweep read it.
class StaleCalendarSweep final
{
public:
    // A matter's metadata as the sweep sees it: its type, its calendar and the whole record in the
    // form the store reads and writes it (opaque to the sweep).
    struct MatterCalendarCopy
    {
        QString matterType;
        std::optional<MatterCalendar> calendar;
        std::any document;
    };

    // What the sweep needs of a matter folder. Each function is called from a background thread.
    struct MatterFolderAccess
    {
        // Whether the folder holds a live editing lock (anyone's, this process's included).
        std::function<bool(const QString &folder)> hasLiveLock;
        // The folder's metadata; none when it has no readable, decodable metadata file.
        std::function<std::optional<MatterCalendarCopy>(const QString &folder)> load;
        // Writes `copy` (its document with its calendar) back atomically.
        std::function<tl::expected<void, UserFacingError>(const QString &folder, const MatterCalendarCopy &copy)> save;
        // The first look at a folder: its type and calendar only (no document), read more cheaply
        // than by `load`, which then reads only the folders with something to trim. Optional:
        // `load` serves when it is absent.
        std::function<std::optional<MatterCalendarCopy>(const QString &folder)> look;
    };

    using RuleIDsByMatterType = QHash<QString, QSet<QString>>;

    // The live-lock question answered by `manager` (MatterLockManager::hasLiveForeignLock); the
    // function may outlive the manager.
    static std::function<bool(const QString &folder)> liveLockCheck(const MatterLockManager &manager);

    // The matter metadata file (MatterMetadata::load / save) with `manager`'s live-lock check.
    static MatterFolderAccess metadataFileAccess(const MatterLockManager &manager);

    // Template name to the ids of its calendar date rules, for the templates that have a calendar; a
    // later template with the same name replaces an earlier one.
    static RuleIDsByMatterType ruleIDsByMatterType(const QList<MatterTemplate> &templates);

    // Builds the rule-id map from `availableTemplates` now and sweeps `root` in the background; the
    // future gives the number of entries removed. Never fails.
    static QFuture<int> sweepStaleCalendarEntries(const QString &root, const QList<MatterTemplate> &availableTemplates,
                                                  MatterFolderAccess access,
                                                  std::optional<QList<MatterSearchResult>> indexed = std::nullopt);

    // The sweep of the matter folders directly under `root`; the number of entries removed. With
    // the matter index just built (`indexed`), the folders are its entries directly under `root`
    // instead of a listing, and those whose indexed type has no calendar rules are not read at all.
    static int performCalendarSweep(const QString &root, const RuleIDsByMatterType &ruleIDsByMatterType,
                                    const MatterFolderAccess &access,
                                    const std::optional<QList<MatterSearchResult>> &indexed = std::nullopt);

    StaleCalendarSweep() = delete;
};
