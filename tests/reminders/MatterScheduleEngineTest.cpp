/*
 * Pins down how MatterScheduleEngine turns a template's calendar rules and a matter's field values
 * into dated entries, with rules written as inline JSON so each test shows its whole input.
 * Compilation walks the rules in template order, so a derived rule can build only on dates already
 * produced above it. An earlier calendar may be passed in, and the tests fix which parts of its
 * user state survive. Two further outputs are checked: the fingerprint over rules and referenced
 * values, and the date fields handed back for use elsewhere. The helpers give each compilation a
 * fresh fake clock, so results do not depend on real time.
 */
#include "reminders/MatterScheduleEngine.h"

#include "FakeClock.h"
#include "LogCapture.h"
#include "RemindersTestSupport.h"
#include "records/templates/TemplateCalendar.h"
#include "reminders/DigestJson.h"

#include <QCryptographicHash>

#include <gtest/gtest.h>

namespace {

// Compared as a whole string, so a change to the engine's wording or to the covered years has to
// be made here too.
const QString kUnsafeWarning = QStringLiteral(
    "Not calculated safely. NSW public holiday coverage is available for 2026-2029. Check the NSW holiday calendar "
    "and set this date manually.");

// Builds a new FakeClock for each call, so every compilation sees the same starting time. That is
// what lets a test compare lastComputedAt with the time of another default-built FakeClock.
std::optional<MatterCalendar> compile(const MatterTemplate &matterTemplate, const FieldValues &values,
                                      const std::optional<MatterCalendar> &existing = std::nullopt)
{
    const FakeClock clock;
    return MatterScheduleEngine::compile(matterTemplate, values, existing, clock);
}

// Returns a reference into the calendar passed in, so the calendar must outlive its use. With a
// temporary calendar the result may be read only within the same full expression.
const CalendarEntry &entry(const MatterCalendar &calendar, const QString &id)
{
    for (const CalendarEntry &candidate : calendar.entries) {
        if (candidate.id == id)
            return candidate;
    }
    // A static blank entry gives the caller something valid to refer to after a failed lookup.
    // ADD_FAILURE marks the test as failed but lets it run on, so the remaining checks still
    // report.
    static const CalendarEntry none;
    ADD_FAILURE() << "no entry " << id.toStdString();
    return none;
}

} // namespace

TEST(MatterScheduleEngineTest, TemplateWithoutCalendarGivesNoCalendar)
{
    MatterTemplate matterTemplate;
    matterTemplate.name = QStringLiteral("Wills");
    // A template with no calendar section yields no calendar at all, which callers can tell apart
    // from a calendar with zero entries.
    EXPECT_FALSE(compile(matterTemplate, {}).has_value());
}

