/*
 * Tests the error banners at two levels: first the choices ErrorBannerPlan makes from a style and
 * an ErrorInfo, then the full and compact widgets, driven by simulated mouse clicks. The widget
 * tests read the result back through accessors and through child object names, so those names are
 * part of what is tested. A banner that is clicked through its expander is sized and shown first,
 * and adjustSize runs before heights are measured after expanding. The last two tests check the
 * order of effects behind the Notion settings button and the card drawing shared with
 * TintedBanner.
 */
#include "RenderCheck.h"

#include "foundation/events/NotificationHub.h"
#include "foundation/settings/UserDefaultKeys.h"
#include "foundation/settings/UserDefaults.h"
#include "ui/design/CompactErrorBanner.h"
#include "ui/design/ErrorBannerPlan.h"
#include "ui/design/ErrorBannerView.h"
#include "ui/design/TintedBanner.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using Style = ErrorBannerPlan::Style;

namespace {

// Numbers the suggestions from 1, so a suggestion's text tells its place in the list. Retry and
// recovery action keep their defaults, and tests that need them set them on the returned copy.
ErrorInfo errorWith(int suggestions, bool details)
{
    ErrorInfo error;
    error.title = QStringLiteral("Couldn't open the matter");
    error.message = QStringLiteral("The matter file could not be read.");
    for (int i = 1; i <= suggestions; ++i)
        error.recoverySuggestions.append(QStringLiteral("Suggestion %1").arg(i));
    if (details)
        error.technicalDetails = QStringLiteral("ENOENT: 2024-0001-matter.json");
    return error;
}

// Asks for visibility relative to the banner, so a label inside a collapsed section is left out
// even though the label itself was never hidden, and the answer does not depend on the banner
// being on screen.
QStringList texts(const QWidget &banner, const QString &objectName)
{
    QStringList all;
    for (QLabel *label : banner.findChildren<QLabel *>(objectName))
        if (label->isVisibleTo(&banner))
            all.append(label->text());
    return all;
}

// False covers both a part that was never made and one that is hidden.
bool shown(const QWidget &banner, const QString &objectName)
{
    const auto *part = banner.findChild<QWidget *>(objectName);
    return part && part->isVisibleTo(&banner);
}

} // namespace

// The full style puts the first suggestion beside the lightbulb and lists the rest from "2.",
// while the compact style has no lightbulb and lists all of them from "1.". So a single suggestion
// without details gives the compact banner an expander but leaves the full one nothing to expand.
TEST(ErrorBannerPlanTest, SuggestionsAndExpanderOfBothBanners)
{
    using Rows = QList<ErrorBannerPlan::NumberedSuggestion>;
    struct Case
    {
        int suggestions;
        bool details;
        Style style;
        bool toggle;
        // No value means no lightbulb line at all, as opposed to an empty one.
        std::optional<QString> lightbulb;
        // Empty exactly where the rows are empty: a heading never stands over nothing.
        QString heading;
        Rows rows;
    };
    const QString s1 = QStringLiteral("Suggestion 1"), s2 = QStringLiteral("Suggestion 2"),
                  s3 = QStringLiteral("Suggestion 3");
    const QString more = QStringLiteral("More you can try:"), what = QStringLiteral("What you can do:");
    const Case cases[] = {
        {0, false, Style::full, false, std::nullopt, {}, {}},
        {0, false, Style::compact, false, std::nullopt, {}, {}},
        {1, false, Style::full, false, s1, {}, {}},
        {1, false, Style::compact, true, std::nullopt, what, Rows{{QStringLiteral("1."), s1}}},
        {1, true, Style::full, true, s1, {}, {}},
        {3, false, Style::full, true, s1, more, Rows{{QStringLiteral("2."), s2}, {QStringLiteral("3."), s3}}},
        {3, false, Style::compact, true, std::nullopt, what,
         Rows{{QStringLiteral("1."), s1}, {QStringLiteral("2."), s2}, {QStringLiteral("3."), s3}}},
        {0, true, Style::full, true, std::nullopt, {}, {}},
        {0, true, Style::compact, true, std::nullopt, {}, {}},
    };
    for (const Case &c : cases) {
        // The cases all run through the same four expectations, so the trace is what tells which
        // one failed.
        SCOPED_TRACE(testing::Message() << c.suggestions << " suggestions, details " << c.details << ", "
                                        << (c.style == Style::full ? "full" : "compact"));
        const ErrorInfo error = errorWith(c.suggestions, c.details);
        EXPECT_EQ(ErrorBannerPlan::hasExpandToggle(c.style, error), c.toggle);
        EXPECT_EQ(ErrorBannerPlan::lightbulbSuggestion(c.style, error), c.lightbulb);
        EXPECT_EQ(ErrorBannerPlan::listHeading(c.style, error), c.heading);
        EXPECT_EQ(ErrorBannerPlan::listedSuggestions(c.style, error), c.rows);
    }
}

