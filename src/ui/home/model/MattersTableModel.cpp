/*
 * Keeps a table's rows as lists of positions into one copy of the search index, so that sorting
 * and filtering move integers and leave the entries in place. A change of the index passes through
 * readIndex(), prepare() and apply(), which make ranks per sortable column, then the sorted
 * positions, then the visible ones. Later sorts reuse the ranks, and later filters start from the
 * sorted or the visible positions. Tokens stop overtaken work, and the counters m_reads and
 * m_filterPasses keep a late result from being applied. The position lists are valid only for the
 * m_matters they were made from.
 */
#include "ui/home/model/MattersTableModel.h"

#include "foundation/concurrency/FreeOnWorker.h"
#include "foundation/concurrency/FutureContinuation.h"
#include "foundation/text/SearchFolding.h"
#include "foundation/viewmodel/AssignAndNotify.h"
#include "matters/MatterSearchService.h"

#include <QCollator>
#include <QCollatorSortKey>
#include <QDateTime>
#include <QHash>
#include <QLocale>

#include <algorithm>
#include <memory>
#include <numeric>
#include <utility>

namespace {

// Compares as Files sorts names: ignoring case, digit runs by value. The C locale compares code
// units alone, so a session without a locale of its own sorts as English does.
QCollator fileNameCollator()
{
    const QLocale user;
    QCollator collator{user.language() == QLocale::C ? QLocale(QLocale::English) : user};
    // In numeric mode "M-9" comes before "M-10"; compared character by character, the 1 would put
    // "M-10" first.
    collator.setNumericMode(true);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    return collator;
}

// Gives a negative, zero or positive number, so that rank() can use it both to sort (< 0) and to
// find ties (== 0). With only the first date missing the result is 0 - 1 = -1; with both missing
// it is 0, so undated entries share a rank.
int compareDates(const std::optional<QDateTime> &one, const std::optional<QDateTime> &other)
{
    // A missing date stands for the distant past: first ascending, last descending.
    if (!one || !other)
        return int(one.has_value()) - int(other.has_value());
    return *one < *other ? -1 : (*other < *one ? 1 : 0);
}

// How many entries are read between two looks at the cancellation token.
constexpr qsizetype kEntriesBetweenChecks = 512;

// Ranks from an ascending order of `count` items and whether two neighbours in it compare equal.
template <typename Same>
std::pair<std::vector<int>, int> ranksOf(const std::vector<int> &ascending, qsizetype count, Same &&same)
{
    // The values in `ascending` index this list, so they must lie below `count`. For example {2,
    // 0, 1}, where 2 and 0 compare equal, gives rank[2] = 0, rank[0] = 0 and rank[1] = 1, with 2
    // distinct ranks.
    std::vector<int> rank(size_t(count), 0);
    int next = 0;
    for (size_t i = 0; i < ascending.size(); ++i) {
        if (i > 0 && !same(ascending[i - 1], ascending[i]))
            ++next;
        rank[size_t(ascending[i])] = next;
    }
    // The last rank plus one is the number of ranks; without entries no rank was given out, hence
    // 0 rather than 1.
    return {std::move(rank), ascending.empty() ? 0 : next + 1};
}

// Reorders `order` stably by the entries' ranks (ascending or descending): one counting pass.
void stableSortByRank(std::vector<int> &order, const std::vector<int> &rank, int distinct, Qt::SortOrder direction)
{
    // With one rank or none all entries tie, and a stable sort would leave the order as it is.
    if (distinct <= 1)
        return;
    const bool descending = direction == Qt::DescendingOrder;
    // Descending order mirrors the bucket numbers: with 3 distinct ranks, rank 0 goes to bucket 2
    // and rank 2 to bucket 0. Ties still keep their order, which reversing an ascending result
    // would turn round.
    const auto bucket = [&](int position) {
        const int r = rank[size_t(position)];
        return size_t(descending ? distinct - 1 - r : r);
    };
    // Counts are stored one slot up, so that the running sum turns start[b] into the first place
    // of bucket b. Buckets of 2, 1 and 3 entries give {0, 2, 1, 3} and then {0, 2, 3, 6}.
    std::vector<int> start(size_t(distinct) + 1, 0);
    for (const int position : order)
        ++start[bucket(position) + 1];
    for (size_t i = 1; i < start.size(); ++i)
        start[i] += start[i - 1];
    std::vector<int> placed(order.size());
    // Reading `order` from front to back, and moving the bucket's place on by one for each entry,
    // is what makes the sort stable.
    for (const int position : order)
        placed[size_t(start[bucket(position)]++)] = position;
    order.swap(placed);
}

// The index's folded texts begin with these, the ones the filter searches: number, title, type,
// clients (the address after them is left out).
constexpr qsizetype kFilteredFields = 4;

} // namespace

