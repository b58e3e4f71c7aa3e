#include "FakeDialogService.h"

#include "platform/DialogService.h"

#include <QCoreApplication>
#include <QObject>

#include <gtest/gtest.h>

#include <memory>

namespace {

void runQueued()
{
    for (int turn = 0; turn < 3; ++turn)
        QCoreApplication::processEvents();
}

} // namespace

TEST(DialogServiceTest, PreAnswersComeFromTheEventLoopInOrderWithoutShowingAnything)
{
    FakeDialogService dialogs;
    dialogs.setNextAlertAnswer(1);
    dialogs.setNextFileAnswer({QStringLiteral("/a"), QStringLiteral("/b")});
    dialogs.setNextFileAnswer({});
    EXPECT_TRUE(dialogs.hasPendingAnswers());

    QList<int> buttons;
    QList<QStringList> paths;
    std::optional<std::optional<QString>> single;
    QObject context;
    dialogs.alert({}, &context, [&](int button) { buttons.append(button); });
    dialogs.choosePaths({}, &context, [&](const QStringList &chosen) { paths.append(chosen); });
    dialogs.choosePath({}, nullptr, [&](const std::optional<QString> &chosen) { single = chosen; });
    EXPECT_TRUE(buttons.isEmpty());
    EXPECT_TRUE(paths.isEmpty());
    EXPECT_FALSE(single.has_value());
    runQueued();
    EXPECT_EQ(buttons, QList<int>{1});
    EXPECT_EQ(paths, QList<QStringList>{QStringList({QStringLiteral("/a"), QStringLiteral("/b")})});
    ASSERT_TRUE(single.has_value());
    EXPECT_FALSE(single->has_value()); // an empty answer is a cancelled panel
    EXPECT_FALSE(dialogs.hasPendingAnswers());
    EXPECT_TRUE(dialogs.alerts().isEmpty());
    EXPECT_TRUE(dialogs.filePanels().isEmpty());

    // Without a pre-answer the request is shown, and stays open until answered.
    dialogs.choosePath({}, &context, [&](const std::optional<QString> &chosen) { single = chosen; });
    ASSERT_EQ(dialogs.openFilePanelCount(), 1);
    dialogs.answerFilePanel({QStringLiteral("/c")});
    EXPECT_EQ(*single, QStringLiteral("/c"));
}

TEST(DialogServiceTest, NoAnswerReachesAContextThatIsGone)
{
    FakeDialogService dialogs;
    int answers = 0;
    auto context = std::make_unique<QObject>();
    dialogs.setNextAlertAnswer(0);
    dialogs.alert({}, context.get(), [&](int) { ++answers; });
    dialogs.choosePaths({}, context.get(), [&](const QStringList &) { ++answers; });
    context.reset();
    runQueued();
    EXPECT_TRUE(dialogs.answerFilePanel({QStringLiteral("/late")}));
    EXPECT_EQ(answers, 0);
}

TEST(DialogServiceTest, AlertButtonsAndTheirCancelButton)
{
    using Role = AlertButton::Role;
    struct Case
    {
        QList<AlertButton> buttons;
        int shown;
        int cancel;
    };
    const QList<Case> cases = {
        {{}, 1, 0}, // one "OK", which also cancels
        {{{QStringLiteral("Delete"), Role::destructive}, {QStringLiteral("Cancel"), Role::cancel}}, 2, 1},
        {{{QStringLiteral("Replace"), Role::defaultAction}, {QStringLiteral("Keep Both"), Role::normal}},
         2,
         DialogService::kNoButton},
    };
    for (const Case &c : cases) {
        AlertRequest request;
        request.buttons = c.buttons;
        EXPECT_EQ(request.shownButtons().size(), c.shown);
        EXPECT_EQ(request.cancelIndex(), c.cancel);
    }
    EXPECT_EQ(AlertRequest().shownButtons().first(), (AlertButton{QStringLiteral("OK"), Role::defaultAction}));
}
