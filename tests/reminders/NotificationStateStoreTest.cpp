/*
 * Covers the store that keeps scheduled reminders, per-matter device state and the inactive
 * stretch in one JSON file. Changes apply to the state in memory first; setMuted reports the
 * outcome of its write, while the other changes are written behind and need waitForWrites before
 * the file can be examined. Building a second store on the same path plays the part of a restart
 * and shows what really reached the disk. The tests also fix when nothing may be written: on
 * loading, and on a change that leaves the state equal, unless the last write failed.
 */
#include "reminders/NotificationStateStore.h"

#include "FakeClock.h"
#include "LogCapture.h"
#include "RemindersTestSupport.h"
#include "TestEnvironment.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Leaves matterFolderPath unset, so the tests can tell an absent optional field from a stored one.
// Callers use the same identifier as the map key.
ScheduledReminder reminder(const char *identifier, const char *fireAt)
{
    ScheduledReminder r;
    r.notificationIdentifier = QString::fromLatin1(identifier);
    r.matterNumber = QStringLiteral("2026-00042");
    r.notificationBlockId = QStringLiteral("hard.settlement");
    r.dateId = QStringLiteral("settlement");
    r.offsetDays = -7;
    r.fireAt = utc(fireAt);
    r.title = QStringLiteral("Settlement in 1 week");
    r.body = QStringLiteral("2026-00042 SMITH");
    return r;
}

// The state file lies two folders deep in the temporary folder, so a first write also has to
// create its parents. makeStore can be called repeatedly to read the same file with a new store.
class NotificationStateStoreTest : public TempFolderTest
{
protected:
    QString file() const { return path(QStringLiteral("VelloxDevoz/notifications/state.json")); }
    std::unique_ptr<NotificationStateStore> makeStore() const
    {
        return std::make_unique<NotificationStateStore>(file(), m_clock);
    }
    FakeClock m_clock{utc("2026-03-02T22:00:00Z")};
};

} // namespace

TEST_F(NotificationStateStoreTest, FirstChangeCreatesTheFileWhichReadsBack)
{
    auto store = makeStore();
    EXPECT_EQ(store->snapshot(), NotificationState());
    // Neither building the store nor reading its state may create the file.
    EXPECT_FALSE(QFileInfo::exists(file()));

    store->setMuted(true, QStringLiteral("2026-00007"));
    ScheduledReminder withFolder = reminder("vellox.m.2026-00042.hard.settlement.d-7", "2026-03-05T22:00:00Z");
    withFolder.matterFolderPath = QStringLiteral("/matters/2026-00042 - Smith");
    store->replaceScheduled({{withFolder.notificationIdentifier, withFolder},
                             {QStringLiteral("b"), reminder("b", "2026-03-06T22:00:00Z")}});
    // The extra 400 ms must disappear: the stored time is expected as 22:00:00Z further down.
    store->recordPlan(QStringLiteral("2026-00042"), QStringLiteral("abc"), m_clock.now().addMSecs(400));
    // Moves the clock to 22:00:01.5, so the inactive time is stored as 22:00:01Z. Fractions are
    // cut off, not rounded, which would give 22:00:02.
    m_clock.advance(std::chrono::milliseconds(1500));
    store->markInactive();
    // The file is written behind; waiting for the writes gives it with the last change.
    ASSERT_TRUE(store->waitForWrites().has_value());

    const QJsonObject json =
        QJsonDocument::fromJson(readFile(QStringLiteral("VelloxDevoz/notifications/state.json"))).object();
    // QJsonObject returns its keys sorted, so this list is alphabetical and says nothing about the
    // order in which they were set.
    EXPECT_EQ(json.keys(),
              (QStringList{QStringLiteral("lastGlobalReconciledAt"), QStringLiteral("lastInactiveAt"),
                           QStringLiteral("matters"), QStringLiteral("scheduled"), QStringLiteral("schedulerRevision"),
                           QStringLiteral("version")}));
    // replaceScheduled sets this time itself, from the clock as it stood before the advance.
    EXPECT_EQ(json[QStringLiteral("lastGlobalReconciledAt")].toString(), QStringLiteral("2026-03-02T22:00:00Z"));
    EXPECT_EQ(json[QStringLiteral("lastInactiveAt")].toString(), QStringLiteral("2026-03-02T22:00:01Z"));
    // An unset optional is left out of the JSON altogether, not written as null. The matter that
    // was only muted shows the same below.
    EXPECT_EQ(json[QStringLiteral("scheduled")][QStringLiteral("b")].toObject().keys().contains(
                  QStringLiteral("matterFolderPath")),
              false);
    EXPECT_EQ(json[QStringLiteral("scheduled")][QStringLiteral("b")][QStringLiteral("fireAt")].toString(),
              QStringLiteral("2026-03-06T22:00:00Z"));
    EXPECT_EQ(json[QStringLiteral("matters")][QStringLiteral("2026-00007")].toObject(),
              (QJsonObject{{QStringLiteral("mutedOnThisDevice"), true}}));

    const NotificationState written = store->snapshot();
    // Equality holds because the state in memory is already cut to whole seconds. If it kept
    // milliseconds, a reread state would differ from the one that was written.
    EXPECT_EQ(makeStore()->snapshot(), written);
    EXPECT_EQ(written.matters.value(QStringLiteral("2026-00042")).lastReconciledAt, utc("2026-03-02T22:00:00Z"));
    // recordPlan creates the matter's record when there is none, and a new record starts unmuted.
    EXPECT_FALSE(written.matters.value(QStringLiteral("2026-00042")).mutedOnThisDevice);
}

