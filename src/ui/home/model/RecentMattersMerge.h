#pragma once

#include "matters/RecentMatter.h"
#include "notion/NotionMatterSummary.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QUuid>

#include <functional>
#include <optional>

// The recent list of the dashboard's recent matters column: the matters opened on this machine
// merged with the matter register's recently edited rows. Pure: the search index is reached
// through the two look-ups, so the merge runs the same in a test as on the dashboard.
namespace RecentMattersMerge {

inline constexpr int kMaximumRows = 10;

// One row of the list: a matter with a local folder (a recent entry, or one built from a register
// row the index knows), or a register row without a folder.
struct MergedRecent
{
    std::optional<RecentMatter> local;
    std::optional<NotionMatterSummary> registerOnly; // only without `local`
    std::optional<QString> registerPageId;
    QDateTime activity;

    // The local entry's key (its number, else its folder), or the register row's number.
    QString id() const;
    bool operator==(const MergedRecent &) const = default;
};

// What the merge asks the search index, by matter number: the folder of the first indexed matter
// with that number, and its client names (none when empty).
struct IndexLookups
{
    std::function<std::optional<QString>(const QString &)> folder;
    std::function<std::optional<QString>(const QString &)> clientNames;
};

// At most ten rows, latest activity first (ties keep the recent list's order, then the register's):
// every unpinned recent entry, carrying the page id of the first register row of its number and
// the later of its own and the register's activity; then each register row whose number is
// neither empty, nor already listed, nor pinned, as a local row when the index has its folder
// (with a new id from `newId`) and as a register-only row otherwise.
QList<MergedRecent> mergedRecents(
    const QList<RecentMatter> &unpinned, const QList<RecentMatter> &pinned,
    const QList<NotionMatterSummary> &registerRows, const IndexLookups &index,
    const std::function<QUuid()> &newId = [] { return QUuid::createUuid(); });

// The offset of the first row with a local matter; none when no row has one.
std::optional<qsizetype> firstLocalOffset(const QList<MergedRecent> &rows);

// The page id of the first register row with this number; none for an empty number or no match.
std::optional<QString> registerPageId(const QList<NotionMatterSummary> &registerRows, const QString &matterNumber);

} // namespace RecentMattersMerge
