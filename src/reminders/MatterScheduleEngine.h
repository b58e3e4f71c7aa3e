#pragma once

#include "records/CalendarEntry.h"
#include "records/MatterCalendar.h"
#include "records/PlainDate.h"
#include "records/templates/FieldValueText.h"

#include <QHash>
#include <QRegularExpression>
#include <QString>

#include <optional>

class Clock;
class DateFormatter;
struct MatterTemplate;
struct TemplateCalendar;
struct TemplateCalendarDerive;
struct TemplateCalendarRule;

// Compiles the calendar rules of a matter type's template and a matter's form values into the
// matter's critical dates, keeping what the user did to the previous dates (completion, dates set by
// hand) as far as the rules still allow. Pure computation on the caller's thread: no files, no state
// between calls.
class MatterScheduleEngine final
{
public:
    // A computed date, or none, with the warning that explains a missing one (if any).
    struct ComputedDate
    {
        std::optional<PlainDate> date;
        std::optional<QString> warning;
    };

    // The calendar of `matterTemplate`'s rules over `formData`, carrying state over from `existing`;
    // none when the template has no calendar section. Stamped with `clock`'s time.
    static std::optional<MatterCalendar> compile(const MatterTemplate &matterTemplate, const FieldValues &formData,
                                                 const std::optional<MatterCalendar> &existing, const Clock &clock);

    // The dates the template offers to documents under its rules' "expose_as" names: X (yyyy-MM-dd),
    // X_long ("Monday, 2 March 2026") and X_display ("2 Mar 26"). Skipped and hidden entries give nothing.
    static FieldValues exposedDateFields(const MatterCalendar &calendar, const MatterTemplate &matterTemplate);

    // One rule's entry given the dates resolved so far (rule id to date).
    static CalendarEntry compileRule(const TemplateCalendarRule &rule, const FieldValues &formData,
                                     const CalendarEntry *existing, const QHash<QString, PlainDate> &resolvedDates);
    static ComputedDate computeDate(const TemplateCalendarRule &rule, const FieldValues &formData,
                                    const QHash<QString, PlainDate> &resolvedDates);
    // The derivation's day count: the whole number in its `source_field_days` field, else `days`,
    // else `default_days`, else 0.
    static long dayCount(const TemplateCalendarDerive &derive, const FieldValues &formData);
    // `completed` when the previous entry was completed and its date is unchanged, else `active`.
    static CalendarEntry::Status carriedStatus(const CalendarEntry *existing, const std::optional<PlainDate> &newDate);
    // SHA-256 over the calendar section and the form values its rules refer to, as lower-case hex.
    static QString sourceFingerprint(const TemplateCalendar &calendar, const FieldValues &formData);

    // "EEEE, d MMMM yyyy" and "d MMM yy", en_AU, Australia/Sydney.
    static const DateFormatter &longDateFormatter();
    static const DateFormatter &displayDateFormatter();
    // A dotted field key inside a condition ("matter.is_urgent"), case-insensitive.
    static const QRegularExpression &fieldReferencePattern();

    MatterScheduleEngine() = delete;
};