// A file is accepted whole or not at all: one wrong field discards everything, and the store
// starts with an empty state and logs a single line. A version mismatch is expected in normal use
// and logs INFO, while a file that cannot be decoded logs WARNING.
TEST_F(NotificationStateStoreTest, RejectedFilesStartFresh)
{
    // The base for the cases, each of which alters one spot. It also carries an unknown key and
    // lacks the optional times and folder path, none of which may lead to rejection.
    const QByteArray valid = R"({"version":1,"schedulerRevision":1,"matters":{"m":{"mutedOnThisDevice":true}},
        "scheduled":{"x":{"notificationIdentifier":"x","matterNumber":"m","notificationBlockId":"b","dateId":"d",
        "offsetDays":0,"fireAt":"2026-03-02T22:00:00Z","title":"t","body":"b"}},"unknownKey":3})";
    struct Case
    {
        QByteArray contents;
        const char *level;
        QString line; // the message; for decode failures only its start and end
    };
    const QString decodeStart = QStringLiteral("NotificationStateStore: failed to decode state (");
    // In turn: another version, a time with fractional seconds, a matter without its required mute
    // flag, a file without "matters", and text that is not JSON.
    const QList<Case> cases = {
        {QByteArray(valid).replace("\"version\":1", "\"version\":2"), "INFO",
         QStringLiteral("NotificationStateStore: version mismatch (disk: 2, app: 1). Resetting state.")},
        {QByteArray(valid).replace("22:00:00Z", "22:00:00.500Z"), "WARNING", decodeStart},
        {QByteArray(valid).replace("\"mutedOnThisDevice\":true", "\"muted\":true"), "WARNING", decodeStart},
        {QByteArray(valid).replace("\"matters\"", "\"mattersX\""), "WARNING", decodeStart},
        {QByteArray("{not json"), "WARNING", decodeStart},
    };
    {
        // The unaltered file must load first; otherwise the cases below could be rejected for some
        // reason other than their one alteration.
        writeFile(QStringLiteral("VelloxDevoz/notifications/state.json"), valid);
        const NotificationState state = makeStore()->snapshot();
        EXPECT_TRUE(state.matters.value(QStringLiteral("m")).mutedOnThisDevice);
        EXPECT_EQ(state.scheduled.value(QStringLiteral("x")).matterFolderPath, std::nullopt);
    }
    for (const Case &c : cases) {
        // Must exist before the store does, so that the line logged while loading is caught.
        LogCapture log;
        writeFile(QStringLiteral("VelloxDevoz/notifications/state.json"), c.contents);
        auto store = makeStore();
        EXPECT_EQ(store->snapshot(), NotificationState()) << c.contents.toStdString();
        const QStringList lines = log.lines();
        ASSERT_EQ(lines.size(), 1) << c.contents.toStdString();
        EXPECT_TRUE(lines.first().contains(QStringLiteral("] [") + QLatin1StringView(c.level) + QStringLiteral("] ")));
        EXPECT_TRUE(lines.first().contains(c.line)) << lines.first().toStdString();
        if (QLatin1StringView(c.level) == QLatin1StringView("WARNING")) {
            EXPECT_TRUE(lines.first().endsWith(QStringLiteral("). Starting fresh.")));
        }
        // Loading never writes, nor does a change that changes nothing; the next change replaces the
        // file with a version-1 one.
        store->clearInactive();
        ASSERT_TRUE(store->waitForWrites().has_value());
        EXPECT_EQ(readFile(QStringLiteral("VelloxDevoz/notifications/state.json")), c.contents);
        store->markInactive();
        ASSERT_TRUE(store->waitForWrites().has_value());
        EXPECT_EQ(QJsonDocument::fromJson(readFile(QStringLiteral("VelloxDevoz/notifications/state.json")))
                      .object()[QStringLiteral("version")]
                      .toInt(),
                  1);
    }
}