// Runs one derived rule per case and checks its date, warning and status together. Input that
// cannot be used, such as 31/01/2026 instead of an ISO date or a rule without source_field, gives
// no date and no warning. The warning is kept for business-day counts that leave the holiday
// table.
TEST(MatterScheduleEngineTest, DerivedDates)
{
    struct Case
    {
        // Raw JSON for the derive object, spliced unchanged into a one-rule calendar by the loop
        // below.
        const char *derive;
        FieldValues values;
        const char *expected; // "" for no date
        // True expects exactly kUnsafeWarning; false expects the warning to be unset, not merely
        // empty.
        bool warned;
    };
    // The last day of a long month shows the clamping: one month after 31 January 2026 is 28
    // February, as there is no 31 February. The case that gives add_months a days value of 1 also
    // expects 28 February and not 1 February, so days serves there as the number of months.
    const FieldValues base31Jan{{QStringLiteral("d.base"), QStringLiteral("2026-01-31")}};
    // Business days skip weekends and holidays. From Wednesday 1 April 2026, 2 April is day 1;
    // Good Friday, the weekend and Easter Monday do not count; 7 April is day 2 and 23 April is
    // day 14. A count of 0 returns the base date even on a Saturday in 2031, outside the table.
    // Ten days from 20 December 2029 run into 2030, and three days back from 2 January 2026 run
    // into 2025, so both end in the warning. The largest 64-bit count must end there too, without
    // overflowing into a date.
    const QList<Case> cases = {
        {R"({"op":"add_months","source_field":"d.base","months":1})", base31Jan, "2026-02-28", false},
        {R"({"op":"add_months","source_field":"d.base","months":-1})",
         {{QStringLiteral("d.base"), QStringLiteral("2026-03-31")}},
         "2026-02-28",
         false},
        {R"({"op":"add_months","source_field":"d.base","days":1})", base31Jan, "2026-02-28", false},
        {R"({"op":"add_days","source_field":"d.base","days":-31})", base31Jan, "2025-12-31", false},
        {R"({"op":"add_days","source_field":"d.base","days":3})",
         {{QStringLiteral("d.base"), QStringLiteral("31/01/2026")}},
         "",
         false},
        {R"({"op":"add_days","days":3})", base31Jan, "", false},
        // The count comes from the named field when it holds a whole number (blanks around allowed)...
        {R"({"op":"add_business_days","source_field":"d.base","source_field_days":"d.n","days":1})",
         {{QStringLiteral("d.base"), QStringLiteral("2026-04-01")}, {QStringLiteral("d.n"), QStringLiteral(" 14 ")}},
         "2026-04-23",
         false},
        // ...else from days, then default_days, then 0.
        {R"({"op":"add_business_days","source_field":"d.base","source_field_days":"d.n","days":1,"default_days":5})",
         {{QStringLiteral("d.base"), QStringLiteral("2026-04-02")}, {QStringLiteral("d.n"), QStringLiteral("14 days")}},
         "2026-04-07",
         false},
        {R"({"op":"add_business_days","source_field":"d.base","source_field_days":"d.n","default_days":5})",
         {{QStringLiteral("d.base"), QStringLiteral("2026-04-02")}},
         "2026-04-13",
         false},
        {R"({"op":"add_business_days","source_field":"d.base","source_field_days":"d.n"})",
         {{QStringLiteral("d.base"), QStringLiteral("2031-06-07")}},
         "2031-06-07",
         false},
        // Outside the holiday table: no date, and the warning says why.
        {R"({"op":"add_business_days","source_field":"d.base","days":10})",
         {{QStringLiteral("d.base"), QStringLiteral("2029-12-20")}},
         "",
         true},
        {R"({"op":"add_business_days","source_field":"d.base","days":-3})",
         {{QStringLiteral("d.base"), QStringLiteral("2026-01-02")}},
         "",
         true},
        {R"({"op":"add_business_days","source_field":"d.base","source_field_days":"d.n"})",
         {{QStringLiteral("d.base"), QStringLiteral("2026-01-02")},
          {QStringLiteral("d.n"), QStringLiteral("9223372036854775807")}},
         "",
         true},
    };
    for (const Case &c : cases) {
        // The rule is closed by the text appended after the derive object, so each case must
        // supply one complete JSON object.
        const QByteArray json = QByteArrayLiteral(R"({"dates":[{"id":"d","title":"D","kind":"derived","derive":)")
            + QByteArray(c.derive) + QByteArrayLiteral("}]}");
        const auto calendar = compile(templateWithCalendar(json), c.values);
        // These two checks use ASSERT because the lines after them dereference the calendar and
        // take its first entry.
        ASSERT_TRUE(calendar.has_value());
        ASSERT_EQ(calendar->entries.size(), 1);
        const CalendarEntry &result = calendar->entries.first();
        // An empty C string starts with its terminating zero, so testing the first character
        // separates "no date" from a date to parse.
        const std::optional<PlainDate> expected =
            *c.expected ? std::optional<PlainDate>(isoDate(c.expected)) : std::nullopt;
        EXPECT_EQ(result.date, expected) << c.derive;
        EXPECT_EQ(result.calculationWarning, c.warned ? std::optional<QString>(kUnsafeWarning) : std::nullopt)
            << c.derive;
        // An entry whose date could not be worked out stays active. Hidden is reserved for rules
        // whose visible_when condition fails.
        EXPECT_EQ(result.status, CalendarEntry::Status::active);
    }
}

