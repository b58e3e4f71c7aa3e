/*
 * Checks which reminders a plan holds, when they fire and how they read, against a fixed instant
 * handed in as input. Small builders make calendar entries, wrap them in a matter and pair it with
 * a template calendar; planFor() runs these through ReminderPlan::addMatterReminders, while the
 * folder scan test reaches the same rules through build() and matters saved on disk. Expected
 * instants are written in UTC but delivery times are local, UTC+11 in daylight saving time and
 * UTC+10 otherwise. So 2026-03-01T00:00:00Z, the "now" used throughout, is 11:00 local time.
 */
#include "reminders/ReminderPlan.h"

#include "RemindersTestSupport.h"
#include "TestEnvironment.h"

#include <QCryptographicHash>
#include <QDir>

#include <gtest/gtest.h>

namespace {

// An empty date string leaves the entry undated, which is how the tests build a deadline that has
// no day yet. Other text must be a valid ISO date, because isoDate() dereferences the parse
// result.
CalendarEntry planEntry(const char *id, const char *title, const char *date, bool hard = false,
                        CalendarEntry::Status status = CalendarEntry::Status::active)
{
    CalendarEntry e;
    e.id = QString::fromLatin1(id);
    e.title = QString::fromLatin1(title);
    if (*date)
        e.date = isoDate(date);
    e.status = status;
    // Set only when true, so an ordinary entry keeps the field's own default instead of an
    // explicit false.
    if (hard)
        e.hardDeadline = true;
    return e;
}

// The matter type has to equal the key that inputAt() files its calendar under, or no reminders
// are planned at all. The mixed-case surname and the padded address are deliberate input for the
// body text: they must come out as "MCDONALD" and "12 Main St", trimmed and cut at the first
// comma.
MatterMetadata matterWith(const QList<CalendarEntry> &entries, const QString &number = QStringLiteral("2026-00042"))
{
    MatterMetadata matter;
    matter.version = QStringLiteral("2.0");
    matter.matterNumber = number;
    matter.matterTitle = QStringLiteral("Purchase");
    matter.matterType = QStringLiteral("Conveyancing");
    matter.createdDate = utc("2026-01-05T00:00:00Z");
    Client client;
    client.surname = QStringLiteral("McDonald");
    matter.clients = QList<Client>{client};
    matter.customData.insert(QStringLiteral("property.address"), QStringLiteral(" 12 Main St, Bowral NSW "));
    MatterCalendar calendar;
    calendar.entries = entries;
    matter.calendar = calendar;
    return matter;
}

// notificationsJson must be a JSON array, since it is spliced into the calendar text as it stands
// and the parsed calendar is dereferenced below. The default "[]" gives a template without
// notifications, which leaves hard deadlines to their default reminders.
ReminderPlan::Input inputAt(const char *now, const QByteArray &notificationsJson = "[]")
{
    ReminderPlan::Input input;
    input.now = utc(now);
    // Ordinary reminders are held to the 90 days of the short horizon and hard deadlines to the
    // 760 of the long one. From 2026-03-01T00:00:00Z the short one ends at 2026-05-30T00:00:00Z,
    // which is 10:00 local standard time.
    input.shortHorizon = input.now.addDays(90);
    input.longHorizon = input.now.addDays(760);
    const MatterTemplate matterTemplate = templateWithCalendar(QByteArrayLiteral(R"({"dates":[],"notifications":)")
                                                               + notificationsJson + QByteArrayLiteral("}"));
    input.calendars.insert(QStringLiteral("Conveyancing"), *matterTemplate.calendar);
    return input;
}

// Starts from empty lists on each call, so a result holds this one matter's reminders. The folder
// path is not read from disk here; it only has to turn up again in matterFolderPath.
ReminderPlan::Lists planFor(const MatterMetadata &matter, const ReminderPlan::Input &input)
{
    ReminderPlan::Lists lists;
    ReminderPlan::addMatterReminders(matter, QStringLiteral("/m/2026-00042"), input, lists);
    return lists;
}

QStringList identifiers(const QList<ScheduledReminder> &reminders)
{
    QStringList ids;
    for (const ScheduledReminder &r : reminders)
        ids.append(r.notificationIdentifier);
    return ids;
}

} // namespace

