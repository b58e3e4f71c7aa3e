#pragma once

#include "foundation/concurrency/CancellationToken.h"
#include "foundation/concurrency/FutureSynchronizer.h"
#include "foundation/text/FoldedTextFields.h"
#include "matters/MatterSearchResult.h"

#include <QAbstractTableModel>
#include <QList>
#include <QSet>
#include <QString>
#include <QUuid>

#include <functional>
#include <optional>
#include <vector>

class MatterSearchService;

// Every matter of the search index as a table to narrow, sort and open: active matters only unless
// finalised ones are asked for, narrowed by a filter text (ignoring case and diacritics, in the
// number, clients, title and type, never the address), sorted by an ordered list of keys (the first
// decides, later ones break ties, equal rows keep their index order). Text keys compare as file
// names do in the user's locale: ignoring case, digit runs by value. It reads the index and never
// changes it. Main thread.
//
// Each index is read once: every sortable column's order is kept as a rank per entry, so that a
// click on a header, or the page shown anew, only places the rows again (a pass per sort key,
// without comparing texts). The sorted order is kept between index changes, so that typing a
// filter only narrows it. The filter searches the texts the index keeps folded. A large index is
// read on the thread pool: until it is, the table shows the index as it was. A read overtaken by a
// newer one, or by the model going away, stops where it is; the model never waits for it. So
// does a filter that must pass more than a few thousand rows: the rows stay as they are until the
// pass for the newest filter arrives, and a pass overtaken by a newer filter, a new sort or a new
// index is dropped (a narrower filter passes only the rows the shown one left).
class MattersTableModel final : public QAbstractTableModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MattersTableModel)
    Q_PROPERTY(QString filter READ filter WRITE setFilter NOTIFY filterChanged)
    Q_PROPERTY(bool showFinalised READ showFinalised WRITE setShowFinalised NOTIFY showFinalisedChanged)
    Q_PROPERTY(QString summaryText READ summaryText NOTIFY summaryTextChanged)
    Q_PROPERTY(EmptyState emptyState READ emptyState NOTIFY emptyStateChanged)

public:
    enum Column {
        numberColumn,
        clientColumn,
        typeColumn,
        createdColumn,
        nextDateColumn,
        lastActivityColumn,
        columnTotal,
    };

    enum Role {
        FolderRole = Qt::UserRole + 1, // the matter folder's path
        MatterNumberRole,
        IdRole,           // the index entry's id
        FinalisedRole,    // the row's matter is finalised
        MissingRole,      // the cell stands for a value that is missing (a created date shown as a dash)
        UnmergedCopyRole, // a sync service's conflict copy of the matter's file waits to be merged
    };

    // What a table with no visible row shows over it, the first that applies.
    enum class EmptyState {
        none,            // rows are visible
        noSearchResults, // the filter matches nothing
        noActiveMatters, // only finalised matters, hidden
        indexing,        // the index is being built
        unreachable,     // the matters root could not be read
        noMatters,       // nothing indexed
    };
    Q_ENUM(EmptyState)

    struct SortKey
    {
        Column column = numberColumn;
        Qt::SortOrder order = Qt::AscendingOrder;

        bool operator==(const SortKey &other) const = default;
    };

    // What a row's context menu offers, in order (a divider before showInFiles).
    enum class RowAction {
        openMatter,
        openInNewWindow, // only for a row with a number
        showInFiles,
    };

    static constexpr auto kLegacyType = "Legacy";
    static constexpr auto kLegacyTypeShown = "Pre-Vellox";
    static constexpr auto kMissingDate = "\u2014";
    static constexpr auto kDateFormat = "d MMM yyyy";
    // Up to this many entries the index is read at once, on the main thread.
    static constexpr qsizetype kEntriesSortedAtOnce = 2000;
    // Up to this many rows a filter passes at once, on the main thread.
    static constexpr qsizetype kRowsFilteredAtOnce = 4000;

    explicit MattersTableModel(const MatterSearchService &search, QObject *parent = nullptr);
    ~MattersTableModel() override;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    // Makes the column the primary key in `order`; the keys before stay behind it.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    const QString &filter() const { return m_filter; }
    void setFilter(const QString &filter);
    bool showFinalised() const { return m_showFinalised; }
    void setShowFinalised(bool show);
    QString summaryText() const { return m_summaryText; }
    EmptyState emptyState() const { return m_emptyState; }

    static bool isSortable(int column);
    const QList<SortKey> &sortOrder() const { return m_sortOrder; }
    static QList<SortKey> initialSortOrder() { return {SortKey{numberColumn, Qt::DescendingOrder}}; }
    // As a table shown anew: no filter, finalised matters hidden, sorted by number descending.
    void startAfresh();
    // A click on the column's header: the primary key reverses its order; another sortable column
    // becomes the primary key in ascending order.
    void headerClicked(int column);

    // The visible row's matter.
    const MatterSearchResult &matterAt(int row) const;
    // The visible row of the entry, when it is visible.
    std::optional<int> rowOf(const QUuid &id) const;
    // The first visible row, in display order, among the entries; for a double-click and a context
    // menu.
    std::optional<MatterSearchResult> firstVisible(const QSet<QUuid> &ids) const;
    // The folder Return opens for the selected entry: none when nothing is selected or the selected
    // row is not visible.
    std::optional<QString> folderForReturn(const std::optional<QUuid> &selected) const;
    static QList<RowAction> rowActions(const MatterSearchResult &matter);

    // The type as shown ("Legacy" as "Pre-Vellox"), a date as shown in the user's locale.
    static QString shownType(const QString &type);
    static QString shownDate(const std::optional<QDateTime> &date);

