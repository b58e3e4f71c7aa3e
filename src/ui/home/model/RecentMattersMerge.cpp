#include "ui/home/model/RecentMattersMerge.h"

#include "foundation/text/MatterFolderName.h"

#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <algorithm>

namespace RecentMattersMerge {

QString MergedRecent::id() const
{
    if (local)
        return local->identityKey();
    return registerOnly ? registerOnly->matterNumber : QString();
}

namespace {

// The client text of an entry built from a register row.
QString clientFor(const NotionMatterSummary &row, const QString &folder, const IndexLookups &index)
{
    const std::optional<QString> names = index.clientNames ? index.clientNames(row.matterNumber) : std::nullopt;
    if (!names)
        return stripMatterNumberPrefix(row.description, row.matterNumber);
    if (*names == QFileInfo(folder).fileName())
        return matterFolderDisplayName(*names, row.matterNumber);
    return *names;
}

} // namespace

QList<MergedRecent> mergedRecents(const QList<RecentMatter> &unpinned, const QList<RecentMatter> &pinned,
                                  const QList<NotionMatterSummary> &registerRows, const IndexLookups &index,
                                  const std::function<QUuid()> &newId)
{
    QHash<QString, QString> pageIds;
    QHash<QString, QDateTime> registerActivity;
    for (const NotionMatterSummary &row : registerRows) {
        if (row.matterNumber.isEmpty())
            continue;
        if (!pageIds.contains(row.matterNumber))
            pageIds.insert(row.matterNumber, row.pageId);
        const auto latest = registerActivity.constFind(row.matterNumber);
        if (latest == registerActivity.constEnd() || row.lastEditedTime > *latest)
            registerActivity.insert(row.matterNumber, row.lastEditedTime);
    }

    QList<MergedRecent> rows;
    QSet<QString> seen;
    for (const RecentMatter &entry : unpinned) {
        QDateTime activity = entry.lastOpenedDate;
        if (entry.lastEditedDate && *entry.lastEditedDate > activity)
            activity = *entry.lastEditedDate;
        std::optional<QString> pageId;
        if (!entry.matterNumber.isEmpty()) {
            if (const auto edited = registerActivity.constFind(entry.matterNumber);
                edited != registerActivity.constEnd() && *edited >= activity)
                activity = *edited;
            if (const auto page = pageIds.constFind(entry.matterNumber); page != pageIds.constEnd())
                pageId = *page;
        }
        rows.append(MergedRecent{.local = entry, .registerOnly = {}, .registerPageId = pageId, .activity = activity});
        seen.insert(entry.identityKey());
    }

    QSet<QString> pinnedNumbers;
    for (const RecentMatter &entry : pinned)
        pinnedNumbers.insert(entry.matterNumber);

    for (const NotionMatterSummary &row : registerRows) {
        if (row.matterNumber.isEmpty() || seen.contains(row.matterNumber) || pinnedNumbers.contains(row.matterNumber))
            continue;
        seen.insert(row.matterNumber);
        const std::optional<QString> folder = index.folder ? index.folder(row.matterNumber) : std::nullopt;
        if (!folder) {
            rows.append(MergedRecent{
                .local = {}, .registerOnly = row, .registerPageId = row.pageId, .activity = row.lastEditedTime});
            continue;
        }
        RecentMatter entry{.id = newId(),
                           .folderPath = *folder,
                           .matterNumber = row.matterNumber,
                           .matterTitle = row.description,
                           .matterType = row.matterType,
                           .clientName = clientFor(row, *folder, index),
                           .lastOpenedDate = row.lastEditedTime,
                           .currentStage = std::nullopt,
                           .lastEditedDate = row.lastEditedTime};
        rows.append(MergedRecent{.local = std::move(entry),
                                 .registerOnly = {},
                                 .registerPageId = row.pageId,
                                 .activity = row.lastEditedTime});
    }

    std::stable_sort(rows.begin(), rows.end(),
                     [](const MergedRecent &a, const MergedRecent &b) { return a.activity > b.activity; });
    if (rows.size() > kMaximumRows)
        rows.resize(kMaximumRows);
    return rows;
}

std::optional<qsizetype> firstLocalOffset(const QList<MergedRecent> &rows)
{
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (rows.at(i).local)
            return i;
    }
    return std::nullopt;
}

std::optional<QString> registerPageId(const QList<NotionMatterSummary> &registerRows, const QString &matterNumber)
{
    if (matterNumber.isEmpty())
        return std::nullopt;
    for (const NotionMatterSummary &row : registerRows) {
        if (row.matterNumber == matterNumber)
            return row.pageId;
    }
    return std::nullopt;
}

} // namespace RecentMattersMerge
