#include "DashboardPageFixture.h"
#include "ReferencePicture.h"
#include "RenderCheck.h"

#include "ui/home/InstitutionCard.h"
#include "ui/home/LeadsHintCard.h"
#include "ui/home/ValidationProgressOverlay.h"
#include "ui/home/model/HomeMatterSearch.h"

#include <QApplication>
#include <QLocale>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

using ReferencePictures::matchesReference;

namespace {

// The dashboard page in its main states, light and dark: built in the palette it is drawn in, as
// it is when the application starts in that appearance.
class DashboardPictureTest : public DashboardPageFixture
{
protected:
    void SetUp() override
    {
        DashboardPageFixture::SetUp();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::Australia));
        start();
    }
    void TearDown() override
    {
        QLocale::setDefault(QLocale::c());
        DashboardPageFixture::TearDown();
    }

    void fillIndex()
    {
        struct Row
        {
            const char *number;
            const char *clients;
            const char *type;
            bool finalised;
        };
        const Row rows[] = {
            {"2025-00001", "HARPER Olivia & HARPER Daniel", "Conveyancing", false},
            {"2025-00002", "ELLIS Thomas", "Estate", false},
            {"2025-00003", "RAMAN Priya", "Wills", false},
            {"2024-00187", "NGUYEN Linh", "Conveyancing", true},
        };
        for (const Row &row : rows) {
            MatterSearchResult matter;
            matter.id = QUuid::createUuid();
            matter.matterNumber = QLatin1String(row.number);
            matter.clientNames = QString::fromUtf8(row.clients);
            matter.matterType = QLatin1String(row.type);
            matter.isFinalised = row.finalised;
            matter.folderURL = path(QStringLiteral("Matters/") + matter.matterNumber);
            search->upsert(matter);
        }
        search->setHasFinishedInitialIndex(true);
    }

    void listEstateInstitutions()
    {
        const auto item = [](const char *matter, const char *title, const char *name, InstitutionPhase phase,
                             std::optional<long> days) {
            return InstitutionDashboardItem{.id = QUuid::createUuid(),
                                            .matterNumber = QLatin1String(matter),
                                            .matterTitle = QLatin1String(title),
                                            .institutionName = QLatin1String(name),
                                            .phase = phase,
                                            .daysSinceSent = days};
        };
        listInstitutions(
            {item("2025-00002", "Ellis Margaret - Estate", "Commonwealth Bank", InstitutionPhase::awaitingFunds, 21),
             item("2025-00002", "Ellis Margaret - Estate", "AustralianSuper", InstitutionPhase::awaitingResponse, 16),
             item("2025-00002", "Ellis Margaret - Estate", "Telstra", InstitutionPhase::toNotify, {}),
             item("2025-00004", "Fraser Jean - Estate", "Westpac", InstitutionPhase::readyForGrant, 6)});
    }

    // The window showing the page in `appearance`: `before` runs before the page is made, `after`
    // once it shows.
    QImage pageIn(RenderAppearance appearance, const QString &name, const std::function<void()> &before,
                  const std::function<void()> &after = {})
    {
        const QPalette previous = QApplication::palette();
        QApplication::setPalette(appearance == RenderAppearance::dark ? ReferencePictures::darkPalette()
                                                                      : ReferencePictures::lightPalette());
        search = std::make_unique<MatterSearchService>(*config, MatterMetadataSource::metadataFile(), indexer);
        window->setPalette(QApplication::palette()); // not the last picture's
        if (before)
            before();
        showPage(false);
        window->setFixedSize(900, 560);
        settle();
        if (after)
            after();
        QTest::qWait(300); // the rows' quick fade-in
        QImage image = renderInAppearance(*window, name, appearance);
        QApplication::setPalette(previous);
        relaunch();
        return image;
    }

    void expectPictures(const QString &name, const std::function<void()> &before,
                        const std::function<void()> &after = {})
    {
        for (const RenderAppearance appearance : {RenderAppearance::light, RenderAppearance::dark}) {
            const QString suffix =
                appearance == RenderAppearance::dark ? QStringLiteral("-dark") : QStringLiteral("-light");
            EXPECT_TRUE(matchesReference(pageIn(appearance, name, before, after), name + suffix));
        }
    }

    void searchFor(const QString &query)
    {
        page->search().setQuery(query);
        clock.advance(HomeMatterSearch::kDebounce);
        settle();
    }
};

