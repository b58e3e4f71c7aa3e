/*
 * Turns a template's calendar rules and a matter's form values into dated entries, and those
 * entries into text fields for documents. compile walks the rules once in template order, giving
 * compileRule the previous entry with the same id and the dates resolved so far. Each visible,
 * dated result joins that map, so a latestOf rule can use only rules listed before it. compileRule
 * settles visibility first, then a date set by hand, and only then calls computeDate. Input that
 * is missing or does not parse gives an entry without a date instead of an error.
 */
#include "reminders/MatterScheduleEngine.h"

#include "foundation/logging/Logger.h"
#include "foundation/text/TextTrimming.h"
#include "foundation/time/Clock.h"
#include "foundation/time/DateFormatter.h"
#include "records/BusinessDayCalculator.h"
#include "records/PlainDate.h"
#include "records/templates/ConditionEvaluator.h"
#include "records/templates/MatterTemplate.h"
#include "records/templates/TemplateCalendar.h"
#include "reminders/DigestJson.h"

#include <QDate>
#include <QLocale>
#include <QSet>

#include <algorithm>
#include <limits>

namespace {

// More business days than the holiday table's four years hold: such a count always ends outside
// the covered years, so it is never walked day by day.
constexpr long kMaxCoveredBusinessDays = 4 * 262;

// Only spaces and tabs are trimmed, so a field holding nothing else counts as empty to the
// callers. A rule without a key gives the same empty result.
QString formValue(const FieldValues &formData, const std::optional<QString> &key)
{
    if (!key)
        return {};
    return trimmedSpacesAndTabs(FieldValueText::valueOrEmpty(formData, *key)).toString();
}

bool isCoveredYear(long year)
{
    return year >= BusinessDayCalculator::firstCoveredYear() && year <= BusinessDayCalculator::lastCoveredYear;
}

QString notCalculatedSafelyWarning()
{
    return QStringLiteral("Not calculated safely. ") + BusinessDayCalculator::coverageDescription()
        + QStringLiteral(" Check the NSW holiday calendar and set this date manually.");
}

// Moves by calendar months through QDate, which falls back to the last day of a shorter month: 31
// January 2026 plus 1 month is 28 February 2026. None when the count does not fit an int or the
// result falls before year 1.
std::optional<PlainDate> addMonths(const PlainDate &base, long months)
{
    // The count is a long, while QDate takes an int; checking first keeps the cast below from
    // changing the value.
    if (months < std::numeric_limits<int>::min() || months > std::numeric_limits<int>::max())
        return std::nullopt;
    const auto instant = base.date(std::nullopt, PlainDate::sydneyTimeZone());
    if (!instant)
        return std::nullopt;
    // Read back in the zone the instant was made in; another zone could turn the start of a Sydney
    // day into the day before.
    const QDate moved = instant->toTimeZone(PlainDate::sydneyTimeZone()).date().addMonths(static_cast<int>(months));
    if (!moved.isValid() || moved.year() < 1)
        return std::nullopt;
    return PlainDate{moved.year(), moved.month(), moved.day()};
}

// Copies what depends on the rule alone; compileRule fills in date, status, completion and
// warning. A rule's own time wins over its default time, and its own source field over the one in
// its derivation.
CalendarEntry baseEntry(const TemplateCalendarRule &rule)
{
    CalendarEntry entry;
    entry.id = rule.id;
    entry.title = rule.title;
    entry.kind =
        rule.kind == TemplateCalendarRule::Kind::anchor ? CalendarEntry::Kind::anchor : CalendarEntry::Kind::derived;
    entry.localTime = rule.time ? rule.time : rule.defaultTime;
    entry.sourceFieldKey =
        rule.sourceField ? rule.sourceField : (rule.derive ? rule.derive->sourceField : std::nullopt);
    entry.ruleID = rule.id;
    entry.stage = rule.stage;
    entry.icon = rule.icon;
    entry.hardDeadline = rule.hardDeadline;
    return entry;
}

} // namespace

