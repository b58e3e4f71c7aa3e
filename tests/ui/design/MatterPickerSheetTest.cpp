#include "FakeDialogService.h"
#include "MatterPickerFixture.h"
#include "RenderCheck.h"

#include "foundation/testcontrol/TestControlRegistry.h"
#include "ui/design/FocusOrder.h"
#include "ui/design/MatterPickerModel.h"
#include "ui/design/MatterPickerSheet.h"
#include "ui/design/MatterTypeAppearance.h"
#include "ui/design/MotionPreference.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>

using namespace std::chrono_literals;

namespace {

class MatterPickerSheetTest : public MatterPickerFixture
{
protected:
    std::unique_ptr<MatterPickerSheet> makeSheet()
    {
        auto *model = new MatterPickerModel(
            MatterPickerModel::Services{.recentMatters = *recents, .matterSearch = *search, .clock = clock},
            QStringLiteral("Open Matter"), QStringLiteral("Search by matter number or client name"));
        QObject::connect(model, &MatterPickerModel::selected, model,
                         [this](const QString &folder) { selected.append(folder); });
        QObject::connect(model, &MatterPickerModel::cancelled, model, [this] { ++cancels; });
        auto sheet = std::make_unique<MatterPickerSheet>(model, appearance, &registry, motion, dialogs);
        sheet->resize(560, 520);
        sheet->show();
        return sheet;
    }

    static QStringList rowTexts(QAbstractButton *row)
    {
        QStringList texts;
        for (const char *part : {"number", "client", "type"})
            if (auto *label = row->findChild<QLabel *>(QString::fromLatin1(part)))
                texts.append(label->text());
        return texts;
    }

    MatterTypeAppearance appearance;
    MotionPreference motion;
    TestControlRegistry registry{true, Clock::shared()};
    FakeDialogService dialogs;
    QStringList selected;
    int cancels = 0;
};

} // namespace

TEST_F(MatterPickerSheetTest, RecentViewKeysAndRegisteredButtons)
{
    remember(2, 10);
    auto sheet = makeSheet();
    EXPECT_EQ(sheet->visibleTexts(), (QStringList{QStringLiteral("PINNED"), QStringLiteral("RECENT")}));
    ASSERT_EQ(sheet->rows().size(), 10);
    EXPECT_EQ(rowTexts(sheet->rows().at(2)),
              (QStringList{QStringLiteral("R-0"), QStringLiteral("Client R-0"), QStringLiteral("Wills")}));
    EXPECT_TRUE(sheet->rows().at(0)->property("highlighted").toBool());
    renderForCheck(*sheet, QStringLiteral("matter-picker-recent"));

    QTest::keyClick(sheet->searchField(), Qt::Key_Up);
    EXPECT_TRUE(sheet->rows().at(9)->property("highlighted").toBool());
    EXPECT_FALSE(sheet->rows().at(0)->property("highlighted").toBool());
    QTest::keyClick(sheet->searchField(), Qt::Key_Down);
    QTest::keyClick(sheet->searchField(), Qt::Key_Down);
    QTest::keyClick(sheet->searchField(), Qt::Key_Return);
    EXPECT_EQ(selected, QStringList{path(QStringLiteral("Matters/P-1"))});

    QTest::mouseClick(sheet->rows().at(3), Qt::LeftButton);
    EXPECT_EQ(selected.last(), path(QStringLiteral("Matters/R-1")));

    ASSERT_TRUE(registry.entry(QStringLiteral("matter_picker.cancel")));
    const auto open = registry.entry(QStringLiteral("matter_picker.open"));
    ASSERT_TRUE(open);
    open->invoke();
    EXPECT_EQ(selected.last(), path(QStringLiteral("Matters/P-1")));
    registry.entry(QStringLiteral("matter_picker.cancel"))->invoke();
    EXPECT_EQ(cancels, 1);
}

TEST_F(MatterPickerSheetTest, TypingSearchesOnceAndShowsResultRows)
{
    index(2);
    index(1, QStringLiteral("Legacy"), 3, QString());
    auto sheet = makeSheet();
    QTest::keyClicks(sheet->searchField(), QStringLiteral("2025"));
    // Until the search runs: the heading and whatever the index held (nothing), hence no match.
    EXPECT_EQ(sheet->visibleTexts(),
              (QStringList{QStringLiteral("RESULTS"), QStringLiteral("No matters match “2025”.")}));
    EXPECT_FALSE(sheet->openButton()->isEnabled());
    EXPECT_TRUE(sheet->clearButton()->isVisible());
    clock.advance(200ms);
    ASSERT_EQ(sheet->rows().size(), 3);
    EXPECT_EQ(rowTexts(sheet->rows().at(0)),
              (QStringList{QStringLiteral("2025-0001"), QStringLiteral("Ann Smith"), QStringLiteral("Conveyancing")}));
    // A folder without metadata, and no client names: icon, number and type only.
    EXPECT_EQ(rowTexts(sheet->rows().at(2)), (QStringList{QStringLiteral("2025-0003"), QStringLiteral("Pre-Vellox")}));
    EXPECT_TRUE(sheet->openButton()->isEnabled());
    renderForCheck(*sheet, QStringLiteral("matter-picker-results"));

    // Escape with text clears it and keeps the sheet; a second Escape cancels.
    QTest::keyClick(sheet->searchField(), Qt::Key_Escape);
    EXPECT_EQ(sheet->searchField()->text(), QString());
    EXPECT_EQ(cancels, 0);
    QTest::keyClick(sheet->searchField(), Qt::Key_Escape);
    EXPECT_EQ(cancels, 1);
}

