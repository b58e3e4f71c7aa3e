#pragma once

#include <QFuture>
#include <QObject>

#include <functional>
#include <vector>

class Clock;
class MatterSearchService;
class TrailingRefreshCoalescer;

// Keeps the dashboard's cards made from the matter index (the deadlines and the today card)
// following the index while a dashboard shows them. A change of the index marks them out of date;
// they are refreshed a moment later (a burst of changes makes one refresh) once they are shown, no
// build of the index is running and the previous refresh has finished, and a change meanwhile
// makes one more after it. Each refresh reads the index as it is when it starts, so no refresh
// waits holding an index that has since been replaced, and hidden cards hold none: an index built
// while nothing shows them costs them nothing until they are shown again. Main thread.
class IndexedCardsRefresh final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(IndexedCardsRefresh)

public:
    // One card's refresh; its future finishes when the card has taken what it read.
    using Refresh = std::function<QFuture<void>()>;

    IndexedCardsRefresh(MatterSearchService &index, Clock &clock, std::vector<Refresh> refreshes,
                        QObject *parent = nullptr);
    ~IndexedCardsRefresh() override;

    // Whether a dashboard shows the cards. Shown after a change, they are refreshed.
    void setShown(bool shown);
    bool isShown() const { return m_shown; }
    // Whether the index changed since the last refresh started.
    bool isOutOfDate() const { return m_outOfDate; }
    bool isRefreshing() const { return m_refreshing; }

private:
    void requestRefresh();
    void refresh();

    MatterSearchService &m_index;
    std::vector<Refresh> m_refreshes;
    TrailingRefreshCoalescer *m_coalescer;
    bool m_shown = false;
    bool m_outOfDate = false;
    bool m_refreshing = false;
};
