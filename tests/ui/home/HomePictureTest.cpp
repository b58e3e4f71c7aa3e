#include "HomeWindowFixture.h"
#include "ReferencePicture.h"
#include "RenderCheck.h"

#include "ui/home/MattersFolderPrompt.h"
#include "ui/home/MattersTableDelegate.h"
#include "ui/home/MattersTableView.h"
#include "ui/home/model/MattersFolderPromptModel.h"
#include "ui/home/model/MattersTableModel.h"

#include <QApplication>
#include <QLocale>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

using ReferencePictures::matchesReference;

namespace {

// The matters table and the matters-folder prompt in their main states, light and dark. Each is built
// in the palette it is drawn in, as it is when the application starts in that appearance.
class HomePictureTest : public HomeWindowFixture
{
protected:
    void SetUp() override
    {
        HomeWindowFixture::SetUp();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::Australia));
    }
    void TearDown() override
    {
        QLocale::setDefault(QLocale::c());
        HomeWindowFixture::TearDown();
    }

    void fillIndex()
    {
        struct Row
        {
            const char *number;
            const char *clients;
            const char *type;
            int createdDay;
            bool finalised;
        };
        const Row rows[] = {
            {"2025-00003", "RAMAN Priya", "Wills", 12, false},
            {"2025-00002", "ELLIS Thomas", "Estate", 3, false},
            {"2025-00001", "HARPER Olivia & HARPER Daniel", "Conveyancing", 1, false},
            {"FRA0419", "", "Legacy", 0, false},
            {"2024-00187", "NGUYEN Linh", "Conveyancing", 20, true},
        };
        for (const Row &row : rows) {
            MatterSearchResult matter;
            matter.id = QUuid::createUuid();
            matter.matterNumber = QLatin1String(row.number);
            matter.clientNames = QString::fromUtf8(row.clients);
            matter.matterTitle = QStringLiteral("Fraser Jean - Estate");
            matter.matterType = QLatin1String(row.type);
            matter.isFinalised = row.finalised;
            matter.folderURL = path(QStringLiteral("Matters/") + matter.matterNumber);
            if (row.createdDay > 0)
                matter.createdDate = QDateTime(QDate(2025, 2, row.createdDay), QTime(10, 0));
            if (row.createdDay == 3)
                matter.nextDate = QDateTime(QDate(2025, 6, 30), QTime(0, 0));
            matter.lastActivity = QDateTime(QDate(2025, 5, 14), QTime(9, 0));
            search->upsert(matter);
        }
    }

    // The table in `appearance`, after `prepare` put the index in its state.
    QImage table(RenderAppearance appearance, const QString &name, const std::function<void()> &prepare = {},
                 bool showFinalised = false)
    {
        const QPalette before = QApplication::palette();
        QApplication::setPalette(appearance == RenderAppearance::dark ? ReferencePictures::darkPalette()
                                                                      : ReferencePictures::lightPalette());
        search = std::make_unique<MatterSearchService>(*config, MatterMetadataSource::metadataFile(), indexer);
        if (prepare)
            prepare();
        MattersTableView view(new MattersTableModel(*search), {}, *revealer, screens->context());
        view.model().setShowFinalised(showFinalised);
        view.setFixedSize(960, 360);
        view.show();
        const QImage image = renderInAppearance(view, name, appearance);
        QApplication::setPalette(before);
        return image;
    }
};

TEST_F(HomePictureTest, TheMattersTableListed)
{
    for (const RenderAppearance appearance : {RenderAppearance::light, RenderAppearance::dark}) {
        const QString name = appearance == RenderAppearance::dark ? QStringLiteral("matters-listed-dark")
                                                                  : QStringLiteral("matters-listed-light");
        const QImage image = table(
            appearance, QStringLiteral("matters-listed"),
            [this] {
                fillIndex();
                search->setHasFinishedInitialIndex(true);
            },
            true);
        EXPECT_TRUE(matchesReference(image, name));
    }
}

// A table kept on screen draws each change of its texts, column widths, font and palette as a table
// made afresh in that state draws it: nothing it kept from its earlier paints shows.
TEST_F(HomePictureTest, TheMattersTableRedrawnAfterEachChangeMatchesOneDrawnAfresh)
{
    const QPalette before = QApplication::palette();
    QApplication::setPalette(ReferencePictures::lightPalette());
    fillIndex();
    search->setHasFinishedInitialIndex(true);
    QFont font = QApplication::font();
    QSize size(960, 360);
    auto shown = [&](MattersTableView &view) {
        view.model().setShowFinalised(true);
        view.setFont(font);
        view.setFixedSize(size);
        view.show();
        QCoreApplication::processEvents();
        // The rows alone: the page's title is made once, and the header's height follows the font
        // once it is shown.
        const QTableView &table = *view.table();
        const int last = table.model()->rowCount() - 1;
        const QRect rows(0, 0, table.viewport()->width(), table.rowViewportPosition(last) + table.rowHeight(last));
        return table.viewport()->grab(rows).toImage().convertToFormat(QImage::Format_ARGB32);
    };
    MattersTableView kept(new MattersTableModel(*search), {}, *revealer, screens->context());
    (void)shown(kept);

    struct Change
    {
        const char *what;
        std::function<void()> make;
    };
    const Change changes[] = {
        {"a client renamed",
         [&] {
             MatterSearchResult matter = kept.model().matterAt(*kept.model().rowOf(kept.model().matterAt(1).id));
             matter.clientNames = QStringLiteral("RAMAN-ELLIS Priya Anne & ELLIS Thomas James");
             search->upsert(matter);
         }},
        {"a narrower table, its client column narrower", [&] { size = QSize(620, 360); }},
        {"a larger font", [&] { font.setPointSizeF(font.pointSizeF() * 1.25); }},
        {"the dark palette", [&] { QApplication::setPalette(ReferencePictures::darkPalette()); }},
    };
    for (const Change &change : changes) {
        change.make();
        const QImage redrawn = shown(kept);
        MattersTableView afresh(new MattersTableModel(*search), {}, *revealer, screens->context());
        EXPECT_EQ(redrawn, shown(afresh)) << "after " << change.what;
    }
    QApplication::setPalette(before);
}

