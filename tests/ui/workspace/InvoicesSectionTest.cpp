#include "InvoicesSectionFixture.h"

#include "ui/design/BusySpinner.h"
#include "ui/design/MoneyEntryField.h"
#include "ui/design/MoneyEntryFieldModel.h"
#include "ui/design/StyledChoices.h"
#include "ui/design/TintedBanner.h"
#include "ui/estate/invoicing/InvoiceWordingSheet.h"
#include "ui/workspace/invoices/InvoiceLineSection.h"
#include "ui/workspace/invoices/InvoiceTotalsCard.h"
#include "ui/workspace/model/MatterViewError.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <QUrl>

namespace {

// Follows one tab from its first load to being locked, so the steps depend on each other: the
// fields can be typed in only once the veil is gone, and the lock comes last because it ends all
// input.
TEST_F(InvoicesSectionTest, TheFirstLoadIsVeiledAndTheHeaderFollowsTheBill)
{
    MatterWorkspace &workspace = loadedWorkspace(writeMatter(probateMatter()));
    // Opened without waiting for the seeding; otherwise the veil would be gone before it could be
    // checked.
    MatterInvoicesSection &tab = open(workspace, false);
    EXPECT_TRUE(tab.veil()->isVisible());
    EXPECT_FALSE(tab.scrollArea()->isEnabled());
    ASSERT_TRUE(QTest::qWaitFor([&] { return workspace.invoice().library().has_value(); }));
    EXPECT_FALSE(tab.veil()->isVisible());
    EXPECT_TRUE(tab.scrollArea()->isEnabled());
    EXPECT_FALSE(tab.readOnlyBanner()->isVisible());
    EXPECT_EQ(tab.subtitle()->text(), QStringLiteral("Tax invoice for 2024-00012"));

    // Two accounts: the menu lists them by label in their order and stores the chosen one's id.
    ASSERT_TRUE(tab.payToMenu()->isVisible());
    EXPECT_EQ(tab.payToMenu()->itemText(0), QStringLiteral("Office"));
    EXPECT_EQ(tab.payToMenu()->itemText(1), QStringLiteral("Trust"));
    tab.payToMenu()->setCurrentIndex(0);
    // QComboBox emits activated only for a choice made by the user, not for setCurrentIndex, so
    // the test emits it to stand for the click that stores the account.
    emit tab.payToMenu()->activated(0);
    EXPECT_EQ(workspace.invoice().selectedAccountId(), QStringLiteral("office"));

    // The hint appears where the file's name would differ from the number typed: " 12/ " loses its
    // spaces and its slash and is saved as 12, while "12" is used as it is. Blank text and ".."
    // get no hint either.
    const struct
    {
        const char *typed;
        const char *hint; // none: no hint shown
    } numbers[] = {
        {" 12/ ", "Saves as \u201cTax Invoice 12.xlsx\u201d"},
        {"12", nullptr},
        {"   ", nullptr},
        {"..", nullptr},
    };
    for (const auto &number : numbers) {
        SCOPED_TRACE(number.typed);
        type(tab.numberField(), QString::fromUtf8(number.typed));
        // The bill keeps the number exactly as typed, spaces and slash included; only the file's
        // name is tidied.
        EXPECT_EQ(workspace.invoice().invoiceNumber(), QString::fromUtf8(number.typed));
        EXPECT_EQ(tab.fileNameHint()->isVisible(), number.hint != nullptr);
        if (number.hint) {
            EXPECT_EQ(tab.fileNameHint()->text(), QString::fromUtf8(number.hint));
        }
    }

    // Locked by another computer: the banner, and nothing of the bill takes input; the wording still opens.
    workspace.lifecycle().setReadOnly(true);
    EXPECT_TRUE(tab.readOnlyBanner()->isVisible());
    // isEnabled is also false when a widget around this one is disabled, so the check holds
    // whether the tab locks each control or a group of them.
    for (QWidget *locked :
         std::initializer_list<QWidget *>{tab.numberField(), tab.feeSection(), tab.disbursementSection(), tab.totals(),
                                          tab.billTypes()->button(int(BillType::itemised))})
        EXPECT_FALSE(locked->isEnabled());
    EXPECT_FALSE(tab.generateButton()->isEnabled());
    EXPECT_EQ(tab.generateButton()->toolTip(), QStringLiteral("Another computer is editing this matter"));
    ASSERT_TRUE(invoke(QStringLiteral("matter.invoices.edit_wording")));
    ASSERT_NE(tab.wordingSheet(), nullptr);
    EXPECT_TRUE(tab.wordingSheet()->isVisible());
}

// A matter that did not load has no bill to write to: nothing of it takes input, and each control
// says why.
TEST_F(InvoicesSectionTest, AMatterThatDidNotLoadOffersNothingToWrite)
{
    const QString folder = path(QStringLiteral("Matters/Empty"));
    // The folder exists but holds no matter file, so loading ends without metadata.
    ASSERT_TRUE(QDir().mkpath(folder));
    MatterWorkspace &workspace = loadedWorkspace(folder);
    ASSERT_FALSE(workspace.matter().metadata().has_value());
    MatterInvoicesSection &tab = open(workspace, false);
    // Only the firm's library is awaited, which arrives without a matter. The usual wait in open()
    // also asks for a suggested invoice number.
    ASSERT_TRUE(QTest::qWaitFor([&] { return workspace.invoice().library().has_value(); }));
    EXPECT_FALSE(tab.readOnlyBanner()->isVisible());
    // Taken from the error itself, so the tool tips are compared with the one place that words it.
    const QString why = MatterViewError::noMetadataLoaded().description();
    for (QWidget *locked : std::initializer_list<QWidget *>{
             tab.numberField(), tab.feeSection(), tab.disbursementSection(), tab.totals(), tab.generateButton()}) {
        SCOPED_TRACE(locked->metaObject()->className());
        EXPECT_FALSE(locked->isEnabled());
        EXPECT_EQ(locked->toolTip(), why);
    }
    EXPECT_FALSE(tab.billTypes()->button(int(BillType::itemised))->isEnabled());
}

// Rows are found by position but deleted by the line's id, because positions shift whenever the
// model's list changes under the drawn rows.
TEST_F(InvoicesSectionTest, LinesAddUpAndAreDeletedByTheirIdentity)
{
    MatterWorkspace &workspace = loadedWorkspace(writeMatter(probateMatter()));
    InvoiceViewModel &bill = workspace.invoice();
    MatterInvoicesSection &tab = open(workspace);
    // The seeded lines are cleared, so the sums below come only from what the test enters.
    bill.setLumpSumFeeLines({});
    bill.setDisbursements({});
    InvoiceLineSection &fees = *tab.feeSection();
    InvoiceLineSection &disbursements = *tab.disbursementSection();

    ASSERT_TRUE(invoke(QStringLiteral("matter.invoices.add_fee_line")));
    ASSERT_EQ(fees.rowCount(), 1);
    EXPECT_TRUE(fees.gstBox(0)->isChecked());
    type(fees.amountField(0)->lineEdit(), QStringLiteral("$1,000"));
    ASSERT_TRUE(invoke(QStringLiteral("matter.invoices.add_disbursement")));
    type(disbursements.amountField(0)->lineEdit(), QStringLiteral("100"));
    // A new line starts with GST on, so this click takes it off: the disbursement of 100 counts in
    // the total but bears no tax.
    disbursements.gstBox(0)->click();
    type(tab.totals()->paymentField()->lineEdit(), QStringLiteral("200"));

    const InvoiceTotalsCard &totals = *tab.totals();
    EXPECT_EQ(totals.feesValue()->text(), QStringLiteral("$1,000.00"));
    EXPECT_EQ(totals.disbursementsValue()->text(), QStringLiteral("$100.00"));
    EXPECT_EQ(totals.totalValue()->text(), QStringLiteral("$1,100.00"));
    // A tenth of the 1,000 in fees alone; with the disbursement taxed it would be 110.
    EXPECT_EQ(totals.gstValue()->text(), QStringLiteral("$100.00"));
    // The total of 1,100 is before GST, so what is due is 1,100 + 100 - 200 received = 1,000.
    EXPECT_EQ(totals.dueValue()->text(), QStringLiteral("$1,000.00"));
    // A tenth of 0.05 is 0.005, half a cent, which is rounded up to 0.01.
    type(fees.amountField(0)->lineEdit(), QStringLiteral("0.05"));
    EXPECT_EQ(totals.gstValue()->text(), QStringLiteral("$0.01"));

    // The other bill type has its own lines; coming back shows these untouched.
    tab.billTypes()->button(int(BillType::itemised))->click();
    EXPECT_EQ(bill.billType(), BillType::itemised);
    EXPECT_EQ(fees.rowCount(), bill.itemisedFeeLines().size());
    tab.billTypes()->button(int(BillType::lumpSumNarrative))->click();
    ASSERT_EQ(fees.rowCount(), 1);
    EXPECT_EQ(fees.amountField(0)->model().amount(), money("0.05"));
    EXPECT_EQ(disbursements.rowCount(), 1);

    // The second of three goes, also after a line was added since it was drawn.
    bill.setLumpSumFeeLines({line("A", "1"), line("B", "2"), line("C", "3")});
    QToolButton *second = fees.deleteButton(1);
    // The list becomes New, A, B, C. The button was fetched while B was in the second row, and it
    // must still delete B, now at index 2; going by position 1 would delete A.
    bill.setLumpSumFeeLines(QList<InvoiceLineItem>{line("New", "4")} + bill.lumpSumFeeLines());
    const QUuid gone = bill.lumpSumFeeLines().at(2).id;
    second->click();
    QStringList left;
    for (const InvoiceLineItem &item : bill.lumpSumFeeLines()) {
        EXPECT_NE(item.id, gone);
        left.append(item.description);
    }
    EXPECT_EQ(left, (QStringList{QStringLiteral("New"), QStringLiteral("A"), QStringLiteral("C")}));
}

// Covers both directions of one field: typed text goes to the bill, and a description set on the
// bill replaces the field's text while the line keeps its id. The height follows in both cases.
TEST_F(InvoicesSectionTest, ALineDescriptionIsWrittenAsTypedAndGrowsAsItWraps)
{
    MatterWorkspace &workspace = loadedWorkspace(writeMatter(probateMatter()));
    InvoiceViewModel &bill = workspace.invoice();
    MatterInvoicesSection &tab = open(workspace);
    bill.setLumpSumFeeLines({line("", "0")});
    InvoiceLineSection &fees = *tab.feeSection();
    StyledTextArea *description = fees.descriptionField(0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return description->isVisible(); }, 1000)); // the new row is laid out
    // Measured while the description is empty, as the height to exceed after typing and to return
    // to exactly at the end.
    const int oneLine = description->height();

    QApplication::setActiveWindow(description->window()); // focus is given only in the active window
    description->editor()->setFocus(Qt::OtherFocusReason);
    const QString wording = QStringLiteral("Acting in the administration of the estate, including all "
                                           "correspondence with the executors and the institutions holding assets");
    QTest::keyClicks(description->editor(), wording);
    EXPECT_EQ(bill.lumpSumFeeLines().at(0).description, wording);
    EXPECT_TRUE(QTest::qWaitFor([&] { return description->height() > oneLine; }, 1000)) << description->height();
    EXPECT_EQ(description->editor()->verticalScrollBar()->maximum(), 0); // every wrapped line shows
    // A change from the model shows in the field without being written back as an edit.
    const QUuid id = bill.lumpSumFeeLines().at(0).id;
    // A copy keeps the line's id, so the model's change is one to the same line and not a new line
    // in its place.
    InvoiceLineItem changed = bill.lumpSumFeeLines().at(0);
    changed.description = QStringLiteral("Probate");
    bill.setLumpSumFeeLines({changed});
    EXPECT_EQ(fees.descriptionField(0)->editor()->toPlainText(), QStringLiteral("Probate"));
    EXPECT_EQ(bill.lumpSumFeeLines().at(0).id, id);
    EXPECT_TRUE(QTest::qWaitFor([&] { return fees.descriptionField(0)->height() == oneLine; }, 1000));
}