MattersTableModel::MattersTableModel(const MatterSearchService &search, QObject *parent)
    : QAbstractTableModel(parent), m_search(search)
{
    // A change of the index rebuilds the rows; the three signals after it bear only on which
    // notice an empty table shows.
    connect(&search, &MatterSearchService::indexedMattersChanged, this, &MattersTableModel::readIndex);
    connect(&search, &MatterSearchService::isIndexingChanged, this, &MattersTableModel::updateEmptyState);
    connect(&search, &MatterSearchService::hasFinishedInitialIndexChanged, this, &MattersTableModel::updateEmptyState);
    connect(&search, &MatterSearchService::mattersRootUnreachableChanged, this, &MattersTableModel::updateEmptyState);
    // The connection reports later changes only, so the index as it stands is read here. A large
    // one is still being read when this returns, and the two updates below then describe an empty
    // table.
    readIndex();
    updateSummary();
    updateEmptyState();
}

MattersTableModel::~MattersTableModel()
{
    // A read or a filter pass in flight holds only its own copies: it is told to stop and left to end
    // on its own.
    // The table may be the last holder of 50,000 entries: they are freed on a worker.
    m_readCancel.cancel();
    m_filterCancel.cancel();
    m_work.cancelAndRelease();
    // m_work has been released by now, so the lists go to freeOnPool() rather than to
    // freeOnWorker(), which takes m_work.
    freeOnPool(true, std::move(m_matters), std::move(m_folded), std::move(m_ranks));
}

int MattersTableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_visible.size());
}

int MattersTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : columnTotal;
}

QVariant MattersTableModel::data(const QModelIndex &index, int role) const
{
    // Turns away invalid, out-of-range and child indexes before matterAt(), which subscripts
    // m_visible without a check of its own.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return QVariant();
    const MatterSearchResult &matter = matterAt(index.row());
    switch (role) {
    case FolderRole:
        return matter.folderURL;
    case MatterNumberRole:
        return matter.matterNumber;
    case IdRole:
        return matter.id;
    case FinalisedRole:
        return matter.isFinalised;
    case MissingRole:
        // Only the Created column marks a missing value; an absent next date or last activity is
        // shown as empty text and is not flagged.
        return index.column() == createdColumn && !matter.createdDate;
    case UnmergedCopyRole:
        return matter.hasUnmergedCopy;
    case Qt::ToolTipRole:
        if (index.column() == clientColumn && matter.hasUnmergedCopy)
            return QString((matter.clientNames.isEmpty() ? matter.matterTitle : matter.clientNames)
                           + QStringLiteral(" \u2014 the sync service kept a second version of this matter; "
                                            "open it to merge"));
        break;
    case Qt::DisplayRole:
        break;
    default:
        return QVariant();
    }
    // Two roles get this far, display and tooltip. The client column answers both with the same
    // text, while the other columns have no tooltip and return an empty value for it.
    switch (index.column()) {
    case numberColumn:
        return role == Qt::DisplayRole ? QVariant(matter.matterNumber) : QVariant();
    case clientColumn:
        return matter.clientNames.isEmpty() ? matter.matterTitle : matter.clientNames;
    case typeColumn:
        return role == Qt::DisplayRole ? QVariant(shownType(matter.matterType)) : QVariant();
    case createdColumn:
        if (role != Qt::DisplayRole)
            return QVariant();
        return matter.createdDate ? shownDate(matter.createdDate) : QString::fromUtf8(kMissingDate);
    case nextDateColumn:
        return role == Qt::DisplayRole ? QVariant(shownDate(matter.nextDate)) : QVariant();
    case lastActivityColumn:
        return role == Qt::DisplayRole ? QVariant(shownDate(matter.lastActivity)) : QVariant();
    default:
        return QVariant();
    }
}

