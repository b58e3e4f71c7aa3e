/*
 * Tests the layout checker on small windows built with known faults. Each fixture is built, sized,
 * shown and settled by fixtureWindow(), measured by LayoutCheck, and its reports cut down to
 * "kind: control" for comparison. Controls carry object names because the reports refer to them by
 * name. Two further tests cover a window that refuses the size asked of it and the contrast
 * formula.
 */
#include "LayoutCheck.h"

#include "ui/design/LayoutFacts.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// A window of 300x200 with black text on white, filled by `build`.
std::unique_ptr<QWidget> fixtureWindow(const std::function<void(QWidget &window)> &build)
{
    auto window = std::make_unique<QWidget>();
    // This name shows up in reports, as the parent of an unnamed control and as the window that is
    // too large.
    window->setObjectName(u"fixture"_s);
    // Fixed colours keep the measured contrast independent of the desktop theme.
    QPalette palette = window->palette();
    palette.setColor(QPalette::Window, Qt::white);
    palette.setColor(QPalette::WindowText, Qt::black);
    window->setPalette(palette);
    window->setAutoFillBackground(true);
    // Runs before show(), because a child added to a window that is already visible stays hidden
    // until it is shown itself.
    build(*window);
    window->resize(300, 200);
    window->show();
    // Handles queued layout requests, so geometry is final before anything is measured.
    QApplication::processEvents();
    return window;
}

QLabel *label(const QString &id, const QString &text, QWidget *parent)
{
    auto *made = new QLabel(text, parent);
    // Reports use this name. Without one they fall back on class, text and parent, as in the last
    // case: QLabel "Or…ge" in fixture.
    made->setObjectName(id);
    return made;
}

// "<kind>: <control>" of each report.
QStringList kindsAndControls(const QList<LayoutReport> &reports)
{
    // Keeps the order of the reports, so an expected list with two entries has to name them in
    // that order.
    QStringList listed;
    for (const LayoutReport &report : reports)
        listed.append(report.kind + u": "_s + report.control);
    return listed;
}

// One fixture with everything it should be reported for. An empty list means that the window must
// pass without a report, so an extra report fails as surely as a missing one.
struct Case
{
    const char *name;
    std::function<void(QWidget &window)> build;
    QStringList expected;
};