// A description already long when its row is laid out wraps at the row's width, and again when
// the tab is resized, short of room too: the field, its frame and the row around it take every
// wrapped line.
TEST_F(InvoicesSectionTest, ALongDescriptionShowsEveryLineAtEachWidth)
{
    MatterWorkspace &workspace = loadedWorkspace(writeMatter(probateMatter()));
    InvoiceViewModel &bill = workspace.invoice();
    MatterInvoicesSection &tab = open(workspace);
    bill.setLumpSumFeeLines({line("Professional fees for obtaining the grant and administering the estate, including "
                                  "advising the executors and corresponding with the institutions holding assets",
                                  "0"),
                             line("Probate", "0")});
    InvoiceLineSection &fees = *tab.feeSection();
    StyledTextArea *wrapped = fees.descriptionField(0);
    StyledTextArea *oneLine = fees.descriptionField(1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return wrapped->isVisible() && oneLine->isVisible(); }, 1000));
    // QWidget's geometry().bottom() is top + height - 1, hence the + 1: a field at 4 with height
    // 20 has its bottom at 23 and needs a row at least 24 high. A scroll bar maximum of 0 means
    // that the editor has no line out of view.
    const auto showsWhole = [&] {
        const QWidget *row = wrapped->parentWidget();
        const QPlainTextEdit *editor = wrapped->editor();
        return wrapped->height() > oneLine->height() && row->height() >= wrapped->geometry().bottom() + 1
            && editor->parentWidget()->height() >= editor->geometry().bottom() + 1
            && editor->verticalScrollBar()->maximum() == 0;
    };
    EXPECT_TRUE(QTest::qWaitFor(showsWhole, 1000)) << wrapped->height() << " beside " << oneLine->height();

    // From 900 by 1200 to narrower and much lower: the text needs more lines just when there is
    // less height to share out.
    tab.resize(520, 300);
    // Read right after the resize, before the event loop has run again; the wait then asks for a
    // field taller than this that still shows all its text.
    const int atWidth = wrapped->height();
    EXPECT_TRUE(QTest::qWaitFor([&] { return wrapped->height() > atWidth && showsWhole(); }, 1000))
        << wrapped->height() << " was " << atWidth;
}

