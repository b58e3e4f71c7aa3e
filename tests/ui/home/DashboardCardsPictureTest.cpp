/*
 * Renders the key dates strip, greeting, processing times card and footer, and compares them with
 * reference pictures in light and dark. Most tests fill a model and pass expectPictures a factory,
 * which it calls once for each appearance after setting the application palette. The last two
 * tests keep one widget alive instead: a strip is compared with a fresh one after each change, and
 * a greeting is checked for new colours when the palette changes under it. Palette and default
 * locale are process-wide, so both are put back after use.
 */
#include "DashboardCardsFixture.h"
#include "ReferencePicture.h"
#include "RenderCheck.h"

#include "ui/home/DashboardFooter.h"
#include "ui/home/GreetingHeader.h"
#include "ui/home/KeyDatesStrip.h"
#include "ui/home/ProcessingTimesCard.h"
#include "ui/home/model/GreetingModel.h"
#include "ui/home/model/StatLineModel.h"

#include <QApplication>
#include <QLabel>
#include <QLocale>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using ReferencePictures::matchesReference;

namespace {

// The dashboard's cards in their main states, light and dark, each built in the palette it is
// drawn in.
class DashboardCardsPictureTest : public DashboardCardsFixture
{
protected:
    // The locale is set before any card is built, so dates and numbers formatted by the default
    // locale do not depend on the machine.
    void SetUp() override
    {
        DashboardCardsFixture::SetUp();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::Australia));
    }
    void TearDown() override
    {
        QLocale::setDefault(QLocale::c());
        DashboardCardsFixture::TearDown();
    }

    // `make` builds the card anew in each appearance, `width` wide.
    void expectPictures(const QString &name, int width, const std::function<std::unique_ptr<QWidget>()> &make)
    {
        for (const RenderAppearance appearance : {RenderAppearance::light, RenderAppearance::dark}) {
            // Kept so that each pass ends with the palette it began with, and the dark pass does
            // not colour later tests.
            const QPalette previous = QApplication::palette();
            QApplication::setPalette(appearance == RenderAppearance::dark ? ReferencePictures::darkPalette()
                                                                          : ReferencePictures::lightPalette());
            // Runs after setPalette, so colours the card reads while being built are the right
            // ones. It is called twice in a test, so the factory must give the same card each
            // time.
            std::unique_ptr<QWidget> card = make();
            card->setFixedWidth(width);
            card->show();
            QCoreApplication::processEvents();
            const QImage image = renderInAppearance(*card, name, appearance);
            // The card goes before the palette changes back, and before the next `make`, which may
            // replace the model this card shows.
            card.reset();
            QApplication::setPalette(previous);
            // Each picture has its own reference, such as "dashboard-footer-light" and
            // "dashboard-footer-dark".
            EXPECT_TRUE(matchesReference(
                image,
                name + (appearance == RenderAppearance::dark ? QStringLiteral("-dark") : QStringLiteral("-light"))));
        }
    }

    // Each strip is new but reads the fixture's one key dates model, so what a test set there
    // shows in both appearances.
    std::unique_ptr<QWidget> strip() { return std::make_unique<KeyDatesStrip>(keyDates(), &controls); }

    // The greeting at `localTime` (the tests' machine is on UTC), with `name`.
    void expectGreeting(const QString &picture, const QDateTime &localTime, const QString &name)
    {
        // The clock stays at this time after the call; each greeting sets its own.
        clock.setWallClock(localTime);
        // With no weather source, and a random pick that always returns 0, the greeting depends
        // only on the time and the name. The model outlives both headers, which are built and
        // destroyed inside expectPictures.
        GreetingModel model(GreetingModel::Services{.clock = clock,
                                                    .displayName = [name] { return name; },
                                                    .weather = nullptr,
                                                    .randomBelow = [](qsizetype) { return qsizetype(0); }});
        expectPictures(picture, 640, [&model] { return std::make_unique<GreetingHeader>(model); });
    }

    // Makes a new model on each call, so the light and dark cards both start from the same
    // expanded state and feeds. The card of the earlier call must already be gone, as
    // expectPictures ensures.
    std::unique_ptr<QWidget> processingCard(bool expanded, const ProcessingTimesModel::Feeds &feeds)
    {
        ProcessingTimesModel &model = processing(expanded);
        model.setFeeds(feeds);
        return std::make_unique<ProcessingTimesCard>(model, &controls);
    }
};

