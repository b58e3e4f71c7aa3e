#include "DashboardPageFixture.h"
#include "TabWalk.h"

#include "foundation/settings/UserDefaultKeys.h"
#include "foundation/settings/UserDefaults.h"
#include "ui/design/DesignTokens.h"
#include "ui/home/DashboardCards.h"
#include "ui/home/HomeSearchBlock.h"
#include "ui/home/InstitutionCard.h"
#include "ui/home/LeadsHintCard.h"
#include "ui/home/ValidationProgressOverlay.h"
#include "ui/home/model/HomeBanners.h"
#include "ui/home/model/HomeMatterSearch.h"

#include <QAbstractButton>
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

class DashboardPageTest : public DashboardPageFixture
{
protected:
    // Puts the window in front, so that its widgets take the keyboard focus.
    void activate()
    {
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }

    void typeQuery(const QString &text)
    {
        QLineEdit *box = page->searchBlock()->searchBox();
        box->setFocus();
        QTest::keyClicks(box, text);
        advance(HomeMatterSearch::kDebounce);
    }

    static InstitutionDashboardItem item(const QString &matter, const QString &name, InstitutionPhase phase,
                                         std::optional<long> days)
    {
        return InstitutionDashboardItem{.id = QUuid::createUuid(),
                                        .matterNumber = matter,
                                        .matterTitle = QStringLiteral("Estate of ") + matter,
                                        .institutionName = name,
                                        .phase = phase,
                                        .daysSinceSent = days};
    }
};

TEST_F(DashboardPageTest, TheSearchsClearButtonIsRegisteredWhileThereIsAQueryAndEmptiesIt)
{
    start();
    indexed(QStringLiteral("2025-00001"), QStringLiteral("Harper"));
    showPage();
    activate();
    EXPECT_FALSE(controls.entry(QStringLiteral("dashboard.search.clear")));

    typeQuery(QStringLiteral("harper"));
    ASSERT_EQ(page->searchBlock()->rows().size(), 1);
    const std::optional<TestControlEntry> clear = controls.entry(QStringLiteral("dashboard.search.clear"));
    ASSERT_TRUE(clear);
    clear->invoke();
    settle();
    EXPECT_EQ(page->searchBlock()->searchBox()->text(), QString());
    EXPECT_FALSE(controls.entry(QStringLiteral("dashboard.search_result.2025-00001")));
    EXPECT_FALSE(controls.entry(QStringLiteral("dashboard.search.clear")));
}

TEST_F(DashboardPageTest, ReturnOpensTheHighlightedMatterAndLeavesTheBoxFocusedAndEmpty)
{
    start();
    indexed(QStringLiteral("2025-00001"), QStringLiteral("Harper"));
    indexed(QStringLiteral("2025-00002"), QStringLiteral("Harper"));
    showPage();
    activate();

    typeQuery(QStringLiteral("harper"));
    ASSERT_EQ(page->searchBlock()->rows().size(), 2);
    EXPECT_TRUE(controls.entry(QStringLiteral("dashboard.search_result.2025-00002")).has_value());
    QTest::keyClick(page->searchBlock()->searchBox(), Qt::Key_Down);
    QTest::keyClick(page->searchBlock()->searchBox(), Qt::Key_Return);
    settle();

    ASSERT_TRUE(router().workspace().has_value());
    EXPECT_EQ(router().workspace()->folder, path(QStringLiteral("Matters/2025-00002")));
    EXPECT_TRUE(page->searchBlock()->searchBox()->text().isEmpty());
    EXPECT_FALSE(page->searchBlock()->panel()->isVisible());
    EXPECT_TRUE(page->searchBlock()->searchBox()->hasFocus());
}