QVariant MattersTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= columnTotal)
        return QAbstractTableModel::headerData(section, orientation, role);
    // Header views ask for this role to choose the direction of a column's first sort; the answer
    // agrees with headerClicked(), which starts a new column in ascending order.
    if (role == Qt::InitialSortOrderRole)
        return int(Qt::AscendingOrder);
    if (role != Qt::DisplayRole)
        return QVariant();
    switch (section) {
    case numberColumn:
        return QStringLiteral("Number");
    case clientColumn:
        return QStringLiteral("Client");
    case typeColumn:
        return QStringLiteral("Type");
    case createdColumn:
        return QStringLiteral("Created");
    case nextDateColumn:
        return QStringLiteral("Next date");
    case lastActivityColumn:
        return QStringLiteral("Last activity");
    default:
        return QVariant();
    }
}

bool MattersTableModel::isSortable(int column)
{
    // These are the columns that have a ColumnRanks in Ranks. Another sortable column also needs
    // its ranks made in rank() and a case in sortedPositions(); without that case its key is
    // passed over and changes nothing.
    return column == numberColumn || column == clientColumn || column == typeColumn || column == createdColumn;
}

void MattersTableModel::sort(int column, Qt::SortOrder order)
{
    if (!isSortable(column))
        return;
    const SortKey key{Column(column), order};
    if (!m_sortOrder.isEmpty() && m_sortOrder.first() == key)
        return;
    // The column's former key goes first, so that a column is in the list at most once. From
    // {number descending}, sorting by client ascending gives {client ascending, number
    // descending}; sorting by number ascending then gives {number ascending, client ascending}.
    m_sortOrder.removeIf([column](const SortKey &kept) { return kept.column == column; });
    m_sortOrder.prepend(key);
    // The set of visible rows stays the same and is only placed anew. A filter pass in flight is
    // left to run: on arrival it finds the order changed and calls reorderVisible() itself.
    changeVisibleRows(QAbstractItemModel::VerticalSortHint, [this] {
        sortEntries();
        reorderVisible();
    });
    emit sortOrderChanged();
}

void MattersTableModel::startAfresh()
{
    // These are noted before anything changes, because they decide afterwards which signals are
    // sent.
    const bool filtered = !m_filter.isEmpty();
    const bool showingFinalised = m_showFinalised;
    const bool resorted = m_sortOrder != initialSortOrder();
    if (!filtered && !showingFinalised && !resorted)
        return;
    changeVisibleRows(resorted ? QAbstractItemModel::VerticalSortHint : QAbstractItemModel::NoLayoutChangeHint, [&] {
        m_filter.clear();
        m_showFinalised = false;
        // The order and the rows as made ahead with the index, without a pass here.
        dropFilterPass();
        // m_shown must describe the rows put into m_visible below; otherwise the next filterRows()
        // could narrow from rows that belong to another filter.
        m_shown = currentFilter();
        if (resorted) {
            m_sortOrder = initialSortOrder();
            // Copied rather than moved, so that the table can be started afresh again before the
            // next read of the index.
            m_sorted = m_freshSorted;
        }
        m_visible = m_freshVisible;
    });
    // The signals wait until the rows, filter and order agree, so that a slot reading the model
    // does not meet a half-changed table.
    if (filtered)
        emit filterChanged();
    if (showingFinalised)
        emit showFinalisedChanged();
    if (resorted)
        emit sortOrderChanged();
    updateSummary();
    updateEmptyState();
}

void MattersTableModel::headerClicked(int column)
{
    if (!isSortable(column))
        return;
    // From the initial order, number descending, the first click on the number column therefore
    // gives ascending.
    if (!m_sortOrder.isEmpty() && m_sortOrder.first().column == column) {
        const Qt::SortOrder reversed =
            m_sortOrder.first().order == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
        sort(column, reversed);
        return;
    }
    sort(column, Qt::AscendingOrder);
}

void MattersTableModel::setFilter(const QString &filter)
{
    if (m_filter == filter)
        return;
    m_filter = filter;
    // This may leave the old rows in place until a worker's pass arrives. The empty state judges
    // the filter text by m_shown, which belongs to those rows, and is worked out again when the
    // pass lands.
    filterRows();
    emit filterChanged();
    updateEmptyState();
}

void MattersTableModel::setShowFinalised(bool show)
{
    if (m_showFinalised == show)
        return;
    m_showFinalised = show;
    filterRows();
    emit showFinalisedChanged();
    // The summary's wording depends on this switch. setFilter() needs no such call, as the counts
    // ignore the filter text.
    updateSummary();
    updateEmptyState();
}

