// The screening results sheet over its model: what the operator's name and the decision buttons do,
// a close or a quit while a decision is being recorded, and pictures of a clear run, a run with
// partial hits and a match on stale, cached lists.

#include "ReferencePicture.h"
#include "RenderCheck.h"
#include "model/ScreeningRunFixtures.h"

#include "foundation/testcontrol/TestControlRegistry.h"
#include "ui/workspace/ScreeningResultsSheet.h"
#include "ui/workspace/model/ScreeningResultsSheetModel.h"

#include "FakeClock.h"

#include <QApplication>
#include <QLineEdit>
#include <QPromise>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <utility>

using namespace Qt::StringLiterals;
using namespace ScreeningRunFixtures;

namespace {

class ScreeningResultsSheetTest : public ::testing::Test
{
protected:
    std::unique_ptr<ScreeningResultsSheet> sheetOf(const ScreeningRun &run, const QString &operatorName)
    {
        auto *model = new ScreeningResultsSheetModel(
            run, operatorName,
            [this](const QString &name, ScreeningDisposition disposition) {
                decisions.append({name, disposition});
                return pending.future();
            },
            [this] { ++cancels; });
        return std::make_unique<ScreeningResultsSheet>(model, &controls, nullptr, [this] { ++quits; });
    }

    QList<std::pair<QString, ScreeningDisposition>> decisions;
    QPromise<void> pending;
    int cancels = 0;
    int quits = 0;
    FakeClock clock;
    TestControlRegistry controls{true, clock};
};

TEST_F(ScreeningResultsSheetTest, TheOperatorsNameAndTheDecisionButtonsRecordThroughTheModel)
{
    const auto clear = sheetOf(runOf({party(u"Ann Clear"_s)}), QString());
    EXPECT_EQ(clear->reviewedButton(), nullptr); // nothing to review when nothing was found
    EXPECT_FALSE(clear->confirmButton()->isEnabled());
    QTest::keyClicks(clear->operatorField(), u"  "_s);
    EXPECT_FALSE(clear->confirmButton()->isEnabled());
    QTest::keyClicks(clear->operatorField(), u"Ada Lovelace"_s);
    ASSERT_TRUE(clear->confirmButton()->isEnabled());
    QTest::keyClick(clear.get(), Qt::Key_Escape);
    EXPECT_EQ(cancels, 1);

    const auto partial = sheetOf(runOf({party(u"Bob Near"_s, {}, partials(2))}), u"Grace Hopper"_s);
    ASSERT_NE(partial->reviewedButton(), nullptr);
    partial->show();
    ASSERT_TRUE(controls.entry(u"matter.screening.reviewed_no_match"_s));
    controls.entry(u"matter.screening.reviewed_no_match"_s)->invoke();
    ASSERT_EQ(decisions.size(), 1);
    EXPECT_EQ(decisions.front().first, u"Grace Hopper"_s);
    EXPECT_EQ(decisions.front().second, ScreeningDisposition::reviewedNoTrueMatch);

    // While the decision is being recorded nothing else can be decided, nor the sheet cancelled.
    EXPECT_FALSE(partial->confirmButton()->isEnabled());
    EXPECT_FALSE(partial->reviewedButton()->isEnabled());
    EXPECT_FALSE(partial->cancelButton()->isEnabled());
    QTest::keyClick(partial.get(), Qt::Key_Escape);
    EXPECT_EQ(cancels, 1);
    pending.start();
    pending.finish();
    QCoreApplication::processEvents();
    EXPECT_TRUE(partial->confirmButton()->isEnabled());
    partial->confirmButton()->click();
    ASSERT_EQ(decisions.size(), 2);
    EXPECT_EQ(decisions.back().second, ScreeningDisposition::recorded);
}

// While the decision is being recorded, the sheet's own close and the close an application quit
// brings are held up (and the quit with them), neither dropped nor cutting the record short: once it
// is recorded the quit quits again, and the close closes (a cancel here, where no owner has taken
// the sheet away after the record).
TEST_F(ScreeningResultsSheetTest, ACloseOrAQuitWhileTheDecisionIsRecordedGoesOnOnceItIsRecorded)
{
    for (const bool quitting : {false, true}) {
        SCOPED_TRACE(quitting ? "a quit" : "a close");
        pending = QPromise<void>();
        cancels = 0;
        quits = 0;
        const auto sheet = sheetOf(runOf({party(u"Ann Clear"_s)}), u"Ada Lovelace"_s);
        sheet->open();
        sheet->confirmButton()->click();
        ASSERT_TRUE(sheet->model()->isConfirming());

        if (quitting) {
            QEvent quit(QEvent::Quit);
            QCoreApplication::sendEvent(QCoreApplication::instance(), &quit);
            EXPECT_FALSE(quit.isAccepted()); // stopped while recording
        } else {
            EXPECT_FALSE(sheet->close());
        }
        QCoreApplication::processEvents();
        EXPECT_TRUE(sheet->isVisible());
        EXPECT_EQ(cancels, 0);
        EXPECT_EQ(quits, 0);

        pending.start();
        pending.finish();
        EXPECT_TRUE(QTest::qWaitFor([&] { return !sheet->model()->isConfirming(); }));
        QCoreApplication::processEvents();
        EXPECT_EQ(quits, quitting ? 1 : 0);
        EXPECT_EQ(cancels, quitting ? 0 : 1);
    }
}

TEST_F(ScreeningResultsSheetTest, ReferencePicturesOfAClearAPartialAndAStaleCachedMatch)
{
    const struct Case
    {
        QString name;
        ScreeningRun run;
    } cases[] = {
        {u"screening-sheet-clear"_s, runOf({party(u"Olivia Harper"_s), party(u"Daniel Harper"_s)})},
        {u"screening-sheet-partial"_s,
         runOf({party(u"Olivia Harper"_s, {}, {sanctioned(u"Olivia Harpe"_s, 0.42)}),
                party(u"Daniel Harper"_s, {}, {}, {}, {exposed(u"Dan Harper"_s, 2, 0.38)})})},
        {u"screening-sheet-match"_s,
         runOf({party(u"Thomas Ellis"_s, {sanctioned(u"Thomas Ellis"_s)}, {sanctioned(u"Tom Elis"_s, 0.31)},
                      {exposed(u"Thomas Ellis"_s, 3)})},
               ScreeningStaleness::stale(21), true)},
    };
    const QPalette before = QApplication::palette();
    for (const Case &c : cases) {
        for (const RenderAppearance appearance : {RenderAppearance::light, RenderAppearance::dark}) {
            // The sheet takes its colours when it is built: build it in the appearance it is drawn in.
            const bool dark = appearance == RenderAppearance::dark;
            QApplication::setPalette(dark ? ReferencePictures::darkPalette() : ReferencePictures::lightPalette());
            const auto sheet = sheetOf(c.run, u"Ada Lovelace"_s);
            sheet->setFixedSize(sheet->size()); // drawn at the size it opens at, not shrunk to its content
            const QImage image = renderInAppearance(*sheet, c.name, appearance);
            EXPECT_TRUE(ReferencePictures::matchesReference(image, c.name + (dark ? u"-dark"_s : u"-light"_s)))
                << c.name.toStdString();
            QApplication::setPalette(before);
        }
    }
}

} // namespace
