#include "DashboardCardsFixture.h"

#include "ui/home/DashboardFooter.h"
#include "ui/home/DashboardParts.h"
#include "ui/home/KeyDatesStrip.h"
#include "ui/home/ProcessingTimesCard.h"
#include "ui/home/SignalsGrid.h"
#include "ui/home/model/StatLineModel.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace {

class DashboardCardsTest : public DashboardCardsFixture
{
protected:
    // Also deletes the cards' replaced content; a shown strip's new rows are whole by then.
    static void settle()
    {
        EXPECT_TRUE(QTest::qWaitFor([] {
            const QList<QWidget *> widgets = QApplication::allWidgets();
            return std::none_of(widgets.begin(), widgets.end(), [](QWidget *widget) {
                const auto *strip = qobject_cast<KeyDatesStrip *>(widget);
                return strip && strip->isRebuilding();
            });
        }));
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    template <typename T = QWidget>
    static T *child(const QWidget &parent, const char *name)
    {
        return parent.findChild<T *>(QLatin1String(name));
    }
};

TEST_F(DashboardCardsTest, AStripWithoutDatesIsAQuietStretchAndItsChipsSitBelowADivider)
{
    KeyDatesStrip strip(keyDates(), &controls);
    strip.show();
    settle();
    EXPECT_EQ(deadlineRefreshes, 1);
    ASSERT_NE(child<QLabel>(strip, "quiet"), nullptr);
    EXPECT_EQ(child<QLabel>(strip, "quiet")->text(), QStringLiteral("Nothing critical coming up. Quiet stretch."));
    EXPECT_EQ(child(strip, "total"), nullptr);
    EXPECT_EQ(child(strip, "chipsDivider"), nullptr);

    TodaySummary summary;
    summary.recentlyCreated = {created(QStringLiteral("2025-00005"), QStringLiteral("Okafor Ben"), QString())};
    keyDates().setSummary(summary, std::nullopt);
    settle();
    EXPECT_NE(child(strip, "quiet"), nullptr);
    EXPECT_EQ(child(strip, "total"), nullptr);
    EXPECT_NE(child(strip, "chipsDivider"), nullptr);
    const std::optional<TestControlEntry> chip = controls.entry(QStringLiteral("dashboard.open_key_date"));
    ASSERT_TRUE(chip);
    chip->invoke();
    EXPECT_EQ(openedMatters, QStringList{QStringLiteral("2025-00005")});
}

TEST_F(DashboardCardsTest, RowsOpenTheirMatterAndAFullColumnExpands)
{
    fillKeyDates();
    TodaySummary crowded;
    for (int i = 0; i < 6; ++i)
        crowded.criticalDates.append(critical(QString::number(i), QStringLiteral("2025-0000") + QString::number(i),
                                              QString(), QStringLiteral("Due"), 0));
    keyDates().setSummary(crowded, std::nullopt);
    KeyDatesStrip strip(keyDates(), &controls);
    strip.resize(900, 400);
    strip.show();
    settle();
    EXPECT_EQ(child<QLabel>(strip, "total")->text(), QStringLiteral("(8)"));

    // The first critical date is the bare identifier; the others carry their ids.
    ASSERT_TRUE(controls.entry(QStringLiteral("dashboard.open_key_date")));
    controls.entry(QStringLiteral("dashboard.open_key_date"))->invoke();
    ASSERT_TRUE(controls.entry(QStringLiteral("dashboard.open_key_date.hard:h1")));
    EXPECT_FALSE(controls.entry(QStringLiteral("dashboard.open_key_date.date:5"))); // beyond the cap
    auto *more = child<QPushButton>(strip, "more");
    ASSERT_NE(more, nullptr);
    EXPECT_EQ(more->text(), QStringLiteral("+ 1 more"));
    QTest::mouseClick(more, Qt::LeftButton);
    settle();
    EXPECT_EQ(child<QPushButton>(strip, "more")->text(), QStringLiteral("Show less"));
    EXPECT_TRUE(controls.entry(QStringLiteral("dashboard.open_key_date.date:5")));
    controls.entry(QStringLiteral("dashboard.open_key_date.hard:h1"))->invoke();
    EXPECT_EQ(openedMatters, (QStringList{QStringLiteral("2025-00000"), QStringLiteral("2025-00002")}));
}

TEST_F(DashboardCardsTest, ARescanFindingTheSameDatesKeepsTheRowsAndMovesOnlyTheTime)
{
    fillKeyDates();
    KeyDatesStrip strip(keyDates(), &controls);
    strip.resize(900, 400);
    strip.show();
    settle();
    const QPointer<QLabel> total = child<QLabel>(strip, "total");
    const QPointer<QLabel> asOf = child<QLabel>(strip, "asOf");
    ASSERT_TRUE(total && asOf);
    const QString firstTime = asOf->text();

    fillKeyDates(); // the same dates, read again
    keyDates().setLastRefreshedAt(QDateTime(QDate(2026, 3, 9), QTime(22, 58), Qt::UTC));
    settle();
    ASSERT_TRUE(total && asOf);
    EXPECT_EQ(asOf->text(), keyDates().asOfText());
    EXPECT_NE(asOf->text(), firstTime);
    EXPECT_TRUE(asOf->accessibleName().startsWith(QStringLiteral("Last refreshed at ")));
    ASSERT_TRUE(controls.entry(QStringLiteral("dashboard.open_key_date.hard:h1")));

    // A date gone: the rows are made again.
    keyDates().setDeadlines({});
    settle();
    EXPECT_FALSE(total);
    EXPECT_EQ(child<QLabel>(strip, "total")->text(), QStringLiteral("(5)"));
    EXPECT_EQ(child<QLabel>(strip, "asOf")->text(), keyDates().asOfText());
    EXPECT_FALSE(controls.entry(QStringLiteral("dashboard.open_key_date.hard:h1")));
}

// What a strip shows, in order: each label's and painted line's name and text.
QStringList shownTexts(const QWidget &strip)
{
    QStringList texts;
    for (const QWidget *widget : strip.findChildren<QWidget *>()) {
        if (!widget->isVisibleTo(&strip))
            continue;
        if (const auto *label = qobject_cast<const QLabel *>(widget))
            texts.append(label->objectName() + QLatin1Char('=') + label->text());
        else if (!widget->accessibleName().isEmpty() && widget->children().isEmpty())
            texts.append(widget->objectName() + QLatin1Char('=') + widget->accessibleName());
    }
    return texts;
}

TEST_F(DashboardCardsTest, AShownStripMakesNewRowsOutOfSightAndShowsThemWholeAsAStripMadeAtOnceWould)
{
    fillKeyDates();
    KeyDatesStrip strip(keyDates(), &controls);
    strip.resize(900, 400);
    strip.show();
    settle();
    const QStringList before = shownTexts(strip);
    const QPointer<QLabel> total = child<QLabel>(strip, "total");
    ASSERT_TRUE(total);

    // Changed twice while the first change's rows are still being made: the newest wins, and
    // until it is whole the old rows stay, untouched.
    keyDates().setDeadlines({});
    QCoreApplication::processEvents();
    TodaySummary crowded;
    for (int i = 0; i < 6; ++i)
        crowded.criticalDates.append(critical(QString::number(i), QStringLiteral("2025-0000") + QString::number(i),
                                              QString(), QStringLiteral("Due"), i % 3));
    keyDates().setSummary(crowded, QDateTime(QDate(2026, 3, 9), QTime(22, 50), Qt::UTC));
    ASSERT_TRUE(strip.isRebuilding());
    EXPECT_EQ(shownTexts(strip), before);
    settle();

    EXPECT_FALSE(total);
    EXPECT_EQ(strip.findChildren<QLabel *>(QStringLiteral("total")).size(), 1);
    KeyDatesStrip atOnce(keyDates(), &controls);
    atOnce.resize(900, 400);
    atOnce.show();
    settle();
    EXPECT_EQ(shownTexts(strip), shownTexts(atOnce));
    EXPECT_TRUE(shownTexts(strip).contains(QStringLiteral("total=(6)")));
}

TEST_F(DashboardCardsTest, TheTimeComingAndGoingLeavesTheRowsAsTheyAre)
{
    fillKeyDates();
    keyDates().setLastRefreshedAt(std::nullopt);
    KeyDatesStrip strip(keyDates(), &controls);
    strip.resize(900, 400);
    strip.show();
    settle();
    const QPointer<QLabel> total = child<QLabel>(strip, "total");
    ASSERT_TRUE(total);
    EXPECT_EQ(child(strip, "asOf"), nullptr);

    keyDates().setLastRefreshedAt(QDateTime(QDate(2026, 3, 9), QTime(22, 58), Qt::UTC));
    settle();
    ASSERT_NE(child<QLabel>(strip, "asOf"), nullptr);
    EXPECT_EQ(child<QLabel>(strip, "asOf")->text(), keyDates().asOfText());
    EXPECT_TRUE(child<QLabel>(strip, "asOf")->accessibleName().startsWith(QStringLiteral("Last refreshed at ")));
    EXPECT_TRUE(child<QLabel>(strip, "asOf")->isVisible());

    keyDates().setLastRefreshedAt(std::nullopt);
    settle();
    EXPECT_EQ(child(strip, "asOf"), nullptr);
    EXPECT_TRUE(total);
}

TEST_F(DashboardCardsTest, TheProcessingCardShowsItsFiguresWhenExpandedAndOpensTheAuthoritiesPages)
{
    ProcessingTimesModel &model = processing(false);
    model.setFeeds(bothFeeds());
    ProcessingTimesCard card(model, &controls);
    card.show();
    settle();
    EXPECT_EQ(card.headerButton()->toolTip(), QStringLiteral("Show processing times"));
    EXPECT_FALSE(controls.entry(QStringLiteral("dashboard.open_probate_times")));

    QTest::mouseClick(card.headerButton(), Qt::LeftButton);
    settle();
    EXPECT_EQ(card.headerButton()->toolTip(), QStringLiteral("Hide processing times"));
    ASSERT_TRUE(controls.entry(QStringLiteral("dashboard.open_probate_times")));
    ASSERT_TRUE(controls.entry(QStringLiteral("dashboard.open_lrs_times")));
    EXPECT_EQ(controls.entry(QStringLiteral("dashboard.probate_times.row"))->access.read().text,
              QStringLiteral("23 Feb 26 – 27 Feb 26 (14d)"));
    controls.entry(QStringLiteral("dashboard.open_probate_times"))->invoke();
    controls.entry(QStringLiteral("dashboard.open_lrs_times"))->invoke();
    ASSERT_EQ(opener.opened.size(), 2);
    EXPECT_EQ(opener.opened.at(0).path(), QStringLiteral("/wills-probate.html"));
    EXPECT_EQ(opener.opened.at(1).path(), QStringLiteral("/Dealings-and-Plans/Current-Registration-Progress"));
}

TEST_F(DashboardCardsTest, TheGridStacksItsCardsBelow640)
{
    SignalsGrid grid(motion);
    auto *first = new QLabel(QStringLiteral("Leads"), &grid);
    auto *second = new QLabel(QStringLiteral("Recent matters"), &grid);
    grid.setColumns(first, second);
    grid.show();
    for (const int width : {639, 640}) {
        grid.resize(width, grid.heightForWidth(width));
        settle();
        const bool sideBySide = width >= 640;
        EXPECT_EQ(grid.columnCount(), sideBySide ? 2 : 1);
        EXPECT_EQ(second->y() == first->y(), sideBySide) << width;
        EXPECT_EQ(second->x() > first->x(), sideBySide) << width;
    }
}

TEST_F(DashboardCardsTest, TheFooterLinksToTheSettingsAndTheWebSite)
{
    TaglinePicker picker = StatLineModel::makePicker();
    StatLineModel statLine(picker);
    int settingsOpened = 0;
    DashboardFooter footer(statLine, opener, [&settingsOpened] { ++settingsOpened; });
    footer.show();
    settle();
    EXPECT_TRUE(footer.statLine()->isHidden());
    statLine.setCounts(2, 5);
    settle();
    EXPECT_TRUE(footer.statLine()->text().startsWith(QStringLiteral("2 documents today · 5 this week<i> · ")));
    QTest::mouseClick(footer.settingsLink(), Qt::LeftButton);
    QTest::mouseClick(footer.webLink(), Qt::LeftButton);
    EXPECT_EQ(settingsOpened, 1);
    EXPECT_EQ(footer.webLink()->text(), QStringLiteral("brenquist.net"));
    EXPECT_EQ(opener.opened, QList<QUrl>{QUrl(QStringLiteral("https://brenquist.net"))});
}

TEST_F(DashboardCardsTest, TheCardsLinksAreRegisteredAndInvokingThemDoesWhatAClickDoes)
{
    ProcessingTimesModel &model = processing(false);
    model.setFeeds(bothFeeds());
    ProcessingTimesCard card(model, &controls);
    card.setCollapsible(true);
    TaglinePicker picker = StatLineModel::makePicker();
    StatLineModel statLine(picker);
    int settingsOpened = 0;
    DashboardFooter footer(
        statLine, opener, [&settingsOpened] { ++settingsOpened; }, &controls);
    card.show();
    footer.show();
    settle();

    struct Case
    {
        const char *id;
        std::function<bool()> done;
    };
    const std::vector<Case> cases{
        {"dashboard.processing_times.toggle", [&model] { return model.expanded(); }},
        {"dashboard.footer.settings", [&settingsOpened] { return settingsOpened == 1; }},
        {"dashboard.footer.web_site",
         [this] { return opener.opened == QList<QUrl>{QUrl(QStringLiteral("https://brenquist.net"))}; }},
    };
    for (const Case &step : cases) {
        const std::optional<TestControlEntry> entry = controls.entry(QLatin1String(step.id));
        ASSERT_TRUE(entry) << step.id;
        EXPECT_EQ(entry->kind, TestControlKind::button) << step.id;
        EXPECT_FALSE(step.done()) << step.id;
        entry->invoke();
        settle();
        EXPECT_TRUE(step.done()) << step.id;
    }
    // Opened by the toggle, the card's rows are in the registry; the toggle closes it again.
    EXPECT_TRUE(controls.entry(QStringLiteral("dashboard.open_probate_times")));
    controls.entry(QStringLiteral("dashboard.processing_times.toggle"))->invoke();
    EXPECT_FALSE(model.expanded());
}

} // namespace