void MattersTableModel::filterRows()
{
    // Comes first, so that the token and the pass number captured further down belong to the new
    // pass and not to the one just overtaken.
    dropFilterPass();
    const Filter wanted = currentFilter();
    // A filter that holds the shown one matches only rows that one matched: only those are read.
    const bool narrows = wanted.showFinalised == m_shown.showFinalised && !m_shown.text.isEmpty()
        && foldedForSearch(wanted.text).contains(foldedForSearch(m_shown.text));
    // Going from "smi" to "smith" reads only the visible rows; going back to "sm", or flipping the
    // finalised switch, starts again from m_sorted. Both lists are in sort order, and so is what
    // comes out of them.
    const std::vector<int> &candidates = narrows ? m_visible : m_sorted;
    // The limit applies to the candidates and not to the index, so a narrowing filter over a few
    // rows is applied at once even in a large index.
    if (qsizetype(candidates.size()) <= kRowsFilteredAtOnce) {
        changeVisibleRows(QAbstractItemModel::NoLayoutChangeHint,
                          [&] { refilter(narrows ? Within::visible : Within::all); });
        return;
    }
    // Shared, so that the main thread takes the rows out of the future that carries them.
    const QFuture<std::shared_ptr<std::vector<int>>> found =
        m_work.run([matters = m_matters, folded = m_folded, candidates, wanted, cancelled = m_filterCancel] {
            return std::make_shared<std::vector<int>>(
                visiblePositions(matters, folded, candidates, wanted, &cancelled));
        });
    continueOnContext(
        this, found,
        [this, pass = m_filterPasses, wanted, order = m_sortOrder](const std::shared_ptr<std::vector<int>> &rows) {
            // An overtaken pass may return an empty list because it was cancelled, or a full one
            // because it had already finished. The number catches both, so neither replaces newer
            // rows.
            if (pass != m_filterPasses)
                return;
            changeVisibleRows(QAbstractItemModel::NoLayoutChangeHint, [&] {
                // The positions still fit m_matters: apply() drops the pass in flight whenever it
                // replaces the entries, and the check above would then have returned.
                m_visible = std::move(*rows);
                m_shown = wanted;
                // Sorted otherwise meanwhile, the rows are placed again.
                if (order != m_sortOrder)
                    reorderVisible();
            });
            updateEmptyState();
        });
}

void MattersTableModel::dropFilterPass()
{
    m_filterCancel.cancel();
    // The next pass needs a token of its own; with the cancelled one it would stop at its first
    // check.
    m_filterCancel = CancellationToken();
    ++m_filterPasses;
}

void MattersTableModel::changeVisibleRows(QAbstractItemModel::LayoutChangeHint hint,
                                          const std::function<void()> &change)
{
    // A change of the layout rather than a reset: a reset would make the view lay out every row
    // again and drop its selection. The persistent indexes follow their matters (positions in the
    // index stay as they are); those whose matter is no longer visible become invalid.
    emit layoutAboutToBeChanged({}, hint);
    // Collected only after the signal above, because views and selection models may create
    // persistent indexes in answer to it, and those have to be moved too.
    const QModelIndexList before = persistentIndexList();
    // The positions are taken before `change` runs, since it replaces m_visible and the old rows
    // could not be traced to their matters afterwards.
    std::vector<int> positions;
    positions.reserve(size_t(before.size()));
    for (const QModelIndex &kept : before)
        positions.push_back(m_visible[size_t(kept.row())]);
    // The change must leave m_matters alone: the positions noted above are looked up again after
    // it.
    change();
    if (!before.isEmpty()) {
        // The inverse of m_visible, with -1 for hidden entries: m_visible {4, 1} gives rowAt[4] =
        // 0 and rowAt[1] = 1. It is as long as the whole index, so it is built only when there are
        // indexes to move.
        std::vector<int> rowAt(size_t(m_matters.size()), -1);
        for (size_t row = 0; row < m_visible.size(); ++row)
            rowAt[size_t(m_visible[row])] = int(row);
        QModelIndexList after;
        after.reserve(before.size());
        for (qsizetype i = 0; i < before.size(); ++i) {
            const int row = rowAt[size_t(positions[size_t(i)])];
            after.append(row < 0 ? QModelIndex() : index(row, before[i].column()));
        }
        changePersistentIndexList(before, after);
    }
    emit layoutChanged({}, hint);
}

