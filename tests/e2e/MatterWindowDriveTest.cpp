// The real vellox executable on a copy of the sample practice: a matter opened by a forwarded link
// shows in the main window, is edited and saved through its controls, and its folder, renamed by
// the save, is left without a lock file when the matter is closed.

#include "SamplePracticeDrive.h"

#include "records/MatterMetadata.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using MatterWindowDriveTest = SamplePracticeDrive;

using PracticeFolders::holdsLockFile;
using PracticeFolders::matterFolder;

QStringList listedIds(ControlSocketClient &control)
{
    QStringList ids;
    const QJsonArray controls =
        control.ask({{QStringLiteral("command"), QStringLiteral("list")}}).value(QStringLiteral("entries")).toArray();
    for (const QJsonValue &entry : controls)
        ids.append(entry.toObject().value(QStringLiteral("id")).toString());
    return ids;
}

TEST_F(MatterWindowDriveTest, AMatterOpenedByALinkIsEditedSavedAndClosedWithoutItsLock)
{
    ASSERT_TRUE(startApplication());
    const QString root = mattersRoot();
    const QString original = matterFolder(root, QStringLiteral("2025-00001"));
    ASSERT_FALSE(original.isEmpty());

    // The workspace's controls are listed once the sidebar has counted its stages.
    ASSERT_TRUE(openMatter(QStringLiteral("2025-00001"), QStringLiteral("matter.sidebar.block.purchase-purchaser")));
    const QStringList ids = listedIds(control);
    for (const char *id : {"matter.header.back", "matter.save", "matter.sidebar.overview", "matter.sidebar.documents"})
        EXPECT_TRUE(ids.contains(QLatin1String(id))) << id;
    EXPECT_TRUE(QTest::qWaitFor([&] { return holdsLockFile(original); }, 30'000));

    ASSERT_TRUE(control.invoke(QStringLiteral("matter.sidebar.block.purchase-purchaser")));
    ASSERT_TRUE(control.wait(QStringLiteral("matter.field.client.surname"), 20000));
    ASSERT_TRUE(control.type(QStringLiteral("matter.field.client.surname"), QStringLiteral("ton")));
    ASSERT_TRUE(control.invoke(QStringLiteral("matter.save")));

    // Saved, and the folder renamed after the new surname, with the lock moved along.
    QString renamed;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            renamed = matterFolder(root, QStringLiteral("2025-00001"));
            return !renamed.isEmpty() && renamed != original;
        },
        20000))
        << app.logText().toStdString();
    ASSERT_FALSE(renamed.isEmpty());
    EXPECT_TRUE(QFileInfo(renamed).fileName().contains(QStringLiteral("HARPERTON")));
    const auto saved = MatterMetadata::load(renamed);
    ASSERT_TRUE(saved.has_value());
    ASSERT_TRUE(saved->clients.has_value());
    EXPECT_EQ(saved->clients->first().surname, QStringLiteral("Harperton"));
    EXPECT_TRUE(holdsLockFile(renamed));

    // Back: the main window goes back to its frame and the renamed folder holds no lock file.
    ASSERT_TRUE(control.invoke(QStringLiteral("matter.header.back")));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !holdsLockFile(renamed); }, 20000)) << app.logText().toStdString();
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return !control.read(QStringLiteral("matter.save")).value(QStringLiteral("ok")).toBool(); }, 30'000));

    EXPECT_TRUE(app.quit());
}

