#include "RenderCheck.h"

#include "ui/design/RolePersonPickerControl.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

TEST(RolePersonPickerControlTest, OneButtonPerPersonReportingItsOwnIndex)
{
    QList<int> picked;
    RolePersonPickerControl control({{1, QStringLiteral("Jane Citizen")}, {2, QStringLiteral("Jane Citizen")}},
                                    [&](int index) { picked.append(index); });
    control.show();
    const auto buttons = control.buttons();
    ASSERT_EQ(buttons.size(), 2);
    EXPECT_EQ(control.findChild<QLabel *>()->text(), QStringLiteral("Populate from:"));
    EXPECT_EQ(buttons[0]->text(), QStringLiteral("Use Jane Citizen"));
    EXPECT_EQ(buttons[1]->text(), QStringLiteral("Use Jane Citizen"));
    QTest::mouseClick(buttons[1], Qt::LeftButton);
    QTest::mouseClick(buttons[0], Qt::LeftButton);
    EXPECT_EQ(picked, (QList<int>{2, 1}));
    renderForCheck(control, QStringLiteral("role-person-picker"));
}

TEST(RolePersonPickerControlTest, NobodyToOfferTakesNoSpace)
{
    RolePersonPickerControl control({}, [](int) {});
    EXPECT_TRUE(control.buttons().isEmpty());
    EXPECT_EQ(control.maximumSize(), QSize(0, 0));
    EXPECT_TRUE(control.findChildren<QWidget *>().isEmpty());
}