// Cards fill their places after the page is made, bottom first here (as a card whose rows come late
// would join the window's Tab order after the footer): Tab still reads the page from the top down.
TEST_F(DashboardPageTest, TabReadsThePageFromTheTopDownWhateverOrderItsCardsCameIn)
{
    DashboardPage &made = showPage();
    const QList<std::pair<DashboardPage::Slot, QString>> cards{
        {DashboardPage::Slot::footer, QStringLiteral("card.footer")},
        {DashboardPage::Slot::processingTimes, QStringLiteral("card.processingTimes")},
        {DashboardPage::Slot::signalsGrid, QStringLiteral("card.signals")},
        {DashboardPage::Slot::keyDates, QStringLiteral("card.keyDates")},
        {DashboardPage::Slot::greeting, QStringLiteral("card.greeting")},
    };
    for (const auto &[slot, name] : cards) {
        auto *card = new QPushButton(name);
        card->setObjectName(name);
        made.fill(slot, card);
        QCoreApplication::processEvents();
    }
    // A card making its rows again, later (a new content of its own, as the key dates make theirs):
    // its new rows are read in its place too.
    auto *rows = new QWidget;
    auto *column = new QVBoxLayout(rows);
    for (const char *name : {"card.keyDates.first", "card.keyDates.second"}) {
        auto *row = new QPushButton(QLatin1String(name), rows);
        row->setObjectName(QLatin1String(name));
        column->addWidget(row);
    }
    QWidget *keyDates = made.slotHolder(DashboardPage::Slot::keyDates);
    delete keyDates->findChild<QPushButton *>(QStringLiteral("card.keyDates"));
    keyDates->layout()->addWidget(rows);
    QTest::qWait(50);

    const TabWalk walk = walkTab(*window, 80);
    QStringList read;
    for (const QString &stop : walk.stops) {
        if (stop.startsWith(QLatin1String("card.")) || stop == QLatin1String("dashboard.search"))
            read.append(stop);
    }
    const qsizetype first = read.indexOf(QStringLiteral("card.greeting"));
    ASSERT_GE(first, 0) << qPrintable(walk.stops.join(u", "));
    EXPECT_EQ(read.mid(first) + read.first(first),
              (QStringList{QStringLiteral("card.greeting"), QStringLiteral("card.keyDates.first"),
                           QStringLiteral("card.keyDates.second"), QStringLiteral("dashboard.search"),
                           QStringLiteral("card.signals"), QStringLiteral("card.processingTimes"),
                           QStringLiteral("card.footer")}))
        << qPrintable(walk.stops.join(u", "));
    // The page's scroll area is no stop of its own: Tab goes to what it holds.
    EXPECT_FALSE(walk.stops.contains(QStringLiteral("dashboard.page"))) << qPrintable(walk.stops.join(u", "));
}

TEST_F(DashboardPageTest, StartingAfreshEmptiesTheSearchScrollsToTheTopAndTellsTheCards)
{
    start();
    indexed(QStringLiteral("2025-00001"), QStringLiteral("Harper"));
    showPage();
    activate();
    typeQuery(QStringLiteral("harper"));
    ASSERT_TRUE(page->searchBlock()->panel()->isVisible());
    QScrollBar *scroll = page->scrollArea()->verticalScrollBar();
    scroll->setValue(scroll->maximum());
    QSignalSpy told(page.data(), &DashboardPage::startedAfresh);

    page->startAfresh();
    settle();
    EXPECT_EQ(told.size(), 1);
    EXPECT_TRUE(page->search().query().isEmpty());
    EXPECT_FALSE(page->search().focused());
    EXPECT_TRUE(page->searchBlock()->searchBox()->text().isEmpty());
    EXPECT_FALSE(page->searchBlock()->panel()->isVisible());
    EXPECT_EQ(scroll->value(), scroll->minimum());
}

TEST_F(DashboardPageTest, ANewSearchShowsItsMattersInTheRowsAlreadyMade)
{
    start();
    indexed(QStringLiteral("2025-00001"), QStringLiteral("Harper"));
    indexed(QStringLiteral("2025-00002"), QStringLiteral("Harper"));
    indexed(QStringLiteral("2025-00003"), QStringLiteral("Quinn"));
    showPage();
    activate();
    typeQuery(QStringLiteral("harper"));
    const QList<QAbstractButton *> rows = page->searchBlock()->rows();
    ASSERT_EQ(rows.size(), 2);

    page->searchBlock()->searchBox()->selectAll();
    typeQuery(QStringLiteral("quinn"));
    ASSERT_EQ(page->searchBlock()->rows().size(), 1);
    EXPECT_EQ(page->searchBlock()->rows().constFirst(), rows.constFirst());
    EXPECT_TRUE(rows.constFirst()->isVisible());
    EXPECT_FALSE(rows.at(1)->isVisible());
    EXPECT_TRUE(controls.entry(QStringLiteral("dashboard.search_result.2025-00003")).has_value());
    EXPECT_FALSE(controls.entry(QStringLiteral("dashboard.search_result.2025-00001")).has_value());
    EXPECT_FALSE(controls.entry(QStringLiteral("dashboard.search_result.2025-00002")).has_value());
    EXPECT_TRUE(rows.constFirst()->accessibleName().startsWith(QStringLiteral("2025-00003 Quinn")));
}

