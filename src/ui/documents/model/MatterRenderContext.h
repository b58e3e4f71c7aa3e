#pragma once

#include "records/templates/FieldValueText.h"

#include <QJsonObject>
#include <QSet>
#include <QString>

#include <optional>

class Clock;
struct MatterCalendar;
struct MatterTemplate;

// The steps that build a new document's render context after its base (the matter's metadata) and
// the workbook's values: the template's computed fields, the calendar's dates and, later, the
// matter's Notion details. Pure apart from the clock the calendar is stamped with.
class MatterRenderContext final
{
public:
    // The entries whose value is text.
    static FieldValues textValues(const QJsonObject &context);

    // Evaluates the template's computed fields into `context` in exactly three passes over its
    // fields (blocks in order, then the hidden fields), each pass seeing what the earlier fields
    // gave. A negation ("!key") is always written, empty text included; any other expression is
    // skipped for a key the user edited that holds text, and otherwise written only when it gives
    // non-empty text.
    static void applyComputedFields(QJsonObject &context, const MatterTemplate &matterTemplate,
                                    const QSet<QString> &userEditedKeys);

    // Compiles the template's calendar over the context's text values (carrying `existing` over)
    // and writes the dates it exposes into the context, replacing what was there.
    static void applyCalendarDates(QJsonObject &context, const MatterTemplate &matterTemplate,
                                   const std::optional<MatterCalendar> &existing, const Clock &clock);

    // Merges Notion values: a key holding non-empty text keeps it; any other key takes the value.
    // Gives whether anything changed.
    static bool mergeNotionValues(const QJsonObject &values, QJsonObject &context);

    static constexpr int kComputedFieldPasses = 3;

    MatterRenderContext() = delete;
};
