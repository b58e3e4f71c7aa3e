#include "RenderCheck.h"

#include "ui/design/WizardBreadcrumb.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

TEST(WizardBreadcrumbTest, ModuleIsALinkOnlyWithAnActionAndExitOnlyWithOne)
{
    struct Row
    {
        bool moduleAction;
        bool exitAction;
    };
    for (const Row row : {Row{false, false}, Row{true, false}, Row{false, true}, Row{true, true}}) {
        SCOPED_TRACE(testing::Message() << row.moduleAction << row.exitAction);
        int moduleTaps = 0;
        int exitTaps = 0;
        WizardBreadcrumb trail(QStringLiteral("Matters"), QStringLiteral("Edit Details"), QStringLiteral("Form"),
                               row.moduleAction ? std::function<void()>([&] { ++moduleTaps; }) : nullptr,
                               row.exitAction ? std::function<void()>([&] { ++exitTaps; }) : nullptr);
        trail.resize(480, trail.sizeHint().height());
        trail.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&trail));

        EXPECT_EQ(trail.accessibleName(), QStringLiteral("Navigation: Matters, Edit Details, Form"));
        EXPECT_EQ(trail.stepLabel()->text(), QStringLiteral("Form"));
        auto *link = qobject_cast<QPushButton *>(trail.moduleCrumb());
        ASSERT_EQ(link != nullptr, row.moduleAction);
        if (link) {
            EXPECT_EQ(link->toolTip(), QStringLiteral("Return to Matters"));
            QTest::mouseClick(link, Qt::LeftButton);
            EXPECT_EQ(moduleTaps, 1);
        } else {
            EXPECT_EQ(qobject_cast<QLabel *>(trail.moduleCrumb())->text(), QStringLiteral("Matters"));
            EXPECT_TRUE(trail.moduleCrumb()->toolTip().isEmpty());
        }

        ASSERT_EQ(trail.exitButton() != nullptr, row.exitAction);
        if (trail.exitButton()) {
            EXPECT_EQ(trail.exitButton()->text(), QStringLiteral("Exit"));
            EXPECT_EQ(trail.exitButton()->toolTip(), QStringLiteral("Exit wizard and return to Home"));
            EXPECT_EQ(trail.exitButton()->accessibleName(), QStringLiteral("Exit wizard"));
            // The exit control sits at the far trailing edge.
            EXPECT_EQ(trail.exitButton()->geometry().right(), trail.width() - 1);
            QTest::mouseClick(trail.exitButton(), Qt::LeftButton);
            EXPECT_EQ(exitTaps, 1);
        } else {
            // Without it the crumbs take only their own width.
            EXPECT_EQ(trail.sizePolicy().horizontalPolicy(), QSizePolicy::Maximum);
            EXPECT_LT(trail.stepLabel()->geometry().right(), trail.width() / 2);
        }
        if (row.moduleAction && row.exitAction)
            renderForCheck(trail, QStringLiteral("wizard-breadcrumb"));
    }
}
