#pragma once

#include "foundation/errors/UserFacingError.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QUuid>

#include <tl/expected.hpp>

#include <optional>

// One entry of the recent or pinned matters: the JSON keys are the member names; points in time
// are seconds (with fraction) since 2001-01-01 00:00:00 UTC.
struct RecentMatter final
{
    QUuid id;
    QString folderPath;
    QString matterNumber;
    QString matterTitle;
    QString matterType;
    QString clientName;
    QDateTime lastOpenedDate;
    std::optional<QString> currentStage;
    std::optional<QDateTime> lastEditedDate;

    // The matter number, or the folder path when the number is empty.
    QString identityKey() const { return matterNumber.isEmpty() ? folderPath : matterNumber; }

    QJsonObject toJson() const;
    static tl::expected<RecentMatter, UserFacingError> fromJson(const QJsonValue &value);

    // A compact JSON array of entries, and back (one bad element fails the whole list).
    static QByteArray encodeList(const QList<RecentMatter> &entries);
    static tl::expected<QList<RecentMatter>, UserFacingError> decodeList(const QByteArray &data);

    // Seconds since 2001-01-01 00:00:00 UTC.
    static double referenceSeconds(const QDateTime &time);
    static QDateTime fromReferenceSeconds(double seconds);

    bool operator==(const RecentMatter &other) const = default;
};