const MatterSearchResult &MattersTableModel::matterAt(int row) const
{
    // The row must lie within rowCount(), as m_visible is subscripted unchecked. The reference
    // points into m_matters, so it must not be kept past the next apply().
    return m_matters.at(m_visible[size_t(row)]);
}

std::optional<int> MattersTableModel::rowOf(const QUuid &id) const
{
    // A walk in display order, so its cost grows with the visible rows; an entry the filter hides
    // is not found.
    for (size_t row = 0; row < m_visible.size(); ++row) {
        if (m_matters.at(m_visible[row]).id == id)
            return int(row);
    }
    return std::nullopt;
}

std::optional<MatterSearchResult> MattersTableModel::firstVisible(const QSet<QUuid> &ids) const
{
    for (const int position : m_visible) {
        if (ids.contains(m_matters.at(position).id))
            return m_matters.at(position);
    }
    return std::nullopt;
}

std::optional<QString> MattersTableModel::folderForReturn(const std::optional<QUuid> &selected) const
{
    if (!selected)
        return std::nullopt;
    const std::optional<MatterSearchResult> matter = firstVisible({*selected});
    return matter ? std::optional<QString>(matter->folderURL) : std::nullopt;
}

QList<MattersTableModel::RowAction> MattersTableModel::rowActions(const MatterSearchResult &matter)
{
    QList<RowAction> actions{RowAction::openMatter};
    if (!matter.matterNumber.isEmpty())
        actions.append(RowAction::openInNewWindow);
    actions.append(RowAction::showInFiles);
    return actions;
}

QString MattersTableModel::shownType(const QString &type)
{
    return type == QLatin1String(kLegacyType) ? QLatin1String(kLegacyTypeShown) : type;
}

QString MattersTableModel::shownDate(const std::optional<QDateTime> &date)
{
    // The time is made local before its date is taken: 23:30 UTC is already the next day for a
    // user two hours ahead.
    return date ? QLocale().toString(date->toLocalTime().date(), QLatin1String(kDateFormat)) : QString();
}

void MattersTableModel::readIndex()
{
    // This number marks the result of this read. A later change of the index raises m_reads, and
    // the continuation below then discards what this read brings.
    const int read = ++m_reads;
    QList<MatterSearchResult> matters = m_search.indexedMatters();
    QList<FoldedTextFields> folded = m_search.indexedFoldedFields();
    const Filter filter = currentFilter();
    // A read still running is of an index that is no more.
    m_readCancel.cancel();
    m_readCancel = CancellationToken();
    if (matters.size() <= kEntriesSortedAtOnce) {
        // Applied before this returns. If an older read is still running on a worker, its number
        // is already out of date and apply() clears m_reading on its behalf.
        apply(prepare(std::move(matters), std::move(folded), m_sortOrder, filter, m_readCancel));
        return;
    }
    // Shared, so that the main thread takes the lists out of the future that carries them.
    const QFuture<std::shared_ptr<Prepared>> prepared =
        m_work.run([matters = std::move(matters), folded = std::move(folded), order = m_sortOrder, filter,
                    cancelled = m_readCancel]() mutable {
            return std::make_shared<Prepared>(
                prepare(std::move(matters), std::move(folded), std::move(order), std::move(filter), cancelled));
        });
    // Set before the empty state is worked out, so that a table without rows or a shown filter
    // text says it is indexing while the worker reads.
    m_reading = true;
    updateEmptyState();
    continueOnContext(this, prepared, [this, read](const std::shared_ptr<Prepared> &done) {
        Prepared taken = std::move(*done);
        // An overtaken result may be empty or complete and is not applied either way. m_reading is
        // left alone, as it now belongs to a newer read or was cleared by apply().
        if (read != m_reads) {
            freeOnWorker(m_work, true, std::move(taken.matters), std::move(taken.folded), std::move(taken.ranks));
            return;
        }
        apply(std::move(taken));
    });
}

