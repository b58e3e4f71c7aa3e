#include "leads/FoldersWithoutLeadsViewModel.h"

#include "foundation/files/AtomicFile.h"
#include "foundation/logging/Logger.h"
#include "foundation/text/TextTrimming.h"
#include "leads/LeadFolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTextBoundaryFinder>
#include <QtConcurrent>

#include <algorithm>

using namespace Qt::StringLiterals;

std::pair<std::optional<QString>, QString> OrphanRow::labelParts(const QString &name)
{
    static const QRegularExpression date(u"^\\d{4}-\\d{2}-\\d{2}$"_s);
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, name);
    graphemes.setPosition(10);
    if (name.size() < 10 || !graphemes.isAtBoundary() || !date.match(name.left(10)).hasMatch())
        return { std::nullopt, name };
    const QString rest = name.mid(10);
    const QString pnm = leadFolderMarker();
    if (rest.startsWith(pnm))
        return { name.left(10), rest.mid(pnm.size()) };
    if (rest.startsWith(u" - "_s))
        return { name.left(10), rest.mid(3) };
    return { name.left(10), trimmedSpacesAndTabs(rest).toString() };
}

OrphanRow OrphanRow::build(const QString &folder)
{
    const QFileInfo info(folder);
    auto [prefix, label] = labelParts(info.fileName());
    const QDateTime modified = info.lastModified();
    return { folder, modified.isValid() ? std::optional(modified) : std::nullopt, std::move(prefix), std::move(label) };
}

bool orphanRowPrecedes(const OrphanRow &a, const OrphanRow &b)
{
    if (a.modificationDate && b.modificationDate && *a.modificationDate != *b.modificationDate)
        return *a.modificationDate > *b.modificationDate;
    if (a.modificationDate.has_value() != b.modificationDate.has_value())
        return a.modificationDate.has_value();
    if (a.datePrefix && b.datePrefix)
        return QStringView(*a.datePrefix).compare(*b.datePrefix) > 0;
    if (a.datePrefix.has_value() != b.datePrefix.has_value())
        return a.datePrefix.has_value();
    return QStringView(a.displayLabel).compare(b.displayLabel) < 0;
}

FoldersWithoutLeadsViewModel::FoldersWithoutLeadsViewModel(LeadStore leadStore, LeadCRMClient &crmClient, QObject *parent)
    : QObject(parent)
    , m_leadStore(std::move(leadStore))
    , m_crmClient(crmClient)
{
}

QFuture<void> FoldersWithoutLeadsViewModel::load()
{
    if (m_isLoading)
        return QtFuture::makeReadyFuture();
    setLoading(true);
    auto scan = QtConcurrent::run([store = m_leadStore]() -> tl::expected<QList<OrphanRow>, QString> {
        const auto folders = store.orphanFolders();
        if (!folders)
            return tl::unexpected(folders.error());
        QList<OrphanRow> built;
        built.reserve(folders->size());
        for (const QString &folder : *folders)
            built.append(OrphanRow::build(folder));
        return built;
    });
    return scan.then(this, [this](const tl::expected<QList<OrphanRow>, QString> &result) { applyScan(result); });
}

void FoldersWithoutLeadsViewModel::applyScan(const tl::expected<QList<OrphanRow>, QString> &scan)
{
    if (!scan) {
        Logger::shared().warning(u"FoldersWithoutLeadsViewModel: failed to scan orphans: "_s + scan.error());
        setLoadFailed(true);
        setRows({});
        setLoading(false);
        return;
    }
    setLoadFailed(false);
    QList<OrphanRow> rows = *scan;
    QSet<QString> fresh;
    for (const OrphanRow &row : rows)
        fresh.insert(row.id());
    for (const OrphanRow &row : std::as_const(m_rows)) {
        if (m_pendingUndoIds.contains(row.id()) && !fresh.contains(row.id()))
            rows.append(row);
    }
    std::stable_sort(rows.begin(), rows.end(), orphanRowPrecedes);
    QSet<QString> listed;
    for (const OrphanRow &row : rows)
        listed.insert(row.id());
    setRows(std::move(rows));
    setPendingUndoIds(m_pendingUndoIds & listed);
    setSelectedIds(m_selectedIds & listed);
    setLoading(false);
}

QFuture<tl::expected<void, QString>> FoldersWithoutLeadsViewModel::ignore(const QString &folder)
{
    const QString marker = QDir(folder).filePath(LeadStore::ignoredMarkerName());
    return QtConcurrent::run([marker] { return writeFileAtomically(marker, {}); })
        .then(this, [this, folder](const tl::expected<void, QString> &written) {
            if (written) {
                setPendingUndoIds(m_pendingUndoIds + QSet<QString> { folder });
                QSet<QString> selected = m_selectedIds;
                selected.remove(folder);
                setSelectedIds(std::move(selected));
            }
            return written;
        });
}

QFuture<tl::expected<void, QString>> FoldersWithoutLeadsViewModel::undoIgnore(const QString &folder)
{
    const QString marker = QDir(folder).filePath(LeadStore::ignoredMarkerName());
    return QtConcurrent::run([marker]() -> tl::expected<void, QString> {
               QFile file(marker);
               if (file.exists() && !file.remove())
                   return tl::unexpected(file.errorString());
               return {};
           })
        .then(this, [this, folder](const tl::expected<void, QString> &removed) {
            if (removed) {
                QSet<QString> pending = m_pendingUndoIds;
                pending.remove(folder);
                setPendingUndoIds(std::move(pending));
            }
            return removed;
        });
}

void FoldersWithoutLeadsViewModel::toggleSelection(const OrphanRow &row)
{
    if (m_pendingUndoIds.contains(row.id()))
        return;
    QSet<QString> selected = m_selectedIds;
    if (!selected.remove(row.id()))
        selected.insert(row.id());
    setSelectedIds(std::move(selected));
}

void FoldersWithoutLeadsViewModel::selectAll()
{
    QSet<QString> selected;
    for (const OrphanRow &row : std::as_const(m_rows))
        selected.insert(row.id());
    setSelectedIds(selected - m_pendingUndoIds);
}

void FoldersWithoutLeadsViewModel::clearSelection()
{
    setSelectedIds({});
}

void FoldersWithoutLeadsViewModel::setRows(QList<OrphanRow> rows)
{
    if (rows == m_rows)
        return;
    m_rows = std::move(rows);
    emit rowsChanged();
}

void FoldersWithoutLeadsViewModel::setLoading(bool loading)
{
    if (loading == m_isLoading)
        return;
    m_isLoading = loading;
    emit isLoadingChanged();
}

void FoldersWithoutLeadsViewModel::setLoadFailed(bool failed)
{
    if (failed == m_loadFailed)
        return;
    m_loadFailed = failed;
    emit loadFailedChanged();
}

void FoldersWithoutLeadsViewModel::setSelectedIds(QSet<QString> ids)
{
    if (ids == m_selectedIds)
        return;
    m_selectedIds = std::move(ids);
    emit selectedIdsChanged();
}

void FoldersWithoutLeadsViewModel::setPendingUndoIds(QSet<QString> ids)
{
    if (ids == m_pendingUndoIds)
        return;
    m_pendingUndoIds = std::move(ids);
    emit pendingUndoIdsChanged();
}