// The deadline of 12 June less 90 days is 14 March, and less 30 days is 13 May. Daylight saving
// ends between the two, so the same 09:00 local delivery is 22:00 UTC on the day before for the
// first and 23:00 UTC for the second.
TEST(ReminderPlanTest, HardDeadlineWithoutNotificationGetsItsNextTwoDefaults)
{
    const MatterMetadata matter = matterWith({planEntry("settlement", "Settlement", "2026-06-12", true)});
    const ReminderPlan::Lists lists = planFor(matter, inputAt("2026-03-01T00:00:00Z"));
    EXPECT_TRUE(lists.ordinary.isEmpty());
    ASSERT_EQ(lists.priority.size(), 2);

    ScheduledReminder first;
    first.notificationIdentifier = QStringLiteral("vellox.m.2026-00042.hard.settlement.d-90");
    first.matterNumber = QStringLiteral("2026-00042");
    first.notificationBlockId = QStringLiteral("hard.settlement");
    first.dateId = QStringLiteral("settlement");
    first.offsetDays = -90;
    first.fireAt = utc("2026-03-13T22:00:00Z"); // 09:00 daylight time
    first.title = QStringLiteral("Settlement in 90 days");
    first.body = QStringLiteral("2026-00042 MCDONALD · 12 Main St");
    first.matterFolderPath = QStringLiteral("/m/2026-00042");
    // Compares the whole reminder, so a field added to ScheduledReminder and to its equality has
    // to be filled in above as well.
    EXPECT_EQ(lists.priority[0], first);
    EXPECT_EQ(lists.priority[1].notificationIdentifier, QStringLiteral("vellox.m.2026-00042.hard.settlement.d-30"));
    EXPECT_EQ(lists.priority[1].fireAt, utc("2026-05-12T23:00:00Z")); // 09:00 standard time
    EXPECT_EQ(lists.priority[1].title, QStringLiteral("Settlement in 30 days"));
}

TEST(ReminderPlanTest, WhichRemindersArePlanned)
{
    // One row of the table: entries and template notifications go in, and the identifiers expected
    // in each list come out, in order. The text in `what` is printed on failure to tell which row
    // it was.
    struct Case
    {
        const char *what;
        QList<CalendarEntry> entries;
        QByteArray notifications;
        QStringList priority;
        QStringList ordinary;
        bool matterReminders = true;
    };
    // Builds expected identifiers with the production function, so this table checks the choice of
    // reminders and not their spelling. IdentifiersWordingAndBody pins the spelling against a
    // literal.
    const auto id = [](const char *block, int days) {
        return ReminderPlan::notificationIdentifier(QStringLiteral("2026-00042"), QString::fromLatin1(block), days);
    };
    // Days behind the rows, counted from 1 March: a deadline on 6 March puts its -7 reminder on 27
    // February, already past, so -1 and 0 remain. Offsets 0, -3 and -10 for 20 March give 10, 17
    // and 20 March, and the cap of two keeps the earliest two. The 400-day deadline has reminders
    // 310 and 370 days ahead, beyond the short horizon but within the long one. "Far" lies 100
    // days ahead and drops out, while "Edge" at 10:00 on 30 May fires exactly at the horizon and
    // stays.
    const QList<Case> cases = {
        {"hard deadline 5 days ahead: the -7 one has passed",
         {planEntry("s", "Settlement", "2026-03-06", true)},
         "[]",
         {id("hard.s", -1), id("hard.s", 0)},
         {}},
        {"a notification on a hard deadline replaces the defaults and keeps two",
         {planEntry("s", "Settlement", "2026-03-20", true)},
         R"([{"id":"n1","date_id":"s","offset_days":[0,-3,-10]}])",
         {id("hard.s", -10), id("hard.s", -3)},
         {}},
        {"hard deadline 400 days ahead is inside the long horizon",
         {planEntry("s", "Settlement", "2027-04-05", true)},
         "[]",
         {id("hard.s", -90), id("hard.s", -30)},
         {}},
        {"ordinary reminders within the short horizon, in lead-day order",
         {planEntry("c", "Cooling off", "2026-03-10"), planEntry("far", "Far", "2026-06-09")},
         R"([{"id":"cool","date_id":"c","offset_days":[0,-2],"delivery_time":"16:30"},
              {"id":"far","date_id":"far","offset_days":[0]}])",
         {},
         {id("cool", 0), id("cool", -2)}},
        {"reminders of matter dates off: hard deadlines stay",
         {planEntry("c", "Cooling off", "2026-03-10"), planEntry("s", "Settlement", "2026-03-06", true)},
         R"([{"id":"cool","date_id":"c","offset_days":[0]}])",
         {id("hard.s", -1), id("hard.s", 0)},
         {},
         false},
        {"completed, skipped, hidden and undated entries get nothing",
         {planEntry("a", "A", "2026-03-20", true, CalendarEntry::Status::completed),
          planEntry("b", "B", "2026-03-20", true, CalendarEntry::Status::skipped),
          planEntry("c", "C", "2026-03-20", false, CalendarEntry::Status::hidden), planEntry("d", "D", "", true)},
         R"([{"id":"n","date_id":"c","offset_days":[0]},{"id":"m","date_id":"missing","offset_days":[0]}])",
         {},
         {}},
        {"a fire time equal to now is left out, one at the horizon is planned",
         {planEntry("now", "Now", "2026-03-01"), planEntry("edge", "Edge", "2026-05-30")},
         R"([{"id":"now","date_id":"now","offset_days":[0],"delivery_time":"11:00"},
              {"id":"edge","date_id":"edge","offset_days":[0],"delivery_time":"10:00"}])",
         {},
         {id("edge", 0)}},
    };
    for (const Case &c : cases) {
        ReminderPlan::Input input = inputAt("2026-03-01T00:00:00Z", c.notifications);
        input.matterRemindersEnabled = c.matterReminders;
        const ReminderPlan::Lists lists = planFor(matterWith(c.entries), input);
        EXPECT_EQ(identifiers(lists.priority), c.priority) << c.what;
        EXPECT_EQ(identifiers(lists.ordinary), c.ordinary) << c.what;
    }

    // A delivery time that does not read fires at midnight; 16:30 is kept as given.
    ReminderPlan::Input input =
        inputAt("2026-03-01T00:00:00Z", R"([{"id":"n","date_id":"c","offset_days":[0],"delivery_time":"9am"}])");
    // With daylight saving, midnight on 10 March is 13:00 UTC on 9 March. value(0) yields a
    // default reminder if the list is empty, so a missing one shows up as a failed comparison
    // rather than an out-of-range access.
    EXPECT_EQ(planFor(matterWith({planEntry("c", "C", "2026-03-10")}), input).ordinary.value(0).fireAt,
              utc("2026-03-09T13:00:00Z"));
    // A muted matter and a matter type without a template calendar.
    input.mutedMatters.insert(QStringLiteral("2026-00042"));
    // The same deadline yields two reminders in the table above, so an empty list here comes from
    // the muting alone. Muting silences hard deadlines too, unlike switching off matter reminders.
    EXPECT_TRUE(planFor(matterWith({planEntry("s", "S", "2026-03-06", true)}), input).priority.isEmpty());
    input.mutedMatters.clear();
    // The mute is lifted first, so that the missing calendar is the one remaining reason for an
    // empty list.
    input.calendars.clear();
    EXPECT_TRUE(planFor(matterWith({planEntry("s", "S", "2026-03-06", true)}), input).priority.isEmpty());
}

