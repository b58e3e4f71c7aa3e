// The matter window's side of document intake: which proposed values conflict with the matter's,
// the failure's text, the hold of a status line that offers an undo, and files dropped before the
// matter is ready.

#include "FakeClock.h"
#include "SessionFixture.h"

#include "ui/workspace/IntakeFlashHold.h"
#include "ui/workspace/MatterIntake.h"

#include <QSignalSpy>

namespace {

using std::chrono::milliseconds;

// Rows are told apart by their id. Only a row whose fifth value is set and still differs from the
// fourth after trimming counts as a conflict.
TEST(MatterIntakeTest, AConflictIsASetExistingValueThatDiffersOnceTrimmed)
{
    // "same" differs only by outer spaces and a tab, so it is no conflict, and "empty" has no
    // value to clash with. "line break" is expected in the result: trimming takes spaces and tabs
    // but leaves the "\n", so "Ann" and "Ann\n" count as different.
    const QList<MatterIntake::Field> fields{
        {QStringLiteral("same"), {}, {}, QStringLiteral("Ann Lee"), QStringLiteral(" \tAnn Lee  "), true, {}},
        {QStringLiteral("other"), {}, {}, QStringLiteral("Ann Lee"), QStringLiteral("Anne Lee"), true, {}},
        {QStringLiteral("empty"), {}, {}, QStringLiteral("Ann Lee"), QString(), true, {}},
        {QStringLiteral("line break"), {}, {}, QStringLiteral("Ann"), QStringLiteral("Ann\n"), true, {}},
    };
    EXPECT_EQ(MatterIntake::conflictIds(fields),
              (QSet<QString>{QStringLiteral("other"), QStringLiteral("line break")}));
}

TEST(MatterIntakeTest, TheFailureTextPutsItsHintAfterAnEmptyLine)
{
    MatterIntake::Failure failure{QStringLiteral("1"), QStringLiteral("No text found."), QStringLiteral("/scan.pdf"),
                                  std::nullopt};
    // Without a hint the text is the reason alone, with no blank line left dangling at its end.
    EXPECT_EQ(MatterIntake::failureText(failure), QStringLiteral("No text found."));
    failure.hint = QStringLiteral("Scan it at a higher resolution.");
    EXPECT_EQ(MatterIntake::failureText(failure), QStringLiteral("No text found.\n\nScan it at a higher resolution."));
}

TEST(MatterIntakeTest, ALineWithAnUndoIsHeldTwelveSecondsFromTheNewestLine)
{
    FakeClock clock;
    IntakeFlashHold hold(clock);
    const QString first = QStringLiteral("Applied 3 values from will.pdf");
    const QString second = QStringLiteral("Applied 1 value from death.pdf");

    hold.flashChanged(first, true);
    hold.flashChanged(std::nullopt, true); // intake cleared its own line: the held one stays
    EXPECT_EQ(hold.shown(std::nullopt), std::optional(first));
    clock.advance(milliseconds(8000));
    hold.flashChanged(second, true); // restarts the count
    // 8 s after the first line the second one starts a new count, so 1 ms before its end the first
    // line is 19.999 s old. A count running on from the first line would have ended at 12 s.
    clock.advance(IntakeFlashHold::kHold - milliseconds(1));
    EXPECT_EQ(hold.held(), std::optional(second));
    // The end is exact: once the full hold has passed, the line is gone.
    clock.advance(milliseconds(1));
    EXPECT_FALSE(hold.held().has_value());

    hold.flashChanged(first, true);
    hold.flashChanged(QStringLiteral("Filed scan.pdf"), false); // no undo: the held line goes at once
    EXPECT_FALSE(hold.held().has_value());
    // With nothing held, the line passed in is shown as it is.
    EXPECT_EQ(hold.shown(QStringLiteral("Filed scan.pdf")), std::optional(QStringLiteral("Filed scan.pdf")));
}

class MatterIntakeDropTest : public SessionTest
{ };

TEST_F(MatterIntakeDropTest, DropsWhileLoadingWaitAndAreHandedOverInOrderOnce)
{
    writeTemplate(QStringLiteral("Estate"), R"({
      "name": "Estate", "features": ["document_intake"],
      "blocks": [{"id": "main", "name": "Main", "fields": [
        {"key": "deceased.full_name", "label": "Deceased", "type": "text"}]}]})");
    MatterSession &made = session(writeMatter(matterRecord(QStringLiteral("2025-00095"), QStringLiteral("Estate"))));
    QSignalSpy handed(&made, &MatterSession::intakeRequested);
    // The start is deliberately not awaited here, so the three drops below arrive while the matter
    // is still loading.
    const QFuture<void> started = made.start();
    made.dropFiles({path(QStringLiteral("a.pdf")), path(QStringLiteral("b.pdf"))});
    // An empty drop adds nothing to the list handed over.
    made.dropFiles({});
    made.dropFiles({path(QStringLiteral("c.jpg"))});
    EXPECT_EQ(handed.count(), 0);
    await(started);
    settle();
    // One signal carries both drops together. The check must stop the test on failure, because
    // first() on an empty spy is not allowed.
    ASSERT_EQ(handed.count(), 1);
    EXPECT_EQ(
        handed.first().first().toStringList(),
        (QStringList{path(QStringLiteral("a.pdf")), path(QStringLiteral("b.pdf")), path(QStringLiteral("c.jpg"))}));
}

} // namespace