TEST_F(NotificationStateStoreTest, OperationsTouchOnlyTheirFields)
{
    auto store = makeStore();
    // Without an inactive stretch there is no starting point, so the result is empty and not every
    // past reminder.
    EXPECT_TRUE(store->remindersFiredSinceInactive(m_clock.now()).isEmpty());

    store->setMuted(true, QStringLiteral("m1"));
    EXPECT_EQ(store->snapshot().matters.value(QStringLiteral("m1")),
              (MatterDeviceState{true, std::nullopt, std::nullopt}));
    // Recording a plan for a matter already muted must update its record, not replace it, or the
    // mute would be lost.
    store->recordPlan(QStringLiteral("m1"), QStringLiteral("fp"), m_clock.now());
    EXPECT_TRUE(store->snapshot().matters.value(QStringLiteral("m1")).mutedOnThisDevice);

    const QDateTime inactiveAt = m_clock.now();
    store->markInactive();
    // The stretch starts at 22:00:00Z, which is excluded, and ends at the time passed in, which is
    // included; one second later is out. The map sorts by key, putting "at-now" before "first", so
    // the expected order shows that the result is sorted by firing time.
    store->replaceScheduled({
        {QStringLiteral("at-inactive"), reminder("at-inactive", "2026-03-02T22:00:00Z")},
        {QStringLiteral("later"), reminder("later", "2026-03-03T01:00:00Z")},
        {QStringLiteral("first"), reminder("first", "2026-03-02T23:00:00Z")},
        {QStringLiteral("at-now"), reminder("at-now", "2026-03-03T02:00:00Z")},
        {QStringLiteral("future"), reminder("future", "2026-03-03T02:00:01Z")},
    });
    QStringList fired;
    // The end of the stretch is the argument and not the clock, which still stands at 22:00:00Z.
    for (const ScheduledReminder &r : store->remindersFiredSinceInactive(utc("2026-03-03T02:00:00Z")))
        fired.append(r.notificationIdentifier);
    EXPECT_EQ(fired, (QStringList{QStringLiteral("first"), QStringLiteral("later"), QStringLiteral("at-now")}));

    m_clock.advance(std::chrono::hours(1));
    // An empty map clears the schedule and renews the global reconcile time, but leaves the
    // matters and the open stretch alone.
    store->replaceScheduled({});
    const NotificationState state = store->snapshot();
    EXPECT_TRUE(state.scheduled.isEmpty());
    EXPECT_EQ(state.lastInactiveAt, inactiveAt);
    EXPECT_EQ(state.lastGlobalReconciledAt, m_clock.now());
    EXPECT_EQ(state.matters.size(), 1);
    store->clearInactive();
    EXPECT_FALSE(store->snapshot().lastInactiveAt.has_value());
}

TEST_F(NotificationStateStoreTest, FailedWriteKeepsStateForTheNextOne)
{
    // A file where the folder should be makes every write fail.
    const QString blocker = writeFile(QStringLiteral("VelloxDevoz/notifications"), "in the way");
    // The log line and the returned error word the same failure slightly differently, down to the
    // capital letter, so each is compared with its own text.
    const QString failure =
        QStringLiteral("NotificationStateStore: failed to persist state: could not create ") + blocker;
    auto store = makeStore();
    {
        LogCapture log;
        // The result already contains the failure and the warning is already logged, so this call
        // waits for its write, unlike markInactive below.
        const auto muted = store->setMuted(true, QStringLiteral("m1"));
        ASSERT_FALSE(muted.has_value());
        EXPECT_EQ(muted.error().message, QStringLiteral("Could not create ") + blocker);
        EXPECT_EQ(log.count(QStringLiteral("WARNING"), failure), 1);
    }
    {
        // Written behind: the writer logs the failure and waiting for it reports it.
        LogCapture log;
        store->markInactive();
        EXPECT_FALSE(store->waitForWrites().has_value());
        EXPECT_EQ(log.count(QStringLiteral("WARNING"), failure), 1);
    }
    // A second change on top of a failed write: m1 and m2 now exist in memory alone, and the write
    // after the blocker is gone has to carry both.
    EXPECT_FALSE(store->setMuted(true, QStringLiteral("m2")).has_value());
    QFile::remove(blocker);
    // Nothing changes, but the last write failed: the state goes out again.
    store->markInactive();
    // Without the retry after a failure, markInactive would count as no change here and the
    // earlier mutes would never reach the disk.
    ASSERT_TRUE(store->waitForWrites().has_value());
    const NotificationState reread = makeStore()->snapshot();
    EXPECT_TRUE(reread.matters.value(QStringLiteral("m1")).mutedOnThisDevice);
    EXPECT_TRUE(reread.matters.value(QStringLiteral("m2")).mutedOnThisDevice);
    EXPECT_TRUE(reread.lastInactiveAt.has_value());
    EXPECT_EQ(reread, store->snapshot());
}