MattersTableModel::Prepared MattersTableModel::prepare(QList<MatterSearchResult> matters,
                                                       QList<FoldedTextFields> folded, QList<SortKey> sortOrder,
                                                       Filter filter, const CancellationToken &cancelled)
{
    Prepared prepared;
    // Without ranks the read was cancelled. The empty result does no harm to the table, because
    // readIndex() raises m_reads whenever it cancels a read, and the continuation compares that
    // number.
    std::optional<Ranks> ranks = rank(matters, cancelled);
    if (!ranks)
        return prepared;
    prepared.ranks = std::move(*ranks);
    prepared.sorted = sortedPositions(prepared.ranks, matters.size(), sortOrder);
    prepared.visible = visiblePositions(matters, folded, prepared.sorted, filter);
    // The fresh lists let startAfresh() take its rows without sorting or filtering. Where the
    // current order or filter is already the initial one, the list just made is copied instead of
    // being worked out twice.
    const bool freshOrder = sortOrder == initialSortOrder();
    prepared.freshSorted =
        freshOrder ? prepared.sorted : sortedPositions(prepared.ranks, matters.size(), initialSortOrder());
    prepared.freshVisible = freshOrder && filter == Filter{}
        ? prepared.visible
        : visiblePositions(matters, folded, prepared.freshSorted, Filter{}, &cancelled);
    // Counted once per read, so that the summary and the empty state need not walk the entries
    // again.
    prepared.active = std::count_if(matters.cbegin(), matters.cend(),
                                    [](const MatterSearchResult &matter) { return !matter.isFinalised; });
    // The arguments are moved out last, because the steps above still read them.
    prepared.matters = std::move(matters);
    prepared.folded = std::move(folded);
    prepared.sortOrder = std::move(sortOrder);
    prepared.filter = std::move(filter);
    return prepared;
}

std::optional<MattersTableModel::Ranks> MattersTableModel::rank(const QList<MatterSearchResult> &matters,
                                                                const CancellationToken &cancelled)
{
    const QCollator collator = fileNameCollator();
    const qsizetype count = matters.size();
    std::vector<int> ascending(static_cast<size_t>(count));
    // A text column: each distinct text's collation key once, the entries ordered by it.
    const auto textRanks = [&](QString MatterSearchResult::*field) -> std::optional<ColumnRanks> {
        // Texts are numbered by first appearance, the numbers are sorted by collation key, and
        // each text's rank is then spread to its entries. For {"b", "a", "b"}: textOf is {0, 1,
        // 0}, byKey {1, 0}, textRank {1, 0} and the column's ranks {1, 0, 1}.
        QHash<QString, int> distinct;
        std::vector<int> textOf(static_cast<size_t>(count));
        QList<QCollatorSortKey> keys;
        for (qsizetype i = 0; i < count; ++i) {
            // The token is looked at for entries 0, 512, 1024 and so on: often enough to stop
            // soon, without the cost of a check per entry.
            if (i % kEntriesBetweenChecks == 0 && cancelled.isCancelled())
                return std::nullopt;
            const QString &text = matters.at(i).*field;
            const auto found = distinct.constFind(text);
            if (found != distinct.constEnd()) {
                textOf[size_t(i)] = *found;
                continue;
            }
            // The size before the append is the index the new key is about to get, so this and the
            // insertion must come before keys.append().
            textOf[size_t(i)] = int(keys.size());
            distinct.insert(text, int(keys.size()));
            keys.append(collator.sortKey(text));
        }
        std::vector<int> byKey(static_cast<size_t>(keys.size()));
        std::iota(byKey.begin(), byKey.end(), 0);
        std::sort(byKey.begin(), byKey.end(),
                  [&](int one, int other) { return keys.at(one).compare(keys.at(other)) < 0; });
        // Different texts can have equal keys, such as "Smith" and "smith" when case is ignored.
        // They share a rank and so leave the decision to the next sort key; `texts` therefore
        // counts ranks rather than spellings.
        auto [textRank, texts] =
            ranksOf(byKey, keys.size(), [&](int one, int other) { return keys.at(one).compare(keys.at(other)) == 0; });
        ColumnRanks column{std::vector<int>(size_t(count)), texts};
        for (qsizetype i = 0; i < count; ++i)
            column.rank[size_t(i)] = textRank[size_t(textOf[size_t(i)])];
        return column;
    };
    Ranks ranks;
    // Each pair joins the ranks to fill with the text field they are made from, so the three text
    // columns share one routine.
    for (auto [column, field] : {std::pair{&Ranks::number, &MatterSearchResult::matterNumber},
                                 std::pair{&Ranks::clients, &MatterSearchResult::clientNames},
                                 std::pair{&Ranks::type, &MatterSearchResult::matterType}}) {
        std::optional<ColumnRanks> made = textRanks(field);
        if (!made)
            return std::nullopt;
        ranks.*column = std::move(*made);
    }
    // The text loops look at the token but their sorts do not; this is the last look before the
    // dates are sorted, which then runs to its end.
    if (cancelled.isCancelled())
        return std::nullopt;
    std::iota(ascending.begin(), ascending.end(), 0);
    // An unstable sort is enough here: equal dates get the same rank whatever their order, and the
    // index order among them comes from the stable passes in sortedPositions().
    std::sort(ascending.begin(), ascending.end(), [&](int one, int other) {
        return compareDates(matters.at(one).createdDate, matters.at(other).createdDate) < 0;
    });
    auto [created, dates] = ranksOf(ascending, count, [&](int one, int other) {
        return compareDates(matters.at(one).createdDate, matters.at(other).createdDate) == 0;
    });
    ranks.created = ColumnRanks{std::move(created), dates};
    return ranks;
}

