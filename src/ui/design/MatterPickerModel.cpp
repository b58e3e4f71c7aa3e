#include "ui/design/MatterPickerModel.h"

#include "foundation/time/Clock.h"
#include "matters/MatterSearchService.h"
#include "matters/RecentMattersService.h"

MatterPickerModel::MatterPickerModel(QString title, QString prompt, std::function<void(const QString &)> onSelect,
                                     std::function<void()> onCancel, RecentMattersService &recentMatters,
                                     MatterSearchService &matterSearch, Clock &clock, QObject *parent)
    : QObject(parent), m_title(std::move(title)), m_prompt(std::move(prompt)), m_onSelect(std::move(onSelect)),
      m_onCancel(std::move(onCancel)), m_recentMatters(recentMatters), m_matterSearch(matterSearch), m_clock(clock)
{
    connect(&matterSearch, &MatterSearchService::searchResultsChanged, this, &MatterPickerModel::rowsChanged);
    connect(&recentMatters, &RecentMattersService::recentMattersChanged, this, &MatterPickerModel::rowsChanged);
    connect(&recentMatters, &RecentMattersService::pinnedMattersChanged, this, &MatterPickerModel::rowsChanged);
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
    emit searchQueryChanged(query);
    queryDidChange(query);
    emit rowsChanged();
}

void MatterPickerModel::queryDidChange(const QString &text)
{
    setHighlightedIndex(0);
    if (m_searchTask)
        m_searchTask->cancel();
    if (text.isEmpty()) {
        m_matterSearch.search(QString()); // clears the shared results
        return;
    }
    // The search runs for the text of this change, once it has stood for the whole delay.
    MatterSearchService *search = &m_matterSearch;
    m_searchTask = m_clock.callAfter(kSearchDelay, this, [search, text] { search->search(text); });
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
    if (!m_query.isEmpty()) {
        for (const MatterSearchResult &result : m_matterSearch.searchResults())
            folders.append(result.folderURL);
        return folders;
    }
    for (const RecentMatter &matter : pinnedRows())
        folders.append(matter.folderPath);
    for (const RecentMatter &matter : recentRows())
        folders.append(matter.folderPath);
    return folders;
}

void MatterPickerModel::sheetShown()
{
    m_recentMatters.normalizePinned();
}

void MatterPickerModel::moveHighlight(int step)
{
    const qsizetype count = navigableFolders().size();
    if (count == 0)
        return;
    setHighlightedIndex(int((m_highlightedIndex + step % count + count) % count));
}

void MatterPickerModel::selectHighlighted()
{
    const QStringList folders = navigableFolders();
    if (folders.isEmpty())
        return;
    select(folders.at(qMin<qsizetype>(folders.size() - 1, m_highlightedIndex)));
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
    if (m_onSelect)
        m_onSelect(folder);
}

void MatterPickerModel::cancel()
{
    if (m_onCancel)
        m_onCancel();
}

QString MatterPickerModel::typeLabel(const QString &matterType)
{
    return matterType == u"Legacy" ? QStringLiteral("Pre-Vellox") : matterType;
}

void MatterPickerModel::setHighlightedIndex(int index)
{
    if (index == m_highlightedIndex)
        return;
    m_highlightedIndex = index;
    emit highlightedIndexChanged(index);
}