// Refused amounts never reach the matter file: typed by keys into the Purchase Price, the text is
// not taken (the field says why), and neither the save command nor the autosave a valid edit beside
// it starts writes anything but the price from before.
TEST(RefusedAmountDriveTest, ARefusedAmountIsNeverWrittenAndTheLastValidOneStaysOnDisk)
{
    RunningApplication app;
    ASSERT_TRUE(app.start()) << app.error().toStdString();
    ControlSocketClient &control = app.control();
    ASSERT_TRUE(app.waitForStartUp());
    const QString folder = matterFolder(app.path(QStringLiteral("practice/matters")), QStringLiteral("2025-00001"));
    ASSERT_FALSE(folder.isEmpty());
    const auto before = MatterMetadata::load(folder);
    ASSERT_TRUE(before.has_value());
    const QString price = before->customData.value(QStringLiteral("transaction.purchase_price"));
    ASSERT_FALSE(price.isEmpty());
    const auto savedValue = [&folder](const QString &key) {
        const auto saved = MatterMetadata::load(folder);
        return saved ? saved->customData.value(key) : QString();
    };

    ASSERT_TRUE(openThroughLink(app, QStringLiteral("2025-00001")));
    ASSERT_TRUE(control.wait(QStringLiteral("matter.sidebar.block.purchase-property"), 20000));
    ASSERT_TRUE(control.invoke(QStringLiteral("matter.sidebar.block.purchase-property")));
    const QString priceField = QStringLiteral("matter.field.transaction.purchase_price");
    ASSERT_TRUE(control.wait(priceField, 20000));

    const struct
    {
        QString typed;
        const char *vendor; // a valid edit beside it, so that a save runs
    } cases[] = {
        {QStringLiteral("1e9"), " A"},
        {QStringLiteral("12abc"), " B"},
        {QStringLiteral("1,000,000.005"), " C"},
        {QString(2000, QLatin1Char('9')), " D"},
    };
    QString vendor = before->customData.value(QStringLiteral("vendor.names"));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed.left(20).toStdString());
        // Cleared by Backspace, then typed.
        ASSERT_TRUE(control.type(priceField, QString(price.size() + 2, QLatin1Char('\b')) + c.typed));
        ASSERT_TRUE(control.type(QStringLiteral("matter.field.vendor.names"), QString::fromUtf8(c.vendor)));
        vendor += QString::fromUtf8(c.vendor);
        ASSERT_TRUE(control.invoke(QStringLiteral("matter.save")));
        EXPECT_TRUE(QTest::qWaitFor([&] { return savedValue(QStringLiteral("vendor.names")) == vendor; }, 20000))
            << app.logText().toStdString();
        EXPECT_EQ(savedValue(QStringLiteral("transaction.purchase_price")), price);
    }
    EXPECT_TRUE(app.quit());
}

// From the toolbar: the due-diligence report of the More menu is written into the matter's Client
// ID folder, the pin is kept in the per-user defaults, and the hidden close command leaves no lock.
TEST_F(MatterWindowDriveTest, TheToolbarWritesTheReportPinsTheMatterAndClosesIt)
{
    ASSERT_TRUE(startApplication());
    const QString folder = matterFolderOf(QStringLiteral("2025-00001"));
    ASSERT_FALSE(folder.isEmpty());

    ASSERT_TRUE(
        openMatter(QStringLiteral("2025-00001"), QStringLiteral("matter.header.more_actions.generateCDDReport")));
    EXPECT_TRUE(QTest::qWaitFor([&] { return holdsLockFile(folder); }, 30'000));

    ASSERT_TRUE(control.invoke(QStringLiteral("matter.header.more_actions.generateCDDReport")));
    const QString report = QDir(folder).filePath(QStringLiteral("Client ID/2025-00001-CDD-Report.pdf"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return QFileInfo(report).size() > 0; }, 30000)) << app.logText().toStdString();
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {report, QStringLiteral("-")});
    ASSERT_TRUE(text.waitForFinished(20000));
    EXPECT_TRUE(
        QString::fromUtf8(text.readAllStandardOutput()).contains(QStringLiteral("Customer Due Diligence Record")));

    ASSERT_TRUE(control.invoke(QStringLiteral("matter.header.pin")));
    ASSERT_TRUE(control.invoke(QStringLiteral("matter.close")));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !holdsLockFile(folder); }, 20000)) << app.logText().toStdString();
    EXPECT_TRUE(app.quit());

    // The defaults reach their file as the application quits.
    QFile defaults(app.path(QStringLiteral("practice/config/brenquist/VelloxDevoz.conf")));
    ASSERT_TRUE(defaults.open(QIODevice::ReadOnly));
    const QString stored = QString::fromUtf8(defaults.readAll());
    const qsizetype pinned = stored.indexOf(QStringLiteral("pinnedMatters="));
    ASSERT_GE(pinned, 0);
    EXPECT_TRUE(
        stored.mid(pinned, stored.indexOf(QLatin1Char('\n'), pinned) - pinned).contains(QStringLiteral("2025-00001")));
}

