#pragma once

#include "foundation/json/JsonDecodeError.h"
#include "records/templates/TemplateCalendarDerive.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>

#include <tl/expected.hpp>

#include <optional>

// One critical-date rule of a template's calendar (entries of "dates"). Its id is also the id of
// the compiled calendar entry. Compared by all members.
struct TemplateCalendarRule final
{
    // Stored as "anchor" (the date is read from `sourceField`) and "derived" (computed by `derive`).
    enum class Kind {
        anchor,
        derived
    };

    QString id;
    QString title;
    Kind kind = Kind::anchor;
    std::optional<QString> sourceField;
    std::optional<QString> stage;
    std::optional<QString> icon;
    std::optional<QString> time;
    std::optional<QString> defaultTime;
    std::optional<QString> visibleWhen;
    // The field-key stem under which the compiled date is offered to documents.
    std::optional<QString> exposeAs;
    std::optional<TemplateCalendarDerive> derive;
    std::optional<bool> hardDeadline;

    static tl::expected<TemplateCalendarRule, JsonDecodeError> fromJson(const QJsonValue &value,
                                                                        const QStringList &path = {});
    QJsonObject toJson() const;

    bool operator==(const TemplateCalendarRule &) const = default;
};

template <>
struct EnumCoding<TemplateCalendarRule::Kind>
{
    static constexpr auto table = RawValueTable<TemplateCalendarRule::Kind, 2>({{
        {TemplateCalendarRule::Kind::anchor, "anchor"},
        {TemplateCalendarRule::Kind::derived, "derived"},
    }});
};