std::optional<MatterCalendar> MatterScheduleEngine::compile(const MatterTemplate &matterTemplate,
                                                            const FieldValues &formData,
                                                            const std::optional<MatterCalendar> &existing,
                                                            const Clock &clock)
{
    if (!matterTemplate.calendar)
        return std::nullopt;
    const TemplateCalendar &templateCalendar = *matterTemplate.calendar;

    // Indexed by id so each rule finds its previous entry directly. If two previous entries share
    // an id, the later one wins.
    QHash<QString, CalendarEntry> existingByID;
    if (existing) {
        for (const CalendarEntry &entry : existing->entries)
            existingByID.insert(entry.id, entry);
    }

    QSet<QString> seen;
    QHash<QString, PlainDate> resolved;
    QList<CalendarEntry> entries;
    entries.reserve(templateCalendar.dates.size());
    for (const TemplateCalendarRule &rule : templateCalendar.dates) {
        // The first rule with an id wins. A second would compete for the same previous entry and
        // overwrite the date that latestOf rules look up by that id.
        if (seen.contains(rule.id)) {
            Logger::shared().warning(QStringLiteral("MatterScheduleEngine: duplicate calendar rule id '") + rule.id
                                     + QStringLiteral("' in template '") + matterTemplate.name
                                     + QStringLiteral("' — skipping second occurrence. Fix the template matter.json "
                                                      "to use unique ids."));
            continue;
        }
        seen.insert(rule.id);
        const auto previous = existingByID.constFind(rule.id);
        // The pointer refers into existingByID, which must not be changed while compileRule uses
        // it.
        CalendarEntry entry =
            compileRule(rule, formData, previous == existingByID.constEnd() ? nullptr : &previous.value(), resolved);
        // Hidden and undated entries stay out of the map, so a latestOf rule that names one gets
        // no date either. Dates set by hand do go in and therefore move the rules that depend on
        // them.
        if (entry.date && entry.status != CalendarEntry::Status::hidden)
            resolved.insert(rule.id, *entry.date);
        entries.append(std::move(entry));
    }

    MatterCalendar calendar;
    calendar.version = 1;
    calendar.jurisdiction = templateCalendar.jurisdiction.value_or(QStringLiteral("NSW"));
    calendar.timeZoneID = templateCalendar.timezone.value_or(QStringLiteral("Australia/Sydney"));
    calendar.sourceFingerprint = sourceFingerprint(templateCalendar, formData);
    calendar.lastComputedAt = clock.now();
    calendar.entries = std::move(entries);
    return calendar;
}

// The order of the checks decides what survives from the previous entry. A hidden rule returns
// before that entry is looked at, so its result carries neither a date set by hand nor a
// completion.
CalendarEntry MatterScheduleEngine::compileRule(const TemplateCalendarRule &rule, const FieldValues &formData,
                                                const CalendarEntry *existing,
                                                const QHash<QString, PlainDate> &resolvedDates)
{
    CalendarEntry entry = baseEntry(rule);
    if (!ConditionEvaluator::evaluate(rule.visibleWhen, formData)) {
        entry.status = CalendarEntry::Status::hidden;
        return entry;
    }
    // A date set by hand replaces the calculation altogether, so changed form values do not move
    // it and no warning is set. Completed stays completed and any other status becomes active. An
    // override without a date falls through to the calculation.
    if (existing && existing->isManualOverride && existing->date) {
        entry.date = existing->date;
        entry.status = existing->status == CalendarEntry::Status::completed ? CalendarEntry::Status::completed
                                                                            : CalendarEntry::Status::active;
        entry.isManualOverride = true;
        entry.completedAt = existing->completedAt;
        return entry;
    }
    ComputedDate computed = computeDate(rule, formData, resolvedDates);
    entry.date = computed.date;
    entry.status = carriedStatus(existing, computed.date);
    // carriedStatus answers completed only when there is a previous entry, so existing is not null
    // here.
    if (entry.status == CalendarEntry::Status::completed)
        entry.completedAt = existing->completedAt;
    entry.calculationWarning = std::move(computed.warning);
    return entry;
}

