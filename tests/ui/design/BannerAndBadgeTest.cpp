/*
 * Checks the tinted banner, the section header and the status badge as a user and a screen reader
 * meet them: which buttons exist, what is shown, what is announced and which colours and symbols
 * are chosen. The banner tests fill a content value, build the widget from it and click its
 * buttons, with counters recording the callbacks. Several tests also render the widget through
 * renderForCheck under a name of its own.
 */
#include "RenderCheck.h"

#include "foundation/testcontrol/TestControlRegistry.h"
#include "foundation/time/Clock.h"
#include "ui/design/SectionHeader.h"
#include "ui/design/StatusBadge.h"
#include "ui/design/TintedBanner.h"

#include <QAccessible>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// The callbacks keep the two raw pointers, so the counters must outlive any banner built from this
// content.
TintedBannerContent retryBanner(int *actions, int *dismissals)
{
    TintedBannerContent content;
    content.severity = BannerSeverity::warning;
    content.message = QStringLiteral("Notion could not be reached.");
    content.detail =
        QStringLiteral("The last sync finished at 9:41. Changes made since then are kept on this computer.");
    content.actionTitle = QStringLiteral("Retry");
    content.actionIcon = QStringLiteral("arrow.clockwise");
    content.actionAccessibilityHint = QStringLiteral("Tries the sync again");
    content.action = [actions] { ++*actions; };
    content.onDismiss = [dismissals] { ++*dismissals; };
    return content;
}

} // namespace

TEST(BannerAndBadgeTest, ActionButtonNeedsBothTitleAndAction)
{
    struct Row
    {
        bool title, action, dismiss;
    };
    // The second row has a title without an action and the third an action without a title;
    // neither may produce an action button. The dismiss button depends on its callback alone.
    const Row rows[] = {{true, true, false}, {true, false, true}, {false, true, false}, {false, false, true}};
    for (const Row &row : rows) {
        TintedBannerContent content;
        content.message = QStringLiteral("Saved.");
        if (row.title)
            content.actionTitle = QStringLiteral("Open");
        if (row.action)
            content.action = [] {};
        if (row.dismiss)
            content.onDismiss = [] {};
        TintedBanner banner(content);
        EXPECT_EQ(banner.actionButton() != nullptr, row.title && row.action);
        EXPECT_EQ(banner.dismissButton() != nullptr, row.dismiss);
    }
}

TEST(BannerAndBadgeTest, BusyBannerKeepsItsButtonButBlocksIt)
{
    int actions = 0;
    int dismissals = 0;
    TestControlRegistry registry(true, Clock::shared());
    // The identifier is the stem for the parts: the action button is found under it with ".action"
    // added, both as object name and in the registry.
    TintedBanner banner(retryBanner(&actions, &dismissals), QStringLiteral("settings.notion_banner"), &registry);
    banner.resize(420, banner.sizeHint().height());
    // The banner has to be shown, because isVisible() is false for a child of a hidden window and
    // the later visibility checks would mean nothing.
    banner.show();

    QPushButton *action = banner.actionButton();
    ASSERT_TRUE(action);
    EXPECT_EQ(action->objectName(), QStringLiteral("settings.notion_banner.action"));
    EXPECT_EQ(action->accessibleDescription(), QStringLiteral("Tries the sync again"));
    EXPECT_EQ(action->findChild<QLabel *>(QStringLiteral("actionTitle"))->text(), QStringLiteral("Retry"));
    EXPECT_FALSE(banner.busyIndicator()->isVisible());
    QTest::mouseClick(action, Qt::LeftButton);
    EXPECT_EQ(actions, 1);
    ASSERT_TRUE(registry.entry(QStringLiteral("settings.notion_banner.action")));
    EXPECT_TRUE(registry.entry(QStringLiteral("settings.notion_banner.action"))->isEnabled);
    renderForCheck(banner, QStringLiteral("banner-warning"));

    // Busy must leave the button in place, so the layout keeps it, but disable it and show the
    // spinner.
    banner.setBusy(true);
    EXPECT_TRUE(action->isVisible());
    EXPECT_FALSE(action->isEnabled());
    EXPECT_TRUE(banner.busyIndicator()->isVisible());
    // The spinner comes before the title.
    EXPECT_LT(banner.busyIndicator()->x(), action->findChild<QLabel *>(QStringLiteral("actionTitle"))->x());
    // A disabled button takes no click, so the counter stays at the 1 from the earlier click.
    QTest::mouseClick(action, Qt::LeftButton);
    EXPECT_EQ(actions, 1);
    // The entry is fetched again rather than kept from before, to see that the registry follows
    // the button's state.
    EXPECT_FALSE(registry.entry(QStringLiteral("settings.notion_banner.action"))->isEnabled);
    renderForCheck(banner, QStringLiteral("banner-warning-busy"));

    // The dismiss button sits at the trailing edge, after the action button.
    QToolButton *dismiss = banner.dismissButton();
    ASSERT_TRUE(dismiss);
    EXPECT_GT(dismiss->x(), action->x());
    EXPECT_EQ(dismiss->accessibleDescription(), QStringLiteral("Dismiss"));
    // The banner is still busy here: blocking the action does not block dismissal.
    QTest::mouseClick(dismiss, Qt::LeftButton);
    EXPECT_EQ(dismissals, 1);
}

