// Reference pictures of the details tab and the guided interview, light and dark.

#include "ReferencePicture.h"
#include "RenderCheck.h"
#include "WorkspaceViewFixture.h"

#include "ui/workspace/InterviewView.h"
#include "ui/workspace/MatterDetailsTab.h"

#include "foundation/files/BuildTree.h"
#include "vellox/SamplePracticeToolPath.h"

#include <QApplication>
#include <QDir>
#include <QProcess>

#include <gtest/gtest.h>

using ReferencePictures::matchesReference;

namespace {

class WorkspacePictureTest : public WorkspaceViewTest
{
protected:
    void SetUp() override
    {
        WorkspaceViewTest::SetUp();
        app->configuration().assignTemplatesRootPath(BuildTree::sourcePath(u"examples/templates"));
    }

    // The sample practice's matter `number`, written as of a fixed day so that its dates stay put.
    MatterRecordModel &sampleMatter(const char *number)
    {
        QProcess tool;
        tool.start(BuildTree::buildPath(QStringLiteral(VELLOX_SAMPLE_PRACTICE_TOOL)),
                   {BuildTree::sourcePath(u"examples"), path(QStringLiteral("Practice")), QStringLiteral("--today"),
                    QStringLiteral("2026-05-01")});
        EXPECT_TRUE(tool.waitForFinished(60000));
        EXPECT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
        app->configuration().assignMattersRootPath(path(QStringLiteral("Practice/matters")));
        const QDir root(path(QStringLiteral("Practice/matters")));
        const QStringList found =
            root.entryList({QLatin1String(number) + QStringLiteral(" - *")}, QDir::Dirs | QDir::NoDotAndDotDot);
        EXPECT_EQ(found.size(), 1);
        return loadedModel(root.filePath(found.value(0)));
    }

    // `view` at a window's size, settled, in both appearances.
    void expectPictures(QWidget &view, const QString &name)
    {
        view.setFixedSize(760, 860);
        view.show();
        advance(std::chrono::milliseconds(500));
        // A text cursor blinks: the pictures are taken without one.
        if (QWidget *focused = QApplication::focusWidget())
            focused->clearFocus();
        EXPECT_TRUE(
            matchesReference(renderInAppearance(view, name, RenderAppearance::light), name + QStringLiteral("-light")));
        EXPECT_TRUE(
            matchesReference(renderInAppearance(view, name, RenderAppearance::dark), name + QStringLiteral("-dark")));
    }
};

} // namespace

TEST_F(WorkspacePictureTest, DetailsOfTheSamplePurchase)
{
    MatterRecordModel &model = sampleMatter("2025-00001");
    MatterDetailsTab view({model, navigationOf(model)}, context(), nullptr);
    expectPictures(view, QStringLiteral("details-sample"));
}

TEST_F(WorkspacePictureTest, DetailsOfTheSamplePurchaseReadOnly)
{
    MatterRecordModel &model = sampleMatter("2025-00001");
    model.setReadOnly(true);
    MatterDetailsTab view({model, navigationOf(model)}, context(), nullptr);
    expectPictures(view, QStringLiteral("details-read-only"));
}

TEST_F(WorkspacePictureTest, NoTemplateNotice)
{
    MatterRecordModel &model = loadedModel(writeMatter(
        matterRecord(QStringLiteral("2025-00090"), QStringLiteral("Retired Type"),
                     {{QStringLiteral("property.address"), QStringLiteral("12 Harbour Street, Sydney NSW 2000")},
                      {QStringLiteral("sale.price"), QStringLiteral("850000")},
                      {QStringLiteral("matter.notes"),
                       QStringLiteral("Vendor asked for an early release of the deposit; the bank's consent is still "
                                      "outstanding and the file waits on the discharge authority.")},
                      {QStringLiteral("Sale.settlement_date"), QStringLiteral("2026-06-30")}})));
    MatterDetailsTab view({model, navigationOf(model)}, context(), nullptr);
    expectPictures(view, QStringLiteral("details-no-template"));
}

TEST_F(WorkspacePictureTest, InterviewStepOfTheSampleWills)
{
    MatterRecordModel &model = sampleMatter("2025-00003");
    ASSERT_TRUE(navigationOf(model).showInterviewMode());
    InterviewView view({model, navigationOf(model), navigationOf(model)}, context());
    expectPictures(view, QStringLiteral("interview-step"));
}