TEST(MatterScheduleEngineTest, CompiledCalendarAndDependencies)
{
    // The order of the rules matters here: "before" refers to "later", which is listed after it,
    // while "latest" refers only to rules above it. The JSON names no jurisdiction, yet NSW is
    // expected below, so that value is the default.
    const MatterTemplate ordered = templateWithCalendar(R"({"timezone":"Australia/Sydney","dates":[
        {"id":"exchange","title":"Exchange","kind":"anchor","source_field":"dates.exchange","time":"10:00","stage":"pre",
         "icon":"doc","hard_deadline":true},
        {"id":"finance","title":"Finance","kind":"anchor","source_field":"dates.finance","default_time":"16:40"},
        {"id":"urgent","title":"Urgent","kind":"anchor","source_field":"dates.exchange","visible_when":"matter.is_urgent == true"},
        {"id":"latest","title":"Latest","kind":"derived","derive":{"op":"latest_of","date_ids":["exchange","finance"]}},
        {"id":"after_urgent","title":"After","kind":"derived","derive":{"op":"latest_of","date_ids":["exchange","urgent"]}},
        {"id":"before","title":"Before","kind":"derived","derive":{"op":"latest_of","date_ids":["later"]}},
        {"id":"later","title":"Later","kind":"anchor","source_field":"dates.exchange"},
        {"id":"no_derive","title":"Nothing","kind":"derived"}]})");
    // The finance value is a full timestamp and not a plain date; the anchor still has to come out
    // as 2026-03-16. No value is given for matter.is_urgent, so the condition on "urgent" is
    // false.
    const FieldValues values{{QStringLiteral("dates.exchange"), QStringLiteral("2026-03-02")},
                             {QStringLiteral("dates.finance"), QStringLiteral("2026-03-16T00:00:00Z")}};
    const auto calendar = compile(ordered, values);
    ASSERT_TRUE(calendar.has_value());
    EXPECT_EQ(calendar->version, 1);
    EXPECT_EQ(calendar->jurisdiction, QStringLiteral("NSW"));
    EXPECT_EQ(calendar->timeZoneID, QStringLiteral("Australia/Sydney"));
    EXPECT_EQ(calendar->lastComputedAt, FakeClock().now());
    // The calendar stores the fingerprint of the very rules and values it was compiled from, so
    // comparing it with a newly computed one shows whether either has changed.
    EXPECT_EQ(calendar->sourceFingerprint, MatterScheduleEngine::sourceFingerprint(*ordered.calendar, values));

    QStringList ids;
    for (const CalendarEntry &e : calendar->entries)
        ids.append(e.id);
    // Every rule leaves an entry in template order, including the hidden and undated ones, so
    // positions can be relied on.
    EXPECT_EQ(ids,
              (QStringList{QStringLiteral("exchange"), QStringLiteral("finance"), QStringLiteral("urgent"),
                           QStringLiteral("latest"), QStringLiteral("after_urgent"), QStringLiteral("before"),
                           QStringLiteral("later"), QStringLiteral("no_derive")}));

    const CalendarEntry &exchange = entry(*calendar, QStringLiteral("exchange"));
    EXPECT_EQ(exchange.kind, CalendarEntry::Kind::anchor);
    EXPECT_EQ(exchange.localTime, QStringLiteral("10:00"));
    EXPECT_EQ(exchange.sourceFieldKey, QStringLiteral("dates.exchange"));
    EXPECT_EQ(exchange.ruleID, QStringLiteral("exchange"));
    EXPECT_EQ(exchange.stage, QStringLiteral("pre"));
    EXPECT_EQ(exchange.icon, QStringLiteral("doc"));
    EXPECT_EQ(exchange.hardDeadline, true);
    // The finance rule has no "time", so its default_time fills localTime.
    EXPECT_EQ(entry(*calendar, QStringLiteral("finance")).localTime, QStringLiteral("16:40"));
    // A rule that does not mention hard_deadline leaves the flag unset, which is distinct from an
    // explicit false.
    EXPECT_EQ(entry(*calendar, QStringLiteral("finance")).hardDeadline, std::nullopt);

    // A hidden rule keeps its place without a date, and later rules cannot build on it.
    const CalendarEntry &urgent = entry(*calendar, QStringLiteral("urgent"));
    // The source field dates.exchange does hold a date, so it is the condition alone that removes
    // it from this entry.
    EXPECT_EQ(urgent.status, CalendarEntry::Status::hidden);
    EXPECT_FALSE(urgent.date.has_value());
    EXPECT_FALSE(entry(*calendar, QStringLiteral("after_urgent")).date.has_value());

    // The later of 2 March (exchange) and 16 March (finance).
    EXPECT_EQ(entry(*calendar, QStringLiteral("latest")).date, isoDate("2026-03-16"));
    EXPECT_EQ(entry(*calendar, QStringLiteral("latest")).kind, CalendarEntry::Kind::derived);
    // Rules only see the dates of rules listed before them.
    EXPECT_FALSE(entry(*calendar, QStringLiteral("before")).date.has_value());
    // The same rule that "before" could not see does get its own date, so the failure there comes
    // from the order and not from the input.
    EXPECT_EQ(entry(*calendar, QStringLiteral("later")).date, isoDate("2026-03-02"));
    EXPECT_FALSE(entry(*calendar, QStringLiteral("no_derive")).date.has_value());

    // latest_of over a rule without a date has no date at all.
    FieldValues noFinance = values;
    noFinance.remove(QStringLiteral("dates.finance"));
    // Exchange still has its date, but latest_of does not fall back to the dates that remain. The
    // temporary calendar lives until the end of this expression, which is long enough for the
    // reference returned by entry.
    EXPECT_FALSE(entry(*compile(ordered, noFinance), QStringLiteral("latest")).date.has_value());
}