// One matter goes through three attempts in order: refused for want of a number, confirmed as a
// zero bill, then kept beside an existing file. The later counts of alerts, revealed files and
// past invoices include the earlier ones.
TEST_F(InvoicesSectionTest, GeneratingAsksWhatItMustAndShowsTheWorkbook)
{
    MatterWorkspace &workspace = loadedWorkspace(writeMatter(probateMatter()));
    InvoiceViewModel &bill = workspace.invoice();
    MatterInvoicesSection &tab = open(workspace);
    EXPECT_FALSE(tab.pastInvoices()->isVisible());

    bill.setInvoiceNumber(QString());
    tab.generateButton()->click();
    EXPECT_TRUE(tab.errorCard()->isVisible());
    EXPECT_EQ(tab.errorText()->text(), QStringLiteral("Enter an invoice number before generating."));
    // Trying again would not help while the number is missing, so the button is not offered.
    EXPECT_FALSE(tab.tryAgainButton()->isVisible());

    // A bill of nothing asks first; "Generate Anyway" generates and shows the workbook.
    const QString folder = *InvoiceViewModel::invoicesFolder(workspace.matter().matterFolder());
    const QString workbook = QDir(folder).filePath(QStringLiteral("Tax Invoice 12.xlsx"));
    engineWrites(workbook);
    type(tab.numberField(), QStringLiteral("12"));
    bill.setLumpSumFeeLines({});
    bill.setDisbursements({});
    tab.generateButton()->click();
    ASSERT_EQ(dialogs.alerts().size(), 1);
    EXPECT_EQ(dialogs.alerts().last().title, QStringLiteral("Generate a $0.00 invoice?"));
    ASSERT_TRUE(dialogs.answerAlert(0));
    EXPECT_FALSE(bill.pendingZeroTotalConfirmation());
    // Checked straight after the answer: the work has started but not finished, and the disabled
    // button prevents a second run meanwhile.
    EXPECT_TRUE(tab.generateSpinner()->isVisible());
    EXPECT_FALSE(tab.generateButton()->isEnabled());
    // The file manager is asked last, so a recorded address shows that the whole run succeeded.
    // The long limit is only a ceiling; the wait ends as soon as the address is there.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !revealed.isEmpty(); }, 20000));
    EXPECT_FALSE(tab.errorCard()->isVisible());
    EXPECT_EQ(revealed, QStringList{QUrl::fromLocalFile(workbook).toString(QUrl::FullyEncoded)});
    EXPECT_EQ(tab.openButton()->text(), QStringLiteral("Open Tax Invoice 12.xlsx"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return tab.pastInvoices()->isVisible(); }));
    EXPECT_EQ(tab.revealButtons().size(), 1);

    // The workbook exists: "Keep Both" moves the number on and generates under it.
    QDir().mkpath(folder);
    // The question about replacing depends on a file being at that path, so the test puts an empty
    // one there itself.
    QFile existing(workbook);
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.close();
    // A minute on, so that the second invoice has a later time than the first.
    clock.setWallClock(clock.now().addSecs(60));
    type(tab.numberField(), QStringLiteral("12"));
    // With an amount on the bill the question about a zero total is not asked again, and the
    // second alert is the one about replacing.
    bill.setLumpSumFeeLines({line("Fee", "10")});
    tab.generateButton()->click();
    ASSERT_EQ(dialogs.alerts().size(), 2);
    EXPECT_EQ(dialogs.alerts().last().title, QStringLiteral("Replace existing invoice?"));
    EXPECT_TRUE(dialogs.alerts().last().message.startsWith(
        QStringLiteral("\u201cTax Invoice 12.xlsx\u201d already exists in Working Documents/Invoices.")));
    ASSERT_TRUE(dialogs.answerAlert(1));
    EXPECT_EQ(bill.pendingOverwriteFilename(), std::nullopt);
    ASSERT_TRUE(QTest::qWaitFor([&] { return revealed.size() == 2; }, 20000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return tab.revealButtons().size() == 2; }));
    // The matter stores its invoices oldest first, so the newest is the last record, while the tab
    // lists it first.
    const InvoiceRecord latest = workspace.matter().metadata()->invoices.last();
    // The number is only required to differ from 12; the file's name is then taken from the
    // record, so the test does not fix how the next number is formed.
    EXPECT_NE(latest.number, QStringLiteral("12"));

    // The latest first; revealing it shows its file in the invoices folder.
    tab.revealButtons().first()->click();
    EXPECT_EQ(revealed.last(),
              QUrl::fromLocalFile(QDir(folder).filePath(latest.fileName)).toString(QUrl::FullyEncoded));
}

} // namespace
