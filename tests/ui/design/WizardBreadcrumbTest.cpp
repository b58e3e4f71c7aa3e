/*
 * Checks how WizardBreadcrumb takes shape from the actions it is given, and that flat buttons show
 * keyboard focus. The first test builds a trail for each pairing of module and exit action, shows
 * it, then checks crumbs, texts and edges and counts clicks. The second puts each kind of button
 * below a text field in a window of its own and lets walkTab go through it, once per palette. That
 * palette belongs to the whole application, so it is saved first and put back at the end.
 */
#include "RenderCheck.h"
#include "TabWalk.h"

#include "ui/design/LinkButton.h"
#include "ui/design/PlainSymbolButton.h"
#include "ui/design/WizardBreadcrumb.h"

#include <QApplication>
#include <QHBoxLayout>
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
    // An action left out is passed as a null function, which turns the module into a plain label
    // or leaves the Exit button out.
    for (const Row row : {Row{false, false}, Row{true, false}, Row{false, true}, Row{true, true}}) {
        // A failure names the pairing, as "truefalse" for a module action without an exit action.
        SCOPED_TRACE(testing::Message() << row.moduleAction << row.exitAction);
        // Both counters start at 0 in each round and outlive the trail, whose actions hold
        // references to them.
        int moduleTaps = 0;
        int exitTaps = 0;
        WizardBreadcrumb trail(QStringLiteral("Matters"), QStringLiteral("Edit Details"), QStringLiteral("Form"),
                               row.moduleAction ? std::function<void()>([&] { ++moduleTaps; }) : nullptr,
                               row.exitAction ? std::function<void()>([&] { ++exitTaps; }) : nullptr);
        // Wide enough to tell the edges apart: at 480 the Exit button's right() must be 479, the
        // last column, and without Exit the step label must end left of 240.
        trail.resize(480, trail.sizeHint().height());
        trail.show();
        // Positions are read below, and they count only once the window is up and its layout has
        // placed the crumbs.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&trail));

        EXPECT_EQ(trail.accessibleName(), QStringLiteral("Navigation: Matters, Edit Details, Form"));
        EXPECT_EQ(trail.stepLabel()->text(), QStringLiteral("Form"));
        auto *link = qobject_cast<QPushButton *>(trail.moduleCrumb());
        // Fatal on a mismatch, since the branches below read the crumb as a button or as a label.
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

// A flat button reached by Tab shows that it has the focus: a mark a user sees (at least half its
// outline's length in pixels changes with a contrast of 1.5 or more against how it looks
// unfocused), light and dark, whichever kit piece or screen made it.
TEST(WizardBreadcrumbTest, FlatButtonsReachedByTabShowAFocusMark)
{
    const struct
    {
        const char *name;
        // Builds the piece with the window as parent, adds it to the column and returns the button
        // itself, which may sit inside a larger widget, as Exit does in its trail.
        std::function<QPushButton *(QWidget *window, QVBoxLayout *column)> make;
    } buttons[] = {
        {"the wizard's Exit",
         [](QWidget *window, QVBoxLayout *column) {
             // Without a module action the first crumb is a label, which leaves Exit as the
             // trail's one Tab stop.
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
        {"a link button",
         [](QWidget *window, QVBoxLayout *column) {
             QPushButton *link = linkButton(QStringLiteral("View All"), TypeToken::caption, window);
             column->addWidget(link, 0, Qt::AlignLeft);
             return link;
         }},
        {"a list row holding its own labels",
         [](QWidget *window, QVBoxLayout *column) {
             auto *row = new QPushButton(window);
             row->setFlat(true);
             auto *face = new QHBoxLayout(row);
             face->addWidget(new QLabel(QStringLiteral("Carol Quill"), row));
             face->addWidget(new QLabel(QStringLiteral("2025-00001"), row), 0, Qt::AlignRight);
             // The button has no text of its own to be sized by, so two lines' height makes room
             // for the labels.
             row->setMinimumHeight(2 * row->fontMetrics().height());
             column->addWidget(row);
             return row;
         }},
    };
    const QPalette before = QApplication::palette();
    for (const auto &button : buttons) {
        for (const QPalette &palette : {ReferencePictures::lightPalette(), ReferencePictures::darkPalette()}) {
            SCOPED_TRACE(button.name);
            // Set before the window is made, so that its widgets are built under this palette.
            QApplication::setPalette(palette);
            QWidget window;
            auto *column = new QVBoxLayout(&window);
            // Made before the button, so that Tab goes from here to the button, which then gets
            // its focus from the keyboard.
            auto *field = new QLineEdit(&window);
            field->setObjectName(QStringLiteral("field"));
            column->addWidget(field);
            // The walk's stops are compared by object name, so each button gets the same one, in
            // place of any it was made with.
            button.make(&window, column)->setObjectName(QStringLiteral("flat"));
            window.resize(600, 120);
            const TabWalk walk = walkTab(window);
            EXPECT_EQ(walk.stops, (QStringList{QStringLiteral("field"), QStringLiteral("flat")}));
            EXPECT_TRUE(walk.unmarked.isEmpty()) << "focused without a mark: " << qPrintable(walk.unmarked.join(u", "));
        }
    }
    // Reached after failed checks too, since the loop uses EXPECT alone.
    QApplication::setPalette(before);
}
