// The real vellox executable on a copy of the sample practice: a blank page dropped on the probate
// matter cannot be read, and filing it as it is puts it in the matter's Correspondence folder; a
// scanned certificate is read under the busy card; a death certificate dropped there is reviewed, and what the review
// applies reaches the matter's metadata file and its Important Documents folder; so do the executors and witnesses
// read from a scanned will.

#include "SamplePracticeDrive.h"
#include "TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using MatterIntakeDriveTest = SamplePracticeDrive;

using PracticeFolders::matterFolder;

// The form values of the matter's metadata file.
QJsonObject customData(const QString &folder)
{
    const QStringList files = QDir(folder).entryList({QStringLiteral("*-matter.json")}, QDir::Files);
    if (files.size() != 1)
        return {};
    QFile file(QDir(folder).filePath(files.first()));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object().value(QStringLiteral("customData")).toObject();
}

TEST_F(MatterIntakeDriveTest, ABlankPageFailsAndIsFiledAsItIs)
{
    ASSERT_TRUE(startApplication());
    const QString folder = matterFolderOf(QStringLiteral("2025-00002"));
    ASSERT_FALSE(folder.isEmpty());
    const QString blank = app.path(QStringLiteral("blank.pdf"));
    ASSERT_TRUE(QFile::copy(fixturePath(QStringLiteral("intake/blank.pdf")), blank));

    ASSERT_TRUE(openMatter(QStringLiteral("2025-00002"), QStringLiteral("matter.drop")));
    ASSERT_TRUE(control.drop(QStringLiteral("matter.drop"), {blank}));
    ASSERT_TRUE(control.wait(QStringLiteral("alert.message"), 60000)) << app.logText().toStdString();
    EXPECT_EQ(control.read(QStringLiteral("alert.message")).value(QStringLiteral("text")).toString(),
              QStringLiteral("Couldn't read any text from blank.pdf."));
    ASSERT_TRUE(control.invoke(QStringLiteral("alert.accept")));

    const QString filed = folder + QStringLiteral("/Correspondence/blank.pdf");
    EXPECT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(filed); }, 20000)) << app.logText().toStdString();
    EXPECT_TRUE(QFileInfo::exists(blank));
    EXPECT_TRUE(app.quit());
}

TEST_F(MatterIntakeDriveTest, AScanIsReadUnderTheBusyCardThenReviewed)
{
    ASSERT_TRUE(startApplication());
    const QString scan = app.path(QStringLiteral("certificate.jpg"));
    ASSERT_TRUE(QFile::copy(fixturePath(QStringLiteral("intake/scans/two-column-certificate.jpg")), scan));

    ASSERT_TRUE(openMatter(QStringLiteral("2025-00002"), QStringLiteral("matter.drop")));
    ASSERT_TRUE(control.drop(QStringLiteral("matter.drop"), {scan}));
    // Recognising the page takes seconds: the card says what is being read all the while.
    const QString busy = QStringLiteral("matter.intake.busy.message");
    ASSERT_TRUE(control.wait(busy, 20000)) << app.logText().toStdString();
    EXPECT_TRUE(control.read(busy).value(QStringLiteral("text")).toString().startsWith(QStringLiteral("Reading")));
    ASSERT_TRUE(control.wait(QStringLiteral("intake.review.apply"), 60000)) << app.logText().toStdString();
    EXPECT_FALSE(control.read(busy).value(QStringLiteral("visible")).toBool());
    EXPECT_TRUE(control.wait(QStringLiteral("intake.review.preview.image"), 20000));
    ASSERT_TRUE(control.invoke(QStringLiteral("intake.review.cancel")));
    EXPECT_TRUE(app.quit()) << app.error().toStdString() << "\n" << app.logText().toStdString();
}