TEST(BannerAndBadgeTest, TintFollowsSeverityUnlessOverridden)
{
    QPalette palette;
    TintedBannerContent content;
    content.severity = BannerSeverity::critical;
    // Without an override the tint comes from the severity, looked up for the scheme of the given
    // palette; critical gives purple.
    EXPECT_EQ(content.tint(palette),
              DesignTokens::color(ColorToken::systemPurple, DesignTokens::schemeOf(palette), palette));
    EXPECT_EQ(content.iconSymbol(), QStringLiteral("exclamationmark.octagon.fill"));
    // From here the content's own icon and colour win, although the severity is still critical.
    content.icon = QStringLiteral("key");
    content.tintOverride = QColor(Qt::darkCyan);
    EXPECT_EQ(content.tint(palette), QColor(Qt::darkCyan));
    EXPECT_EQ(content.iconSymbol(), QStringLiteral("key"));

    content.message =
        QStringLiteral("A long message that has to wrap onto a second line because the banner is narrow.");
    TintedBanner banner(content);
    // The narrow fixed width is what forces the message to wrap.
    banner.setFixedWidth(240);
    const QImage image = renderForCheck(banner, QStringLiteral("banner-override"));
    auto *message = banner.findChild<QLabel *>(QStringLiteral("message"));
    // Two lines are required, with 2 pixels of slack: at a line height of 16 the label must be
    // taller than 30.
    EXPECT_GT(message->height(), 2 * message->fontMetrics().height() - 2);
    // The card's fill is the override at 10 % over the window colour.
    const QColor fill = image.pixelColor(6, image.height() / 2);
    // Dark cyan is (0, 128, 128), so over a white window a 10 % tint gives red of about 230 and
    // green of about 242. Comparing the channels avoids depending on the exact window colour, as
    // long as that is close to grey.
    EXPECT_GT(fill.green(), fill.red());
}

TEST(BannerAndBadgeTest, SectionHeaderShowsCapitalsButAnnouncesTheTitle)
{
    SectionHeader header(QStringLiteral("Notion Connection"), QStringLiteral("key"));
    EXPECT_EQ(header.shownText(), QStringLiteral("NOTION CONNECTION"));
    EXPECT_EQ(header.accessibleName(), QStringLiteral("Notion Connection"));
    // Asks through the accessibility interface, as a screen reader does, so the role and name are
    // checked where they are used and not just on the widget.
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(&header);
    ASSERT_TRUE(accessible);
    EXPECT_EQ(accessible->role(), QAccessible::Heading);
    EXPECT_EQ(accessible->text(QAccessible::Name), QStringLiteral("Notion Connection"));
    renderForCheck(header, QStringLiteral("section-header"));
}

TEST(BannerAndBadgeTest, StatusBadgeTable)
{
    struct Row
    {
        StatusBadge::Kind kind;
        const char *symbol;
        ColorToken color;
        const char *spoken;
    };
    // The first three kinds put their meaning into words before the text, since symbol and colour
    // are not heard. Neutral has nothing to add and is announced as the bare text.
    const Row rows[] = {
        {StatusBadge::Kind::success, "checkmark.circle.fill", ColorToken::systemGreen, "Success: Connected"},
        {StatusBadge::Kind::warning, "exclamationmark.circle.fill", ColorToken::systemOrange, "Warning: Connected"},
        {StatusBadge::Kind::error, "xmark.circle.fill", ColorToken::systemRed, "Error: Connected"},
        {StatusBadge::Kind::neutral, "minus.circle", ColorToken::secondary, "Connected"},
    };
    QWidget sheet;
    auto *column = new QVBoxLayout(&sheet);
    for (const Row &row : rows) {
        SCOPED_TRACE(row.spoken);
        // The sheet is the parent and owns the badge, so all four can be rendered together after
        // the loop.
        auto *badge = new StatusBadge({row.kind, QStringLiteral("Connected")}, &sheet);
        column->addWidget(badge);
        EXPECT_EQ(StatusBadge::symbolName(row.kind), QString::fromUtf8(row.symbol));
        EXPECT_EQ(StatusBadge::colorToken(row.kind), row.color);
        EXPECT_EQ(badge->text(), QStringLiteral("Connected"));
        EXPECT_EQ(badge->accessibleName(), QString::fromUtf8(row.spoken));
    }
    renderForCheck(sheet, QStringLiteral("status-badges"));
}
