#pragma once

#include "dashboard/ProcessingFeeds.h"
#include "foundation/viewmodel/ViewModel.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

class Clock;
class CourtUpdateService;
class LRSUpdateService;
class UrlOpener;

// The dashboard's processing times card: the court's and the land registry's figures from the two
// feeds the home window fetches, whether the card is expanded (the user's, kept by the host), the
// age of the newer feed and the two authorities' pages. Main thread.
class ProcessingTimesModel final : public ViewModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ProcessingTimesModel)
    Q_PROPERTY(bool expanded READ expanded NOTIFY expandedChanged)

public:
    static constexpr auto kCourtSite = "https://supremecourt.nsw.gov.au";
    static constexpr auto kCourtPath = "/wills-probate.html";
    static constexpr auto kLandRegistrySite = "https://www.nswlrs.com.au";
    static constexpr auto kLandRegistryPath = "/Dealings-and-Plans/Current-Registration-Progress";

    // What the card reads of the two feeds.
    struct Feeds
    {
        QList<ProcessingFeeds::CourtUpdateCategory> court;
        QString processingWeek;
        std::optional<QDateTime> courtUpdated;
        bool courtLoading = false;
        QList<ProcessingFeeds::LRSUpdateCategory> landRegistry;
        std::optional<QDateTime> landRegistryUpdated;
        bool landRegistryLoading = false;
    };

    // One line of figures: its category, the figures and, for the land registry, the lag.
    struct Line
    {
        QString type;
        QString figures;
        std::optional<QString> lag;
        bool operator==(const Line &) const = default;
    };

    struct Services
    {
        Clock &clock;
        UrlOpener &urlOpener;
        bool expanded = false;
        std::function<void(bool)> storeExpanded;
    };

    explicit ProcessingTimesModel(const Services &services, QObject *parent = nullptr);
    ~ProcessingTimesModel() override;

    // Takes the feeds' values now and whenever either changes.
    void follow(const CourtUpdateService &court, const LRSUpdateService &landRegistry);
    void setFeeds(const Feeds &feeds);

    bool expanded() const { return m_expanded; }
    void toggleExpanded();

    bool loading() const { return m_feeds.courtLoading || m_feeds.landRegistryLoading; }
    // Both feeds without figures once neither loads.
    bool failed() const;
    bool hasCourt() const { return !m_feeds.court.isEmpty(); }
    bool hasLandRegistry() const { return !m_feeds.landRegistry.isEmpty(); }
    // "Processing week: …"; empty without one.
    QString processingWeekText() const;
    // Each court category with its dates and the days since the first of them: "3 Mar 26 – 9 Mar 26 (10d)".
    QList<Line> courtLines() const;
    QList<Line> landRegistryLines() const;
    // "Updated today" from the newer feed; none when neither has a time.
    std::optional<QString> footerText() const;

    void openProbateTimes();
    void openLandRegistryTimes();

    // The later of the two, or the one there is.
    static std::optional<QDateTime> latestUpdateDate(const std::optional<QDateTime> &court,
                                                     const std::optional<QDateTime> &landRegistry);
    // "Just now", "In the last hour", "Today", "Yesterday", "3 days ago", "Last week", "2 weeks
    // ago", "1 month ago": how long before `now` `instant` was, by the machine's calendar.
    static QString relativeAgeText(const QDateTime &instant, const QDateTime &now);

signals:
    void feedsChanged();
    void expandedChanged();

private:
    Services m_services;
    Feeds m_feeds;
    bool m_expanded;
};