// The rows a search makes come after the sheet's footer was made: Tab still reads them under the
// search, in their order, before Choose folder, Cancel and Open, and the list that scrolls them is
// no stop of its own.
TEST_F(MatterPickerSheetTest, TabReadsTheRowsASearchMadeBetweenTheSearchAndTheFooter)
{
    index(3);
    auto sheet = makeSheet();
    QTest::keyClicks(sheet->searchField(), QStringLiteral("2025"));
    clock.advance(200ms);
    ASSERT_EQ(sheet->rows().size(), 3);

    QList<QWidget *> met;
    for (QWidget *stop : FocusOrder::tabStops(sheet.get())) {
        if (stop->isVisibleTo(sheet.get()) && stop->isEnabled())
            met.append(stop);
    }
    QStringList names;
    for (QWidget *stop : std::as_const(met)) {
        const auto *button = qobject_cast<QAbstractButton *>(stop);
        names.append(button && !button->text().isEmpty() ? button->text()
                                                         : QString::fromLatin1(stop->metaObject()->className()));
    }
    // The search is one stop with the frame around it.
    const auto holdsSearch = [&](const QWidget *stop) {
        return stop == sheet->searchField() || stop->isAncestorOf(sheet->searchField());
    };
    const qsizetype field = std::find_if(met.cbegin(), met.cend(), holdsSearch) - met.cbegin();
    ASSERT_LT(field, met.size()) << names.join(u' ').toStdString();
    const qsizetype firstRow = met.indexOf(sheet->rows().at(0));
    ASSERT_GT(firstRow, field) << names.join(u' ').toStdString();
    for (qsizetype row = 1; row < sheet->rows().size(); ++row)
        EXPECT_EQ(met.indexOf(sheet->rows().at(row)), firstRow + row) << names.join(u' ').toStdString();
    const qsizetype footer = firstRow + sheet->rows().size();
    ASSERT_LT(footer + 2, met.size()) << names.join(u' ').toStdString();
    EXPECT_EQ(names.mid(footer),
              (QStringList{QStringLiteral("Choose folder…"), QStringLiteral("Cancel"), QStringLiteral("Open")}))
        << names.join(u' ').toStdString();
}

TEST_F(MatterPickerSheetTest, EmptyStateDisablesOpenAndTheFolderPanelAnswers)
{
    auto sheet = makeSheet();
    EXPECT_EQ(sheet->visibleTexts(),
              (QStringList{QStringLiteral("No recent matters"),
                           QStringLiteral("Start typing above to search, or choose a folder below.")}));
    EXPECT_FALSE(sheet->openButton()->isEnabled());
    EXPECT_EQ(sheet->chooseFolderButton()->toolTip(), QStringLiteral("Open a matter folder from disk"));
    renderForCheck(*sheet, QStringLiteral("matter-picker-empty"));

    QTest::mouseClick(sheet->chooseFolderButton(), Qt::LeftButton);
    ASSERT_EQ(dialogs.filePanels().size(), 1);
    EXPECT_EQ(dialogs.filePanels().first().mode, FilePanelRequest::Mode::openFolder);
    EXPECT_EQ(dialogs.filePanels().first().message, QStringLiteral("Search by matter number or client name"));
    EXPECT_EQ(dialogs.filePanels().first().prompt, QStringLiteral("Open"));
    dialogs.answerFilePanel({});
    EXPECT_TRUE(selected.isEmpty()); // cancelled panel
    QTest::mouseClick(sheet->chooseFolderButton(), Qt::LeftButton);
    dialogs.answerFilePanel({QStringLiteral("/somewhere/2019-0042 Smith")});
    EXPECT_EQ(selected, QStringList{QStringLiteral("/somewhere/2019-0042 Smith")});

    // Open and Return do nothing without folders.
    QTest::keyClick(sheet->searchField(), Qt::Key_Return);
    registry.entry(QStringLiteral("matter_picker.open"))->invoke();
    EXPECT_EQ(selected.size(), 1);
}