// Turns on one condition at a time: the action alone, the retryable error alone, then both.
TEST(ErrorBannerPlanTest, RetryNeedsBothActionAndRetryableError)
{
    ErrorInfo error = errorWith(0, false);
    EXPECT_FALSE(ErrorBannerPlan::hasRetryButton(error, true));
    error.canRetry = true;
    EXPECT_FALSE(ErrorBannerPlan::hasRetryButton(error, false));
    EXPECT_TRUE(ErrorBannerPlan::hasRetryButton(error, true));
}

TEST(ErrorBannerViewTest, ThreeSuggestionsExpandToRowsTwoAndThree)
{
    ErrorInfo error = errorWith(3, true);
    error.canRetry = true;
    // Declared before the banner because its callbacks hold references to them.
    int dismissed = 0, retried = 0;
    ErrorBannerView banner(
        error, [&] { ++dismissed; }, [&] { ++retried; });
    banner.resize(520, 10);
    banner.show();

    // Collapsed, only the first suggestion shows; the second and third wait in the hidden list.
    EXPECT_EQ(texts(banner, QStringLiteral("suggestion")), QStringList{QStringLiteral("Suggestion 1")});
    EXPECT_FALSE(shown(banner, QStringLiteral("suggestionList")));
    EXPECT_FALSE(shown(banner, QStringLiteral("technicalDetails")));
    renderForCheck(banner, QStringLiteral("error-banner-collapsed"));

    // The same button is kept through both states and only its texts and symbol change, so this
    // pointer serves for the collapsing click at the end too.
    QToolButton *toggle = banner.expandToggle();
    ASSERT_TRUE(toggle);
    EXPECT_EQ(toggle->toolTip(), QStringLiteral("Show details"));
    EXPECT_EQ(toggle->accessibleName(), QStringLiteral("Show error details"));
    EXPECT_EQ(toggle->property("symbol").toString(), QStringLiteral("info.circle.fill"));
    QTest::mouseClick(toggle, Qt::LeftButton);
    EXPECT_TRUE(banner.isExpanded());
    EXPECT_EQ(toggle->toolTip(), QStringLiteral("Hide details"));
    EXPECT_EQ(toggle->accessibleName(), QStringLiteral("Hide error details"));
    EXPECT_EQ(toggle->property("symbol").toString(), QStringLiteral("chevron.up.circle.fill"));
    EXPECT_EQ(texts(banner, QStringLiteral("listHeading")), QStringList{QStringLiteral("More you can try:")});
    EXPECT_EQ(texts(banner, QStringLiteral("suggestionNumber")),
              (QStringList{QStringLiteral("2."), QStringLiteral("3.")}));
    EXPECT_TRUE(shown(banner, QStringLiteral("technicalDetails")));
    renderForCheck(banner, QStringLiteral("error-banner-expanded"));

    ASSERT_TRUE(banner.retryButton());
    EXPECT_EQ(banner.retryButton()->toolTip(), QStringLiteral("Retry"));
    EXPECT_EQ(banner.dismissButton()->accessibleName(), QStringLiteral("Dismiss error"));
    QTest::mouseClick(banner.retryButton(), Qt::LeftButton);
    QTest::mouseClick(banner.dismissButton(), Qt::LeftButton);
    // Exactly one call each also shows that neither button sets off the other's callback.
    EXPECT_EQ(retried, 1);
    EXPECT_EQ(dismissed, 1);
    EXPECT_TRUE(banner.isVisible()); // the owner removes it

    QTest::mouseClick(toggle, Qt::LeftButton);
    EXPECT_FALSE(shown(banner, QStringLiteral("suggestionList")));
}