// An anchor reads its date straight from the form, latestOf combines dates already resolved, and
// the other operations count from a base date in the form. Only a business day count that cannot
// be done brings a warning; the other failures return no date and no text.
MatterScheduleEngine::ComputedDate MatterScheduleEngine::computeDate(const TemplateCalendarRule &rule,
                                                                     const FieldValues &formData,
                                                                     const QHash<QString, PlainDate> &resolvedDates)
{
    if (rule.kind == TemplateCalendarRule::Kind::anchor) {
        const QString value = formValue(formData, rule.sourceField);
        if (value.isEmpty())
            return {};
        return {PlainDate::fromIsoText(value), std::nullopt};
    }
    if (!rule.derive)
        return {};
    const TemplateCalendarDerive &derive = *rule.derive;

    if (derive.op == TemplateCalendarDerive::Op::latestOf) {
        if (!derive.dateIds || derive.dateIds->isEmpty())
            return {};
        std::optional<PlainDate> latest;
        // Every listed id must have a date. With 2 March and 9 March resolved the answer is 9
        // March, but if a third id has no date the result is none, not the later of the two known
        // ones.
        for (const QString &id : *derive.dateIds) {
            const auto found = resolvedDates.constFind(id);
            if (found == resolvedDates.constEnd())
                return {};
            if (!latest || *latest < found.value())
                latest = found.value();
        }
        return {latest, std::nullopt};
    }

    const QString baseText = formValue(formData, derive.sourceField);
    if (baseText.isEmpty())
        return {};
    const auto base = PlainDate::fromIsoText(baseText);
    if (!base)
        return {};
    const long count = dayCount(derive, formData);

    switch (derive.op) {
    case TemplateCalendarDerive::Op::addDays:
        return {base->adding(count), std::nullopt};
    case TemplateCalendarDerive::Op::addBusinessDays: {
        // A count of zero returns the base unchanged, even on a weekend or outside the covered
        // years, because no holiday data is needed.
        if (count == 0)
            return {*base, std::nullopt};
        // The limit is 4 * 262 = 1048 in either direction, so a count of 1049 goes straight to the
        // warning without calling the calculator.
        const bool tooFar = count > kMaxCoveredBusinessDays || count < -kMaxCoveredBusinessDays;
        // Both ends must lie in covered years. A base late in the last covered year passes this
        // check, yet its result can land in the next year, and the check after the calculation
        // then rejects it.
        if (!tooFar && isCoveredYear(base->year)) {
            const PlainDate result = BusinessDayCalculator::addBusinessDays(count, *base);
            if (isCoveredYear(result.year))
                return {result, std::nullopt};
        }
        return {std::nullopt, notCalculatedSafelyWarning()};
    }
    case TemplateCalendarDerive::Op::addMonths:
        // The derivation's own months win. Without them the number from dayCount is used as a
        // count of months.
        return {addMonths(*base, derive.months ? *derive.months : count), std::nullopt};
    // Answered before the switch; the case is listed so that the switch names each operation.
    case TemplateCalendarDerive::Op::latestOf:
        break;
    }
    return {};
}

// A source field that is empty or not a whole number does not count as zero but passes on to the
// next choice: with "14" in the field and days at 7 the count is 14, with "abc" it is 7.
long MatterScheduleEngine::dayCount(const TemplateCalendarDerive &derive, const FieldValues &formData)
{
    if (derive.sourceFieldDays) {
        if (const auto value = readDecimalInteger(formValue(formData, derive.sourceFieldDays)))
            return *value;
    }
    if (derive.days)
        return *derive.days;
    if (derive.defaultDays)
        return *derive.defaultDays;
    return 0;
}

// Completion belongs to a particular date: an entry completed for 2 March becomes active again
// once the rule gives 3 March. Two missing dates compare equal, so a completed entry without a
// date stays completed while none can be calculated.
CalendarEntry::Status MatterScheduleEngine::carriedStatus(const CalendarEntry *existing,
                                                          const std::optional<PlainDate> &newDate)
{
    if (existing && existing->status == CalendarEntry::Status::completed && existing->date == newDate)
        return CalendarEntry::Status::completed;
    return CalendarEntry::Status::active;
}