TEST_F(DashboardPageTest, ThePanelTellsWhyThereAreNoRows)
{
    start();
    showPage();

    typeQuery(QStringLiteral("z"));
    EXPECT_EQ(page->searchBlock()->panelMessage(), QString::fromUtf8(HomeMatterSearch::kIndexingMessage));

    search->setHasFinishedInitialIndex(true);
    settle();
    EXPECT_TRUE(page->searchBlock()->panel()->isVisible());
    QStringList shown;
    for (const QLabel *message : page->searchBlock()->panel()->findChildren<QLabel *>(QStringLiteral("panelMessage"))) {
        if (message->isVisible())
            shown.append(message->text());
    }
    EXPECT_EQ(shown, QStringList{QString::fromUtf8(HomeMatterSearch::kNoMatchMessage)});
}

TEST_F(DashboardPageTest, EscapeAndTheFocusNotificationMoveTheCursor)
{
    start();
    showPage();
    activate();
    QLineEdit *box = page->searchBlock()->searchBox();

    hub.postFocusDashboardSearch();
    settle();
    EXPECT_TRUE(box->hasFocus());

    QTest::keyClick(box, Qt::Key_Escape);
    EXPECT_FALSE(box->hasFocus());
    EXPECT_FALSE(page->search().focused());
}

TEST_F(DashboardPageTest, ComingOnScreenAndEachActivationRefreshAndAReturnScansOnlyAfterAChange)
{
    start();
    showPage();
    EXPECT_EQ(counts.court, 1);
    EXPECT_EQ(counts.institutions, 1);

    emit activation.becameActive();
    activation.applicationStateChanged(Qt::ApplicationInactive);
    settle();
    EXPECT_EQ(counts.court, 2);

    // A return to the dashboard is a new page: the feeds are asked, the folder scans wait for their
    // interval.
    showPage();
    EXPECT_TRUE(QTest::qWaitFor([this] { return counts.court == 3; })) << counts.court;
    EXPECT_EQ(counts.institutions, 1);
    page->hide();
    page->show(); // the same page shown anew
    EXPECT_TRUE(QTest::qWaitFor([this] { return counts.court == 4; })) << counts.court;
    EXPECT_EQ(counts.institutions, 1);

    emit hub.matterDidSave({}); // after a change, while no page shows, the next one scans at once
    delete page.data();
    showPage();
    EXPECT_TRUE(QTest::qWaitFor([this] { return counts.court == 5; })) << counts.court;
    EXPECT_EQ(counts.institutions, 2);
}

TEST_F(DashboardPageTest, ADismissedEngineBannerStaysAwayUntilTheNextLaunch)
{
    start();
    setEngineFailed();
    showPage();
    ASSERT_TRUE(page->engineBanner()->isVisible());

    page->engineBanner()->findChild<QToolButton *>(QStringLiteral("dashboard.engineBanner.dismiss"))->click();
    EXPECT_FALSE(page->engineBanner()->isVisible());

    setEngineFailed(); // failing again
    showPage();        // the page made anew in the same launch
    EXPECT_FALSE(page->engineBanner()->isVisible());

    relaunch();
    showPage();
    EXPECT_TRUE(page->engineBanner()->isVisible());
}

TEST_F(DashboardPageTest, TheRetryShowsTheEngineSetupSheet)
{
    start();
    setEngineFailed();
    showPage();

    page->engineBanner()->findChild<QPushButton *>(QStringLiteral("dashboard.engineBanner.retry"))->click();

    ASSERT_TRUE(router().presentedSheet().has_value());
    EXPECT_EQ(router().presentedSheet()->kind(), AppRouter::Sheet::Kind::pythonSetup);
}