TEST_F(MatterIntakeDriveTest, ADeathCertificateIsReviewedAppliedAndFiled)
{
    ASSERT_TRUE(startApplication());
    const QString folder = matterFolderOf(QStringLiteral("2025-00002"));
    ASSERT_FALSE(folder.isEmpty());
    const QJsonObject before = customData(folder);
    ASSERT_EQ(before.value(QStringLiteral("deceased.full_name")).toString(), QStringLiteral("Margaret Anne Ellis"));
    const QString certificate = app.path(QStringLiteral("certificate.pdf"));
    ASSERT_TRUE(QFile::copy(fixturePath(QStringLiteral("intake/death-certificate.pdf")), certificate));

    ASSERT_TRUE(openMatter(QStringLiteral("2025-00002"), QStringLiteral("matter.drop")));
    ASSERT_TRUE(control.drop(QStringLiteral("matter.drop"), {certificate}));
    ASSERT_TRUE(control.wait(QStringLiteral("intake.review.apply"), 60000)) << app.logText().toStdString();
    // The certificate itself is shown beside the values read from it.
    EXPECT_TRUE(control.wait(QStringLiteral("intake.review.preview.pdf"), 20000));

    // The occupation reads as the matter has it and is ticked; the printed name would replace the
    // matter's and is not. Untick the one, tick the other, and file under a name of our own.
    const QString occupationTick = QStringLiteral("intake.field.deceased.occupation.tick");
    const QString nameTick = QStringLiteral("intake.field.deceased.full_name.tick");
    ASSERT_TRUE(control.read(occupationTick).value(QStringLiteral("checked")).toBool());
    ASSERT_FALSE(control.read(nameTick).value(QStringLiteral("checked")).toBool());
    ASSERT_TRUE(control.invoke(occupationTick));
    ASSERT_TRUE(control.invoke(nameTick));
    const QString proposed =
        control.read(QStringLiteral("intake.review.filename")).value(QStringLiteral("text")).toString();
    ASSERT_FALSE(proposed.isEmpty());
    ASSERT_TRUE(control.type(QStringLiteral("intake.review.filename"),
                             QString(proposed.size(), QLatin1Char('\b')) + QStringLiteral("Ellis death certificate")));
    EXPECT_EQ(control.read(QStringLiteral("intake.review.apply")).value(QStringLiteral("text")).toString(),
              QStringLiteral("Apply 10 values")); // the name, and the certificate's nine the matter lacks
    ASSERT_TRUE(control.invoke(QStringLiteral("intake.review.apply")));
    ASSERT_TRUE(control.wait(QStringLiteral("alert.destructive"), 10000));
    EXPECT_EQ(control.read(QStringLiteral("alert.title")).value(QStringLiteral("text")).toString(),
              QStringLiteral("Overwrite 1 existing value?"));
    EXPECT_EQ(control.read(QStringLiteral("alert.message")).value(QStringLiteral("text")).toString(),
              QStringLiteral("Full Name: 'Margaret Anne Ellis' \u2192 'Margaret Anne ELLIS'"));
    ASSERT_TRUE(control.invoke(QStringLiteral("alert.destructive")));

    const QString filed = folder + QStringLiteral("/Important Documents/Ellis death certificate.pdf");
    EXPECT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(filed); }, 20000)) << app.logText().toStdString();
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return customData(folder).value(QStringLiteral("deceased.full_name")).toString()
                == QStringLiteral("Margaret Anne ELLIS");
        },
        20000));
    const QJsonObject after = customData(folder);
    EXPECT_EQ(after.value(QStringLiteral("deceased.occupation")), before.value(QStringLiteral("deceased.occupation")));
    EXPECT_EQ(after.value(QStringLiteral("deceased.date_of_death")),
              before.value(QStringLiteral("deceased.date_of_death")));
    EXPECT_TRUE(QFileInfo::exists(certificate)); // copied, not moved
    EXPECT_EQ(after.value(QStringLiteral("estate.death_cert_number")).toString(), QStringLiteral("1028453/2025"));
    EXPECT_EQ(after.value(QStringLiteral("deceased.place_of_death")).toString(),
              QStringLiteral("Royal North Shore Hospital, St Leonards"));
    const QStringList residence{after.value(QStringLiteral("deceased.street_address")).toString(),
                                after.value(QStringLiteral("deceased.suburb")).toString(),
                                after.value(QStringLiteral("deceased.state")).toString(),
                                after.value(QStringLiteral("deceased.postcode")).toString()};
    EXPECT_EQ(residence,
              (QStringList{QStringLiteral("12 Kareela Road"), QStringLiteral("Cremorne Point"), QStringLiteral("NSW"),
                           QStringLiteral("2090")}));

    // The status line offers Undo, which puts the matter's own name back on disk.
    ASSERT_TRUE(control.wait(QStringLiteral("matter.intake.undo"), 10000)) << app.logText().toStdString();
    ASSERT_TRUE(control.invoke(QStringLiteral("matter.intake.undo")));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return customData(folder).value(QStringLiteral("deceased.full_name")).toString()
                == QStringLiteral("Margaret Anne Ellis");
        },
        20000))
        << app.logText().toStdString();
    EXPECT_TRUE(customData(folder).value(QStringLiteral("estate.death_cert_number")).toString().isEmpty());
    EXPECT_TRUE(customData(folder).value(QStringLiteral("deceased.suburb")).toString().isEmpty());
    EXPECT_TRUE(app.quit()) << app.error().toStdString() << "\n" << app.logText().toStdString();
}

