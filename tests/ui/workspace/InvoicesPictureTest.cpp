// Reference pictures of the Invoices tab, light and dark: a bill with its lines and a message, and
// a matter another computer holds.

#include "InvoicesSectionFixture.h"
#include "ReferencePicture.h"
#include "RenderCheck.h"

#include <QApplication>
#include <QPushButton>

#include <gtest/gtest.h>

using ReferencePictures::matchesReference;

namespace {

// Adds the picture taking to the tab's fixture; each test brings the tab into one state and hands
// it over.
class InvoicesPictureTest : public InvoicesSectionTest
{
protected:
    // Compares the view with two references, named after the picture with "-light" and "-dark"
    // added. The size is fixed first because a picture of another size could not match.
    void expectPictures(QWidget &view, const QString &name)
    {
        view.setFixedSize(760, 1000);
        QCoreApplication::sendPostedEvents(); // the rows added are shown
        // A focused field may draw a frame or a text cursor, which would make the picture depend
        // on where the focus happened to be.
        if (QWidget *focused = QApplication::focusWidget())
            focused->clearFocus();
        EXPECT_TRUE(
            matchesReference(renderInAppearance(view, name, RenderAppearance::light), name + QStringLiteral("-light")));
        EXPECT_TRUE(
            matchesReference(renderInAppearance(view, name, RenderAppearance::dark), name + QStringLiteral("-dark")));
    }
};

TEST_F(InvoicesPictureTest, ABillWithItsLinesAndAMessage)
{
    MatterWorkspace &matter = loadedWorkspace(writeMatter(probateMatter()));
    InvoiceViewModel &bill = matter.invoice();
    MatterInvoicesSection &tab = open(matter);
    bill.setLumpSumFeeLines({line("Obtaining the grant of probate", "3300")});
    bill.setDisbursements({line("Probate filing fee", "1410", false), line("Searches", "85.50")});
    bill.setPaymentReceived(money("500"));
    // Generating without a number is refused, and that refusal is the message in the picture.
    bill.setInvoiceNumber(QString());
    tab.generateButton()->click();
    expectPictures(tab, QStringLiteral("invoices-bill"));
}

TEST_F(InvoicesPictureTest, AMatterHeldElsewhere)
{
    MatterWorkspace &matter = loadedWorkspace(writeMatter(probateMatter()));
    MatterInvoicesSection &tab = open(matter);
    // Set after the tab is open, so the seeded bill is shown locked.
    matter.lifecycle().setReadOnly(true);
    expectPictures(tab, QStringLiteral("invoices-read-only"));
}

} // namespace