TEST_F(DashboardPictureTest, ThePageWithItsLaterSectionsEmpty)
{
    expectPictures(QStringLiteral("dashboard-empty"), [this] { fillIndex(); });
}

TEST_F(DashboardPictureTest, TheSearchStates)
{
    expectPictures(
        QStringLiteral("dashboard-search-results"), [this] { fillIndex(); },
        [this] { searchFor(QStringLiteral("2025-0")); });
    expectPictures(
        QStringLiteral("dashboard-search-no-match"), [this] { fillIndex(); },
        [this] { searchFor(QStringLiteral("zebra")); });
    expectPictures(
        QStringLiteral("dashboard-search-indexing"), [this] { search->setIsIndexing(true); },
        [this] { searchFor(QStringLiteral("harper")); });
}

TEST_F(DashboardPictureTest, BothWarningBanners)
{
    expectPictures(QStringLiteral("dashboard-banners"), [this] {
        fillIndex();
        setEngineFailed();
        search->setMattersRootUnreachable(true);
    });
}

TEST_F(DashboardPictureTest, TheInstitutionCardCollapsedAndExpanded)
{
    expectPictures(QStringLiteral("dashboard-institutions"), [this] {
        fillIndex();
        listEstateInstitutions();
    });
    expectPictures(
        QStringLiteral("dashboard-institutions-expanded"),
        [this] {
            fillIndex();
            listEstateInstitutions();
        },
        [this] {
            if (!institutions->isExpanded(QStringLiteral("2025-00002")))
                institutions->toggleExpanded(QStringLiteral("2025-00002"));
            settle();
        });
}

TEST_F(DashboardPictureTest, TheLeadsHint)
{
    for (const RenderAppearance appearance : {RenderAppearance::light, RenderAppearance::dark}) {
        const QPalette previous = QApplication::palette();
        QApplication::setPalette(appearance == RenderAppearance::dark ? ReferencePictures::darkPalette()
                                                                      : ReferencePictures::lightPalette());
        showPage(false);
        std::unique_ptr<LeadsHintCard> hint(page->makeLeadsHintCard(nullptr));
        hint->setFixedWidth(420);
        hint->show();
        settle();
        const QImage image = renderInAppearance(*hint, QStringLiteral("dashboard-leads-hint"), appearance);
        relaunch();
        QApplication::setPalette(previous);
        EXPECT_TRUE(matchesReference(image,
                                     appearance == RenderAppearance::dark
                                         ? QStringLiteral("dashboard-leads-hint-dark")
                                         : QStringLiteral("dashboard-leads-hint-light")));
    }
}

TEST_F(DashboardPictureTest, TheValidationOverlay)
{
    for (const RenderAppearance appearance : {RenderAppearance::light, RenderAppearance::dark}) {
        const QPalette previous = QApplication::palette();
        QApplication::setPalette(appearance == RenderAppearance::dark ? ReferencePictures::darkPalette()
                                                                      : ReferencePictures::lightPalette());
        ValidationProgressOverlay overlay;
        overlay.setProgress(ValidationProgress{.currentFile = QStringLiteral("Estate - Notice to institution.docx"),
                                               .totalTemplates = 4,
                                               .completedFiles = 12,
                                               .totalFiles = 40});
        overlay.setFixedWidth(720);
        overlay.show();
        settle();
        const QImage image = renderInAppearance(overlay, QStringLiteral("dashboard-validation"), appearance);
        QApplication::setPalette(previous);
        EXPECT_TRUE(matchesReference(image,
                                     appearance == RenderAppearance::dark
                                         ? QStringLiteral("dashboard-validation-dark")
                                         : QStringLiteral("dashboard-validation-light")));
    }
}

} // namespace
