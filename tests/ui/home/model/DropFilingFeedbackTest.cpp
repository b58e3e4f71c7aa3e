#include "Await.h"
#include "FakeClock.h"
#include "LogCapture.h"
#include "TestEnvironment.h"

#include "ui/home/model/DropFilingFeedback.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

using Type = ActionFeedback::FeedbackType;

// A matter folder on a temporary root, its Correspondence holding a letter already, and the
// dropped files in a folder of their own.
class DropFilingFeedbackTest : public TempFolderTest
{
protected:
    void SetUp() override
    {
        TempFolderTest::SetUp();
        matter = path(QStringLiteral("2024-00123 - Client Name - Wills"));
        correspondence = matter + QStringLiteral("/Correspondence");
        QDir().mkpath(correspondence);
        writeFile(QStringLiteral("2024-00123 - Client Name - Wills/Correspondence/Letter.pdf"), "earlier");
    }

    QString dropped(const QString &name) { return writeFile(QStringLiteral("Downloads/") + name, name.toUtf8()); }

    QString message() const { return feedback.feedback() ? feedback.feedback()->message : QString(); }

    static QString trashed(const QString &name)
    {
        return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Trash/files/")
            + name;
    }

    FakeClock clock;
    DropFilingFeedback feedback{DropFilingFeedback::Services{.clock = clock}};
    QString matter;
    QString correspondence;
};

TEST_F(DropFilingFeedbackTest, AFileBesideOneOfItsNameIsFiledUnderTheNextNameWithUndoForEightSeconds)
{
    const QString letter = dropped(QStringLiteral("Letter.pdf"));
    await(feedback.fileDroppedItems({letter}, matter));

    EXPECT_EQ(message(), QStringLiteral("Filed “Letter 2.pdf” → 2024-00123 Client Name · Correspondence"));
    EXPECT_EQ(feedback.feedback()->type, Type::success);
    EXPECT_EQ(feedback.undoFiles(),
              QStringList{QFileInfo(correspondence + QStringLiteral("/Letter 2.pdf")).canonicalFilePath()});
    EXPECT_TRUE(QFileInfo::exists(letter)) << "the dropped file itself stays";
    clock.advance(7999ms);
    EXPECT_TRUE(feedback.feedback());
    clock.advance(1ms);
    EXPECT_FALSE(feedback.feedback());
    EXPECT_FALSE(feedback.undoFiles());
}