void MattersTableModel::apply(Prepared prepared)
{
    m_reading = false;
    // The entries themselves are replaced, so a position no longer names the same matter and the
    // mapping in changeVisibleRows() would not hold; hence a reset.
    beginResetModel();
    // The replaced lists may be the last holders of 50,000 entries: they are freed on a worker,
    // which then returns the memory to the system.
    freeOnWorker(m_work, true, std::exchange(m_matters, std::move(prepared.matters)),
                 std::exchange(m_folded, std::move(prepared.folded)),
                 std::exchange(m_ranks, std::move(prepared.ranks)));
    // The new entries, ranks and sorted positions must be in place before the steps below, as
    // sortEntries() and refilter() work from them.
    m_sorted = std::move(prepared.sorted);
    m_freshSorted = std::move(prepared.freshSorted);
    m_freshVisible = std::move(prepared.freshVisible);
    m_active = prepared.active;
    // Sorted or filtered otherwise meanwhile, the rows are placed again here.
    const bool resorted = prepared.sortOrder != m_sortOrder;
    if (resorted)
        sortEntries();
    if (resorted || prepared.filter != currentFilter()) {
        refilter();
    } else {
        // A filter pass in flight holds positions in the replaced index and must not land on the
        // new one; in the other branch refilter() drops it.
        dropFilterPass();
        m_visible = std::move(prepared.visible);
        m_shown = prepared.filter;
    }
    endResetModel();
    updateSummary();
    updateEmptyState();
}

std::vector<int> MattersTableModel::sortedPositions(const Ranks &ranks, qsizetype count,
                                                    const QList<SortKey> &sortOrder)
{
    // Starts from the index order. With the keys {client ascending, number descending}, the first
    // pass puts the numbers in descending order, and the second groups by client while keeping
    // that order within each client.
    std::vector<int> sorted(static_cast<size_t>(count));
    std::iota(sorted.begin(), sorted.end(), 0);
    // The last key first: each stable pass leaves the ties of its key in the order of the keys
    // after it, and the index order behind them all.
    for (auto key = sortOrder.crbegin(); key != sortOrder.crend(); ++key) {
        const ColumnRanks *column = nullptr;
        switch (key->column) {
        case numberColumn:
            column = &ranks.number;
            break;
        case clientColumn:
            column = &ranks.clients;
            break;
        case typeColumn:
            column = &ranks.type;
            break;
        case createdColumn:
            column = &ranks.created;
            break;
        default:
            break;
        }
        // Ranks that do not cover exactly these entries are passed over, since stableSortByRank()
        // subscripts them by position and would read past their end.
        if (column && column->rank.size() == size_t(count))
            stableSortByRank(sorted, column->rank, column->distinct, key->order);
    }
    return sorted;
}

void MattersTableModel::sortEntries()
{
    m_sorted = sortedPositions(m_ranks, m_matters.size(), m_sortOrder);
}

void MattersTableModel::reorderVisible()
{
    // Marks the visible positions and then picks them out of m_sorted, without comparing anything.
    // With m_visible {4, 1} and m_sorted {1, 3, 4, 0, 2} the result is {1, 4}.
    std::vector<char> shown(size_t(m_matters.size()), 0);
    for (const int position : m_visible)
        shown[size_t(position)] = 1;
    std::vector<int> visible;
    visible.reserve(m_visible.size());
    for (const int position : m_sorted) {
        if (shown[size_t(position)])
            visible.push_back(position);
    }
    m_visible = std::move(visible);
}