// The first rule with an id wins and the second is dropped entirely, without merging. Ids must be
// unique because entries are looked up and matched to earlier ones by id.
TEST(MatterScheduleEngineTest, DuplicateRuleIdIsSkippedWithOneWarning)
{
    LogCapture log;
    const MatterTemplate matterTemplate = templateWithCalendar(R"({"dates":[
        {"id":"a","title":"First","kind":"anchor","source_field":"x.a"},
        {"id":"a","title":"Second","kind":"anchor","source_field":"x.b"}]})");
    // No values are supplied, so the remaining entry has no date; it is still present, since
    // skipping depends on the id alone.
    const auto calendar = compile(matterTemplate, {});
    ASSERT_EQ(calendar->entries.size(), 1);
    EXPECT_EQ(calendar->entries.first().title, QStringLiteral("First"));
    EXPECT_EQ(
        log.count(QStringLiteral("WARNING"),
                  QStringLiteral("MatterScheduleEngine: duplicate calendar rule id 'a' in template 'Conveyancing' — "
                                 "skipping second occurrence. Fix the template matter.json to use unique ids.")),
        1);
}

// What a recompilation does with the state the user gave the previous entry.
TEST(MatterScheduleEngineTest, CarriedStateAcrossRecompilation)
{
    // The condition is "not equal", so leaving d.hide unset keeps the rule visible and a case
    // hides it by setting the value to "yes".
    const MatterTemplate matterTemplate = templateWithCalendar(R"({"dates":[
        {"id":"s","title":"Settlement","kind":"anchor","source_field":"d.s","visible_when":"d.hide != yes"}]})");
    const QDateTime doneAt(QDate(2026, 2, 1), QTime(3, 0), Qt::UTC);
    // Builds the calendar of an earlier compilation with a single entry. Its id must equal the
    // rule's id "s" for the state to be carried over, and its title differs on purpose, to show
    // that the title is taken from the template again.
    const auto previous = [&](CalendarEntry::Status status, const char *date, bool manual) {
        CalendarEntry e;
        e.id = QStringLiteral("s");
        e.title = QStringLiteral("Old title");
        e.status = status;
        // An empty string leaves the date unset, which the case of a manual override without a
        // date needs.
        if (*date)
            e.date = isoDate(date);
        e.isManualOverride = manual;
        if (status == CalendarEntry::Status::completed)
            e.completedAt = doneAt;
        MatterCalendar calendar;
        calendar.entries = {e};
        return calendar;
    };
    using S = CalendarEntry::Status;
    struct Case
    {
        const char *what;
        MatterCalendar before;
        bool visible;
        S status;
        const char *date;
        bool manual;
        bool keepsCompletion;
    };
    // The rule itself gives 2026-03-02 in every visible case. Completion survives if the date is
    // the same, but an entry completed for 9 March becomes active again and loses its completion
    // time, because the deadline is now another one. A manual date of 1 April outranks the
    // computed one and keeps its completion. A manual flag without a date has nothing to preserve,
    // so the computed date is used and the flag is cleared.
    const QList<Case> cases = {
        {"completed, same date", previous(S::completed, "2026-03-02", false), true, S::completed, "2026-03-02", false,
         true},
        {"completed, date moved", previous(S::completed, "2026-03-09", false), true, S::active, "2026-03-02", false,
         false},
        {"skipped comes back", previous(S::skipped, "2026-03-02", false), true, S::active, "2026-03-02", false, false},
        {"manual date kept", previous(S::active, "2026-04-01", true), true, S::active, "2026-04-01", true, false},
        {"manual and completed", previous(S::completed, "2026-04-01", true), true, S::completed, "2026-04-01", true,
         true},
        {"manual without a date", previous(S::active, "", true), true, S::active, "2026-03-02", false, false},
        {"hidden drops everything", previous(S::completed, "2026-04-01", true), false, S::hidden, "", false, false},
    };
    for (const Case &c : cases) {
        FieldValues values{{QStringLiteral("d.s"), QStringLiteral("2026-03-02")}};
        // Only the hidden case adds this value; the source date stays present, so the lost date is
        // due to the condition.
        if (!c.visible)
            values.insert(QStringLiteral("d.hide"), QStringLiteral("yes"));
        const auto calendar = compile(matterTemplate, values, c.before);
        const CalendarEntry &result = calendar->entries.first();
        EXPECT_EQ(result.title, QStringLiteral("Settlement")) << c.what;
        EXPECT_EQ(result.status, c.status) << c.what;
        EXPECT_EQ(result.date, *c.date ? std::optional<PlainDate>(isoDate(c.date)) : std::nullopt) << c.what;
        EXPECT_EQ(result.isManualOverride, c.manual) << c.what;
        EXPECT_EQ(result.completedAt, c.keepsCompletion ? std::optional<QDateTime>(doneAt) : std::nullopt) << c.what;
    }

    // Once hidden, the manual date is gone for good.
    const auto hidden = compile(matterTemplate, {{QStringLiteral("d.hide"), QStringLiteral("yes")}},
                                previous(S::active, "2026-04-01", true));
    // The hidden calendar is passed on as the existing one, as successive compilations would do.
    // Its entry no longer holds the manual date or flag, so the computed 2 March is used instead
    // of 1 April.
    const auto shownAgain = compile(matterTemplate, {{QStringLiteral("d.s"), QStringLiteral("2026-03-02")}}, hidden);
    EXPECT_EQ(shownAgain->entries.first().date, isoDate("2026-03-02"));
    EXPECT_FALSE(shownAgain->entries.first().isManualOverride);
}

