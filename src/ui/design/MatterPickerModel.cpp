#include "ui/design/MatterPickerModel.h"

#include "foundation/time/Clock.h"
#include "foundation/viewmodel/AssignAndNotify.h"
#include "matters/MatterSearchService.h"
#include "matters/RecentMattersService.h"

#include <algorithm>

MatterPickerModel::MatterPickerModel(const Services &services, QString title, QString prompt, QObject *parent)
    : RowReplacingModel(parent), m_title(std::move(title)), m_prompt(std::move(prompt)),
      m_recentMatters(services.recentMatters), m_matterSearch(services.matterSearch), m_clock(services.clock)
{
    connect(&m_matterSearch, &MatterSearchService::searchResultsChanged, this, &MatterPickerModel::refreshRows);
    connect(&m_recentMatters, &RecentMattersService::recentMattersChanged, this, &MatterPickerModel::refreshRows);
    connect(&m_recentMatters, &RecentMattersService::pinnedMattersChanged, this, &MatterPickerModel::refreshRows);
    m_rows = currentRows();
    m_canOpen = !m_rows.isEmpty();
}

MatterPickerModel::~MatterPickerModel()
{
    if (m_searchTask)
        m_searchTask->cancel();
}

void MatterPickerModel::setSearchQuery(const QString &query)
{
    if (query == m_query)
        return;
    m_query = query;
    queryDidChange(query);
    refreshRows();
    // Last, so that whoever follows the query finds the rows of the new one.
    emit searchQueryChanged(query);
}

void MatterPickerModel::queryDidChange(const QString &text)
{
    setHighlightedIndex(0);
    if (m_searchTask)
        m_searchTask->cancel();
    if (text.isEmpty()) {
        m_matterSearch.search(QString()); // clears the shared results
        m_searchedQuery.clear();
        return;
    }
    // The search runs for the text of this change, once it has stood for the whole delay.
    m_searchTask = m_clock.callAfter(kSearchDelay, this, [this, text] {
        m_matterSearch.search(text);
        m_searchedQuery = text;
        refreshRows();
    });
}

QList<MatterSearchResult> MatterPickerModel::visibleResults() const
{
    if (m_query.isEmpty())
        return {};
    return m_matterSearch.searchResults();
}

QList<RecentMatter> MatterPickerModel::pinnedRows() const
{
    return m_recentMatters.pinnedMatters();
}

QList<RecentMatter> MatterPickerModel::recentRows() const
{
    return m_recentMatters.unpinnedRecentMatters().mid(0, kMaximumRecentRows);
}

QStringList MatterPickerModel::navigableFolders() const
{
    QStringList folders;
    for (const Row &row : m_rows)
        folders.append(row.folder);
    return folders;
}

QList<MatterPickerModel::Row> MatterPickerModel::currentRows() const
{
    QList<Row> rows;
    if (!m_query.isEmpty()) {
        for (const MatterSearchResult &result : m_matterSearch.searchResults())
            rows.append(
                {result.folderURL, result.matterNumber, result.clientNames, result.matterType, Section::results});
        return rows;
    }
    for (const RecentMatter &matter : pinnedRows())
        rows.append({matter.folderPath, matter.matterNumber, matter.clientName, matter.matterType, Section::pinned});
    for (const RecentMatter &matter : recentRows())
        rows.append({matter.folderPath, matter.matterNumber, matter.clientName, matter.matterType, Section::recent});
    return rows;
}

void MatterPickerModel::refreshRows()
{
    replaceRows(m_rows, currentRows(),
                [](const Row &a, const Row &b) { return a.folder == b.folder && a.section == b.section; });
    refreshCanOpen();
}

void MatterPickerModel::refreshCanOpen()
{
    const bool current = m_query.isEmpty() || m_query == m_searchedQuery;
    assignAndNotify(*this, m_canOpen, current && !m_rows.isEmpty(), &MatterPickerModel::canOpenChanged);
}

void MatterPickerModel::sheetShown()
{
    m_recentMatters.normalizePinned();
}

void MatterPickerModel::moveHighlight(int step)
{
    const qsizetype count = m_rows.size();
    if (count == 0)
        return;
    setHighlightedIndex(int((m_highlightedIndex + step % count + count) % count));
}

void MatterPickerModel::selectHighlighted()
{
    if (!m_canOpen)
        return;
    select(m_rows.at(qMin<qsizetype>(m_rows.size() - 1, m_highlightedIndex)).folder);
}

void MatterPickerModel::handleEscape()
{
    if (!m_query.isEmpty())
        setSearchQuery(QString());
    else
        cancel();
}

void MatterPickerModel::select(const QString &folder)
{
    emit selected(folder);
}

void MatterPickerModel::cancel()
{
    emit cancelled();
}

QString MatterPickerModel::typeLabel(const QString &matterType)
{
    return matterType == u"Legacy" ? QStringLiteral("Pre-Vellox") : matterType;
}

int MatterPickerModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant MatterPickerModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Row &row = m_rows.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case MatterNumberRole:
        return row.matterNumber;
    case FolderRole:
        return row.folder;
    case ClientRole:
        return row.client;
    case MatterTypeRole:
        return row.matterType;
    case TypeLabelRole:
        return typeLabel(row.matterType);
    case SectionRole:
        return QVariant::fromValue(row.section);
    default:
        return {};
    }
}

QHash<int, QByteArray> MatterPickerModel::roleNames() const
{
    QHash<int, QByteArray> names = QAbstractListModel::roleNames();
    names.insert(FolderRole, "folder");
    names.insert(MatterNumberRole, "matterNumber");
    names.insert(ClientRole, "client");
    names.insert(MatterTypeRole, "matterType");
    names.insert(TypeLabelRole, "typeLabel");
    names.insert(SectionRole, "section");
    return names;
}

void MatterPickerModel::setHighlightedIndex(int index)
{
    assignAndNotify(*this, m_highlightedIndex, index, &MatterPickerModel::highlightedIndexChanged);
}