TEST_F(DropFilingFeedbackTest, TheOutcomesMessages)
{
    MatterDropFiling::Outcome outcome{.filed = {},
                                      .filedURLs = {},
                                      .failed = {},
                                      .skipped = {},
                                      .matterLabel = QStringLiteral("2024-00123 Client Name"),
                                      .destinationFolderName = QStringLiteral("Correspondence")};
    struct Case
    {
        const char *name;
        QStringList filed, failed, skipped;
        QString message;
        Type type;
    };
    const QList<Case> cases = {
        {"nothing new",
         {},
         {},
         {QStringLiteral("a.pdf")},
         QStringLiteral("Already filed in 2024-00123 Client Name · Correspondence"),
         Type::info},
        {"one of three failed",
         {QStringLiteral("a.pdf"), QStringLiteral("b.pdf")},
         {QStringLiteral("c.pdf")},
         {},
         QStringLiteral("Couldn’t file 1 of 3 files to 2024-00123 Client Name · Correspondence"),
         Type::error},
        {"one filed, one skipped",
         {QStringLiteral("a 2.pdf")},
         {},
         {QStringLiteral("b.pdf")},
         QStringLiteral("Filed “a 2.pdf” → 2024-00123 Client Name · Correspondence"),
         Type::success},
        {"four filed",
         {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")},
         {},
         {},
         QStringLiteral("Filed 4 files → 2024-00123 Client Name · Correspondence"),
         Type::success},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        outcome.filed = c.filed;
        outcome.failed = c.failed;
        outcome.skipped = c.skipped;
        const ActionFeedback shown = DropFilingFeedback::outcomeFeedback(outcome);
        EXPECT_EQ(shown.message, c.message);
        EXPECT_EQ(shown.type, c.type);
    }
}

TEST_F(DropFilingFeedbackTest, OneOfThreeFailingStillOffersUndoForTheTwoCopies)
{
    const QStringList items{dropped(QStringLiteral("Will.pdf")), path(QStringLiteral("Downloads/Gone.pdf")),
                            dropped(QStringLiteral("Notes.docx"))};
    await(feedback.fileDroppedItems(items, matter));

    EXPECT_EQ(message(), QStringLiteral("Couldn’t file 1 of 3 files to 2024-00123 Client Name · Correspondence"));
    EXPECT_EQ(feedback.feedback()->type, Type::error);
    ASSERT_TRUE(feedback.undoFiles());
    EXPECT_EQ(feedback.undoFiles()->size(), 2);
    clock.advance(8s);
    EXPECT_FALSE(feedback.feedback());
}

TEST_F(DropFilingFeedbackTest, AFileAlreadyInCorrespondenceIsNotFiledAgain)
{
    await(feedback.fileDroppedItems({correspondence + QStringLiteral("/Letter.pdf")}, matter));
    EXPECT_EQ(message(), QStringLiteral("Already filed in 2024-00123 Client Name · Correspondence"));
    EXPECT_FALSE(feedback.undoFiles());
    clock.advance(3s);
    EXPECT_FALSE(feedback.feedback());
}

TEST_F(DropFilingFeedbackTest, UndoMovesTheCopiesToTheTrashAndSaysSo)
{
    const LogCapture log;
    QStringList items;
    for (const char *name : {"One.pdf", "Two.pdf", "Three.pdf", "Four.pdf"})
        items.append(dropped(QLatin1String(name)));
    await(feedback.fileDroppedItems(items, matter));
    ASSERT_EQ(message(), QStringLiteral("Filed 4 files → 2024-00123 Client Name · Correspondence"));

    QFuture<void> undo = feedback.undoLastDropFiling();
    EXPECT_FALSE(feedback.undoFiles()) << "the offer is withdrawn at once";
    EXPECT_TRUE(feedback.feedback()) << "the message stays meanwhile";
    await(undo);

    EXPECT_EQ(message(), QStringLiteral("Moved 4 filed files to the Trash"));
    EXPECT_EQ(feedback.feedback()->type, Type::info);
    for (const char *name : {"One.pdf", "Two.pdf", "Three.pdf", "Four.pdf"}) {
        EXPECT_FALSE(QFileInfo::exists(correspondence + QLatin1Char('/') + QLatin1String(name))) << name;
        EXPECT_TRUE(QFileInfo::exists(trashed(QLatin1String(name)))) << name;
        EXPECT_TRUE(QFileInfo::exists(path(QStringLiteral("Downloads/")) + QLatin1String(name))) << name;
    }
    EXPECT_EQ(log.count(QStringLiteral("INFO"),
                        QStringLiteral("Drop-filing undone: moved “One.pdf” to the Trash from ")
                            + QFileInfo(correspondence).canonicalFilePath()),
              1);
    EXPECT_TRUE(log.contains(QStringLiteral("undoLastDropFiling")));
    await(feedback.undoLastDropFiling()); // nothing more to undo
    EXPECT_EQ(message(), QStringLiteral("Moved 4 filed files to the Trash"));
}

TEST_F(DropFilingFeedbackTest, UndoResultsForOneFileAndForFailures)
{
    EXPECT_EQ(DropFilingFeedback::undoFeedback({QStringLiteral("/m/Correspondence/Letter 2.pdf")}, 0).message,
              QStringLiteral("Moved “Letter 2.pdf” to the Trash"));

    const LogCapture log;
    DropFilingFeedback failing{
        DropFilingFeedback::Services{.clock = clock, .file = {}, .moveToTrash = [](const QString &, QString &error) {
                                         error = QStringLiteral("no Trash here");
                                         return false;
                                     }}};
    await(failing.fileDroppedItems({dropped(QStringLiteral("Will.pdf")), dropped(QStringLiteral("Codicil.pdf"))},
                                   matter));
    await(failing.undoLastDropFiling());
    ASSERT_TRUE(failing.feedback());
    EXPECT_EQ(failing.feedback()->message,
              QStringLiteral("Couldn’t undo 2 of 2 filings — check the matter’s Correspondence folder"));
    EXPECT_EQ(failing.feedback()->type, Type::error);
    EXPECT_FALSE(failing.undoFiles());
    EXPECT_TRUE(QFileInfo::exists(correspondence + QStringLiteral("/Will.pdf")));
    EXPECT_EQ(log.count(QStringLiteral("WARNING"),
                        QStringLiteral("Drop-filing undo failed for ") + QFileInfo(correspondence).canonicalFilePath()
                            + QStringLiteral("/Will.pdf: no Trash here")),
              1);
}

TEST_F(DropFilingFeedbackTest, OnlyTheNewestToastsTimerClearsIt)
{
    await(feedback.fileDroppedItems({dropped(QStringLiteral("First.pdf"))}, matter));
    const QUuid first = feedback.feedback()->id;
    clock.advance(2s);
    await(feedback.fileDroppedItems({dropped(QStringLiteral("Second.pdf"))}, matter));
    EXPECT_NE(feedback.feedback()->id, first);
    clock.advance(6s); // the first toast's time is up
    EXPECT_TRUE(feedback.feedback());
    EXPECT_TRUE(feedback.undoFiles());
    clock.advance(1s); // 7 s after the second drop
    await(feedback.undoLastDropFiling());
    EXPECT_EQ(message(), QStringLiteral("Moved “Second.pdf” to the Trash"));
    clock.advance(2999ms); // past the filing's 8 s: the undo's own 3 s still run
    EXPECT_TRUE(feedback.feedback());
    clock.advance(1ms);
    EXPECT_FALSE(feedback.feedback());
}

TEST_F(DropFilingFeedbackTest, AMissingFolderIsReportedForThreeSecondsAndWithdrawsUndo)
{
    await(feedback.fileDroppedItems({dropped(QStringLiteral("Will.pdf"))}, matter));
    ASSERT_TRUE(feedback.undoFiles());
    feedback.reportMissingFolder();
    EXPECT_EQ(message(), QStringLiteral("That matter's folder can't be found — it may have been moved or renamed"));
    EXPECT_EQ(feedback.feedback()->type, Type::error);
    EXPECT_FALSE(feedback.undoFiles());
    clock.advance(2s);
    feedback.reportMissingFolder(); // a second drop restarts the 3 s
    clock.advance(2s);
    EXPECT_TRUE(feedback.feedback());
    clock.advance(1s);
    EXPECT_FALSE(feedback.feedback());
}

} // namespace
