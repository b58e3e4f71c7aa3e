/*
 * Compares rendered pictures of the command palette and the open leads tile with stored
 * references. Each test names a picture and passes a function that builds the widget; that
 * function runs once in light and once in dark, with the application palette already switched.
 * Widgets, models and the leads service are made anew for each picture, so neither colours nor
 * cached leads carry over from one to the next. The matter index and the fake lead client belong
 * to the fixture and are shared by both appearances.
 */
#include "FakeLeadClient.h"
#include "HomeWindowFixture.h"
#include "ReferencePicture.h"
#include "RenderCheck.h"

#include "leads/OpenLeadsTileViewModel.h"
#include "notion/RecentLeadsService.h"
#include "records/Lead.h"
#include "ui/home/CommandPaletteView.h"
#include "ui/home/OpenLeadsTile.h"
#include "ui/home/model/CommandPaletteModel.h"
#include "ui/home/model/HomeActions.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;
using ReferencePictures::matchesReference;

namespace {

// The command palette and the open leads tile in their main states, light and dark, each built in
// the palette it is drawn in.
class PalettePictureTest : public HomeWindowFixture
{
protected:
    void SetUp() override
    {
        HomeWindowFixture::SetUp();
        start();
    }

    template <typename Render>
    void expectPictures(const QString &name, Render render)
    {
        for (const RenderAppearance appearance : {RenderAppearance::light, RenderAppearance::dark}) {
            // The palette is global to the application. It is set before the widget is built and
            // put back before the comparison, so a mismatch cannot leave it changed for later
            // tests.
            const QPalette previous = QApplication::palette();
            QApplication::setPalette(appearance == RenderAppearance::dark ? ReferencePictures::darkPalette()
                                                                          : ReferencePictures::lightPalette());
            const QImage image = render(appearance);
            QApplication::setPalette(previous);
            // The suffix selects the reference, for instance palette-empty-dark. A mismatch in
            // light does not stop the dark picture from being checked.
            EXPECT_TRUE(
                matchesReference(image, name + (appearance == RenderAppearance::dark ? u"-dark"_s : u"-light"_s)));
        }
    }

    QImage palettePicture(const QString &name, RenderAppearance appearance, const QString &query)
    {
        HomeActions actions(HomeActions::Services{.state = state(), .windows = *this}, {});
        CommandPaletteModel model(CommandPaletteModel::Services{
            .router = router(), .actions = actions, .search = *search, .recents = *recents, .clock = clock});
        QWidget host;
        host.setFixedSize(760, 640);
        host.setAutoFillBackground(true);
        // Declared after its parent, so it is destroyed first and takes itself out of the host. In
        // the opposite order the host would delete an object that lives on the stack.
        CommandPaletteView view(model, screens->context(), &host);
        host.show();
        model.open();
        model.setQuery(query);
        settle();
        return renderInAppearance(host, name, appearance);
    }

    QImage tilePicture(const QString &name, RenderAppearance appearance, const std::function<void()> &answer)
    {
        // A new service has no cached leads, so the load below has to take the answer set for this
        // picture.
        RecentLeadsService service(leads, clock);
        OpenLeadsTileViewModel model(OpenLeadsTileViewModel::Services{.leadsService = service, .clock = clock},
                                     std::nullopt);
        OpenLeadsTile tile(model, {.seeAll = [] {}, .openOrphans = [] {}, .select = [](const Lead &) {}}, clock,
                           &controls);
        tile.setFixedWidth(480);
        tile.show();
        // The answer has to be in the client before load() asks for it. The load's result is
        // dropped, and settle() gives it time to reach the tile.
        answer();
        (void)model.load();
        settle();
        // The height is fitted only after the content has arrived, since rows and messages need
        // different room; the width stays fixed at 480.
        tile.adjustSize();
        return renderInAppearance(tile, name, appearance);
    }

    // A negative nextActionInDays makes the lead overdue, and an empty name or practitioner is
    // allowed, to draw the row without them.
    Lead lead(const char *name, LeadStage stage, int editedDaysAgo, std::optional<int> nextActionInDays,
              const char *practitioner) const
    {
        Lead made;
        made.id = QUuid::createUuid();
        made.name = QString::fromUtf8(name);
        made.stage = stage;
        made.lastEdited = clock.now().addDays(-editedDaysAgo);
        if (nextActionInDays)
            made.nextActionBy = clock.now().addDays(*nextActionInDays);
        made.practitionerWithCarriage = QString::fromUtf8(practitioner);
        return made;
    }

    FakeLeadClient leads;
};

TEST_F(PalettePictureTest, ThePaletteEmptyMixedAndWithoutMatches)
{
    indexed(u"2025-00001"_s, u"HARPER Olivia & HARPER Daniel"_s);
    indexed(u"2025-00002"_s, u"SETTERFIELD Anne"_s);
    // "set" occurs in SETTERFIELD, while "zzz" occurs in neither matter. The lambda may capture
    // name and query by reference because expectPictures calls it before returning.
    for (const auto &[name, query] : {std::pair{u"palette-empty"_s, QString()}, std::pair{u"palette-mixed"_s, u"set"_s},
                                      std::pair{u"palette-no-matches"_s, u"zzz"_s}})
        expectPictures(name, [&](RenderAppearance appearance) { return palettePicture(name, appearance, query); });
}

TEST_F(PalettePictureTest, TheTileWithRowsEmptyAndFailed)
{
    // The inner function runs once per appearance, so the leads get new ids each time, while their
    // dates stay relative to the fake clock. The four differ in stage, age, due date and
    // practitioner, to draw different kinds of row.
    expectPictures(u"leads-tile-rows"_s, [this](RenderAppearance appearance) {
        return tilePicture(u"leads-tile-rows"_s, appearance, [this] {
            leads.openLeads = NotionResult<QList<Lead>>(
                QList<Lead>{lead("Margaret Chen", LeadStage::contacted, 2, -1, "Alex Brennan"),
                            lead("Estate of R. Okafor", LeadStage::quoted, 16, std::nullopt, "Priya"),
                            lead("", LeadStage::new_, 1, 4, ""),
                            lead("Tom & Ann Ellis", LeadStage::new_, 9, std::nullopt, "Alex Brennan")});
        });
    });
    expectPictures(u"leads-tile-empty"_s, [this](RenderAppearance appearance) {
        return tilePicture(u"leads-tile-empty"_s, appearance,
                           [this] { leads.openLeads = NotionResult<QList<Lead>>(QList<Lead>()); });
    });
    // The model is new and has no rows from an earlier load, so the picture shows the failure
    // message in the body.
    expectPictures(u"leads-tile-failed"_s, [this](RenderAppearance appearance) {
        return tilePicture(u"leads-tile-failed"_s, appearance, [this] {
            leads.openLeads = NotionResult<QList<Lead>>(tl::unexpected(NotionFailure(CRMError::notAuthenticated())));
        });
    });
}

} // namespace