TEST_F(DashboardPageTest, TheMattersFolderBannerWaitsForTheFirstIndexAndOpensThePathsPane)
{
    start();
    search->setMattersRootUnreachable(true);
    showPage();
    EXPECT_FALSE(page->mattersRootBanner()->isVisible());

    search->setHasFinishedInitialIndex(true);
    EXPECT_TRUE(page->mattersRootBanner()->isVisible());
    EXPECT_TRUE(controls.entry(QStringLiteral("dashboard.mattersRootUnavailableBanner")).has_value());

    page->mattersRootBanner()
        ->findChild<QPushButton *>(QStringLiteral("dashboard.mattersRootUnavailableBanner.openSettings"))
        ->click();
    EXPECT_EQ(defaults().stringValue(UserDefaultKeys::requestedSettingsSection.key()), QStringLiteral("Paths"));
    EXPECT_EQ(counts.settingsOpened, 1);

    search->setMattersRootUnreachable(false);
    EXPECT_FALSE(page->mattersRootBanner()->isVisible());
}

TEST_F(DashboardPageTest, TheLeadsHintOpensTheNotionPaneAndOnceDismissedStaysHiddenAfterARestart)
{
    start();
    showPage();
    QWidget slot;
    LeadsHintCard *hint = page->makeLeadsHintCard(&slot);
    slot.show();
    settle();
    ASSERT_TRUE(hint->isVisible());
    QSignalSpy notionPane(&hub, &NotificationHub::showNotionPreferences);

    hint->setUpButton()->click();
    EXPECT_EQ(defaults().stringValue(UserDefaultKeys::requestedSettingsSection.key()), QStringLiteral("Notion"));
    EXPECT_EQ(counts.settingsOpened, 1);
    EXPECT_EQ(notionPane.count(), 0); // after one turn of the event loop
    settle();
    EXPECT_EQ(notionPane.count(), 1);

    hint->closeButton()->click();
    EXPECT_FALSE(hint->isVisible());
    EXPECT_EQ(defaults().boolValue(UserDefaultKeys::dashboardLeadsHintDismissed.key()), true);

    delete hint;
    relaunch();
    showPage();
    hint = page->makeLeadsHintCard(&slot);
    settle();
    EXPECT_FALSE(page->banners().leadsHintShown());
    EXPECT_FALSE(hint->isVisible());
}

TEST_F(DashboardPageTest, TheLeadsHintsButtonsAreRegisteredAndInvokingThemDoesWhatAClickDoes)
{
    start();
    showPage();
    QWidget slot;
    LeadsHintCard *hint = page->makeLeadsHintCard(&slot);
    slot.show();
    settle();
    ASSERT_TRUE(hint->isVisible());

    const std::optional<TestControlEntry> setUp = controls.entry(QStringLiteral("dashboard.leads_hint.set_up"));
    ASSERT_TRUE(setUp);
    EXPECT_EQ(setUp->kind, TestControlKind::button);
    setUp->invoke();
    EXPECT_EQ(defaults().stringValue(UserDefaultKeys::requestedSettingsSection.key()), QStringLiteral("Notion"));
    EXPECT_EQ(counts.settingsOpened, 1);

    const std::optional<TestControlEntry> dismiss = controls.entry(QStringLiteral("dashboard.leads_hint.dismiss"));
    ASSERT_TRUE(dismiss);
    dismiss->invoke();
    EXPECT_FALSE(hint->isVisible());
    EXPECT_TRUE(defaults().boolValue(UserDefaultKeys::dashboardLeadsHintDismissed.key()));
    // Hidden, the hint's buttons leave the registry.
    EXPECT_FALSE(controls.entry(QStringLiteral("dashboard.leads_hint.set_up")));
}

TEST_F(DashboardPageTest, NoLeadsHintWhileLeadsCanBeRead)
{
    leadsAvailable = true;
    start();
    showPage();
    QWidget slot;
    LeadsHintCard *hint = page->makeLeadsHintCard(&slot);
    slot.show();
    settle();

    EXPECT_FALSE(page->banners().leadsHintShown());
    EXPECT_FALSE(hint->isVisible());
}

