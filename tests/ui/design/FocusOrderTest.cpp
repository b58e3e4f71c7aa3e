// The Tab order a screen chains in its reading order holds for controls made of parts (a frame whose
// focus goes to the line edit inside it) as for plain ones, however the window made them.

#include "TabWalk.h"

#include "ui/design/FocusOrder.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// A field made of a frame around a line edit, the frame's focus going to the edit, as the money and
// search fields are made.
QWidget *framedField(const QString &name, QWidget *parent)
{
    auto *frame = new QWidget(parent);
    frame->setObjectName(name);
    auto *edit = new QLineEdit(frame);
    (new QVBoxLayout(frame))->addWidget(edit);
    frame->setFocusProxy(edit);
    return frame;
}

QPushButton *button(const QString &name, QWidget *parent)
{
    auto *made = new QPushButton(name, parent);
    made->setObjectName(name);
    return made;
}

TEST(FocusOrderTest, AFieldMadeOfPartsIsOneStopWhereverTheWindowMadeIt)
{
    // Made in another order than they read (the fields first, as a form made before its header),
    // then chained as they read: the banner, the title, the amount, the notes, the last button.
    QWidget window;
    auto *column = new QVBoxLayout(&window);
    QWidget *amount = framedField(QStringLiteral("amount"), &window);
    QWidget *notes = framedField(QStringLiteral("notes"), &window);
    QPushButton *banner = button(QStringLiteral("banner"), &window);
    QPushButton *title = button(QStringLiteral("title"), &window);
    QPushButton *done = button(QStringLiteral("done"), &window);
    for (QWidget *widget :
         {static_cast<QWidget *>(banner), static_cast<QWidget *>(title), amount, notes, static_cast<QWidget *>(done)})
        column->addWidget(widget);
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    const QStringList reading{QStringLiteral("banner"), QStringLiteral("title"), QStringLiteral("amount"),
                              QStringLiteral("notes"), QStringLiteral("done")};
    // Chained once, and again as a screen does after each change: the same order both times.
    for (int pass = 1; pass <= 2; ++pass) {
        SCOPED_TRACE(pass);
        FocusOrder::chain({banner, title, amount, notes, done});
        // The chain is a ring: read from the banner, one stop for each field.
        QStringList stops;
        for (QWidget *stop : FocusOrder::tabStops(&window))
            stops.append(tabStopName(stop));
        const qsizetype first = stops.indexOf(QStringLiteral("banner"));
        ASSERT_GE(first, 0);
        EXPECT_EQ(stops.mid(first) + stops.first(first), reading);

        banner->setFocus(Qt::OtherFocusReason);
        const TabWalk walk = walkTab(window);
        EXPECT_FALSE(walk.trapped);
        // Once round from the banner: each field's edit in its place, and from the last button back
        // to the banner (not into a field whose frame was left behind where it was made).
        EXPECT_EQ(walk.stops, reading);
    }

    // The first stop of a part is the field's edit, focused through its frame.
    window.setFocus();
    ASSERT_TRUE(FocusOrder::focusFirst(amount));
    EXPECT_EQ(QApplication::focusWidget(), amount->focusProxy());
}

// Rows made inside a list after the window (read in later, or made again) join its Tab order at
// the end, after the buttons under the list: chained after the stop before the list, they are read
// where the list is, a field made of parts among them, and the buttons still follow.
TEST(FocusOrderTest, RowsMadeLaterAreReadWhereTheirListIs)
{
    QWidget window;
    auto *column = new QVBoxLayout(&window);
    QPushButton *title = button(QStringLiteral("title"), &window);
    auto *list = new QWidget(&window);
    auto *rows = new QVBoxLayout(list);
    QPushButton *add = button(QStringLiteral("add"), &window);
    QPushButton *done = button(QStringLiteral("done"), &window);
    for (QWidget *widget :
         {static_cast<QWidget *>(title), list, static_cast<QWidget *>(add), static_cast<QWidget *>(done)})
        column->addWidget(widget);
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    ASSERT_EQ(FocusOrder::stopBefore(list), title);
    EXPECT_EQ(FocusOrder::stopBefore(nullptr), nullptr);

    rows->addWidget(button(QStringLiteral("row.1"), list));
    rows->addWidget(framedField(QStringLiteral("row.2"), list));
    for (QWidget *row : list->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        row->show();
    FocusOrder::chain({FocusOrder::stopBefore(list), list});

    title->setFocus(Qt::OtherFocusReason);
    const TabWalk walk = walkTab(window);
    EXPECT_FALSE(walk.trapped);
    EXPECT_EQ(walk.stops,
              (QStringList{QStringLiteral("title"), QStringLiteral("row.1"), QStringLiteral("row.2"),
                           QStringLiteral("add"), QStringLiteral("done")}));
}

} // namespace
