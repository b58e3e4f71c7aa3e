// The real vellox executable on a copy of the sample practice, with the real document engine: the
// probate matter's Invoices tab generates its bill as a workbook, records it in the matter, and the
// firm's wording saved from the tab's sheet lands in the templates folder.

#include "PythonScript.h"
#include "RecordingOpener.h"
#include "SamplePracticeDrive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using InvoicesDriveTest = SamplePracticeDrive;

// Replaces the text of a registered line edit, key by key.
// True once the field reads `text`: a field still filling itself in (the wording loads on another
// thread) may change between the read and the typing, so the caller asks again until it holds.
bool retype(ControlSocketClient &control, const QString &id, const QString &text, const QString &window)
{
    const QString shown = control.read(id, window).value(QStringLiteral("text")).toString();
    return control.type(id, QString(shown.size(), QLatin1Char('\b')) + text, window)
        && control.read(id, window).value(QStringLiteral("text")).toString() == text;
}

QJsonArray recordedInvoices(const QString &folder)
{
    QFile file(QDir(folder).filePath(QStringLiteral("2025-00002-matter.json")));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object().value(QStringLiteral("invoices")).toArray();
}

TEST_F(InvoicesDriveTest, TheBillIsGeneratedRecordedAndTheWordingSaved)
{
    RecordingOpener opener;
    const bool started = opener.start(app);
    ASSERT_TRUE(started) << app.error().toStdString();
    ASSERT_TRUE(awaitStartUp());
    const QString folder = matterFolderOf(QStringLiteral("2025-00002"));
    ASSERT_FALSE(folder.isEmpty());

    ASSERT_TRUE(openMatter(QStringLiteral("2025-00002"), QStringLiteral("matter.sidebar.invoices")));
    ASSERT_TRUE(control.invoke(QStringLiteral("matter.sidebar.invoices")));
    ASSERT_TRUE(control.wait(QStringLiteral("matter.invoices.number"), 20000)) << app.logText().toStdString();
    // The field takes input once the wording has loaded.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return retype(control, QStringLiteral("matter.invoices.number"), QStringLiteral("12"), {}); }, 20000));

    // The fee line added last takes 1,000 with GST.
    ASSERT_TRUE(control.invoke(QStringLiteral("matter.invoices.add_fee_line")));
    int last = 0;
    for (int n = 1; n < 20; ++n) {
        const QString id = QStringLiteral("matter.invoices.fee.%1.amount").arg(n);
        if (control.read(id).value(QStringLiteral("ok")).toBool())
            last = n;
    }
    ASSERT_GT(last, 0);
    const QString amount = QStringLiteral("matter.invoices.fee.%1.amount").arg(last);
    ASSERT_TRUE(QTest::qWaitFor([&] { return retype(control, amount, QStringLiteral("1000"), {}); }, 20000));
    ASSERT_TRUE(control.invoke(QStringLiteral("matter.invoices.generate")));

    const QString workbook = QDir(folder).filePath(QStringLiteral("Working Documents/Invoices/Tax Invoice 12.xlsx"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(workbook); }, 60000)) << app.logText().toStdString();
    const QString cells =
        runPython(QStringLiteral("import openpyxl, sys\n"
                                 "for row in openpyxl.load_workbook(sys.argv[1]).active.iter_rows(values_only=True):\n"
                                 "    print(' | '.join(str(v) for v in row if v is not None))\n"),
                  {workbook});
    EXPECT_TRUE(cells.contains(QStringLiteral("Amount due | 1100"))) << cells.toStdString();
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            const QJsonArray invoices = recordedInvoices(folder);
            return !invoices.isEmpty()
                && invoices.last().toObject().value(QStringLiteral("number")).toString() == QStringLiteral("12");
        },
        20000));

    // A match word added in the wording sheet is saved to the templates folder.
    ASSERT_TRUE(control.invoke(QStringLiteral("matter.invoices.edit_wording")));
    ASSERT_TRUE(control.wait(QStringLiteral("invoice_screeds.new_word"), 20000)) << app.logText().toStdString();
    ASSERT_TRUE(control.type(QStringLiteral("invoice_screeds.new_word"), QStringLiteral("Drive Test")));
    ASSERT_TRUE(control.invoke(QStringLiteral("invoice_screeds.add_word")));
    ASSERT_TRUE(control.invoke(QStringLiteral("invoice_screeds.save")));
    const QString wording = app.path(QStringLiteral("practice/templates/_Invoicing/invoice_screeds.json"));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            QFile file(wording);
            return file.open(QIODevice::ReadOnly) && file.readAll().contains("\"drive test\"");
        },
        20000))
        << app.logText().toStdString();
    EXPECT_TRUE(app.quit());
}

} // namespace