// Where Tab meets the matter's parts, once round from the toolbar's Back: the toolbar, the
// interview step's fields, then its Skip and Next, then Save. Empty when they are not all met, or
// not in that order.
QString interviewReadingFault(const QStringList &round)
{
    const qsizetype back = round.indexOf(QStringLiteral("matter.header.back"));
    if (back < 0)
        return QStringLiteral("the toolbar is not met");
    const QStringList met = round.mid(back) + round.mid(0, back);
    for (const char *id :
         {"matter.header.new_document", "matter.header.more_actions", "matter.header.critical_dates"}) {
        if (!met.contains(QLatin1String(id)))
            return QStringLiteral("not met: ") + QLatin1String(id);
    }
    qsizetype firstField = -1;
    qsizetype lastField = -1;
    for (qsizetype index = 0; index < met.size(); ++index) {
        if (!met.at(index).startsWith(QLatin1String("matter.interview.field.")))
            continue;
        if (firstField < 0)
            firstField = index;
        lastField = index;
    }
    const qsizetype skip = met.indexOf(QStringLiteral("matter.interview.skip"));
    const qsizetype next = met.indexOf(QStringLiteral("matter.interview.next"));
    const qsizetype save = met.indexOf(QStringLiteral("matter.save"));
    if (firstField < 0 || skip < 0 || next < 0 || save < 0)
        return QStringLiteral("a field, Skip, Next or Save is not met");
    if (!(met.indexOf(QStringLiteral("matter.header.critical_dates")) < firstField && lastField < skip && skip < next
          && next < save))
        return QStringLiteral("out of order");
    return {};
}

// By the keyboard alone: the toolbar's buttons are Tab stops, and each step of the interview is read
// above its Skip and Next, the step Next brings as well as the first (its fields, made later, were
// met after Next and after the inspector).
TEST_F(MatterWindowDriveTest, TabMeetsTheToolbarAndReadsEachInterviewStepAboveItsButtons)
{
    ASSERT_TRUE(startApplication());
    ASSERT_TRUE(openMatter(QStringLiteral("2025-00003"), QStringLiteral("matter.interview.field.matter.name")));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return control.read(QStringLiteral("matter.interview.field.matter.name"))
                .value(QStringLiteral("enabled"))
                .toBool();
        },
        20000));
    ASSERT_TRUE(control.type(QStringLiteral("matter.interview.field.matter.name"), QString())); // the focus

    QStringList round = tabRound(control);
    EXPECT_EQ(interviewReadingFault(round), QString()) << round.join(u' ').toStdString();

    // Next by the keyboard: the next step's fields are read above the buttons too.
    ASSERT_TRUE(tabTo(control, QStringLiteral("matter.interview.next")));
    ASSERT_TRUE(control.key(QStringLiteral("Space")));
    ASSERT_TRUE(control.wait(QStringLiteral("matter.interview.back"), 20000));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return !registered(control, QStringLiteral("matter.interview.field.client.surname")); }, 20000));
    round = tabRound(control);
    EXPECT_EQ(interviewReadingFault(round), QString()) << round.join(u' ').toStdString();
    EXPECT_TRUE(std::any_of(round.cbegin(), round.cend(), [](const QString &id) {
        return id.startsWith(QLatin1String("matter.interview.field.will."));
    })) << round.join(u' ').toStdString();
}