TEST_F(DashboardPageTest, TheLeadsHintAndTheTileSwapAndTheNewLeadButtonAlsoNeedsAMattersRoot)
{
    start();
    const struct
    {
        bool available;
        bool root;
        bool hint;
        bool tile;
        bool newLead;
    } cases[] = {
        {true, true, false, true, true},
        {true, false, false, true, false},
        {false, true, true, false, false},
        {false, false, true, false, false},
    };
    for (const auto &c : cases) {
        leadsAvailable = c.available;
        mattersRootSet = c.root;
        relaunch();
        showPage();
        const HomeBanners &banners = page->banners();
        SCOPED_TRACE(testing::Message() << "available " << c.available << ", matters root " << c.root);
        EXPECT_EQ(banners.leadsHintShown(), c.hint);
        EXPECT_EQ(banners.leadsTileShown(), c.tile);
        EXPECT_EQ(banners.newLeadShown(), c.newLead);
    }
}

TEST_F(DashboardPageTest, ControlShiftPOpensNewLeadOnlyWhileItsButtonShows)
{
    start();
    for (const bool root : {true, false}) {
        leadsAvailable = true;
        mattersRootSet = root;
        relaunch();
        showPage();
        int newLeads = 0;
        QPushButton *button = DashboardCards::newLeadButton(
            page->banners(), [&newLeads] { ++newLeads; }, screens->context(), page->searchBlock());
        page->searchBlock()->addToRow(button);
        settle();
        SCOPED_TRACE(root ? "with a matters root" : "without one");
        EXPECT_EQ(button->isVisible(), root);
        EXPECT_EQ(button->toolTip(), QStringLiteral("Log a new lead (Ctrl+Shift+P)"));
        QApplication::setActiveWindow(window.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        QTest::keyClick(page->searchBlock()->searchBox(), Qt::Key_P, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_EQ(newLeads, root ? 1 : 0);
        if (root) {
            ASSERT_TRUE(invoke(QStringLiteral("dashboard.new_pnm")));
            EXPECT_EQ(newLeads, 2);
        }
    }
}

TEST_F(DashboardPageTest, TheInstitutionCardShowsOnlyWithOpenInstitutions)
{
    start();
    showPage();
    EXPECT_FALSE(page->institutionCard()->isVisible());

    listInstitutions(
        {item(QStringLiteral("2025-00001"), QStringLiteral("Westpac"), InstitutionPhase::awaitingResponse, 20),
         item(QStringLiteral("2025-00002"), QStringLiteral("ANZ"), InstitutionPhase::readyForGrant, 3),
         item(QStringLiteral("2025-00002"), QStringLiteral("NAB"), InstitutionPhase::toNotify, {})});

    InstitutionCard *card = page->institutionCard();
    EXPECT_TRUE(card->isVisible());
    EXPECT_EQ(card->findChild<QLabel *>(QStringLiteral("chaseCount"))->text(), QStringLiteral("1 need chasing"));
    EXPECT_EQ(card->findChild<QLabel *>(QStringLiteral("total"))->text(), QStringLiteral("3"));
    const QList<QLabel *> names = card->findChildren<QLabel *>(QStringLiteral("institutions"));
    ASSERT_EQ(names.size(), 2);
    EXPECT_EQ(names.at(0)->text(), QStringLiteral("Westpac"));
    EXPECT_EQ(names.at(1)->text(), QStringLiteral("2 institutions"));
}

TEST_F(DashboardPageTest, AGroupRowExpandsWhileItsNumberOpensTheMatter)
{
    start();
    listInstitutions({item(QStringLiteral("2025-00002"), QStringLiteral("ANZ"), InstitutionPhase::readyForGrant, 3),
                      item(QStringLiteral("2025-00002"), QStringLiteral("NAB"), InstitutionPhase::toNotify, {})});
    QStringList opened;
    InstitutionCard card(
        *institutions, [&opened](const QString &number) { opened.append(number); }, &controls);
    card.show();
    EXPECT_FALSE(controls.entry(QStringLiteral("dashboard.institutions.row.2025-00002.ANZ")));

    card.findChild<QAbstractButton *>(QStringLiteral("dashboard.institutions.group.2025-00002"))->click();
    settle();
    EXPECT_TRUE(institutions->isExpanded(QStringLiteral("2025-00002")));
    EXPECT_TRUE(opened.isEmpty());

    // Each row and number is registered, and invoking it does what its click does.
    for (const char *id : {"dashboard.institutions.open_matter.2025-00002", "dashboard.institutions.row.2025-00002.ANZ",
                           "dashboard.institutions.row.2025-00002.NAB"}) {
        opened.clear();
        const std::optional<TestControlEntry> entry = controls.entry(QLatin1String(id));
        ASSERT_TRUE(entry) << id;
        entry->invoke();
        EXPECT_EQ(opened, QStringList{QStringLiteral("2025-00002")}) << id;
    }
    controls.entry(QStringLiteral("dashboard.institutions.group.2025-00002"))->invoke();
    settle();
    EXPECT_FALSE(institutions->isExpanded(QStringLiteral("2025-00002")));
    EXPECT_FALSE(controls.entry(QStringLiteral("dashboard.institutions.row.2025-00002.ANZ")));
}

TEST_F(DashboardPageTest, AGroupsDotIsDrawnInThePhaseColourOfItsLongestWaitingInstitution)
{
    start();
    // The later phase (ready for grant, orange) waits less than the reply (accent).
    listInstitutions(
        {item(QStringLiteral("2025-00002"), QStringLiteral("ANZ"), InstitutionPhase::readyForGrant, 3),
         item(QStringLiteral("2025-00002"), QStringLiteral("NAB"), InstitutionPhase::awaitingResponse, 30)});
    InstitutionCard card(*institutions, [](const QString &) {});
    card.show();
    settle();

    QWidget *dot = card.findChild<QWidget *>(QStringLiteral("groupDot"));
    ASSERT_NE(dot, nullptr);
    const QImage drawn = dot->grab().toImage();
    const QColor centre = drawn.pixelColor(drawn.rect().center());
    const QColor accent = InstitutionCard::phaseColor(InstitutionPhase::awaitingResponse);
    EXPECT_NEAR(centre.red(), accent.red(), 8);
    EXPECT_NEAR(centre.green(), accent.green(), 8);
    EXPECT_NEAR(centre.blue(), accent.blue(), 8);
    EXPECT_NE(accent, InstitutionCard::phaseColor(InstitutionPhase::readyForGrant));
}

TEST_F(DashboardPageTest, TheValidationOverlayFollowsTheProgress)
{
    struct Case
    {
        const char *name;
        ValidationProgress progress;
        QString status;
        bool bar;
        QString files;
    };
    const QList<Case> cases{
        {"before the count", ValidationProgress{}, QStringLiteral("Loading templates..."), false, {}},
        {"scanning",
         ValidationProgress{
             .currentFile = QStringLiteral("Letter.docx"), .totalTemplates = 2, .completedFiles = 12, .totalFiles = 40},
         QStringLiteral("Scanning: Letter.docx"), true, QStringLiteral("12 of 40 files")},
        {"no files",
         ValidationProgress{.currentTemplate = QStringLiteral("Wills"), .totalTemplates = 1},
         QStringLiteral("Validating: Wills"),
         false,
         {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ValidationProgressOverlay overlay;
        overlay.resize(600, 80);
        overlay.show();
        overlay.setProgress(c.progress);
        EXPECT_EQ(overlay.statusText(), c.status);
        EXPECT_EQ(overlay.findChild<QProgressBar *>()->isVisible(), c.bar);
        EXPECT_EQ(overlay.findChild<QProgressBar *>()->width(), DesignTokens::size(SizeToken::overlayProgressBar));
        if (c.bar) {
            EXPECT_EQ(overlay.filesText(), c.files);
        }
    }
}

TEST_F(DashboardPageTest, ALongFileNameIsCutInTheMiddle)
{
    ValidationProgressOverlay overlay;
    overlay.resize(320, 80);
    overlay.show();
    const QString name = QStringLiteral("A very long precedent name that goes on and on and on and on.docx");

    overlay.setProgress(ValidationProgress{.currentFile = name, .totalTemplates = 1, .totalFiles = 3});
    settle();

    const QString shown = overlay.findChild<QLabel *>(QStringLiteral("status"))->text();
    EXPECT_TRUE(shown.startsWith(QStringLiteral("Scanning: A very")));
    EXPECT_TRUE(shown.endsWith(QStringLiteral(".docx")));
    EXPECT_TRUE(shown.contains(QChar(0x2026)));
}

} // namespace
