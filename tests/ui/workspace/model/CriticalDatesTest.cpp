/*
 * Exercises a matter's critical dates: a template's calendar rules are compiled with the form's
 * values into entries, which the user can complete, override, re-anchor or export. Most tests load
 * a matter through datedMatter(), act on the critical dates model and look the result up with
 * entry(), then move the fixture's clock to let the autosave or the reminder reconcile come due. A
 * toggle or override changes the compiled calendar at once but reaches the matter's metadata only
 * with a save. Zone handling, logging and export feedback have tests of their own.
 */
#include "FakeDialogService.h"
#include "LogCapture.h"
#include "WorkspaceFixture.h"

#include "foundation/time/TrailingRefreshCoalescer.h"
#include "platform/UrlOpener.h"
#include "reminders/MatterNotificationScheduler.h"
#include "templates/FormStore.h"
#include "ui/workspace/model/CriticalDatesModel.h"
#include "ui/workspace/model/MatterFeedbackModel.h"

#include <QTimeZone>

#include <cstdlib>
#include <ctime>

namespace {

// The entries compile in this order, so settlement is at index 1 of a saved calendar. The finance
// anchor names a source field that no block contains, which gives the tests an anchor without any
// form value.
const QByteArray kDatesTemplate = R"({
  "name": "Dated",
  "blocks": [{"id": "main", "name": "Main", "fields": [
    {"key": "contract.exchange_date", "label": "Exchange", "type": "date"},
    {"key": "settlement.date", "label": "Settlement", "type": "date"},
    {"key": "property.lot", "label": "Lot", "type": "text"}
  ]}],
  "calendar": {"jurisdiction": "NSW", "timezone": "Australia/Sydney", "dates": [
    {"id": "exchange", "title": "Exchange", "kind": "anchor", "source_field": "contract.exchange_date"},
    {"id": "settlement", "title": "Settlement", "kind": "anchor", "source_field": "settlement.date"},
    {"id": "finance", "title": "Finance approval", "kind": "anchor", "source_field": "contract.finance_date"}
  ]}
})";

// Reports success without opening anything, so that an export in a test starts no program on the
// machine.
class NoUrlOpener final : public UrlOpener
{
public:
    bool openUrl(const QUrl &) override { return true; }
};

class CriticalDatesTest : public WorkspaceTest
{
protected:
    void SetUp() override
    {
        WorkspaceTest::SetUp();
        // The matters below name this template, so it has to exist before one of them is loaded.
        writeTemplate(QStringLiteral("Dated"), kDatesTemplate);
    }

    // By default only the settlement has a date, 2 March 2026; the other two anchors start
    // undated.
    MatterWorkspace &datedMatter(const QHash<QString, QString> &values = {
                                     {QStringLiteral("settlement.date"), QStringLiteral("2026-03-02")}})
    {
        m_folder = writeMatter(matterRecord(QStringLiteral("2025-00020"), QStringLiteral("Dated"), values));
        MatterWorkspace &model = loadedWorkspace(m_folder);
        advance(MatterSaveState::kAutoSaveDelay); // the first compile's write-back, if any
        // Forgets such a write-back, so that a test counts only the saves its own changes cause.
        writer.writes = 0;
        return model;
    }

    static const CalendarEntry &entry(const MatterWorkspace &model, const char *id)
    {
        for (const CalendarEntry &candidate : model.criticalDates().compiledCalendar()->entries) {
            if (candidate.id == QLatin1String(id))
                return candidate;
        }
        // Static, because the function returns a reference: after a failed lookup the caller still
        // gets a valid, empty entry and the test can go on to report its other checks.
        static const CalendarEntry none;
        ADD_FAILURE() << "no entry " << id;
        return none;
    }

    QString m_folder;
};

