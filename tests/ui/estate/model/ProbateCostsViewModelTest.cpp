/*
 * Tests the probate costs screen model from typed value to quote to exported PDF. Setters only
 * store input; a quote, or the error that replaces it, appears after recalculate(), which picks
 * the fee schedules by the clock's date. Export then runs in two stages: a file panel is opened
 * and answered through the fake dialog service, and the write reports back later through
 * exportFinished. The tests share the temporary folder and settings of the base fixture, where the
 * last used export folder is kept.
 */
#include "FakeClock.h"
#include "FakeDialogService.h"
#include "TestEnvironment.h"

#include "estatelib/DataBundle.h"
#include "foundation/settings/UserDefaults.h"
#include "ui/estate/model/ProbateCostsViewModel.h"

#include <QBuffer>
#include <QPdfDocument>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class ProbateCostsTest : public TempFolderTest
{
protected:
    // Making the model can fail, so the result holds either a model or an error. On failure the
    // test is marked failed and null is returned.
    std::unique_ptr<ProbateCostsViewModel> makeModel()
    {
        auto made = ProbateCostsViewModel::make({clock, dialogs, defaults()});
        EXPECT_TRUE(made.has_value());
        return made ? std::move(*made) : nullptr;
    }

    // The value typed, then the recalculation the screen asks for.
    static void type(ProbateCostsViewModel &model, const QString &text)
    {
        model.setEstateValueText(text);
        model.recalculate();
    }

    // A day on which both shipped schedules are in force.
    FakeClock clock{QDateTime(QDate(2026, 1, 12), QTime(1, 0), Qt::UTC)};
    FakeDialogService dialogs;
};

TEST_F(ProbateCostsTest, RejectedValuesShowTheMessageAndNoQuoteWhileBlankShowsNeither)
{
    auto model = makeModel();
    EXPECT_TRUE(model->includeGST());
    EXPECT_FALSE(model->quote().has_value());
    EXPECT_TRUE(model->validationError().isEmpty());

    for (const QString &text :
         {u"1.234"_s, u".5"_s, u"5."_s, u"1..2"_s, u"-5"_s, u"12 34"_s, u"$"_s, u","_s, u"abc"_s}) {
        // A valid value goes in first on each round, so the later check proves that the rejected
        // text removes an existing quote and does not merely fail to create one.
        type(*model, u"100"_s);
        ASSERT_TRUE(model->quote().has_value());
        type(*model, text);
        EXPECT_FALSE(model->quote().has_value()) << text.toStdString();
        EXPECT_EQ(model->validationError(), QString::fromUtf8(ProbateCostsViewModel::kInvalidValueText))
            << text.toStdString();
    }
    // The first blank follows the rejected "abc", so it also shows that an earlier error message
    // is cleared.
    for (const QString &blank : {u""_s, u"   "_s, u" \n "_s}) {
        type(*model, blank);
        EXPECT_FALSE(model->quote().has_value());
        EXPECT_TRUE(model->validationError().isEmpty());
    }
    // A leading dollar sign, grouping commas and a single decimal digit are accepted, whereas the
    // three decimals of 1.234 were refused above.
    type(*model, u"$1,234,567.8"_s);
    ASSERT_TRUE(model->quote().has_value());
    EXPECT_EQ(model->quote()->input.grossValue.amount, Decimal::parse(u"1234567.8").value());
    EXPECT_TRUE(model->validationError().isEmpty());
}

TEST_F(ProbateCostsTest, HalfAMillionWithGSTTotalsOnTheShippedSchedulesAndGSTCanBeLeftOut)
{
    auto model = makeModel();
    type(*model, u"500,000"_s);
    ASSERT_TRUE(model->quote().has_value());
    // Copied, because the next recalculation replaces the quote inside the model.
    const Quote withGST = *model->quote();
    EXPECT_EQ(withGST.total.formatted(), u"$5,475.95"_s);
    EXPECT_FALSE(withGST.professionalFeeGST.amount.isZero());
    EXPECT_FALSE(withGST.input.matterReference.has_value());

    model->setIncludeGST(false);
    model->recalculate();
    const Quote without = *model->quote();
    EXPECT_TRUE(without.professionalFeeGST.amount.isZero());
    // With GST left out, the total must be exactly the professional fee plus the filing fee, with
    // no other amount hidden in it.
    EXPECT_EQ(without.total.amount, without.professionalFee.amount.add(without.filingFee.amount).value());

    // The reference alone changes nothing but the reference and the time of the quote; blanks are kept.
    clock.advance(std::chrono::seconds(5));
    // The clock was moved five seconds so that the new quote has a different time to show, which
    // proves it was really rebuilt.
    model->setMatterReference(u"  "_s);
    model->recalculate();
    EXPECT_EQ(model->quote()->input.matterReference, std::optional<QString>(u"  "_s));
    EXPECT_EQ(model->quote()->total, without.total);
    EXPECT_NE(model->quote()->calculatedAt, without.calculatedAt);
}

