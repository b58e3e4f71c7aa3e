// The sample practice's matters open in the workspace as a user opens them: without an error or a
// warning, the purchase and the probate matter on their forms, the wills matter in the interview;
// the purchase offers its due-diligence report and screening.

#include "LogCapture.h"
#include "WorkspaceFixture.h"

#include "foundation/files/BuildTree.h"
#include "ui/workspace/model/MatterActionsModel.h"
#include "vellox/SamplePracticeToolPath.h"

#include <QDate>
#include <QDir>
#include <QProcess>

#include <gtest/gtest.h>

namespace {

class SampleMattersTest : public WorkspaceTest
{
protected:
    // Writes the sample matters into the matters and finalised roots of the test folder, dated from today.
    void makeSamples()
    {
        QProcess tool;
        tool.start(BuildTree::buildPath(QStringLiteral(VELLOX_SAMPLE_PRACTICE_TOOL)),
                   {BuildTree::sourcePath(u"examples"), path(QStringLiteral("Practice")), QStringLiteral("--today"),
                    QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"))});
        ASSERT_TRUE(tool.waitForFinished(60000));
        ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
    }
};

TEST_F(SampleMattersTest, EverySampleMatterOpensWithoutAWarning)
{
    makeSamples();
    app->configuration().assignTemplatesRootPath(BuildTree::sourcePath(u"examples/templates"));
    app->configuration().assignMattersRootPath(path(QStringLiteral("Practice/matters")));

    struct Case
    {
        const char *folderStart; // the folder's name starts with it
        const char *root;
        bool interview;
        bool compliance; // offers the CDD report and screening
    };
    const Case cases[] = {
        {"2025-00001 - ", "matters", false, true},
        {"2025-00002 - ", "matters", false, false},
        {"2025-00003 - ", "matters", true, false},
        {"2024-00187 - ", "finalised", false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.folderStart);
        const QDir root(path(QStringLiteral("Practice/") + QLatin1String(c.root)));
        const QStringList found = root.entryList({QLatin1String(c.folderStart) + QLatin1Char('*')}, QDir::Dirs);
        ASSERT_EQ(found.size(), 1);
        const LogCapture log;
        MatterRecordModel &model = loadedModel(root.filePath(found.first()));
        EXPECT_FALSE(model.error().has_value());
        ASSERT_TRUE(model.metadata().has_value());
        EXPECT_TRUE(model.matterTemplate().has_value());
        EXPECT_FALSE(model.documentsLoadFailed());
        EXPECT_EQ(navigationOf(model).showInterviewMode(), c.interview);
        EXPECT_EQ(workspaceOf(model).actions().isActionAvailable(MatterAction::generateCDDReport), c.compliance);
        EXPECT_EQ(workspaceOf(model).actions().isActionAvailable(MatterAction::runScreening), c.compliance);
        EXPECT_FALSE(log.contains(QStringLiteral("[WARNING]")));
        EXPECT_FALSE(log.contains(QStringLiteral("[ERROR]")));
    }
}

} // namespace