// By the keyboard alone: Space on the More and Compliance buttons opens their menus, which take the
// keys while open (the arrows move, Escape closes them with the focus back on the button), and Return
// chooses: the screening chosen from Compliance opens its sheet, whose Tab ring stays in it, and
// Escape there gives the focus back to the Compliance button.
TEST_F(MatterWindowDriveTest, TheToolbarsMenusAreOpenedMovedInChosenAndLeftByKeys)
{
    ASSERT_TRUE(startApplication());
    ASSERT_TRUE(openMatter(QStringLiteral("2025-00001"), QStringLiteral("matter.header.compliance_menu")));
    const QString more = QStringLiteral("matter.header.more_actions");
    const QString compliance = QStringLiteral("matter.header.compliance_menu");
    // The control the keyboard is on: what the next Tab is pressed on, taken back with Shift+Tab.
    const auto focused = [&] {
        const QString on = pressKey(control, QStringLiteral("Tab"));
        (void)pressKey(control, QStringLiteral("Shift+Tab"));
        return on;
    };
    for (const QString &button : {more, compliance}) {
        SCOPED_TRACE(button.toStdString());
        ASSERT_TRUE(tabTo(control, button));
        EXPECT_EQ(pressKey(control, QStringLiteral("Space")), button);
        EXPECT_EQ(pressKey(control, QStringLiteral("Down")), button + QStringLiteral(".menu"));
        EXPECT_EQ(pressKey(control, QStringLiteral("Down")), button + QStringLiteral(".menu"));
        EXPECT_EQ(pressKey(control, QStringLiteral("Escape")), button + QStringLiteral(".menu"));
        EXPECT_EQ(focused(), button);
    }

    // Up from the top comes round to Compliance's last item, the screening.
    ASSERT_EQ(pressKey(control, QStringLiteral("Space")), compliance);
    (void)pressKey(control, QStringLiteral("Up"));
    EXPECT_EQ(pressKey(control, QStringLiteral("Return")), compliance + QStringLiteral(".menu"));
    ASSERT_TRUE(control.wait(QStringLiteral("matter.screening.confirm"), 30000)) << app.logText().toStdString();
    const QStringList round = tabRound(control);
    EXPECT_EQ(
        round,
        (QStringList{QStringLiteral("matter.screening.results"), QStringLiteral("matter.screening.operator_field"),
                     QStringLiteral("matter.screening.cancel"), QStringLiteral("matter.screening.reviewed_no_match"),
                     QStringLiteral("matter.screening.confirm")}))
        << round.join(u' ').toStdString();
    (void)pressKey(control, QStringLiteral("Escape"));
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return !registered(control, QStringLiteral("matter.screening.confirm")); }, 10000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return focused() == compliance; }, 10000)) << focused().toStdString();
}

// By the keyboard alone: a matter opened by a link while another page's control had the keyboard
// (the dashboard's search, the matters table's filter) gives it to the matter's first control once
// the matter shows, the section's; it went to the toolbar's Back button, where the next key closed
// the matter.
TEST_F(MatterWindowDriveTest, AMatterOpenedByALinkTakesTheKeyboardFromThePageThatHadIt)
{
    ASSERT_TRUE(startApplication());
    // The control the keyboard is on: what the next Tab is pressed on, taken back with Shift+Tab.
    const auto focused = [&] {
        const QString on = pressKey(control, QStringLiteral("Tab"));
        (void)pressKey(control, QStringLiteral("Shift+Tab"));
        return on;
    };
    const struct
    {
        const char *page;  // the menu command that goes to the page
        const char *field; // the page's control that has the keyboard
    } pages[] = {
        {"menu.go.dashboard", "dashboard.search"},
        {"menu.go.matters", "matters.filter"},
    };
    for (const auto &[page, field] : pages) {
        SCOPED_TRACE(field);
        ASSERT_TRUE(control.invoke(QLatin1String(page)));
        ASSERT_TRUE(control.wait(QLatin1String(field), 20000)) << app.logText().toStdString();
        ASSERT_TRUE(control.type(QLatin1String(field), QString())); // the focus
        ASSERT_EQ(focused(), QLatin1String(field));

        ASSERT_TRUE(openMatter(QStringLiteral("2025-00001"), QStringLiteral("matter.overview.next_deadline")));
        const QString first = focused();
        EXPECT_TRUE(first.startsWith(QLatin1String("matter.overview."))) << first.toStdString();

        ASSERT_TRUE(control.invoke(QStringLiteral("matter.header.back")));
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return !registered(control, QStringLiteral("matter.overview.next_deadline")); }, 20000));
    }
}

} // namespace
