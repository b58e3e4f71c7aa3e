#pragma once

#include <QFuture>
#include <QObject>

#include <chrono>
#include <functional>

class ApplicationActivation;
class MatterSearchService;
class NotificationHub;
class TrailingRefreshCoalescer;

// When the dashboard asks its services for fresh data: at once the first time a dashboard page comes
// on screen (each showing also marks the home window's first frame) and when one comes on screen
// after the matters changed; coalesced when one comes on screen again with the matters unchanged and
// each time the application becomes active again, so that returning to the dashboard stays cheap:
// the two matter-folder scans (deadlines and institutions) then run at most once per 300 seconds,
// while the feeds and the document count, which keep their own freshness rules, are asked every
// time. The home window makes a new page at every return to the dashboard, so one refresh serves
// them all and lives as long as the window. The cards that follow the matter index are told when a
// page comes on and goes off screen. Starts work and waits for none of it. Main thread.
class HomeRefresh final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(HomeRefresh)

public:
    static constexpr std::chrono::seconds kScanInterval{300};
    static constexpr auto kFirstFrameEvent = "launch.home_first_frame";

    enum class Form {
        immediate,
        coalesced
    };

    // What a refresh starts, in this order.
    struct Steps
    {
        std::function<bool()> mattersRootUnreachable;
        std::function<void()> rebuildIndex; // only while the matters root is unreachable
        std::function<void()> refreshDeadlines;
        TrailingRefreshCoalescer &deadlineCoalescer;
        std::function<void()> fetchCourtUpdates;
        std::function<void()> fetchLrsUpdates;
        std::function<void()> refreshDocumentActivity;
        std::function<QFuture<bool>()> notionConfigured;
        std::function<void()> refreshNotionMatters; // recent, then stale
        std::function<QFuture<bool>()> leadsAvailable;
        std::function<void()> refreshLeads;
        std::function<void()> scanInstitutions;
        TrailingRefreshCoalescer &institutionCoalescer;
        // Whether a page shows the cards that follow the matter index (they refresh only then).
        std::function<void(bool shown)> showIndexedCards;
    };

    // With `autoRefresh` off nothing is refreshed; the first frame is still marked.
    HomeRefresh(Steps steps, bool autoRefresh, QObject *parent = nullptr);
    ~HomeRefresh() override;

    // Follows the application becoming active, saves, and every index built after the first one.
    void follow(ApplicationActivation &activation, NotificationHub &hub, MatterSearchService &search);

    // A dashboard page came on screen.
    void pageShown();
    // The dashboard page went off screen (another page took its place, or the window was hidden).
    void pageHidden();
    // A matter was saved, created or renamed, or the index was built again: the next showing of the
    // page scans at once.
    void mattersChanged();
    // The application became active.
    void applicationActivated();
    void refresh(Form form);

signals:
    // The signpost of the home window's first frame was emitted.
    void firstFrameMarked();

private:
    Steps m_steps;
    const bool m_autoRefresh;
    bool m_shownBefore = false;
    bool m_mattersChanged = false;
};