// One suggestion without details fits the collapsed full banner, hence no expander. Retry is then
// withheld twice: first for want of an action, then for want of a retryable error.
TEST(ErrorBannerViewTest, NothingToExpandAndNoRetryWithoutBothHalves)
{
    ErrorInfo error = errorWith(1, false);
    error.canRetry = true;
    ErrorBannerView withoutAction(error, [] {});
    EXPECT_FALSE(withoutAction.expandToggle());
    EXPECT_FALSE(withoutAction.retryButton());
    EXPECT_TRUE(withoutAction.dismissButton());

    error.canRetry = false;
    ErrorBannerView notRetryable(
        error, [] {}, [] {});
    EXPECT_FALSE(notRetryable.retryButton());

    // The same error is reused with its message emptied: the full banner keeps a label for it, the
    // compact one makes none.
    error.message.clear();
    ErrorBannerView emptyMessage(error, [] {});
    emptyMessage.show();
    EXPECT_TRUE(emptyMessage.messageLabel()->isVisible()); // the empty line stays
    CompactErrorBanner compact(error, [] {});
    EXPECT_FALSE(compact.messageLabel()); // only the title line
}

TEST(CompactErrorBannerTest, OneSuggestionListedAsRowOneAndLongTextsCut)
{
    ErrorInfo error = errorWith(1, true);
    // 29 characters twenty times over is 580, far more than two lines hold at a width of 420, so
    // the height check below really meets the cut.
    error.message = QStringLiteral("A long message that goes on. ").repeated(20);
    QString details;
    // Forty lines, "frame 0" to "frame 39", enough to pass the compact banner's height limit.
    for (int i = 0; i < 40; ++i)
        details += QStringLiteral("frame %1\n").arg(i);
    error.technicalDetails = details;
    CompactErrorBanner banner(error, [] {});
    banner.resize(420, 10);
    banner.show();
    renderForCheck(banner, QStringLiteral("compact-error-banner-collapsed"));

    // The limit is taken from the label's own font, so the check holds whatever font the platform
    // supplies.
    EXPECT_LE(banner.messageLabel()->height(), banner.messageLabel()->fontMetrics().lineSpacing() * 2);
    ASSERT_TRUE(banner.expandToggle());
    QTest::mouseClick(banner.expandToggle(), Qt::LeftButton);
    EXPECT_EQ(texts(banner, QStringLiteral("listHeading")), QStringList{QStringLiteral("What you can do:")});
    EXPECT_EQ(texts(banner, QStringLiteral("suggestionNumber")), QStringList{QStringLiteral("1.")});
    EXPECT_EQ(texts(banner, QStringLiteral("suggestionText")), QStringList{QStringLiteral("Suggestion 1")});
    // Expanding changes the height the banner needs; it is resized to its new size hint before the
    // details are measured.
    banner.adjustSize();
    EXPECT_LE(banner.detailsScrollArea()->height(), CompactErrorBanner::kDetailsMaximumHeight);
    renderForCheck(banner, QStringLiteral("compact-error-banner-expanded"));

    // The full banner lets the same details grow instead.
    ErrorBannerView full(error, [] {});
    full.resize(420, 10);
    full.show();
    QTest::mouseClick(full.expandToggle(), Qt::LeftButton);
    full.adjustSize();
    // Passing the limit here also proves that the text is tall enough for the compact banner's cap
    // to have mattered.
    EXPECT_GT(full.findChild<QLabel *>(QStringLiteral("technicalDetailsText"))->height(),
              CompactErrorBanner::kDetailsMaximumHeight);
}

