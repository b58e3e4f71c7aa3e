#include "LayoutCheck.h"
#include "RenderCheck.h"

#include "ui/design/EffectLayer.h"
#include "ui/design/PlainSymbolButton.h"
#include "ui/design/WizardBreadcrumb.h"

#include <QAbstractAnimation>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <functional>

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

namespace {

// `window` around `control` (and a few pixels beyond it) as drawn now, its effects at rest.
QImage around(QWidget &window, QWidget &control)
{
    for (EffectLayer *layer : window.findChildren<EffectLayer *>()) {
        if (QAbstractAnimation *animation = layer->animation())
            animation->setCurrentTime(animation->totalDuration());
    }
    QApplication::processEvents();
    const QRect area = QRect(control.mapTo(&window, QPoint(0, 0)), control.size()).adjusted(-4, -4, 4, 4);
    return window.grab(area).toImage().convertToFormat(QImage::Format_RGB32);
}

} // namespace

// A flat button reached by Tab shows that it has the focus: a mark a user sees (at least half its
// outline's length in pixels changes with a contrast of 1.5 or more against how it looked
// unfocused), light and dark.
TEST(WizardBreadcrumbTest, FlatButtonsReachedByTabShowAFocusMark)
{
    const struct
    {
        const char *name;
        std::function<QPushButton *(QWidget *window, QVBoxLayout *column)> make;
    } buttons[] = {
        {"the wizard's Exit",
         [](QWidget *window, QVBoxLayout *column) {
             auto *trail = new WizardBreadcrumb(
                 QStringLiteral("Documents"), QStringLiteral("Generate"), QStringLiteral("Precedents"), nullptr, [] {},
                 window);
             column->addWidget(trail);
             return trail->exitButton();
         }},
        {"a plain symbol button",
         [](QWidget *window, QVBoxLayout *column) {
             QPushButton *today =
                 plainSymbolButton(QStringLiteral("Today"), QStringLiteral("calendar"), ColorToken::accent, window);
             column->addWidget(today, 0, Qt::AlignLeft);
             return today;
         }},
    };
    const QPalette before = QApplication::palette();
    for (const auto &button : buttons) {
        for (const QPalette &palette : {ReferencePictures::lightPalette(), ReferencePictures::darkPalette()}) {
            SCOPED_TRACE(button.name);
            QApplication::setPalette(palette);
            QWidget window;
            auto *column = new QVBoxLayout(&window);
            auto *field = new QLineEdit(&window);
            column->addWidget(field);
            QPushButton *flat = button.make(&window, column);
            window.resize(600, 120);
            window.show();
            QApplication::setActiveWindow(&window);
            EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
            field->setFocus(Qt::TabFocusReason);
            const QImage unfocused = around(window, *flat);
            QTest::keyClick(field, Qt::Key_Tab);
            EXPECT_EQ(QApplication::focusWidget(), flat);
            const QImage focused = around(window, *flat);
            int marked = 0;
            for (int y = 0; y < std::min(focused.height(), unfocused.height()); ++y) {
                for (int x = 0; x < std::min(focused.width(), unfocused.width()); ++x)
                    marked += LayoutCheck::contrastRatio(focused.pixel(x, y), unfocused.pixel(x, y)) >= 1.5 ? 1 : 0;
            }
            EXPECT_GE(marked, (flat->width() + flat->height()) * focused.devicePixelRatio())
                << "pixels changed: " << marked;
        }
    }
    QApplication::setPalette(before);
}