// Each expected list is complete, so a case also shows which other kinds must not be reported for
// the same fault.
TEST(LayoutCheckTest, ReportsEachKindOfFaultOnASmallWindowAndNothingOnOneThatFits)
{
    const QList<Case> cases = {
        {"fits",
         [](QWidget &window) {
             auto *layout = new QVBoxLayout(&window);
             layout->addWidget(label(u"title"_s, u"Matter details"_s, &window));
             auto *field = new QLineEdit(&window);
             field->setObjectName(u"name"_s);
             layout->addWidget(field);
             auto *note =
                 label(u"note"_s, u"A note long enough to wrap over two or three lines of this window."_s, &window);
             note->setWordWrap(true);
             layout->addWidget(note);
             // The text already ends in an ellipsis, and the Ignored policy lets the layout make
             // the label narrower than its text. Neither may be reported as cut text.
             auto *elided = label(u"path"_s, u"/home/practice/matters/2025-00002 Estate of Rob…"_s, &window);
             elided->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
             layout->addWidget(elided);
             auto *button = new QPushButton(u"Save"_s, &window);
             button->setObjectName(u"save"_s);
             layout->addWidget(button);
         },
         {}},
        {"past edge",
         [](QWidget &window) {
             // The label reaches from x 60 to 140 in a box 100 wide. It still lies well inside the
             // window, so the edge that counts is that of its parent.
             auto *box = new QWidget(&window);
             box->setObjectName(u"box"_s);
             box->setGeometry(10, 10, 100, 50);
             label(u"wide"_s, u"Edit"_s, box)->setGeometry(60, 5, 80, 20);
         },
         {u"past edge: wide"_s}},
        {"past the bottom edge, reached by a scroll area",
         [](QWidget &window) {
             auto *area = new QScrollArea(&window);
             area->setGeometry(0, 0, 300, 200);
             area->setWidgetResizable(true);
             auto *content = new QWidget;
             content->setObjectName(u"content"_s);
             // Twice the height of the area, but the user can scroll down to it, so nothing is
             // reported.
             content->setMinimumSize(200, 400);
             area->setWidget(content);
         },
         {}},
        {"past the right edge, reached by a scroll area that scrolls sideways",
         [](QWidget &window) {
             auto *area = new QScrollArea(&window);
             area->setObjectName(u"column"_s);
             area->setGeometry(0, 0, 300, 200);
             area->setWidgetResizable(true);
             auto *content = new QWidget;
             content->setObjectName(u"content"_s);
             // Twice the width of the area. It can be reached, so it is not past the edge, but
             // scrolling sideways is a fault of its own and is laid to the area, not to its
             // content.
             content->setMinimumSize(600, 400);
             area->setWidget(content);
         },
         {u"scrolls sideways: column"_s}},
        {"past edge, scroll bar off",
         [](QWidget &window) {
             auto *area = new QScrollArea(&window);
             area->setGeometry(0, 0, 300, 200);
             // Without the bar the user has no way to reach the right half, so the same overhang
             // is now past the edge and laid to the content.
             area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
             auto *content = new QWidget;
             content->setObjectName(u"content"_s);
             content->setMinimumSize(600, 100);
             area->setWidget(content);
         },
         {u"past edge: content"_s}},
        {"cut text",
         [](QWidget &window) {
             // Two ways to cut text: this label is too narrow for its single line, and the next
             // may wrap but is only 16 px high, too low for the lines it needs.
             label(u"name"_s, u"Wattle Superannuation Fund"_s, &window)->setGeometry(10, 10, 60, 20);
             auto *wrapped =
                 label(u"description"_s, u"Two lines of description that need more than one line"_s, &window);
             wrapped->setWordWrap(true);
             wrapped->setGeometry(10, 40, 120, 16);
         },
         {u"cut text: name"_s, u"cut text: description"_s}},
        {"overlap",
         [](QWidget &window) {
             // The buttons span x 10 to 110 and 80 to 180, so they share 30 px. The pair is
             // reported once, under the first button.
             auto *first = new QPushButton(u"Retry"_s, &window);
             first->setObjectName(u"retry"_s);
             first->setGeometry(10, 10, 100, 30);
             auto *second = new QPushButton(u"Dismiss"_s, &window);
             second->setObjectName(u"dismiss"_s);
             second->setGeometry(80, 10, 100, 30);
         },
         {u"overlap: retry"_s}},
        {"narrow",
         [](QWidget &window) {
             // A button too small for its words is reported as narrow, not as cut text, which is
             // the kind used for the labels above.
             auto *button = new QPushButton(u"Mark all as sent"_s, &window);
             button->setObjectName(u"mark_all"_s);
             button->setGeometry(10, 10, 30, 30);
         },
         {u"narrow: mark_all"_s}},
        {"faint text",
         [](QWidget &window) {
             auto *layout = new QVBoxLayout(&window);
             // The same grey in two weights, and only the regular one is reported. Its 3.03:1 lies
             // between the two WCAG limits, 4.5:1 for normal text and 3:1 for large text.
             for (const bool bold : {false, true}) {
                 auto *faint = label(bold ? u"faint_bold"_s : u"faint"_s, u"Awaiting grant"_s, &window);
                 QPalette palette = faint->palette();
                 palette.setColor(QPalette::WindowText, QColor(0x94, 0x94, 0x94)); // 3.03:1 on white
                 faint->setPalette(palette);
                 QFont font = faint->font();
                 font.setBold(bold);
                 faint->setFont(font);
                 layout->addWidget(faint);
             }
         },
         {u"contrast: faint"_s}},
        {"faint text on controls out of use",
         [](QWidget &window) {
             // Words a user cannot act on while their row is disabled are exempt; the same words
             // beside it, in use, are not.
             auto *layout = new QVBoxLayout(&window);
             auto *row = new QWidget(&window);
             auto *rowLayout = new QHBoxLayout(row);
             for (const QString &id : {u"dimmed_title"_s, u"dimmed_number"_s})
                 rowLayout->addWidget(label(id, u"Awaiting grant"_s, row));
             // Only the row is disabled, and its labels become disabled through it, so the
             // exemption has to follow the parents' state too.
             row->setEnabled(false);
             layout->addWidget(row);
             layout->addWidget(label(u"faint"_s, u"Awaiting grant"_s, &window));
             // Gives all three labels the same grey. setColor() without a colour group sets the
             // disabled colours too, so only being disabled sets the exempt ones apart.
             for (QLabel *faint : window.findChildren<QLabel *>()) {
                 QPalette palette = faint->palette();
                 palette.setColor(QPalette::WindowText, QColor(0x94, 0x94, 0x94)); // 3.03:1 on white
                 faint->setPalette(palette);
             }
         },
         {u"contrast: faint"_s}},
        {"past the bottom edge, light text",
         [](QWidget &window) {
             // Beyond the window nothing is pictured: its contrast cannot be measured.
             auto *below = label(u"below"_s, u"Full Name"_s, &window);
             QPalette palette = below->palette();
             // Nearly white on white, which would fail any contrast limit if it were measured;
             // only the position may be reported.
             palette.setColor(QPalette::WindowText, QColor(0xf4, 0xf4, 0xf4));
             below->setPalette(palette);
             below->setGeometry(10, 260, 80, 20); // the window is 200 high
         },
         {u"past edge: below"_s}},
        {"unnamed control",
         [](QWidget &window) { (new QLabel(u"Or…ge"_s, &window))->setGeometry(250, 10, 80, 20); },
         {u"past edge: QLabel \"Or…ge\" in fixture"_s}},
    };
    for (const Case &fixture : cases) {
        // A new window for each case, destroyed before the next is built, so no fixture can
        // disturb another.
        const std::unique_ptr<QWidget> window = fixtureWindow(fixture.build);
        EXPECT_EQ(kindsAndControls(LayoutCheck::ofWindow(*window, u"stop"_s)), fixture.expected) << fixture.name;
    }
}

