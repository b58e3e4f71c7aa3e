/*
 * Drives a matter's autosave with a hand-moved clock and a counting writer, so that times are
 * exact and no test waits in real time. A test loads a matter through matter(), changes its one
 * field with edit(), moves the clock and then compares the writer's count with the status the save
 * state shows. The later tests cover the flush that runs before an application update: what it
 * waits for, when it gives up and what it answers. The writer belongs to the fixture and is shared
 * by the workspaces of a test, so its count, delay and failure switch carry over from one matter
 * to the next.
 */
#include "LogCapture.h"
#include "WorkspaceFixture.h"

#include "ui/workspace/model/MatterFeedbackModel.h"
#include "ui/workspace/model/UpdateSaveCompletionGate.h"

namespace {

const QString kKey = QStringLiteral("property.lot");

class AutoSaveTest : public WorkspaceTest
{
protected:
    // Writes a fresh matter whose lot is "1" and loads it. m_folder is overwritten on a second
    // call, so onDisk(m_folder) reads the matter loaded last.
    MatterWorkspace &matter()
    {
        MatterMetadata metadata =
            matterRecord(QStringLiteral("2025-00050"), QStringLiteral("Misc"), {{kKey, QStringLiteral("1")}});
        // The stored record already lists the key as edited by the user. Tests that type "1" again
        // expect the matter to count as unchanged.
        metadata.userEditedKeys = {kKey};
        m_folder = writeMatter(metadata);
        return loadedWorkspace(m_folder);
    }

    void edit(MatterWorkspace &model, const QString &value)
    {
        model.matter().updateField(kKey, value, MutationSource::userInput);
    }

    // Moves the clock in steps, so that what finishes on the way is seen by the model at once.
    void advanceInSteps(std::chrono::milliseconds total, std::chrono::milliseconds step = std::chrono::milliseconds(50))
    {
        // A total that is no multiple of the step is overshot by less than one step; 15050 ms in
        // steps of 50 ms is exactly 301 steps.
        for (std::chrono::milliseconds done{0}; done < total; done += step)
            advance(step);
    }

