#include "FakeDialogService.h"
#include "TestEnvironment.h"

#include "appmodel/AppRouter.h"
#include "ui/home/model/MattersFolderPromptModel.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace {

using Sheet = AppRouter::Sheet;

class MattersFolderPromptModelTest : public TempFolderTest
{
protected:
    AppRouter router;
    FakeDialogService dialogs;
};

TEST_F(MattersFolderPromptModelTest, AChosenFolderPresentsTheWizardForItWithTheSameType)
{
    router.present(Sheet::newMatter(std::nullopt, QStringLiteral("wills")));
    MattersFolderPromptModel prompt(MattersFolderPromptModel::Services{.router = router, .dialogs = dialogs},
                                    QStringLiteral("wills"));

    prompt.chooseFolder();
    ASSERT_EQ(dialogs.openFilePanelCount(), 1);
    const FilePanelRequest &asked = dialogs.filePanels().first();
    EXPECT_EQ(asked.mode, FilePanelRequest::Mode::openFolder);
    EXPECT_EQ(asked.title, QStringLiteral("Select Matters Folder"));

    dialogs.answerFilePanel({}); // cancelled: the prompt stays
    EXPECT_EQ(router.presentedSheet(), Sheet::newMatter(std::nullopt, QStringLiteral("wills")));

    prompt.chooseFolder();
    dialogs.answerFilePanel({path(QStringLiteral("New"))});
    EXPECT_EQ(router.presentedSheet(), Sheet::newMatter(path(QStringLiteral("New")), QStringLiteral("wills")));
}

TEST_F(MattersFolderPromptModelTest, CancelClosesTheSheet)
{
    router.present(Sheet::newMatter(std::nullopt, std::nullopt));
    MattersFolderPromptModel prompt(MattersFolderPromptModel::Services{.router = router, .dialogs = dialogs},
                                    std::nullopt);
    prompt.cancel();
    EXPECT_FALSE(router.presentedSheet());
}

} // namespace