TEST_F(ProbateCostsTest, NoScheduleInForceGivesFeeTablesUnavailable)
{
    // The value typed below is valid, so the message can only come from the date. It arrives
    // through the same validationError() as a bad value does.
    clock.setWallClock(QDateTime(QDate(2025, 3, 4), QTime(1, 0), Qt::UTC));
    auto model = makeModel();
    type(*model, u"500000"_s);
    EXPECT_FALSE(model->quote().has_value());
    EXPECT_EQ(model->validationError(), u"Fee tables unavailable."_s);
}

TEST_F(ProbateCostsTest, ABrokenBundleFailsToMakeTheModelWithItsReason)
{
    // Nothing has been written to this folder, so the schedules cannot be loaded, and the error
    // has to name the resource concerned.
    const auto made = ProbateCostsViewModel::make({clock, dialogs, defaults()}, DataBundle{path(u"empty"_s)});
    ASSERT_FALSE(made.has_value());
    EXPECT_TRUE(made.error().contains(u"nsw.professional.2025"_s)) << made.error().toStdString();
}

TEST_F(ProbateCostsTest, TheQuoteExportsAsOneA4PageNamedByTheReferenceAndKeepsTheFolderOnlyAfterSuccess)
{
    auto model = makeModel();
    EXPECT_FALSE(model->exportPDF().has_value());
    EXPECT_EQ(model->suggestedFileName(), u"Probate Costs Quote.pdf"_s);
    model->setMatterReference(u"REF"_s);
    type(*model, u"500000"_s);
    EXPECT_EQ(model->suggestedFileName(), u"Probate Costs Quote - REF.pdf"_s);

    const auto pdf = model->exportPDF();
    ASSERT_TRUE(pdf.has_value());
    // Declared before the document that reads from it, so that it is destroyed after it.
    QBuffer buffer;
    buffer.setData(*pdf);
    buffer.open(QIODevice::ReadOnly);
    QPdfDocument document;
    document.load(&buffer);
    ASSERT_EQ(document.pageCount(), 1);
    const QSizeF page = document.pagePointSize(0);
    // A4 is 210 by 297 mm; at 72 points to 25.4 mm that gives 595.28 by 841.89 points.
    EXPECT_NEAR(page.width(), 595.28, 1.0);
    EXPECT_NEAR(page.height(), 841.89, 1.0);

    // A failed write keeps the folder that was remembered.
    defaults().setString(u"probateQuoteExportDir"_s, path(u"before"_s));
    // The spy must exist before the export starts, since the result is signalled later and is
    // awaited below.
    QSignalSpy finished(model.get(), &ProbateCostsViewModel::exportFinished);
    model->exportQuote();
    ASSERT_EQ(dialogs.filePanels().size(), 1);
    EXPECT_EQ(dialogs.filePanels().last().suggestedName, u"Probate Costs Quote - REF.pdf"_s);
    EXPECT_EQ(dialogs.filePanels().last().startFolder, path(u"before"_s));
    // A plain file named blocker stands where the target path needs a folder, so the write is
    // bound to fail.
    writeFile(u"blocker"_s, "x");
    dialogs.answerFilePanel({path(u"blocker/out.pdf"_s)});
    ASSERT_TRUE(finished.wait(30000));
    EXPECT_FALSE(model->exportError().isEmpty());
    EXPECT_EQ(defaults().stringValue(u"probateQuoteExportDir"_s), path(u"before"_s));
    model->dismissExportError();

    // A cancelled panel writes nothing; a written file (here over an older one) keeps its folder.
    model->exportQuote();
    dialogs.answerFilePanel({});
    const QString target = writeFile(u"out/Probate Costs Quote - REF.pdf"_s, "old");
    model->exportQuote();
    dialogs.answerFilePanel({target});
    ASSERT_TRUE(finished.wait(30000));
    // One signal from the failed write and one from the successful write: the cancelled panel in
    // between sent none.
    EXPECT_EQ(finished.size(), 2);
    EXPECT_TRUE(model->exportError().isEmpty());
    EXPECT_TRUE(readFile(u"out/Probate Costs Quote - REF.pdf"_s).startsWith("%PDF"));
    EXPECT_EQ(defaults().stringValue(u"probateQuoteExportDir"_s), path(u"out"_s));
}

} // namespace