// A table left before it painted lays its rows' texts out while out of sight, as its paint would:
// shown again, it paints from what it laid out, and as a table painted afresh.
TEST_F(HomePictureTest, TheMattersTableLeftBeforeItsPaintComesBackLaidOut)
{
    const QPalette before = QApplication::palette();
    QApplication::setPalette(ReferencePictures::lightPalette());
    fillIndex();
    search->setHasFinishedInitialIndex(true);
    const auto keptTexts = [](const MattersTableView &view) {
        return qobject_cast<const MattersTableDelegate *>(view.table()->itemDelegate())->keptTexts();
    };
    const auto painted = [](MattersTableView &view) {
        view.show();
        QCoreApplication::processEvents();
        return view.table()->viewport()->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    };
    for (const QSize size : {QSize(960, 360), QSize(620, 110)}) { // every row on screen; some below it
        MattersTableView afresh(new MattersTableModel(*search), {}, *revealer, screens->context());
        afresh.model().setShowFinalised(true);
        afresh.setFixedSize(size);
        const QImage expected = painted(afresh);
        ASSERT_GT(keptTexts(afresh), 0);

        MattersTableView left(new MattersTableModel(*search), {}, *revealer, screens->context());
        left.model().setShowFinalised(true);
        left.setFixedSize(size);
        left.show();
        left.hide(); // before the loop turns to paint it
        ASSERT_EQ(keptTexts(left), 0);
        EXPECT_TRUE(QTest::qWaitFor([&] { return keptTexts(left) == keptTexts(afresh); }))
            << keptTexts(left) << " of " << keptTexts(afresh) << " texts laid out ahead at " << size.width() << "x"
            << size.height();

        EXPECT_EQ(painted(left), expected) << "at " << size.width() << "x" << size.height();
        EXPECT_EQ(keptTexts(left), keptTexts(afresh)) << "the paint laid out texts of its own";
    }
    QApplication::setPalette(before);
}

TEST_F(HomePictureTest, TheMattersTableEmptyStates)
{
    struct Case
    {
        const char *name;
        std::function<void()> prepare;
    };
    const Case cases[] = {
        {"matters-no-active",
         [this] {
             MatterSearchResult matter;
             matter.id = QUuid::createUuid();
             matter.matterNumber = QStringLiteral("2024-00187");
             matter.folderURL = path(QStringLiteral("Matters/2024-00187"));
             matter.isFinalised = true;
             search->upsert(matter);
             search->setHasFinishedInitialIndex(true);
         }},
        {"matters-indexing", [this] { search->setIsIndexing(true); }},
        {"matters-unreachable",
         [this] {
             search->setHasFinishedInitialIndex(true);
             search->setMattersRootUnreachable(true);
         }},
    };
    for (const Case &each : cases) {
        for (const RenderAppearance appearance : {RenderAppearance::light, RenderAppearance::dark}) {
            const QString name = QLatin1String(each.name)
                + (appearance == RenderAppearance::dark ? QStringLiteral("-dark") : QStringLiteral("-light"));
            EXPECT_TRUE(matchesReference(table(appearance, QLatin1String(each.name), each.prepare), name));
        }
    }
}

TEST_F(HomePictureTest, TheMattersFolderPrompt)
{
    for (const RenderAppearance appearance : {RenderAppearance::light, RenderAppearance::dark}) {
        const QPalette before = QApplication::palette();
        QApplication::setPalette(appearance == RenderAppearance::dark ? ReferencePictures::darkPalette()
                                                                      : ReferencePictures::lightPalette());
        MattersFolderPrompt prompt(
            new MattersFolderPromptModel(MattersFolderPromptModel::Services{.router = router(), .dialogs = dialogs},
                                         std::nullopt),
            nullptr);
        prompt.show();
        const QImage image = renderInAppearance(prompt, QStringLiteral("matters-folder-prompt"), appearance);
        QApplication::setPalette(before);
        EXPECT_TRUE(matchesReference(image,
                                     appearance == RenderAppearance::dark
                                         ? QStringLiteral("matters-folder-prompt-dark")
                                         : QStringLiteral("matters-folder-prompt-light")));
    }
}

} // namespace