signals:
    void filterChanged();
    void showFinalisedChanged();
    void summaryTextChanged();
    void emptyStateChanged();
    void sortOrderChanged();

private:
    // The place of each entry in one column's ascending order: entries whose keys compare equal
    // share a rank; ranks run from 0 to `distinct` - 1.
    struct ColumnRanks
    {
        std::vector<int> rank;
        int distinct = 0;
    };
    // The ranks of the sortable columns.
    struct Ranks
    {
        ColumnRanks number;
        ColumnRanks clients;
        ColumnRanks type;
        ColumnRanks created;

        bool empty() const { return number.rank.empty(); }
    };
    // What the rows are filtered by.
    struct Filter
    {
        QString text;
        bool showFinalised = false;

        bool operator==(const Filter &) const = default;
    };
    // The index as read once per change, with its ranks and sorted order, and the rows the filter
    // and the finalised switch of the moment leave visible.
    struct Prepared
    {
        QList<MatterSearchResult> matters;
        QList<FoldedTextFields> folded;
        Ranks ranks;
        std::vector<int> sorted;
        QList<SortKey> sortOrder; // the order `sorted` follows
        std::vector<int> visible;
        Filter filter;        // what `visible` was filtered by
        qsizetype active = 0; // the matters not finalised
        // The sorted order and the rows of a table started afresh.
        std::vector<int> freshSorted;
        std::vector<int> freshVisible;
    };

    // The filter and the finalised switch as they are now.
    Filter currentFilter() const { return {.text = m_filter, .showFinalised = m_showFinalised}; }
    void readIndex();
    void apply(Prepared prepared);
    // Stops early, leaving the rest empty, once `cancelled` is.
    static Prepared prepare(QList<MatterSearchResult> matters, QList<FoldedTextFields> folded, QList<SortKey> sortOrder,
                            Filter filter, const CancellationToken &cancelled);
    static std::optional<Ranks> rank(const QList<MatterSearchResult> &matters, const CancellationToken &cancelled);
    // The positions of `candidates` (in their order) that `filter` leaves visible; stops early,
    // leaving the rest out, once `cancelled` is.
    static std::vector<int> visiblePositions(const QList<MatterSearchResult> &matters,
                                             const QList<FoldedTextFields> &folded, const std::vector<int> &candidates,
                                             const Filter &filter, const CancellationToken *cancelled = nullptr);
    // Every entry's position in `sortOrder`; equal entries keep their index order.
    static std::vector<int> sortedPositions(const Ranks &ranks, qsizetype count, const QList<SortKey> &sortOrder);
    void sortEntries();
    // The visible rows in the sorted order, after a change of that order alone.
    void reorderVisible();
    // The rows to filter: every sorted one, or only those visible now (their order is the sorted one).
    enum class Within {
        all,
        visible
    };
    void refilter(Within within = Within::all);
    // The rows the filter and the switch of the moment leave: at once for a few rows, otherwise from
    // a pass on the thread pool.
    void filterRows();
    // Drops the filter pass in flight, if any.
    void dropFilterPass();
    // Runs `change` of the visible rows (their set or order) as a change of the layout.
    void changeVisibleRows(QAbstractItemModel::LayoutChangeHint hint, const std::function<void()> &change);
    void updateSummary();
    void updateEmptyState();

    const MatterSearchService &m_search;
    QList<MatterSearchResult> m_matters; // shared with the index
    QList<FoldedTextFields> m_folded;    // the index's folded texts: number, title, type, clients first
    Ranks m_ranks;
    std::vector<int> m_sorted;  // m_matters' positions in sort order
    std::vector<int> m_visible; // the visible ones, in sort order
    // The sorted order and the rows of a table started afresh, made with each read of the index.
    std::vector<int> m_freshSorted;
    std::vector<int> m_freshVisible;
    Filter m_shown; // what m_visible was filtered by
    QString m_filter;
    bool m_showFinalised = false;
    QList<SortKey> m_sortOrder = initialSortOrder();
    qsizetype m_active = 0; // the matters not finalised
    QString m_summaryText;
    EmptyState m_emptyState = EmptyState::indexing;
    int m_reads = 0;                  // the newest read of the index; only it is applied
    bool m_reading = false;           // a read runs on the thread pool
    CancellationToken m_readCancel;   // the running read's
    int m_filterPasses = 0;           // the newest filter pass; only it is applied
    CancellationToken m_filterCancel; // the running filter pass's
    FutureSynchronizer m_work;        // last: stops the workers before the rest goes
};
