#include "appmodel/MainWindowPlacement.h"

#include <gtest/gtest.h>

namespace {

TEST(MainWindowPlacementTest, RememberedFrameOnAScreenAndLargeEnoughElseCentredDefault)
{
    const QList<QRect> screens{QRect(0, 0, 1440, 900)};
    const QRect visible(0, 25, 1440, 875);
    struct Case
    {
        std::optional<QString> remembered;
        QRect expected;
    };
    const QRect fallback = MainWindowPlacement::defaultFrame(visible);
    const Case cases[] = {
        {QStringLiteral("{{100, 50}, {700, 600}}"), QRect(100, 50, 700, 600)},
        {QStringLiteral("{{100, 50}, {699, 600}}"), fallback},
        {QStringLiteral("{{100, 50}, {700, 599}}"), fallback},
        {QStringLiteral("{{3000, 50}, {800, 700}}"), fallback}, // a display no longer connected
        {QStringLiteral("garbage"), fallback},
        {std::nullopt, fallback},
    };
    for (const Case &c : cases)
        EXPECT_EQ(MainWindowPlacement::frame(c.remembered, screens, visible), c.expected)
            << c.remembered.value_or(QStringLiteral("<none>")).toStdString();

    EXPECT_EQ(MainWindowPlacement::defaultFrame(QRect(0, 0, 1000, 700)), QRect(40, 25, 920, 650));
    EXPECT_EQ(MainWindowPlacement::defaultFrame(QRect(0, 0, 1440, 900)), QRect(80, 25, 1280, 850));
    EXPECT_EQ(MainWindowPlacement::defaultFrame(std::nullopt), QRect(40, 25, 1120, 750));
    const QRect frame(12, -30, 1280, 900);
    EXPECT_EQ(MainWindowPlacement::parseFrameText(MainWindowPlacement::frameText(frame)), frame);
}

} // namespace
