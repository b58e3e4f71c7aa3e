#pragma once

#include "foundation/json/JsonDecodeError.h"
#include "reminders/ScheduledReminder.h"

#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QMap>
#include <QString>

#include <tl/expected.hpp>

#include <optional>

// What this machine remembers of one matter's reminders.
struct MatterDeviceState
{
    bool mutedOnThisDevice = false;
    std::optional<QString> lastPlanFingerprint;
    std::optional<QDateTime> lastReconciledAt;

    QJsonObject toJson() const;
    static tl::expected<MatterDeviceState, JsonDecodeError> fromJson(const QJsonValue &value,
                                                                     const QStringList &path = {});

    bool operator==(const MatterDeviceState &) const = default;
};

// The machine-local reminder state kept in notifications/state.json. Compared by all members.
struct NotificationState
{
    static constexpr int kCurrentVersion = 1;

    int version = kCurrentVersion;
    int schedulerRevision = 1; // carried unchanged
    std::optional<QDateTime> lastInactiveAt;
    std::optional<QDateTime> lastGlobalReconciledAt;
    QMap<QString, MatterDeviceState> matters;   // by matter number
    QMap<QString, ScheduledReminder> scheduled; // by notification identifier

    QJsonObject toJson() const;
    // Strict: every required key present with its type; dates with whole seconds only.
    static tl::expected<NotificationState, JsonDecodeError> fromJson(const QJsonValue &value,
                                                                     const QStringList &path = {});

    bool operator==(const NotificationState &) const = default;
};
