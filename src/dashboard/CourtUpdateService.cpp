#include "dashboard/CourtUpdateService.h"

#include <utility>

CourtUpdateService::CourtUpdateService(ConfigurationService &configuration, Clock &clock, Options options,
                                       QObject *parent)
    : ProcessingFeedService(ProcessingFeeds::kCourtFileName, "Failed to fetch court updates: ", configuration, clock,
                            std::move(options), parent)
{ }

CourtUpdateService::~CourtUpdateService() = default;

tl::expected<QString, QString> CourtUpdateService::take(const QByteArray &body)
{
    tl::expected<ProcessingFeeds::CourtUpdateResponse, QString> feed = ProcessingFeeds::decodeCourt(body);
    if (!feed)
        return tl::unexpected(feed.error());
    assign(m_categories, feed->categories, &CourtUpdateService::categoriesChanged);
    assign(m_processingWeek, feed->processingWeek, &CourtUpdateService::processingWeekChanged);
    return feed->updated;
}