TEST_F(DashboardCardsPictureTest, TheKeyDatesStrip)
{
    fillKeyDates();
    expectPictures(QStringLiteral("dashboard-key-dates"), 1000, [this] { return strip(); });
}

TEST_F(DashboardCardsPictureTest, TheKeyDatesStripEmptyAndWithChipsOnly)
{
    // Must come before setSummary: the model is still unfilled here, and it keeps its data for the
    // rest of the test.
    expectPictures(QStringLiteral("dashboard-key-dates-empty"), 1000, [this] { return strip(); });
    TodaySummary summary;
    summary.recentlyCreated = {created(QStringLiteral("2025-00005"), QStringLiteral("2025-00005 - Okafor Ben - Wills"),
                                       QStringLiteral("Wills")),
                               created(QStringLiteral("2025-00006"), QString(), QString())};
    // The summary has no critical dates, only two recent matters. The second has an empty title
    // and type, which covers a chip with nothing but a number to show.
    keyDates().setSummary(summary, std::nullopt);
    expectPictures(QStringLiteral("dashboard-key-dates-chips"), 1000, [this] { return strip(); });
}

TEST_F(DashboardCardsPictureTest, TheKeyDatesStripWithAColumnExpanded)
{
    fillKeyDates();
    TodaySummary summary;
    // 2 + i % 5 gives the offsets 2, 3, 4, 5, 6, 2, 3, so seven dates fall on 12 to 16 March, with
    // two each on the 12th and 13th.
    for (int i = 0; i < 7; ++i)
        summary.criticalDates.append(critical(QString::number(i), QStringLiteral("2025-0001") + QString::number(i),
                                              QStringLiteral("2025-0001") + QString::number(i)
                                                  + QStringLiteral(" - Client ") + QString::number(i)
                                                  + QStringLiteral(" - Estate"),
                                              QStringLiteral("Reply to requisitions"), 2 + i % 5));
    keyDates().setSummary(summary, std::nullopt);
    // The expanded state is set on the model, not on a widget, so the strips built for light and
    // for dark both show it.
    keyDates().toggleColumn(KeyDateColumn::week);
    expectPictures(QStringLiteral("dashboard-key-dates-expanded"), 1000, [this] { return strip(); });
}

TEST_F(DashboardCardsPictureTest, TheGreeting)
{
    // The same hour on an ordinary day, on 25 December, and on the ordinary day again with an
    // empty name, so each picture differs from the first in one input.
    expectGreeting(QStringLiteral("dashboard-greeting"), QDateTime(QDate(2026, 3, 3), QTime(10, 0), Qt::UTC),
                   QStringLiteral("Sam"));
    expectGreeting(QStringLiteral("dashboard-greeting-holiday"), QDateTime(QDate(2026, 12, 25), QTime(10, 0), Qt::UTC),
                   QStringLiteral("Sam"));
    expectGreeting(QStringLiteral("dashboard-greeting-no-name"), QDateTime(QDate(2026, 3, 3), QTime(10, 0), Qt::UTC),
                   QString());
}

TEST_F(DashboardCardsPictureTest, TheProcessingTimesCard)
{
    expectPictures(QStringLiteral("dashboard-processing-collapsed"), 700,
                   [this] { return processingCard(false, bothFeeds()); });
    expectPictures(QStringLiteral("dashboard-processing-expanded"), 700,
                   [this] { return processingCard(true, bothFeeds()); });
    // Empty feeds stand for a failed load; the card is expanded so that the picture shows what it
    // has in place of the rows.
    expectPictures(QStringLiteral("dashboard-processing-failed"), 700,
                   [this] { return processingCard(true, ProcessingTimesModel::Feeds{}); });
}

TEST_F(DashboardCardsPictureTest, TheFooter)
{
    // The pool holds a single tagline, so the picture does not depend on which one is picked.
    TaglinePicker picker{.pool = {QStringLiteral("lovingly crafted")}, .avoidLastN = 3, .recent = {}};
    StatLineModel statLine(picker);
    statLine.setCounts(2, 5);
    expectPictures(QStringLiteral("dashboard-footer"), 700,
                   [this, &statLine] { return std::make_unique<DashboardFooter>(statLine, opener, [] {}); });
}

} // namespace