TEST_F(CriticalDatesTest, ToggleAndOverrideChangeTheEntryAndMarkTheMatterChanged)
{
    // The same calendar day in UTC and Sydney, so these cases do not depend on the zone
    // conversion, which has its own test.
    const QDateTime chosen(QDate(2026, 4, 1), QTime(1, 0), Qt::UTC); // 12:00 in Sydney
    struct Case
    {
        const char *name;
        std::function<void(MatterWorkspace &)> act;
        CalendarEntry::Status status;
        // Whether a completion time is expected; it must come with the completed status and go
        // when the entry is reopened.
        bool completedAt;
        std::optional<PlainDate> date;
        bool manual;
    };
    const Case cases[] = {
        {"toggle an active entry",
         [](MatterWorkspace &m) { m.criticalDates().toggleCriticalDate(QStringLiteral("settlement")); },
         CalendarEntry::Status::completed, true, PlainDate{2026, 3, 2}, false},
        {"toggle it back",
         [](MatterWorkspace &m) {
             m.criticalDates().toggleCriticalDate(QStringLiteral("settlement"));
             // The second toggle must also remove the completion time, not only turn the status
             // back.
             m.criticalDates().toggleCriticalDate(QStringLiteral("settlement"));
         },
         CalendarEntry::Status::active, false, PlainDate{2026, 3, 2}, false},
        {"override a completed entry reopens it",
         [chosen](MatterWorkspace &m) {
             m.criticalDates().toggleCriticalDate(QStringLiteral("settlement"));
             // Choosing a new date for a finished entry makes it active again, since the new date
             // is still to be met.
             m.criticalDates().overrideCriticalDate(QStringLiteral("settlement"), chosen);
         },
         CalendarEntry::Status::active, false, PlainDate{2026, 4, 1}, true},
        {"clearing an override brings the rule's date back",
         [chosen](MatterWorkspace &m) {
             m.criticalDates().overrideCriticalDate(QStringLiteral("settlement"), chosen);
             // Without an override the date comes from the anchor field again, 2 March, and the
             // manual mark is dropped.
             m.criticalDates().overrideCriticalDate(QStringLiteral("settlement"), std::nullopt);
         },
         CalendarEntry::Status::active, false, PlainDate{2026, 3, 2}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        MatterWorkspace &model = datedMatter();
        // A copy taken before the action, to show that the action leaves the metadata's calendar
        // as it was.
        const std::optional<MatterCalendar> stored = model.matter().metadata()->calendar;
        c.act(model);
        const CalendarEntry &settlement = entry(model, "settlement");
        EXPECT_EQ(settlement.status, c.status);
        EXPECT_EQ(settlement.completedAt.has_value(), c.completedAt);
        EXPECT_EQ(settlement.date, c.date);
        EXPECT_EQ(settlement.isManualOverride, c.manual);
        EXPECT_TRUE(model.saveState().hasUnsavedChanges());
        EXPECT_EQ(model.saveState().autoSaveStatus(), AutoSaveStatus::pendingChanges());
        // The metadata's own calendar waits for the save.
        EXPECT_EQ(model.matter().metadata()->calendar, stored);

        // The autosave is what carries the change into the file, in a single write.
        advance(MatterSaveState::kAutoSaveDelay);
        EXPECT_EQ(writer.writes, 1);
        // Index 1 is the settlement, the second date of the template.
        const CalendarEntry saved = onDisk(m_folder).calendar->entries.at(1);
        EXPECT_EQ(saved.status, c.status);
        EXPECT_EQ(saved.date, c.date);
        EXPECT_EQ(saved.isManualOverride, c.manual);
    }
}

TEST_F(CriticalDatesTest, UnknownEntriesAndReadOnlyMattersAreLeftAlone)
{
    MatterWorkspace &model = datedMatter();
    // Also a copy: comparing the whole calendar catches a change to any entry, not only to the one
    // named.
    const auto before = model.criticalDates().compiledCalendar();
    // An id without an entry is ignored while the matter can still be edited, so the lock set
    // below is not what stops it.
    model.criticalDates().toggleCriticalDate(QStringLiteral("nope"));
    model.lifecycle().setReadOnly(true);
    model.criticalDates().toggleCriticalDate(QStringLiteral("settlement"));
    model.criticalDates().overrideCriticalDate(QStringLiteral("settlement"), clock.now());
    EXPECT_EQ(model.criticalDates().compiledCalendar(), before);
    EXPECT_FALSE(model.saveState().hasUnsavedChanges());
}

TEST_F(CriticalDatesTest, AnAnchorDateIsWrittenAndRecompiledAtOnce)
{
    MatterWorkspace &model = datedMatter();
    // The surrounding spaces are trimmed before the value is stored; " 2026-02-20 " would
    // otherwise differ from the text expected below.
    model.criticalDates().setAnchorDate(QStringLiteral("contract.exchange_date"), QStringLiteral(" 2026-02-20 "));
    EXPECT_EQ(model.matter().formData().value(QStringLiteral("contract.exchange_date")), QStringLiteral("2026-02-20"));
    // The clock has not moved since the call, so the entry must have been recompiled within it.
    // The extra parentheses keep the commas in the braces from splitting the macro's arguments.
    EXPECT_EQ(entry(model, "exchange").date, (PlainDate{2026, 2, 20}));
    EXPECT_TRUE(model.saveState().hasUnsavedChanges());

    // No value empties the field; the entry stays in the calendar but loses its date.
    model.criticalDates().setAnchorDate(QStringLiteral("settlement.date"), std::nullopt);
    EXPECT_EQ(model.matter().formData().value(QStringLiteral("settlement.date")), QString());
    EXPECT_FALSE(entry(model, "settlement").date.has_value());

    model.lifecycle().setReadOnly(true);
    model.criticalDates().setAnchorDate(QStringLiteral("contract.finance_date"), QStringLiteral("2026-03-01"));
    // Finance had no date before, so the refused write must leave it without one.
    EXPECT_FALSE(entry(model, "finance").date.has_value());
}

TEST_F(CriticalDatesTest, AnOverrideTakesTheSydneyDayOnAMachineInAnotherZone)
{
    const QByteArray savedZone = qgetenv("TZ");
    qputenv("TZ", "America/New_York");
    // The C library keeps the zone it has read; tzset() makes it read the changed variable.
    tzset();
    MatterWorkspace &model = datedMatter();
    // 20:00 on 1 April in New York is already 2 April in Sydney.
    model.criticalDates().overrideCriticalDate(
        QStringLiteral("settlement"), QDateTime(QDate(2026, 4, 1), QTime(20, 0), QTimeZone("America/New_York")));
    // A null array means the variable was not set at all, which differs from set but empty, so it
    // is removed again rather than set to nothing. This happens before the check, so that a
    // failing expectation leaves the zone restored for later tests.
    if (savedZone.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", savedZone);
    tzset();
    // 20:00 in New York, four hours behind UTC in April, is midnight UTC on 2 April and 11:00 that
    // day in Sydney. Taking the machine's day would give 1 April.
    EXPECT_EQ(entry(model, "settlement").date, (PlainDate{2026, 4, 2}));
}

TEST_F(CriticalDatesTest, ABurstOfTogglesAsksForOneReconcileAfterTheLast)
{
    MatterWorkspace &model = datedMatter();
    advance(std::chrono::minutes(2)); // out of any earlier reconcile's minute
    TrailingRefreshCoalescer &coalescer = app->reminderScheduler().saveReconcileCoalescer();
    // The pauses of 200 ms are there to keep the toggles within one burst. Ten toggles leave the
    // entry active as it began, yet a reconcile is still asked for.
    for (int i = 0; i < 10; ++i) {
        model.criticalDates().toggleCriticalDate(QStringLiteral("settlement"));
        advance(std::chrono::milliseconds(200));
    }
    // The loop already waited 200 ms after the last toggle, so this stops 1 ms before the delay
    // ends and the next advance reaches it exactly.
    advance(CriticalDatesModel::kReconcileDelay - std::chrono::milliseconds(201));
    EXPECT_FALSE(coalescer.hasPendingRun());
    advance(std::chrono::milliseconds(1));
    EXPECT_TRUE(coalescer.hasPendingRun());
}

TEST_F(CriticalDatesTest, AnEmptyCalendarLogsItsAnchorsWithMissingValues)
{
    // Capturing has to start before the matter is loaded, because loading compiles the calendar
    // and writes these lines.
    LogCapture log;
    // The exchange key is present with an empty text, which is logged as '' and so can be told
    // from a key that is missing.
    datedMatter({{QStringLiteral("contract.exchange_date"), QString()}});
    EXPECT_EQ(log.count(QStringLiteral("INFO"),
                        QStringLiteral("compileCalendarNow: anchor 'exchange' "
                                       "source_field='contract.exchange_date' formData value=''")),
              1);
    // No field of the form holds the finance date.
    EXPECT_EQ(log.count(QStringLiteral("INFO"),
                        QStringLiteral("compileCalendarNow: anchor 'finance' source_field='contract.finance_date' "
                                       "formData value='<missing>'")),
              1);
    // Anchors without a value still yield entries, so the count is three with none dated.
    EXPECT_TRUE(log.contains(QStringLiteral("compileCalendarNow: template 'Dated' compiled 3 entries (0 dated)")));
}

TEST_F(CriticalDatesTest, ExportReportsWhereItWroteOrWhyItFailed)
{
    FakeDialogService dialogs;
    NoUrlOpener opener;

    // A workspace with no matter loaded has no calendar, so the export answers with an error
    // straight away.
    MatterWorkspace &empty = newWorkspace();
    empty.criticalDates().exportCriticalDates(dialogs, opener);
    ASSERT_TRUE(empty.feedback().actionFeedback().has_value());
    EXPECT_EQ(empty.feedback().actionFeedback()->message, QStringLiteral("No critical dates to export"));
    EXPECT_EQ(empty.feedback().actionFeedback()->type, ActionFeedback::FeedbackType::error);

    MatterWorkspace &model = datedMatter();
    model.criticalDates().exportCriticalDates(dialogs, opener);
    // The answer is accepted only if a file panel is open, so the assertion also shows that the
    // export asked for a place first.
    ASSERT_TRUE(dialogs.answerFilePanel({path(QStringLiteral("dates.ics"))}));
    ASSERT_TRUE(model.feedback().actionFeedback().has_value());
    EXPECT_EQ(model.feedback().actionFeedback()->message, QStringLiteral("Exported to dates.ics"));
    EXPECT_TRUE(QFileInfo::exists(path(QStringLiteral("dates.ics"))));

    // The success message has to go first; otherwise the check after the cancelled panel would
    // find it.
    model.feedback().dismissFeedback();
    model.criticalDates().exportCriticalDates(dialogs, opener);
    // An empty answer is a cancelled panel, which is neither a success nor a failure and so shows
    // nothing.
    ASSERT_TRUE(dialogs.answerFilePanel({}));
    EXPECT_FALSE(model.feedback().actionFeedback().has_value());

    model.criticalDates().exportCriticalDates(dialogs, opener);
    // The folder does not exist, so the write fails. Only the start of the message is compared, as
    // the reason after it can vary.
    ASSERT_TRUE(dialogs.answerFilePanel({path(QStringLiteral("no such folder/dates.ics"))}));
    ASSERT_TRUE(model.feedback().actionFeedback().has_value());
    EXPECT_TRUE(model.feedback().actionFeedback()->message.startsWith(QStringLiteral("Export failed: ")));
}

// A change the dirty test cannot see stays unsaved until a save, whatever edits come and go.
TEST_F(CriticalDatesTest, ATogglePendingSaveSurvivesAnEditThatIsReverted)
{
    MatterWorkspace &model = datedMatter();
    model.criticalDates().toggleCriticalDate(QStringLiteral("settlement"));
    model.matter().updateField(QStringLiteral("property.lot"), QStringLiteral("7"), MutationSource::userInput);
    // The lot ends as it began, so a comparison of the form's values alone finds no change; only
    // the toggle keeps the matter unsaved.
    model.matter().updateField(QStringLiteral("property.lot"), QString(), MutationSource::userInput);
    // Lets the form's delayed work after an edit run first, so that the check sees the state after
    // it.
    advance(FormStore::kCascadeDebounce);
    EXPECT_TRUE(model.saveState().hasUnsavedChanges());

    advance(MatterSaveState::kAutoSaveDelay);
    EXPECT_EQ(writer.writes, 1);
    EXPECT_EQ(onDisk(m_folder).calendar->entries.at(1).status, CalendarEntry::Status::completed);
    EXPECT_FALSE(model.saveState().hasUnsavedChanges());
}

} // namespace