    QString m_folder;
};

TEST_F(AutoSaveTest, ABurstOfEditsSavesOnceAfterTheLast)
{
    MatterWorkspace &model = matter();
    // The edits fall at 0, 1 and 2 s and the loop ends at 3 s. A wait counted from the first edit
    // would have written by now, because the delay is 2.5 s.
    for (const char *value : {"2", "3", "4"}) {
        edit(model, QString::fromLatin1(value));
        EXPECT_EQ(model.saveState().autoSaveStatus(), AutoSaveStatus::pendingChanges());
        advance(std::chrono::seconds(1));
    }
    EXPECT_EQ(writer.writes, 0);
    // The last edit is already 1 s old, so this reaches 2499 ms, one millisecond short of the
    // delay.
    advance(std::chrono::milliseconds(1499));
    EXPECT_EQ(writer.writes, 0);
    advance(std::chrono::milliseconds(1));
    EXPECT_EQ(writer.writes, 1);
    EXPECT_EQ(model.saveState().autoSaveStatus(), AutoSaveStatus::saved());
    EXPECT_EQ(model.saveState().lastSavedDate(), clock.now());
    // An autosave reports only through the status; an explicit saveNow() also leaves a "Changes
    // saved" message.
    EXPECT_FALSE(model.feedback().actionFeedback().has_value());

    advance(std::chrono::seconds(3));
    EXPECT_EQ(model.saveState().autoSaveStatus(), AutoSaveStatus::idle());
}

TEST_F(AutoSaveTest, NothingIsSavedWhenTheMatterIsCleanOrReadOnlyAtTheEndOfTheWait)
{
    MatterWorkspace &reverted = matter();
    edit(reverted, QStringLiteral("2"));
    // Typing the stored value back makes the matter clean, so the wait ends with nothing to write.
    edit(reverted, QStringLiteral("1"));
    advance(MatterSaveState::kAutoSaveDelay);
    EXPECT_EQ(writer.writes, 0);

    MatterWorkspace &locked = matter();
    writer.writes = 0;
    edit(locked, QStringLiteral("2"));
    // The matter is locked after the edit, while the wait is already running. The check therefore
    // has to happen when the wait ends, and the edit stays shown as pending.
    locked.lifecycle().setReadOnly(true);
    advance(MatterSaveState::kAutoSaveDelay);
    EXPECT_EQ(writer.writes, 0);
    EXPECT_EQ(locked.saveState().autoSaveStatus(), AutoSaveStatus::pendingChanges());
}

TEST_F(AutoSaveTest, AnEditWhileSavedShowsPendingAndNoLaterIdle)
{
    MatterWorkspace &model = matter();
    edit(model, QStringLiteral("2"));
    advance(MatterSaveState::kAutoSaveDelay);
    ASSERT_EQ(model.saveState().autoSaveStatus(), AutoSaveStatus::saved());
    advance(std::chrono::seconds(1));
    edit(model, QStringLiteral("3"));
    // This is 3 s after the save, when the status would have fallen back to idle, but only 2 s
    // after the new edit, so the next autosave has not run either.
    advance(std::chrono::seconds(2));
    EXPECT_EQ(model.saveState().autoSaveStatus(), AutoSaveStatus::pendingChanges());
}

TEST_F(AutoSaveTest, AnImmediateSaveStaysSaved)
{
    MatterWorkspace &model = matter();
    edit(model, QStringLiteral("2"));
    EXPECT_TRUE(await(model.saveState().saveNow()));
    EXPECT_EQ(model.saveState().autoSaveStatus(), AutoSaveStatus::saved());
    EXPECT_EQ(model.feedback().actionFeedback()->message, QStringLiteral("Changes saved"));
    // Ten seconds is well past both the 2.5 s autosave delay and the 3 s after which an autosave's
    // status returns to idle.
    advance(std::chrono::seconds(10));
    EXPECT_EQ(model.saveState().autoSaveStatus(), AutoSaveStatus::saved());
    EXPECT_EQ(writer.writes, 1); // the autosave it replaced never ran
}

TEST_F(AutoSaveTest, CancellingAPendingAutosaveReturnsToIdleOnlyFromPending)
{
    MatterWorkspace &model = matter();
    edit(model, QStringLiteral("2"));
    model.lifecycle().cancelPendingAutoSave();
    EXPECT_EQ(model.saveState().autoSaveStatus(), AutoSaveStatus::idle());
    advance(MatterSaveState::kAutoSaveDelay);
    EXPECT_EQ(writer.writes, 0);

    writer.fail = true;
    // The cancelled autosave wrote nothing, so the edit is still there for this save to attempt
    // and fail on.
    EXPECT_FALSE(await(model.saveState().saveNow()));
    // Cancelling may clear only a pending status; a failure must stay visible.
    model.lifecycle().cancelPendingAutoSave();
    EXPECT_EQ(model.saveState().autoSaveStatus(), AutoSaveStatus::failed(QStringLiteral("Save failed")));
}

TEST_F(AutoSaveTest, PendingChangesAreWhatASaveWouldStillWrite)
{
    MatterWorkspace &model = matter();
    EXPECT_FALSE(model.lifecycle().hasPendingChanges());
    edit(model, QStringLiteral("2"));
    EXPECT_TRUE(model.lifecycle().hasPendingChanges());
    // A read-only matter cannot be saved, so its edit no longer counts as pending although it has
    // not been undone.
    model.lifecycle().setReadOnly(true);
    EXPECT_FALSE(model.lifecycle().hasPendingChanges());
    model.lifecycle().setReadOnly(false);

    // The slow writer keeps the save running while the field is edited back below.
    writer.delay = std::chrono::seconds(1);
    const QFuture<bool> saving = model.matter().save(true);
    edit(model, QStringLiteral("1")); // back to the saved value: only the running save is pending
    EXPECT_FALSE(model.saveState().hasUnsavedChanges());
    EXPECT_TRUE(model.lifecycle().hasPendingChanges());
    advance(std::chrono::seconds(1));
    EXPECT_TRUE(await(saving));
}

// ---- The save before an update ----

TEST_F(AutoSaveTest, AFlushReturnsAtOnceForReadOnlyAndCleanMatters)
{
    MatterWorkspace &locked = matter();
    edit(locked, QStringLiteral("2"));
    locked.lifecycle().setReadOnly(true);
    // The answer is true although the edit is unsaved: a locked matter has nothing a save could
    // write, and its status is left as it was.
    EXPECT_TRUE(await(locked.lifecycle().flushPendingChangesForUpdate()));
    EXPECT_EQ(locked.saveState().autoSaveStatus(), AutoSaveStatus::pendingChanges());

    MatterWorkspace &clean = matter();
    EXPECT_TRUE(await(clean.lifecycle().flushPendingChangesForUpdate()));
    EXPECT_EQ(clean.saveState().autoSaveStatus(), AutoSaveStatus::idle());
    EXPECT_EQ(writer.writes, 0);
}

TEST_F(AutoSaveTest, AFlushWaitsForARunningSaveAndSavesWhatIsLeft)
{
    MatterWorkspace &model = matter();
    writer.delay = std::chrono::seconds(3);
    edit(model, QStringLiteral("2"));
    const QFuture<bool> running = model.matter().save(true);
    edit(model, QStringLiteral("3"));
    // With the autosave out of the way, "3" can reach the disk only through the running save's
    // follow-up or the flush.
    model.lifecycle().cancelPendingAutoSave();
    const QFuture<bool> flushed = model.lifecycle().flushPendingChangesForUpdate();
    // The first write of "2" takes these 3 s. The follow-up needs 3 s more, which the 4 s below
    // cover, and the total of 7 s stays under the flush's 15 s deadline.
    advanceInSteps(std::chrono::seconds(3));
    EXPECT_TRUE(await(running));
    // The edit made during the write is carried by the running save's follow-up, which the flush
    // waits for too.
    advanceInSteps(std::chrono::seconds(4));
    EXPECT_TRUE(await(flushed));
    EXPECT_FALSE(model.lifecycle().hasPendingChanges());
    EXPECT_EQ(onDisk(m_folder).customData.value(kKey), QStringLiteral("3"));
}

TEST_F(AutoSaveTest, AFlushGivesUpOnASaveThatOutlastsTheDeadline)
{
    struct Case
    {
        const char *name;
        bool saveRunningBefore;
        const char *logLine;
        // Waiting for a foreign save leaves the status alone; giving up on the flush's own save
        // marks it failed.
        AutoSaveStatus statusAtDeadline;
    };
    const Case cases[] = {
        {"a save started elsewhere", true, "Timed out waiting for matter save before app update: 2025-00050",
         AutoSaveStatus::pendingChanges()},
        {"its own save", false, "Timed out saving matter before app update: 2025-00050",
         AutoSaveStatus::failed(QStringLiteral("Save failed"))},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        MatterWorkspace &model = matter();
        // The write takes 20 s, longer than the 15 s the flush allows.
        writer.delay = std::chrono::seconds(20);
        edit(model, QStringLiteral("2"));
        if (c.saveRunningBefore)
            model.matter().save(true);
        LogCapture log;
        const QFuture<bool> flushed = model.lifecycle().flushPendingChangesForUpdate();
        // One step beyond the deadline, so that the time-out has fired and been handled.
        advanceInSteps(std::chrono::seconds(15) + std::chrono::milliseconds(50));
        EXPECT_FALSE(await(flushed));
        EXPECT_EQ(log.count(QStringLiteral("WARNING"), QString::fromLatin1(c.logLine)), 1);
        EXPECT_EQ(model.saveState().autoSaveStatus(), c.statusAtDeadline);

        // Brings the clock to 21.05 s, past the end of the 20 s write that the flush stopped
        // waiting for.
        advanceInSteps(std::chrono::seconds(6));
        if (!c.saveRunningBefore) {
            // The save went on and succeeded: the indicator is put right.
            EXPECT_EQ(model.saveState().autoSaveStatus(), AutoSaveStatus::saved());
            EXPECT_EQ(model.saveState().lastSavedDate().isValid(), true);
        }
        // Lets whatever is still to be saved finish without delay, so that it does not run on into
        // the next case.
        writer.delay = {};
        advanceInSteps(std::chrono::seconds(10));
    }
}

TEST_F(AutoSaveTest, AFlushWhoseSaveFailsAnswersFalseWithoutATimeOut)
{
    MatterWorkspace &model = matter();
    edit(model, QStringLiteral("2"));
    writer.fail = true;
    LogCapture log;
    EXPECT_FALSE(await(model.lifecycle().flushPendingChangesForUpdate()));
    EXPECT_EQ(model.saveState().autoSaveStatus(), AutoSaveStatus::failed(QStringLiteral("Save failed")));
    // A failed save answers at once; the time-out warning is kept for a save that never came back
    // in time.
    EXPECT_FALSE(log.contains(QStringLiteral("Timed out")));
}

TEST_F(AutoSaveTest, TheGateHandsOnlyItsFirstValueToTheWaiter)
{
    UpdateSaveCompletionGate gate;
    const QFuture<bool> waiter = gate.future();
    // The first resume() decides the answer and returns true. A later one returns false and its
    // value is dropped, so a deadline and a finishing save may both call it in either order.
    EXPECT_TRUE(gate.resume(false));
    EXPECT_FALSE(gate.resume(true));
    EXPECT_FALSE(await(waiter));
    EXPECT_EQ(waiter.resultCount(), 1);
}

} // namespace