// Rebuilds the hashed bytes independently, so any change to the serialisation shows up as a
// different digest. Such a change would make every stored fingerprint differ even though no rule
// or value had changed.
TEST(MatterScheduleEngineTest, FingerprintIsSha256OverSortedJsonAndReferencedValues)
{
    // The keys are deliberately out of alphabetical order and the text contains line breaks, so
    // the digest can match only if the engine writes the JSON anew with sorted keys and no
    // spacing. Arrays keep their order, and the slash in the title is written escaped.
    const MatterTemplate matterTemplate = templateWithCalendar(R"({"jurisdiction":"NSW","dates":[
        {"title":"Exchange / cooling-off","kind":"derived","id":"cool","visible_when":"Matter.Is_Urgent == true",
         "derive":{"source_field":"dates.exchange","op":"add_business_days","days":5,"source_field_days":"cool.days"}}],
        "notifications":[{"offset_days":[-1,0],"id":"n","date_id":"cool"}]})");
    // The leading blank in the date is intended: values enter the digest exactly as stored,
    // without trimming.
    const FieldValues values{{QStringLiteral("dates.exchange"), QStringLiteral(" 2026-03-02")},
                             {QStringLiteral("unrelated.key"), QStringLiteral("x")}};

    // The bytes the digest is taken over, written out by hand.
    const QByteArray json = QByteArrayLiteral(
        R"({"dates":[{"derive":{"days":5,"op":"add_business_days","source_field":"dates.exchange","source_field_days":"cool.days"},)"
        R"("id":"cool","kind":"derived","title":"Exchange \/ cooling-off","visible_when":"Matter.Is_Urgent == true"}],)"
        R"("jurisdiction":"NSW","notifications":[{"date_id":"cool","id":"n","offset_days":[-1,0]}]})");
    // Each referenced key is followed directly by its value, with no separator, and a key without
    // a value contributes just its name. The order is case-sensitive, so the capital M sorts
    // before "cool.days". The keys come from source_field, source_field_days and visible_when.
    const QByteArray referenced = QByteArrayLiteral("Matter.Is_Urgent") + QByteArrayLiteral("cool.days")
        + QByteArrayLiteral("dates.exchange 2026-03-02");
    const QString expected = QString::fromLatin1(
        QCryptographicHash::hash(QByteArray(json + referenced), QCryptographicHash::Sha256).toHex());
    EXPECT_EQ(MatterScheduleEngine::sourceFingerprint(*matterTemplate.calendar, values), expected);

    FieldValues unrelatedChanged = values;
    unrelatedChanged.insert(QStringLiteral("unrelated.key"), QStringLiteral("y"));
    EXPECT_EQ(MatterScheduleEngine::sourceFingerprint(*matterTemplate.calendar, unrelatedChanged), expected);
    FieldValues referencedChanged = values;
    // Here a referenced key gains a value: the sequence now contains "cool.days7" where it had
    // "cool.days".
    referencedChanged.insert(QStringLiteral("cool.days"), QStringLiteral("7"));
    EXPECT_NE(MatterScheduleEngine::sourceFingerprint(*matterTemplate.calendar, referencedChanged), expected);
}