// Hashes the calendar section first, then each referenced key with its value. Form fields that no
// rule refers to leave the result unchanged. The values go in untrimmed, so an added space changes
// the fingerprint even where the date stays the same.
QString MatterScheduleEngine::sourceFingerprint(const TemplateCalendar &calendar, const FieldValues &formData)
{
    QByteArray data = DigestJson::encode(calendar.toJson());

    QSet<QString> keys;
    for (const TemplateCalendarRule &rule : calendar.dates) {
        if (rule.sourceField)
            keys.insert(*rule.sourceField);
        if (rule.derive) {
            if (rule.derive->sourceField)
                keys.insert(*rule.derive->sourceField);
            if (rule.derive->sourceFieldDays)
                keys.insert(*rule.derive->sourceFieldDays);
        }
        // Conditions are searched as text, not parsed, so whatever has the shape of a dotted key
        // is included, in the spelling used there.
        if (rule.visibleWhen) {
            auto matches = fieldReferencePattern().globalMatch(*rule.visibleWhen);
            while (matches.hasNext())
                keys.insert(matches.next().captured(0));
        }
    }
    // A QSet has no fixed order; without sorting, equal input could give different fingerprints
    // from one run to the next.
    QStringList sorted(keys.begin(), keys.end());
    std::sort(sorted.begin(), sorted.end());
    for (const QString &key : sorted) {
        data.append(key.toUtf8());
        data.append(FieldValueText::valueOrEmpty(formData, key).toUtf8());
    }
    return DigestJson::sha256Hex(data);
}

// Entries are matched to rules by id, since the exposed name is held by the rule and not by the
// entry. Completed entries are still offered.
FieldValues MatterScheduleEngine::exposedDateFields(const MatterCalendar &calendar,
                                                    const MatterTemplate &matterTemplate)
{
    FieldValues fields;
    if (!matterTemplate.calendar)
        return fields;
    for (const TemplateCalendarRule &rule : matterTemplate.calendar->dates) {
        if (!rule.exposeAs)
            continue;
        const auto entry = std::find_if(calendar.entries.cbegin(), calendar.entries.cend(),
                                        [&](const CalendarEntry &candidate) { return candidate.id == rule.id; });
        if (entry == calendar.entries.cend() || !entry->date || entry->status == CalendarEntry::Status::skipped
            || entry->status == CalendarEntry::Status::hidden)
            continue;
        const QString &key = *rule.exposeAs;
        fields.insert(key, entry->date->toString());
        const auto midnight = entry->date->date(std::nullopt, PlainDate::sydneyTimeZone());
        // The plain ISO field is already in place, so a date that cannot be turned into an instant
        // loses only its two formatted forms.
        if (!midnight)
            continue;
        fields.insert(key + QStringLiteral("_long"), longDateFormatter().string(*midnight));
        fields.insert(key + QStringLiteral("_display"), displayDateFormatter().string(*midnight));
    }
    return fields;
}

// Built on the first call and shared by later ones, as are the other formatter and the pattern
// below.
const DateFormatter &MatterScheduleEngine::longDateFormatter()
{
    static const DateFormatter formatter(QStringLiteral("dddd, d MMMM yyyy"),
                                         QLocale(QLocale::English, QLocale::Australia), PlainDate::sydneyTimeZone());
    return formatter;
}

const DateFormatter &MatterScheduleEngine::displayDateFormatter()
{
    static const DateFormatter formatter(QStringLiteral("d MMM yy"), QLocale(QLocale::English, QLocale::Australia),
                                         PlainDate::sydneyTimeZone());
    return formatter;
}

// At least one dot is required, and the first part cannot start with a digit: "matter.is_urgent"
// matches whole, while "urgent" and "1.5" do not match.
const QRegularExpression &MatterScheduleEngine::fieldReferencePattern()
{
    static const QRegularExpression pattern(QStringLiteral("[a-z_][a-z0-9_]*\\.[a-z0-9_]+(?:\\.[a-z0-9_]+)*"),
                                            QRegularExpression::CaseInsensitiveOption);
    return pattern;
}