// The key dates kept on screen draw their shortened titles, after each change of width and of
// dates, as a strip made afresh in that state draws them: nothing kept from an earlier paint shows.
TEST_F(DashboardCardsPictureTest, TheKeyDatesStripRedrawnAfterEachChangeMatchesOneDrawnAfresh)
{
    const QPalette previous = QApplication::palette();
    QApplication::setPalette(ReferencePictures::lightPalette());
    fillKeyDates();
    // Captured by reference in `drawn` and in the changes below, so a change of width applies to
    // the kept strip and to the fresh one alike.
    int width = 1000;
    // Lays the strip out at the current width, lets it shrink to the height it needs, and returns
    // its pixels in one fixed format so that two drawings can be compared with ==.
    const auto drawn = [&width](QWidget &strip) {
        strip.setFixedWidth(width);
        strip.show();
        QCoreApplication::processEvents();
        strip.adjustSize(); // a window keeps its height when its content asks for less
        QCoreApplication::processEvents();
        return strip.grab().toImage().convertToFormat(QImage::Format_ARGB32);
    };
    // Drawn once at full width before the changes, so that it has an earlier paint from which
    // something could linger.
    KeyDatesStrip kept(keyDates(), &controls);
    (void)drawn(kept);

    struct Change
    {
        const char *what;
        std::function<void()> make;
    };
    // The changes build on one another: the width goes 1000, 560, 430, 1000, then 560 with a new
    // summary.
    const Change changes[] = {
        {"narrower, the titles shortened", [&] { width = 560; }},
        {"narrower still", [&] { width = 430; }},
        {"wide again, the titles whole", [&] { width = 1000; }},
        {"a title renamed while narrow",
         [&] {
             width = 560;
             TodaySummary summary;
             // The same id and matter as before with a longer entry title. The other critical
             // dates drop out, so rows are removed as well as renamed.
             summary.criticalDates = {critical(QStringLiteral("a"), QStringLiteral("2025-00002"),
                                               QStringLiteral("2025-00002 - Ellis Margaret - Estate"),
                                               QStringLiteral("Notice of intended distribution to beneficiaries"), -2)};
             keyDates().setSummary(summary, QDateTime(QDate(2026, 3, 9), QTime(22, 45), Qt::UTC));
         }},
    };
    for (const Change &change : changes) {
        change.make();
        QImage redrawn = drawn(kept);
        // A strip on screen makes new rows out of sight, then shows them whole.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !kept.isRebuilding(); })) << change.what;
        // Drawn again because the first drawing may have been taken while the new rows were still
        // being made; only this one is compared.
        redrawn = drawn(kept);
        // Built after the change over the same model, so it has the current dates and width but no
        // earlier paint.
        KeyDatesStrip afresh(keyDates(), &controls);
        EXPECT_EQ(redrawn, drawn(afresh)) << "after " << change.what;
    }
    QApplication::setPalette(previous);
}

// The appearance can change while the dashboard is open: the greeting's texts take the new colours.
TEST_F(DashboardCardsPictureTest, TheGreetingFollowsAChangeOfAppearance)
{
    GreetingModel model(GreetingModel::Services{.clock = clock,
                                                .displayName = [] { return QStringLiteral("Sam"); },
                                                .weather = nullptr,
                                                .randomBelow = [](qsizetype) { return qsizetype(0); }});
    const QPalette previous = QApplication::palette();
    QApplication::setPalette(ReferencePictures::lightPalette());
    GreetingHeader header(model);
    header.show();
    // The colour is read through this pointer before and after the change, so the test relies on
    // the header recolouring this label and not replacing it.
    auto *headline = header.findChild<QLabel *>(QStringLiteral("headline"));
    ASSERT_TRUE(headline);
    // Looks the colour up at each call, so the same lambda serves both palettes.
    const auto shown = [&] { return headline->palette().color(QPalette::WindowText); };
    const QColor light = shown();

    QApplication::setPalette(ReferencePictures::darkPalette());
    // Lets the header handle the change of palette before the colour is read again.
    QCoreApplication::processEvents();
    const QPalette dark = ReferencePictures::darkPalette();
    // The first check shows that the colour moved at all; the second that it became the dark
    // scheme's primary colour at 0.85 opacity.
    EXPECT_NE(shown(), light);
    EXPECT_EQ(shown(),
              DesignTokens::withOpacity(DesignTokens::color(ColorToken::primary, ColorScheme::dark, dark), 0.85));
    QApplication::setPalette(previous);
}
