#pragma once

#include "foundation/json/JsonDecodeError.h"

#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QMetaType>
#include <QString>
#include <QStringList>

#include <tl/expected.hpp>

#include <optional>

// One reminder as planned, as handed to the notification centre and as listed when it was missed.
// Compared by all members.
struct ScheduledReminder
{
    // "vellox.m.<matter>.<block>.d<offset>"; also the key of the record in the state file.
    QString notificationIdentifier;
    QString matterNumber;
    // The block before sanitising: a template notification id, "hard." + an entry id, or
    // "institution_followup_" + an institution id.
    QString notificationBlockId;
    QString dateId;
    int offsetDays = 0; // days from the date to the reminder, negative before it
    QDateTime fireAt;   // UTC, whole seconds
    QString title;
    QString body;
    std::optional<QString> matterFolderPath;

    // Dates as ISO 8601 UTC text with whole seconds and "Z"; an absent folder path is left out.
    QJsonObject toJson() const;
    static tl::expected<ScheduledReminder, JsonDecodeError> fromJson(const QJsonValue &value,
                                                                     const QStringList &path = {});

    bool operator==(const ScheduledReminder &) const = default;
};

Q_DECLARE_METATYPE(ScheduledReminder)