namespace {

// The invoice's controls Tab meets, in the order met, once round the window from the invoice number.
QStringList invoiceStopsFromTheNumber(ControlSocketClient &control)
{
    QStringList met;
    for (int press = 0; press < 120; ++press) {
        const QJsonObject answer = control.ask(
            {{QStringLiteral("command"), QStringLiteral("key")}, {QStringLiteral("key"), QStringLiteral("Tab")}});
        const QString target = answer.value(QStringLiteral("target")).toString();
        if (!answer.value(QStringLiteral("ok")).toBool()
            || (press > 0 && target == QLatin1String("matter.invoices.number")))
            break;
        if (target.startsWith(QLatin1String("matter.invoices.")))
            met.append(target.mid(16));
    }
    return met;
}

// By the keyboard alone: from the invoice number, Tab reads the bill from the top down (its header,
// each group's Add line and then its lines, the payment, Generate) before it leaves the tab; a line
// added with the keyboard is met after the lines before it.
TEST_F(InvoicesDriveTest, TabReadsTheBillInItsOrderAndMeetsALineAddedByKeyboard)
{
    ASSERT_TRUE(startApplication());
    ASSERT_TRUE(openMatter(QStringLiteral("2025-00002"), QStringLiteral("matter.sidebar.invoices")));
    ASSERT_TRUE(control.invoke(QStringLiteral("matter.sidebar.invoices")));
    ASSERT_TRUE(control.wait(QStringLiteral("matter.invoices.number"), 20000)) << app.logText().toStdString();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return control.read(QStringLiteral("matter.invoices.number")).value(QStringLiteral("enabled")).toBool();
        },
        20000));
    // The bill's stops in reading order, for the lines the tab shows now.
    const auto billStops = [&client = control] {
        const QStringList lines = registeredStartingWith(client, QStringLiteral("matter.invoices.disbursement."));
        QStringList stops{QStringLiteral("number"),       QStringLiteral("bill_type.lump_sum"),
                          QStringLiteral("pay_to"),       QStringLiteral("edit_wording"),
                          QStringLiteral("add_fee_line"), QStringLiteral("fee.1.description"),
                          QStringLiteral("fee.1.amount"), QStringLiteral("fee.1.gst"),
                          QStringLiteral("fee.1.delete"), QStringLiteral("add_disbursement")};
        for (int n = 1; lines.contains(QStringLiteral("matter.invoices.disbursement.%1.amount").arg(n)); ++n) {
            for (const char *part : {"description", "amount", "gst", "delete"})
                stops.append(QStringLiteral("disbursement.%1.").arg(n) + QLatin1String(part));
        }
        stops << QStringLiteral("payment") << QStringLiteral("generate");
        return stops;
    };

    // Once the tab has settled (on a busy machine its lines may still be coming in as it shows): the
    // lines it shows are read again with each walk, so a line that came in late is expected too.
    QStringList met;
    QStringList expected;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            // The focus on the number, as a click puts it there.
            met = control.type(QStringLiteral("matter.invoices.number"), QString()) ? invoiceStopsFromTheNumber(control)
                                                                                    : QStringList();
            expected = billStops();
            return met == expected;
        },
        20000))
        << met.join(u' ').toStdString() << "\nnot\n"
        << expected.join(u' ').toStdString();

    // Tab to the fees' Add line and press Space: the new line is met right after the first.
    ASSERT_TRUE(control.type(QStringLiteral("matter.invoices.number"), QString()));
    ASSERT_TRUE(tabTo(control, QStringLiteral("matter.invoices.add_fee_line")));
    ASSERT_TRUE(control.key(QStringLiteral("Space")));
    ASSERT_TRUE(control.wait(QStringLiteral("matter.invoices.fee.2.delete"), 20000));
    ASSERT_TRUE(control.type(QStringLiteral("matter.invoices.number"), QString()));
    const QStringList after = invoiceStopsFromTheNumber(control);
    const qsizetype first = after.indexOf(QStringLiteral("fee.1.delete"));
    ASSERT_GE(first, 0) << after.join(u' ').toStdString();
    EXPECT_EQ(
        after.mid(first + 1, 5),
        (QStringList{QStringLiteral("fee.2.description"), QStringLiteral("fee.2.amount"), QStringLiteral("fee.2.gst"),
                     QStringLiteral("fee.2.delete"), QStringLiteral("add_disbursement")}))
        << after.join(u' ').toStdString();
}

} // namespace