TEST(LayoutCheckTest, ReportsAWindowThatCannotTakeTheSizeAskedAndNamesTheStopAndSize)
{
    const std::unique_ptr<QWidget> window = fixtureWindow([](QWidget &built) {
        auto *layout = new QHBoxLayout(&built);
        auto *wide = new QWidget(&built);
        // The layout passes this minimum on to the window, which therefore can be neither 300 wide
        // as the fixture asks nor 800 as the check below asks.
        wide->setMinimumWidth(900);
        layout->addWidget(wide);
    });
    // Works on facts gathered from the window beforehand. The 800x600 is the size the window was
    // meant to take.
    const QList<LayoutReport> reports =
        LayoutCheck::layoutOf(LayoutFacts::ofWindow(*window), u"matter-overview"_s, QSize(800, 600));
    ASSERT_EQ(reports.size(), 1);
    // Compares only what stands before ": fixture", leaving the rest of the wording free. The size
    // named is the one the window really has, not the 800x600 asked for. If the marker were
    // absent, indexOf() would give -1 and left() would return the whole text, which would not
    // match.
    EXPECT_EQ(reports.first().text().left(reports.first().text().indexOf(u": fixture"_s)),
              u"matter-overview %1x%2: too large"_s.arg(window->width()).arg(window->height()));
}

// WCAG divides the lighter luminance plus 0.05 by the darker plus 0.05. Black on white is 1.05 /
// 0.05 = 21, the highest possible, and equal colours give 1, the lowest. The grey 0x76 lands just
// above the 4.5 limit, where a small error in the formula would matter.
TEST(LayoutCheckTest, MeasuresContrastAsTheWcagRatio)
{
    EXPECT_NEAR(LayoutCheck::contrastRatio(qRgb(0, 0, 0), qRgb(255, 255, 255)), 21.0, 0.01);
    EXPECT_NEAR(LayoutCheck::contrastRatio(qRgb(0x76, 0x76, 0x76), qRgb(255, 255, 255)), 4.54, 0.01);
    EXPECT_NEAR(LayoutCheck::contrastRatio(qRgb(255, 255, 255), qRgb(255, 255, 255)), 1.0, 0.001);
}

} // namespace