TEST_F(NotificationStateStoreTest, WritesKeepTheOrderOfChangesAndSkipChangesThatChangeNothing)
{
    auto store = makeStore();
    // Quick changes, each undoing part of the one before: the file ends with the last of them.
    for (int i = 0; i < 20; ++i) {
        // A new second for each round gives every stamp a different value, so each markInactive
        // and recordPlan is a real change and queues a write.
        m_clock.advance(std::chrono::seconds(1));
        store->markInactive();
        store->recordPlan(QStringLiteral("m1"), QStringLiteral("fp") + QString::number(i), m_clock.now());
        store->clearInactive();
        store->setMuted(i % 2 == 0, QStringLiteral("m2"));
    }
    store->replaceScheduled({{QStringLiteral("a"), reminder("a", "2026-03-05T22:00:00Z")}});
    ASSERT_TRUE(store->waitForWrites().has_value());
    const NotificationState last = store->snapshot();
    // The last round has i = 19, hence fp19, and 19 % 2 is not 0, so m2 ends unmuted. Any older
    // write landing last would show in one of these fields.
    EXPECT_EQ(last.matters.value(QStringLiteral("m1")).lastPlanFingerprint, QStringLiteral("fp19"));
    EXPECT_FALSE(last.matters.value(QStringLiteral("m2")).mutedOnThisDevice);
    EXPECT_FALSE(last.lastInactiveAt.has_value());
    EXPECT_EQ(makeStore()->snapshot(), last);

    // Once the file is replaced behind the store's back, a change that changes nothing leaves it be.
    const QString statePath = QStringLiteral("VelloxDevoz/notifications/state.json");
    // Foreign contents act as a marker: any write by the store, even of an equal state, would
    // overwrite them.
    writeFile(statePath, "left alone");
    m_clock.advance(std::chrono::milliseconds(400)); // the file keeps whole seconds
    // Each call repeats the present state. Those that stamp a time do so at 22:00:20.4, which is
    // cut to 22:00:20, the second already stored by the last round. Advancing by a full second
    // instead would turn recordPlan, replaceScheduled and recordReconcile into real changes.
    const QList<std::pair<const char *, std::function<void()>>> noChanges = {
        {"clearInactive", [&] { store->clearInactive(); }},
        {"setMuted", [&] { EXPECT_TRUE(store->setMuted(false, QStringLiteral("m2")).has_value()); }},
        {"recordPlan", [&] { store->recordPlan(QStringLiteral("m1"), QStringLiteral("fp19"), m_clock.now()); }},
        {"replaceScheduled", [&] { store->replaceScheduled(last.scheduled); }},
        {"recordReconcile",
         [&] {
             store->recordReconcile(last.scheduled, {{QStringLiteral("m1"), QStringLiteral("fp19")}});
         }},
    };
    for (const auto &[name, change] : noChanges) {
        change();
        // Waiting after each call makes a wrongly queued write visible at once and ties it to the
        // name of the operation.
        ASSERT_TRUE(store->waitForWrites().has_value());
        EXPECT_EQ(readFile(statePath), QByteArray("left alone")) << name;
    }
    EXPECT_EQ(store->snapshot(), last);
    // A real change again: the store writes its complete state from memory over the marker,
    // without trying to merge with what is in the file.
    store->markInactive();
    ASSERT_TRUE(store->waitForWrites().has_value());
    EXPECT_EQ(makeStore()->snapshot(), store->snapshot());
}
