/*
 * Decodes a fetched land registry body and hands its categories and page date to the properties,
 * signalling through each one's own change signal.
 */
#include "dashboard/LRSUpdateService.h"

#include "foundation/viewmodel/AssignAndNotify.h"

#include <utility>

LRSUpdateService::LRSUpdateService(const Services &services, Options options, QObject *parent)
    : ProcessingFeedService(ProcessingFeeds::kLRSFileName, "Failed to fetch LRS updates: ", services,
                            std::move(options), parent)
{ }

LRSUpdateService::~LRSUpdateService() = default;

tl::expected<QString, QString> LRSUpdateService::take(const QByteArray &body)
{
    tl::expected<ProcessingFeeds::LRSUpdateResponse, QString> feed = ProcessingFeeds::decodeLRS(body);
    // Leaving here keeps the previous categories and page date, and the decoder's reason goes to
    // the caller.
    if (!feed)
        return tl::unexpected(feed.error());
    assignAndNotify(*this, m_categories, feed->categories, &LRSUpdateService::categoriesChanged);
    assignAndNotify(*this, m_pageUpdated, feed->pageUpdated, &LRSUpdateService::pageUpdatedChanged);
    return feed->updated;
}