// A dated, visible entry with expose_as yields three fields: the ISO date under the name itself,
// plus a _long and a _display form. Hidden and undated entries add no keys at all, not even empty
// ones, which the comparison with the complete map proves.
TEST(MatterScheduleEngineTest, ExposedDateFields)
{
    const MatterTemplate matterTemplate = templateWithCalendar(R"({"dates":[
        {"id":"settlement","title":"Settlement","kind":"anchor","source_field":"d.s","expose_as":"dates.settlement"},
        {"id":"gone","title":"Gone","kind":"anchor","source_field":"d.s","expose_as":"dates.gone","visible_when":"d.x == 1"},
        {"id":"undated","title":"Undated","kind":"anchor","source_field":"d.none","expose_as":"dates.undated"}]})");
    auto calendar = compile(matterTemplate, {{QStringLiteral("d.s"), QStringLiteral("2026-03-02")}});
    const FieldValues expected{{QStringLiteral("dates.settlement"), QStringLiteral("2026-03-02")},
                               {QStringLiteral("dates.settlement_long"), QStringLiteral("Monday, 2 March 2026")},
                               {QStringLiteral("dates.settlement_display"), QStringLiteral("2 Mar 26")}};
    EXPECT_EQ(MatterScheduleEngine::exposedDateFields(*calendar, matterTemplate), expected);

    // Index 0 is the settlement entry, because entries follow the order of the rules. A completed
    // deadline keeps its date for use in fields, while a skipped one withdraws all three.
    calendar->entries[0].status = CalendarEntry::Status::completed;
    EXPECT_EQ(MatterScheduleEngine::exposedDateFields(*calendar, matterTemplate), expected);
    calendar->entries[0].status = CalendarEntry::Status::skipped;
    EXPECT_TRUE(MatterScheduleEngine::exposedDateFields(*calendar, matterTemplate).isEmpty());
}
