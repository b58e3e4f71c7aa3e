#pragma once

#include "notion/NotionResult.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

// One row of a matter listing of the Notion matters database.
struct NotionMatterSummary
{
    QString pageId;
    QString matterNumber; // "%06.0f" of "No."; empty without a number
    QString description;
    QString matterType;
    QDateTime lastEditedTime;
    std::optional<QString> lastEditedBy;
    bool operator==(const NotionMatterSummary &) const = default;
};

// The two matter listings of the home window.
class NotionMatterListings
{
public:
    virtual ~NotionMatterListings() = default;
    // Matters not finalised, most recently edited first; at most `limit`.
    virtual NotionFuture<QList<NotionMatterSummary>> fetchRecentlyUpdatedMatters(int limit) = 0;
    // Active matters not edited for `daysInactive` days, least recently edited first; at most `limit`.
    virtual NotionFuture<QList<NotionMatterSummary>> fetchStaleMatters(int daysInactive, int limit) = 0;
};
