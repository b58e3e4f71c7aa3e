/*
 * Runs the ZIP export of a matter folder as a workspace action and checks the archive, the
 * feedback, the revealed file and what is left on disk. exportTo starts the action and answers its
 * save panel, and waitFor then keeps the event loop going until the export ends. The archive is
 * read with Python's zipfile, so the check does not depend on the exporter's own code. Stopped
 * exports are tested with a busy thread pool, which holds the work back while time runs out or the
 * action is cancelled.
 */
#include "ActionFixture.h"
#include "BusyThreadPool.h"

#include "matters/MatterZipExporter.h"
#include "ui/workspace/model/MatterActionsModel.h"
#include "ui/workspace/model/MatterFeedbackModel.h"

#include <QDir>
#include <QFile>
#include <QProcess>

namespace {

using namespace std::chrono_literals;

// Python's reading of an archive: "name<TAB>link|file|dir<TAB>contents on one line" per entry.
QStringList pythonListing(const QString &archive)
{
    QProcess python;
    // The upper 16 bits of external_attr hold the Unix mode: 0xA1FF0000 gives 0xA1FF, a symbolic
    // link. The contents of a link entry are the path it points to. Newlines become spaces so that
    // each entry stays on one line.
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"), QStringLiteral(R"(
import stat, sys, zipfile
with zipfile.ZipFile(sys.argv[1]) as z:
    for info in z.infolist():
        mode = info.external_attr >> 16
        kind = 'link' if stat.S_ISLNK(mode) else 'dir' if info.is_dir() else 'file'
        body = '' if kind == 'dir' else z.read(info).decode().replace('\n', ' ')
        print(info.filename + '\t' + kind + '\t' + body)
)"),
                  archive});
    EXPECT_TRUE(python.waitForFinished(30000));
    EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    return QString::fromUtf8(python.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

class MatterZipExportTest : public ActionTest
{
protected:
    // The linked purchase in "2025-00001 - Smith" with a letter and a link to a file outside.
    MatterWorkspace &smith()
    {
        MatterWorkspace &model = actionModel(linkedPurchase(), QStringLiteral("2025-00001 - Smith"));
        writeFile(QStringLiteral("Matters/2025-00001 - Smith/Working Documents/letter.txt"), "Dear Ann");
        writeFile(QStringLiteral("outside.txt"), "not the matter's");
        // The link leads out of the matter folder, so following it would bring a foreign file's
        // text into the archive.
        EXPECT_TRUE(QFile::link(path(QStringLiteral("outside.txt")),
                                path(QStringLiteral("Matters/2025-00001 - Smith/Working Documents/planted"))));
        return model;
    }

    // Starts the export and answers its save panel with `archive`.
    QFuture<void> exportTo(MatterWorkspace &model, const QString &archive)
    {
        const QFuture<void> ended = model.actions().executeAction(MatterAction::exportZIP);
        // The panel has to be open as soon as executeAction returns, or there would be nothing to
        // answer.
        EXPECT_EQ(desk.dialogs.openFilePanelCount(), 1);
        // An empty path is how a test cancels the panel.
        desk.dialogs.answerFilePanel({archive});
        return ended;
    }

    static void waitFor(const QFuture<void> &ended)
    {
        (void)QTest::qWaitFor([&] { return ended.isFinished(); }, 30000);
        // A failed ASSERT leaves only this function, so the calling test goes on with its own
        // checks.
        ASSERT_TRUE(ended.isFinished());
    }
};

TEST_F(MatterZipExportTest, TheArchiveHoldsOneFolderNamedAfterTheMatterFolderAndLinksAsLinks)
{
    MatterWorkspace &model = smith();
    const QString archive = path(QStringLiteral("2025-00001.zip"));
    // The export has to replace this file. Its text is no ZIP archive, so Python would fail on it
    // if it were still there.
    writeFile(QStringLiteral("2025-00001.zip"), "an older archive");
    waitFor(exportTo(model, archive));
    EXPECT_EQ(desk.dialogs.filePanels().value(0).suggestedName, QStringLiteral("2025-00001.zip"));
    EXPECT_EQ(feedback(model), QStringLiteral("Exported to 2025-00001.zip"));
    EXPECT_EQ(desk.revealed, QStringList{QUrl::fromLocalFile(archive).toString(QUrl::FullyEncoded)});

    const QStringList entries = pythonListing(archive);
    for (const QString &entry : entries)
        EXPECT_TRUE(entry.startsWith(QStringLiteral("2025-00001 - Smith/"))) << entry.toStdString();
    EXPECT_TRUE(entries.contains(QStringLiteral("2025-00001 - Smith/Working Documents/letter.txt\tfile\tDear Ann")));
    EXPECT_TRUE(entries.contains(QStringLiteral("2025-00001 - Smith/Working Documents/planted\tlink\t")
                                 + path(QStringLiteral("outside.txt"))));
    // The record's JSON appears once, directly below the top folder.
    EXPECT_EQ(entries.filter(QStringLiteral("2025-00001 - Smith/2025-00001-matter.json\tfile\t{")).size(), 1);
    // No temporary file may be left beside the archive.
    EXPECT_EQ(QDir(path()).entryList({QStringLiteral(".vellox-tmp-*")}, QDir::AllEntries | QDir::Hidden),
              QStringList());
}

TEST_F(MatterZipExportTest, AStoppedExportLeavesNoArchiveAndKeepsTheOldOne)
{
    const struct
    {
        const char *name;
        bool timeOut; // else the action is cancelled
        const char *feedback;
    } cases[] = {
        {"timed out", true, "Export stopped after two minutes. Check that the matter folder is available offline."},
        {"cancelled", false, ""},
    };
    MatterWorkspace &model = smith();
    const QString archive = path(QStringLiteral("2025-00001.zip"));
    writeFile(QStringLiteral("2025-00001.zip"), "an older archive");
    for (const auto &c : cases) {
        // Clears the banner of the previous case, so it cannot be taken for one of this case.
        model.feedback().dismissFeedback();
        // Declared outside the block, because the export can finish only after the busy pool is
        // gone at the closing brace.
        QFuture<void> ended;
        {
            BusyThreadPool busy; // the export waits for a thread until the limit has passed
            ended = exportTo(model, archive);
            if (c.timeOut) {
                // One millisecond before the limit nothing is reported yet; the next one reaches
                // it.
                advance(MatterZipExporter::kTimeLimit - 1ms);
                EXPECT_FALSE(model.feedback().actionFeedback().has_value()) << c.name;
                advance(1ms);
            } else {
                model.actions().cancelCurrentAction();
            }
        }
        waitFor(ended);
        EXPECT_EQ(feedback(model), QString::fromUtf8(c.feedback)) << c.name;
        EXPECT_EQ(readFile(QStringLiteral("2025-00001.zip")), QByteArray("an older archive")) << c.name;
        EXPECT_EQ(QDir(path()).entryList({QStringLiteral(".vellox-tmp-*")}, QDir::AllEntries | QDir::Hidden),
                  QStringList())
            << c.name;
        // The action must be released again, as the next case starts the same one.
        EXPECT_FALSE(model.actions().isExecutingAction());
    }
}

TEST_F(MatterZipExportTest, AFailureSaysWhyAndACancelledPanelNothing)
{
    MatterWorkspace &model = smith();
    // The folder "missing" does not exist, so the archive cannot be created there.
    waitFor(exportTo(model, path(QStringLiteral("missing/2025-00001.zip"))));
    EXPECT_TRUE(feedback(model).startsWith(QStringLiteral("Export failed: "))) << feedback(model).toStdString();
    // Some reason has to follow the prefix, whatever its wording.
    EXPECT_GT(feedback(model).size(), QStringLiteral("Export failed: ").size());
    EXPECT_EQ(model.feedback().actionFeedback()->type, ActionFeedback::FeedbackType::error);

    model.feedback().dismissFeedback();
    waitFor(exportTo(model, QString()));
    EXPECT_FALSE(model.feedback().actionFeedback().has_value());
    // Covers both attempts: neither the failed export nor the cancelled one reveals a file.
    EXPECT_TRUE(desk.revealed.isEmpty());
}

} // namespace
