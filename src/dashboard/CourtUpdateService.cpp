/*
 * Decodes a fetched court feed body and moves its contents into the two properties the dashboard
 * reads, each with its own change signal.
 */
#include "dashboard/CourtUpdateService.h"

#include "foundation/viewmodel/AssignAndNotify.h"

#include <utility>

CourtUpdateService::CourtUpdateService(const Services &services, Options options, QObject *parent)
    : ProcessingFeedService(ProcessingFeeds::kCourtFileName, "Failed to fetch court updates: ", services,
                            std::move(options), parent)
{ }

CourtUpdateService::~CourtUpdateService() = default;

tl::expected<QString, QString> CourtUpdateService::take(const QByteArray &body)
{
    tl::expected<ProcessingFeeds::CourtUpdateResponse, QString> feed = ProcessingFeeds::decodeCourt(body);
    // Both members are assigned after this check, so a body that does not decode leaves the
    // previous categories and week showing.
    if (!feed)
        return tl::unexpected(feed.error());
    assignAndNotify(*this, m_categories, feed->categories, &CourtUpdateService::categoriesChanged);
    assignAndNotify(*this, m_processingWeek, feed->processingWeek, &CourtUpdateService::processingWeekChanged);
    return feed->updated;
}