void MattersTableModel::refilter(Within within)
{
    // Whatever pass is in flight was for rows or a filter that are no more.
    dropFilterPass();
    // Recorded together with the rows: filterRows() relies on m_shown describing m_visible when it
    // decides whether a new filter narrows the shown one.
    m_shown = currentFilter();
    // m_visible can be both source and target: the new list is complete before it is assigned.
    // Within::visible is right only for a filter that narrows the shown one, as hidden rows are
    // not looked at again.
    m_visible = visiblePositions(m_matters, m_folded, within == Within::visible ? m_visible : m_sorted, m_shown);
}

std::vector<int> MattersTableModel::visiblePositions(const QList<MatterSearchResult> &matters,
                                                     const QList<FoldedTextFields> &folded,
                                                     const std::vector<int> &candidates, const Filter &filter,
                                                     const CancellationToken *cancelled)
{
    // The query is folded once per pass; the texts it is looked for in arrive folded already.
    const QString query = foldedForSearch(filter.text);
    // Each entry is read in index order, the order its texts lie in memory: read in sort order,
    // nearly every entry of a large index would be fetched from afar, at several times the cost.
    std::vector<char> shown(size_t(matters.size()), 0);
    for (const int position : candidates)
        shown[size_t(position)] = 1;
    static const FoldedTextFields none;
    for (qsizetype position = 0; position < matters.size(); ++position) {
        // A cancelled pass returns no rows rather than some of them. Callers that hand in a token
        // recognise such a result by its outdated number and not by its being empty.
        if (cancelled && position % kEntriesBetweenChecks == 0 && cancelled->isCancelled())
            return {};
        char &entry = shown[size_t(position)];
        if (!entry)
            continue;
        // The flag is tested before the text, which spares hidden finalised entries the search.
        // With an empty filter text neither branch touches the mark, and the entry stays visible.
        if (!filter.showFinalised && matters.at(position).isFinalised) {
            entry = 0;
        } else if (!filter.text.isEmpty()) {
            // Should `folded` be shorter than the entries, the surplus ones are searched as having
            // no texts instead of being read past the end of the list.
            const FoldedTextFields &texts = position < folded.size() ? folded.at(position) : none;
            entry = texts.anyContains(query, kFilteredFields) ? 1 : 0;
        }
    }
    std::vector<int> visible;
    visible.reserve(candidates.size());
    // The marks are in index order, so a second walk over the candidates brings the remaining rows
    // back into sort order.
    for (const int position : candidates) {
        if (shown[size_t(position)])
            visible.push_back(position);
    }
    return visible;
}

void MattersTableModel::updateSummary()
{
    const qsizetype active = m_active;
    // Both counts cover the whole index and not the visible rows: of 5 entries with 2 finalised,
    // the summary names 3 active, and the 2 finalised only while they are shown.
    const qsizetype finalised = m_matters.size() - active;
    const QString summary = m_showFinalised
        ? QStringLiteral("%1 active \u00b7 %2 finalised. Double-click to open.").arg(active).arg(finalised)
        : QStringLiteral("%1 active matters. Double-click to open.").arg(active);
    assignAndNotify(*this, m_summaryText, summary, &MattersTableModel::summaryTextChanged);
}

void MattersTableModel::updateEmptyState()
{
    EmptyState state = EmptyState::none;
    if (m_visible.empty()) {
        // Both numbers come from the index last applied, whereas the flags of m_search asked
        // further down describe the service as it is now. With 3 entries, all finalised, m_active
        // is 0 and this is true.
        const bool anyFinalised = m_active < m_matters.size();
        // A running read is tested first, because the entries held are still those of the former
        // index and their absence says nothing about the new one. Once a filter text is shown, the
        // search notice takes precedence even during a read.
        if (m_reading && m_shown.text.isEmpty())
            state = EmptyState::indexing;
        else if (!m_shown.text.isEmpty())
            state = EmptyState::noSearchResults;
        else if (!m_showFinalised && anyFinalised)
            state = EmptyState::noActiveMatters;
        else if (m_search.isIndexing() || !m_search.hasFinishedInitialIndex())
            state = EmptyState::indexing;
        else if (m_search.mattersRootUnreachable())
            state = EmptyState::unreachable;
        else
            state = EmptyState::noMatters;
    }
    assignAndNotify(*this, m_emptyState, state, &MattersTableModel::emptyStateChanged);
}
