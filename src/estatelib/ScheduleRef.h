#pragma once

#include "foundation/json/JsonDecodeError.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <QUrl>

#include <tl/expected.hpp>

// The citation of one fee schedule a quote used, copied from the schedule.
struct ScheduleRef final
{
    QString id;
    QString title;
    QString sourceCitation;
    QUrl sourceUrl;
    QDateTime effectiveFrom;

    // Every field copied from a fee schedule.
    template <typename Schedule>
    static ScheduleRef of(const Schedule &schedule)
    {
        return {schedule.id, schedule.title, schedule.sourceCitation, schedule.sourceUrl, schedule.effectiveFrom};
    }

    // {"id", "title", "sourceCitation", "sourceUrl", "effectiveFrom"}, all required; the URL absolute.
    QJsonObject toJson() const;
    static tl::expected<ScheduleRef, JsonDecodeError> fromJson(const QJsonValue &value, const QStringList &path = {});

    bool operator==(const ScheduleRef &) const = default;
};

size_t qHash(const ScheduleRef &value, size_t seed = 0);
// An absolute URL held in a JSON string; anything else fails as corrupted data.
tl::expected<QUrl, JsonDecodeError> decodeAbsoluteUrl(const QJsonValue &value, const QStringList &path);