// A follow-up falls 14 days after the notice was sent, at 09:00 local time: 26 February gives 12
// March, which is 22:00 UTC on 11 March. It goes into the ordinary list and takes its ids from the
// institution, not from a calendar entry.
TEST(ReminderPlanTest, InstitutionFollowUps)
{
    MatterMetadata matter = matterWith({});
    const auto institution = [](const char *name, NotificationStatus status, const char *lastContact) {
        MatterInstitution i;
        i.id = QUuid::createUuid();
        i.name = QString::fromLatin1(name);
        i.status = status;
        if (*lastContact)
            i.noticeSentAt = utc(lastContact);
        return i;
    };
    // Only the first of the four qualifies. The second is complete, the third was due on 23
    // February, before now, and the fourth has no notice date to count from.
    matter.institutions = QList<MatterInstitution>{
        institution("Open Bank", NotificationStatus::sent, "2026-02-26T03:00:00Z"),
        institution("Closed Bank", NotificationStatus::complete, "2026-02-26T03:00:00Z"),
        institution("Old Bank", NotificationStatus::sent, "2026-02-09T03:00:00Z"),
        institution("Silent Bank", NotificationStatus::notSent, ""),
    };
    const ReminderPlan::Lists lists = planFor(matter, inputAt("2026-03-01T00:00:00Z"));
    ASSERT_EQ(lists.ordinary.size(), 1);
    const ScheduledReminder &followUp = lists.ordinary.first();
    // The id is random on each run, so the expected text is derived from it: uppercase and without
    // braces.
    const QString uuid = matter.institutions->first().id.toString(QUuid::WithoutBraces).toUpper();
    EXPECT_EQ(followUp.notificationBlockId, QStringLiteral("institution_followup_") + uuid);
    EXPECT_EQ(followUp.dateId, uuid);
    EXPECT_EQ(followUp.offsetDays, 0);
    EXPECT_EQ(followUp.title, QStringLiteral("Follow up Open Bank"));
    EXPECT_EQ(followUp.fireAt, utc("2026-03-11T22:00:00Z"));
    EXPECT_TRUE(followUp.notificationIdentifier.endsWith(QStringLiteral(".d0")));

    ReminderPlan::Input off = inputAt("2026-03-01T00:00:00Z");
    off.institutionRemindersEnabled = false;
    EXPECT_TRUE(planFor(matter, off).ordinary.isEmpty());
}