TEST_F(MatterIntakeDriveTest, AScannedWillFillsTheExecutorsAndWitnesses)
{
    ASSERT_TRUE(startApplication());
    const QString folder = matterFolderOf(QStringLiteral("2025-00002"));
    ASSERT_FALSE(folder.isEmpty());
    const QJsonObject before = customData(folder);
    ASSERT_EQ(before.value(QStringLiteral("will.date")).toString(), QStringLiteral("2019-08-14"));
    const QString will = app.path(QStringLiteral("will.jpg"));
    ASSERT_TRUE(QFile::copy(fixturePath(QStringLiteral("intake/scans/will.jpg")), will));

    ASSERT_TRUE(openMatter(QStringLiteral("2025-00002"), QStringLiteral("matter.drop")));
    ASSERT_TRUE(control.drop(QStringLiteral("matter.drop"), {will}));
    ASSERT_TRUE(control.wait(QStringLiteral("intake.review.apply"), 60000)) << app.logText().toStdString();

    // The names the matter lacks are offered under the pack's own keys and ticked; the will's date
    // would replace the matter's and is not.
    const struct
    {
        const char *key;
        const char *value;
    } offered[] = {
        {"will.executor_name", "Beverley James Ashdown and Judith William Summerhayes"},
        {"will.witness_one", "Harold Mary Lovejoy"},
        {"will.witness_two", "Colin Thomas Kilbride"},
    };
    for (const auto &field : offered) {
        const QString id = QStringLiteral("intake.field.") + QString::fromLatin1(field.key);
        SCOPED_TRACE(field.key);
        EXPECT_EQ(control.read(id).value(QStringLiteral("text")).toString(), QString::fromUtf8(field.value));
        EXPECT_TRUE(control.read(id + QStringLiteral(".tick")).value(QStringLiteral("checked")).toBool());
    }
    EXPECT_FALSE(control.read(QStringLiteral("intake.field.will.date.tick")).value(QStringLiteral("checked")).toBool());
    const QString proposed =
        control.read(QStringLiteral("intake.review.filename")).value(QStringLiteral("text")).toString();
    ASSERT_TRUE(control.invoke(QStringLiteral("intake.review.apply")));

    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return !customData(folder).value(QStringLiteral("will.witness_two")).toString().isEmpty(); }, 20000))
        << app.logText().toStdString();
    const QJsonObject after = customData(folder);
    for (const auto &field : offered)
        EXPECT_EQ(after.value(QString::fromLatin1(field.key)).toString(), QString::fromUtf8(field.value)) << field.key;
    EXPECT_EQ(after.value(QStringLiteral("will.date")), before.value(QStringLiteral("will.date")));
    EXPECT_EQ(after.value(QStringLiteral("deceased.full_name")), before.value(QStringLiteral("deceased.full_name")));
    const QString filed = folder + QStringLiteral("/Important Documents/") + proposed + QStringLiteral(".jpg");
    EXPECT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(filed); }, 20000)) << filed.toStdString();
    EXPECT_TRUE(QFileInfo::exists(will)); // copied, not moved
    EXPECT_TRUE(app.quit()) << app.error().toStdString() << "\n" << app.logText().toStdString();
}