// The counterpart of the capped case: one line of details gets just the height it needs, with no
// scroll bar and no spare room.
TEST(CompactErrorBannerTest, ShortDetailsNeedNoScrolling)
{
    CompactErrorBanner banner(errorWith(0, true), [] {});
    banner.resize(420, 10);
    banner.show();
    QTest::mouseClick(banner.expandToggle(), Qt::LeftButton);
    banner.adjustSize();
    auto *scroll = qobject_cast<QScrollArea *>(banner.detailsScrollArea());
    // The accessor's result is cast, so this fails both when there is no details area and when it
    // is not a QScrollArea.
    ASSERT_TRUE(scroll);
    QCoreApplication::sendPostedEvents(); // the pending layout
    EXPECT_FALSE(scroll->verticalScrollBar()->isVisible());
    // The wanted height is asked for at the viewport's width, since wrapped text needs a height
    // that depends on it.
    EXPECT_EQ(scroll->height(), scroll->widget()->heightForWidth(scroll->viewport()->width()));
}

TEST(ErrorBannerViewTest, OpenNotionSettingsRecordsThePaneOpensAndThenNotifies)
{
    // Keeps the settings in a throwaway directory, so the test neither reads nor changes the
    // user's own defaults.
    QTemporaryDir dir;
    UserDefaults defaults(dir.filePath(QStringLiteral("defaults.ini")));
    NotificationHub hub;
    QSignalSpy notified(&hub, &NotificationHub::showNotionPreferences);
    int opened = 0;
    std::optional<QString> sectionWhenOpened;
    // Reads the stored section inside the callback, at the moment of opening. Reading it after the
    // click could not tell whether it was written before the pane opened or after.
    const NotionSettingsRequest settings(defaults, hub, [&] {
        ++opened;
        sectionWhenOpened = defaults.stringValue(UserDefaultKeys::requestedSettingsSection.key());
    });

    ErrorInfo error = errorWith(0, false);
    error.recoveryAction = ErrorInfo::RecoveryAction::openNotionSettings;
    // The empty retry action only fills the place before the settings argument.
    ErrorBannerView full(
        error, [] {}, {}, settings);
    CompactErrorBanner compact(
        error, [] {}, {}, settings);
    ASSERT_TRUE(full.notionSettingsButton());
    ASSERT_TRUE(compact.notionSettingsButton());
    EXPECT_TRUE(full.notionSettingsButton()->toolTip().isEmpty());

    QTest::mouseClick(full.notionSettingsButton(), Qt::LeftButton);
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(sectionWhenOpened, QStringLiteral("Notion"));
    EXPECT_EQ(notified.count(), 0); // only after the event loop has turned
    EXPECT_TRUE(QTest::qWaitFor([&] { return notified.count() == 1; }, 1000));

    // Both banners share the request and the hub, so the counts run on from one to two.
    QTest::mouseClick(compact.notionSettingsButton(), Qt::LeftButton);
    EXPECT_EQ(opened, 2);
    EXPECT_TRUE(QTest::qWaitFor([&] { return notified.count() == 2; }, 1000));
}

TEST(BannerCardTest, ErrorCardAndTintedBannerShareTheCard)
{
    // The same severity colour fills both cards alike, at the same inset.
    TintedBannerContent content;
    content.severity = BannerSeverity::error;
    content.message = QStringLiteral("Something failed");
    TintedBanner tinted(content);
    ErrorBannerView card(errorWith(0, false), [] {});
    tinted.resize(300, 80);
    // Equal sizes make the same coordinates fall on the same part of each card.
    card.resize(300, 80);
    const QImage a = tinted.grab().toImage();
    const QImage b = card.grab().toImage();
    // The points lie on the edges, near a corner and just inside the border, all within the 12
    // pixel margin, where neither card's differing contents can reach. For example, y = 78 is
    // below 68, where the contents of an 80 high card end.
    for (const QPoint p : {QPoint(0, 40), QPoint(150, 0), QPoint(3, 3), QPoint(150, 78), QPoint(2, 40)})
        EXPECT_EQ(a.pixel(p), b.pixel(p)) << p.x() << "," << p.y();
    EXPECT_EQ(card.contentLayout()->contentsMargins(), QMargins(12, 12, 12, 12));
}