// Pins the text that users and the notification centre see. Characters outside the identifier
// alphabet, such as the slash in "2026/42", become underscores, while hyphens and the dots between
// the parts stay.
TEST(ReminderPlanTest, IdentifiersWordingAndBody)
{
    EXPECT_EQ(ReminderPlan::notificationIdentifier(QStringLiteral("2026/42"), QStringLiteral("hard.settlement"), -7),
              QStringLiteral("vellox.m.2026_42.hard.settlement.d-7"));
    // One underscore per user-perceived character, however many code points it has.
    EXPECT_EQ(ReminderPlan::sanitizeIdentifierComponent(QStringLiteral("Cafe\u0301 👍🏽 ok")),
              QStringLiteral("Caf____ok"));

    // The number is the reminder's offset from the date, so negative values lie before it and read
    // as the future. Here 7, 14, 21 and 28 days ahead read as weeks, while 10, 30 and 90 stay in
    // days.
    const QList<std::pair<int, const char *>> phrases = {
        {1, "yesterday"},    {0, "today"},        {-1, "tomorrow"},    {-7, "in 1 week"},
        {-14, "in 2 weeks"}, {-21, "in 3 weeks"}, {-28, "in 4 weeks"}, {-90, "in 90 days"},
        {-30, "in 30 days"}, {-10, "in 10 days"}, {-2, "in 2 days"},   {2, "2 days ago"},
    };
    for (const auto &[days, phrase] : phrases)
        EXPECT_EQ(ReminderPlan::relativePhrase(days), QString::fromLatin1(phrase)) << days;
    EXPECT_EQ(ReminderPlan::reminderTitle(planEntry("s", "Settlement", ""), -14),
              QStringLiteral("Settlement in 2 weeks"));
    // 02:30 does not exist on the morning daylight saving starts: the reminder comes at 03:30.
    EXPECT_EQ(ReminderPlan::fireTime(isoDate("2026-10-05"), -1, QStringLiteral("02:30")), utc("2026-10-03T16:30:00Z"));

    MatterMetadata matter = matterWith({});
    // Nothing precedes the first comma, yet the address as a whole is not blank, so the separator
    // stays with nothing after it. The whitespace-only address further down drops the separator as
    // well, and an empty surname leaves just the matter number.
    matter.customData.insert(QStringLiteral("property.address"), QStringLiteral(", Bowral"));
    EXPECT_EQ(ReminderPlan::reminderBody(matter), QStringLiteral("2026-00042 MCDONALD · "));
    matter.clients->first().surname.clear();
    matter.customData.insert(QStringLiteral("property.address"), QStringLiteral(" \t"));
    EXPECT_EQ(ReminderPlan::reminderBody(matter), QStringLiteral("2026-00042"));
}

