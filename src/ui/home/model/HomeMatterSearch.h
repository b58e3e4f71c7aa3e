#pragma once

#include "foundation/time/Clock.h"
#include "foundation/viewmodel/ViewModel.h"
#include "matters/MatterSearchResult.h"

#include <QList>
#include <QString>

#include <chrono>
#include <functional>

class MatterSearchService;

// The dashboard's matter search box: the query, searched 0.2 s after the last change over the
// matter index, the highlighted result and whether the result panel shows. Whenever the query, the
// results or the panel is cleared, the highlight and the results' visibility go with it. Opening a
// result hands its folder on and leaves the box focused and empty. Main thread.
class HomeMatterSearch final : public ViewModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(HomeMatterSearch)
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY queryChanged)
    Q_PROPERTY(int selectedIndex READ selectedIndex WRITE setSelectedIndex NOTIFY selectedIndexChanged)
    Q_PROPERTY(bool resultsVisible READ resultsVisible NOTIFY resultsVisibleChanged)
    Q_PROPERTY(bool focused READ focused WRITE setFocused NOTIFY focusedChanged)

public:
    static constexpr std::chrono::milliseconds kDebounce{200};
    static constexpr auto kIndexingMessage = "Indexing matters…";
    static constexpr auto kNoMatchMessage = "No matters found. Search by number, client, type or address.";

    enum class Key {
        down,
        up,
        enter, // Return or Enter
        escape
    };

    // What the panel shows in place of rows.
    enum class Message {
        none,
        indexing,
        noMatch
    };

    struct Services
    {
        MatterSearchService &search;
        Clock &clock;
        std::function<void(const QString &folder)> openFolder;
    };

    explicit HomeMatterSearch(const Services &services, QObject *parent = nullptr);
    ~HomeMatterSearch() override;

    const QString &query() const { return m_query; }
    // A change cancels the pending search and, unless empty, schedules the next one.
    void setQuery(const QString &query);
    int selectedIndex() const { return m_selectedIndex; }
    // Hover and the keys; -1 for none.
    void setSelectedIndex(int index);
    bool resultsVisible() const { return m_resultsVisible; }
    bool focused() const { return m_focused; }
    void setFocused(bool focused);

    QList<MatterSearchResult> results() const;
    // Shown while results are visible, or at once for a query that has none (yet).
    bool panelVisible() const;
    Message message() const;

    // Whether the key was taken.
    bool handleKey(Key key);
    // Opens the result at `row` (a click); out of range does nothing.
    void open(int row);
    // The clear button: empties the query, keeps the focus.
    void clear();

signals:
    void queryChanged();
    void selectedIndexChanged();
    void resultsVisibleChanged();
    void focusedChanged();
    // The panel's content or visibility may have changed.
    void panelChanged();

private:
    void followResults();
    void reset(); // query, results, highlight and visibility
    void setResultsVisible(bool visible);

    Services m_services;
    QString m_query;
    int m_selectedIndex = -1;
    bool m_resultsVisible = false;
    bool m_focused = false;
    qsizetype m_resultCount = 0;
    ScheduledCallPtr m_pending;
};
