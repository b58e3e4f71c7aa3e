#pragma once

#include "foundation/json/EnumCoding.h"
#include "foundation/json/JsonDecodeError.h"
#include "foundation/json/JsonEncodeError.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <tl/expected.hpp>

#include <optional>

// The personal lists a user sorts matters into; stored by raw value (the case name).
enum class MatterList {
    today,
    anytime,
    someday,
    inbox,
    upcoming,
    logbook
};

template <>
struct EnumCoding<MatterList>
{
    static constexpr auto table = RawValueTable<MatterList, 6>({{
        {MatterList::today, "today"},
        {MatterList::anytime, "anytime"},
        {MatterList::someday, "someday"},
        {MatterList::inbox, "inbox"},
        {MatterList::upcoming, "upcoming"},
        {MatterList::logbook, "logbook"},
    }});
};

// One user's private triage state of one matter. Kept by the personal matter store, keyed by matter.
struct PersonalMatterState
{
    MatterList list = MatterList::anytime;
    double position = 0; // place within the list
    std::optional<QString> nextAction;
    std::optional<QDateTime> deferredUntil;
    std::optional<QString> personalNote;
    QDateTime lastModifiedAt;

    // A new state: anytime, position 0, last modified `now`.
    static PersonalMatterState make(const QDateTime &now);

    tl::expected<QJsonObject, JsonEncodeError> toJson() const;
    // list, position and lastModifiedAt are required; a new state's values never fill them.
    static tl::expected<PersonalMatterState, JsonDecodeError> fromJson(const QJsonValue &value,
                                                                       const QStringList &path = {});

    bool operator==(const PersonalMatterState &) const = default;
};