// The fingerprint is the SHA-256 of a compact JSON text of the reminders, with keys in
// alphabetical order. Changing the fields, their order or the escaping changes every stored or
// compared value.
TEST(ReminderPlanTest, PlanFingerprint)
{
    EXPECT_EQ(ReminderPlan::planFingerprint({}),
              QStringLiteral("4f53cda18c2baa0c0354bb5f9a3ecbe5ed12ab4d8e11ba873c2f11161202b945"));

    const ReminderPlan::Lists lists = planFor(matterWith({planEntry("settlement", "Settlement", "2026-06-12", true)}),
                                              inputAt("2026-03-01T00:00:00Z"));
    const ScheduledReminder &a = lists.priority[0];
    const ScheduledReminder &b = lists.priority[1];
    // The -30 reminder comes first although it fires later: the reminders are ordered by
    // identifier text, where "d-30" sorts before "d-90". Slashes are escaped, but the middle dot
    // must be hashed as its two UTF-8 bytes, so the six-character escape in the raw string is
    // replaced afterwards.
    const QByteArray json =
        QByteArrayLiteral(
            R"([{"body":"2026-00042 MCDONALD \u00b7 12 Main St","dateId":"settlement","fireAt":"2026-05-12T23:00:00Z",)"
            R"("matterFolderPath":"\/m\/2026-00042","matterNumber":"2026-00042","notificationBlockId":"hard.settlement",)"
            R"("notificationIdentifier":"vellox.m.2026-00042.hard.settlement.d-30","offsetDays":-30,)"
            R"("title":"Settlement in 30 days"},)"
            R"({"body":"2026-00042 MCDONALD \u00b7 12 Main St","dateId":"settlement","fireAt":"2026-03-13T22:00:00Z",)"
            R"("matterFolderPath":"\/m\/2026-00042","matterNumber":"2026-00042","notificationBlockId":"hard.settlement",)"
            R"("notificationIdentifier":"vellox.m.2026-00042.hard.settlement.d-90","offsetDays":-90,)"
            R"("title":"Settlement in 90 days"}])")
            .replace("\\u00b7", "\xC2\xB7");
    const QString expected = QString::fromLatin1(QCryptographicHash::hash(json, QCryptographicHash::Sha256).toHex());
    EXPECT_EQ(ReminderPlan::planFingerprint({a, b}), expected);
    // The order of the argument must not matter, so the same reminders collected in another order
    // count as an unchanged plan.
    EXPECT_EQ(ReminderPlan::planFingerprint({b, a}), expected);
    ScheduledReminder changed = b;
    // A single trailing space is enough to give another fingerprint.
    changed.body += QLatin1Char(' ');
    EXPECT_NE(ReminderPlan::planFingerprint({a, changed}), expected);
}

// A fixture needs a suite name of its own, because GoogleTest does not allow TEST and TEST_F to
// share one suite.
class ReminderPlanScanTest : public TempFolderTest
{ };

// Each matter saved here has a deadline that would yield two reminders, so a folder wrongly
// included shows up as extra identifiers. The scan has to pass over the others without giving up
// on the good one.
TEST_F(ReminderPlanScanTest, ScansMatterFoldersAndPassesOverTheRest)
{
    const QString root = path(QStringLiteral("Matters"));
    const auto save = [&](const QString &folder, const MatterMetadata &matter) {
        QDir().mkpath(QDir(root).filePath(folder));
        // A failed ASSERT leaves only this lambda, not the test, so the checks below still run.
        ASSERT_TRUE(matter.save(QDir(root).filePath(folder), root).has_value());
    };
    const QList<CalendarEntry> entries{planEntry("s", "Settlement", "2026-03-06", true)};
    save(QStringLiteral("2026-00042 - McDonald"), matterWith(entries));
    save(QStringLiteral(".hidden"), matterWith(entries, QStringLiteral("2026-00001")));
    save(QStringLiteral("2026-00002 - Muted"), matterWith(entries, QStringLiteral("2026-00002")));
    QDir().mkpath(QDir(root).filePath(QStringLiteral("No metadata")));
    // Truncated JSON under a plausible file name: one unreadable matter must not make build() fail
    // for the whole root.
    writeFile(QStringLiteral("Matters/Broken/2026-00003-matter.json"), "{");
    writeFile(QStringLiteral("Matters/loose-file.txt"), "x");

    ReminderPlan::Input input = inputAt("2026-03-01T00:00:00Z");
    input.mattersRoot = root;
    input.mutedMatters.insert(QStringLiteral("2026-00002"));
    const auto lists = ReminderPlan::build(input);
    ASSERT_TRUE(lists.has_value());
    EXPECT_EQ(identifiers(lists->priority),
              (QStringList{QStringLiteral("vellox.m.2026-00042.hard.s.d-1"),
                           QStringLiteral("vellox.m.2026-00042.hard.s.d0")}));
    EXPECT_EQ(lists->priority.first().matterFolderPath, QDir(root).filePath(QStringLiteral("2026-00042 - McDonald")));

    // A root that cannot be read is an error and not an empty plan, so a caller can tell it from a
    // practice without reminders.
    input.mattersRoot = path(QStringLiteral("Nowhere"));
    const auto missing = ReminderPlan::build(input);
    ASSERT_FALSE(missing.has_value());
    EXPECT_EQ(missing.error().kind, BuildCandidatesError::Kind::mattersRootUnreadable);
    EXPECT_TRUE(missing.error().errorDescription().startsWith(QStringLiteral("Matters root unreadable: ")));
}