// By the keyboard alone: the review sheet's Tab ring stays in it, every stop a registered control (the
// pane around the values was a stop of its own), and reads it in order: the document's kind, the
// file's name and folder, the Select buttons, each value's tick, label and field, then Cancel and
// Apply. Escape skips the document, the keyboard back where it was in the matter.
TEST_F(MatterIntakeDriveTest, TheReviewIsReadInOrderByTabAndLeftWithEscape)
{
    ASSERT_TRUE(startApplication());
    const QString certificate = app.path(QStringLiteral("certificate.pdf"));
    ASSERT_TRUE(QFile::copy(fixturePath(QStringLiteral("intake/death-certificate.pdf")), certificate));
    ASSERT_TRUE(openMatter(QStringLiteral("2025-00002"), QStringLiteral("matter.drop")));
    const auto focused = [&] {
        const QString on = pressKey(control, QStringLiteral("Tab"));
        (void)pressKey(control, QStringLiteral("Shift+Tab"));
        return on;
    };
    // The keyboard on a control of the matter's, as the drop finds it. Tab may start from the window
    // (the matter still being read) or from the section's first control (once it shows), from where
    // the sidebar is most of a round away.
    const QString before = QStringLiteral("matter.sidebar.documents");
    ASSERT_TRUE(tabTo(control, before));
    ASSERT_TRUE(control.drop(QStringLiteral("matter.drop"), {certificate}));
    ASSERT_TRUE(control.wait(QStringLiteral("intake.review.apply"), 60000)) << app.logText().toStdString();
    ASSERT_TRUE(control.wait(QStringLiteral("intake.review.preview.pdf"), 20000));

    const QStringList round = tabRound(control);
    const QString read = round.join(u' ');
    for (const QString &stop : round)
        EXPECT_TRUE(stop.startsWith(QLatin1String("intake."))) << read.toStdString();
    const auto at = [&](const char *id) { return round.indexOf(QString::fromLatin1(id)); };
    const QList<qsizetype> order{at("intake.review.kind"),        at("intake.review.filename"),
                                 at("intake.review.folder"),      at("intake.review.select_all"),
                                 at("intake.review.select_none"), at("intake.field.deceased.occupation.tick"),
                                 at("intake.review.cancel"),      at("intake.review.apply")};
    EXPECT_FALSE(order.contains(-1)) << read.toStdString();
    EXPECT_TRUE(std::is_sorted(order.cbegin(), order.cend())) << read.toStdString();
    // Each value's tick, then its label and its field.
    qsizetype ticks = 0;
    for (qsizetype index = 0; index < round.size(); ++index) {
        if (!round.at(index).endsWith(QLatin1String(".tick")))
            continue;
        ++ticks;
        const QString field = round.at(index).chopped(int(qstrlen(".tick")));
        EXPECT_EQ(round.mid(index, 3), (QStringList{round.at(index), field + QStringLiteral(".label"), field}))
            << read.toStdString();
    }
    EXPECT_GT(ticks, 1) << read.toStdString();

    (void)pressKey(control, QStringLiteral("Escape"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !registered(control, QStringLiteral("intake.review.apply")); }, 10000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return focused() == before; }, 10000)) << focused().toStdString();
    EXPECT_TRUE(app.quit()) << app.error().toStdString() << "\n" << app.logText().toStdString();
}

} // namespace
