// The sample practice's matters as the tool writes them from examples/: records that the application
// reads without a warning, dated from the day they are made.

#include "LogCapture.h"
#include "TestEnvironment.h"
#include "foundation/files/BuildTree.h"
#include "records/LeadAnchor.h"
#include "records/MatterMetadata.h"
#include "vellox/SamplePracticeToolPath.h"

#include <QDate>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Folder paths inside a generated practice, so each test puts its own practice folder in front.
// They repeat names from the sample data and have to change along with it.
const QString kPurchase =
    QStringLiteral("matters/2025-00001 - HARPER Olivia & HARPER Daniel - Purchase of 14 Wattle Street Marrickville");
const QString kProbate = QStringLiteral("matters/2025-00002 - ELLIS Thomas - Estate of the late Margaret Ellis");
const QString kWills = QStringLiteral("matters/2025-00003 - RAMAN Priya - Will");
const QString kFinalised = QStringLiteral("finalised/2024-00187 - NGUYEN Linh - Sale of 3-22 Ocean Parade Coogee");
const QString kPreNumbering = QStringLiteral("matters/FRA0419 - Fraser Jean - Estate");
const QString kLeadFolders = QStringLiteral("matters/000040 - Potential New Matters");

class SamplePracticeTest : public TempFolderTest
{
protected:
    // Runs the tool into `practice` (relative to the test folder) as of `today`; its exit code.
    int make(const QString &practice, const QDate &today, QString *errors = nullptr)
    {
        QProcess tool;
        // The date is passed in rather than taken from the clock, so expected dates can be worked
        // out from `today`.
        tool.start(BuildTree::buildPath(QStringLiteral(VELLOX_SAMPLE_PRACTICE_TOOL)),
                   {BuildTree::sourcePath(u"examples"), path(practice), QStringLiteral("--today"),
                    today.toString(QStringLiteral("yyyy-MM-dd"))});
        // Allows one minute. Running out of time is recorded as a failure, but the caller still
        // gets a result and carries on.
        EXPECT_TRUE(tool.waitForFinished(60000));
        if (errors)
            *errors = QString::fromUtf8(tool.readAllStandardError());
        // A crash gives -1, so it cannot be mistaken for success.
        return tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1;
    }

    // On failure the test is marked as failed and goes on with empty metadata, so later checks
    // report mismatches instead of dereferencing nothing.
    MatterMetadata load(const QString &folder)
    {
        auto metadata = MatterMetadata::load(path(folder));
        EXPECT_TRUE(metadata.has_value()) << folder.toStdString();
        return metadata ? *metadata : MatterMetadata();
    }

    // Gives nullopt for a matter without a calendar, an unknown id and an entry without a date
    // alike; compared with a date text, each of these fails the check.
    static std::optional<QString> calendarDate(const MatterMetadata &metadata, const QString &id)
    {
        // The loop binds to a data member of the temporary that value_or() returns, which keeps
        // the whole temporary alive until the loop ends. Going through a function that returns a
        // reference would lose that before C++23.
        for (const CalendarEntry &entry : metadata.calendar.value_or(MatterCalendar()).entries) {
            if (entry.id == id && entry.date)
                return entry.date->toString();
        }
        return std::nullopt;
    }

    // Every file below `root`, by path relative to it.
    static QStringList filesBelow(const QString &root)
    {
        QStringList files;
        for (QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories); it.hasNext();)
            files.append(QDir(root).relativeFilePath(it.next()));
        // QDirIterator promises no order, and the comparison of two practices pairs files by
        // index.
        std::sort(files.begin(), files.end());
        return files;
    }
};

TEST_F(SamplePracticeTest, WritesMattersTheApplicationReadsWithoutAWarning)
{
    const QDate today(2026, 3, 2);
    ASSERT_EQ(make(QStringLiteral("practice"), today), 0);
    // Created after the tool has finished and before the first load, so it covers the reading done
    // below. The checks on it have to stay at the end of the test, after the last load.
    const LogCapture log;

    for (const QString &folder : {kPurchase, kProbate, kWills, kFinalised}) {
        const MatterMetadata metadata = load(QStringLiteral("practice/") + folder);
        EXPECT_EQ(metadata.version, QStringLiteral("2.0"));
        EXPECT_TRUE(metadata.blocks && !metadata.blocks->isEmpty()) << folder.toStdString();
    }
    // This folder stands for a matter from before numbering: it exists without a metadata file.
    EXPECT_FALSE(MatterMetadata::exists(path(QStringLiteral("practice/") + kPreNumbering)));

    // Offsets count from `today`: with 2 March 2026, day(9) is 2026-03-11 and day(-19) is
    // 2026-02-11.
    const auto day = [&](int offset) { return today.addDays(offset).toString(QStringLiteral("yyyy-MM-dd")); };
    const MatterMetadata purchase = load(QStringLiteral("practice/") + kPurchase);
    EXPECT_EQ(purchase.matterNumber, QStringLiteral("2025-00001"));
    EXPECT_EQ(purchase.customData.value(QStringLiteral("transaction.settlement_date")), day(9));
    // The settlement date is held twice, as a custom value and as a calendar entry, and both must
    // name the same day.
    EXPECT_EQ(calendarDate(purchase, QStringLiteral("settlement")), day(9));
    EXPECT_EQ(calendarDate(purchase, QStringLiteral("exchange")), day(-19));
    EXPECT_FALSE(purchase.customData.value(QStringLiteral("rates.municipal_amount")).isEmpty());
    EXPECT_FALSE(purchase.customData.value(QStringLiteral("transaction.purchase_price")).isEmpty());

    const MatterMetadata probate = load(QStringLiteral("practice/") + kProbate);
    EXPECT_EQ(probate.institutions.value_or(QList<MatterInstitution>()).size(), 2);
    EXPECT_EQ(calendarDate(probate, QStringLiteral("earliest-filing")), day(1));
    EXPECT_FALSE(probate.customData.value(QStringLiteral("beneficiary2.share_percent")).isEmpty());
    EXPECT_EQ(QDir(path(QStringLiteral("practice/") + kProbate + QStringLiteral("/Working Documents")))
                  .entryList({QStringLiteral("*.docx")}, QDir::Files)
                  .size(),
              2);

    // The wills matter opens in the guided interview: few values beyond the matter's and clients'.
    const MatterMetadata wills = load(QStringLiteral("practice/") + kWills);
    const QStringList keys = wills.customData.keys();
    // Counts the values that belong neither to the matter nor to its clients. The prefix "client"
    // has no dot, so a key such as "client2.name" is left out of the count too.
    const auto own = std::count_if(keys.begin(), keys.end(), [](const QString &key) {
        return !key.startsWith(QLatin1String("matter.")) && !key.startsWith(QLatin1String("client"));
    });
    EXPECT_LE(own, 4);
    EXPECT_EQ(calendarDate(wills, QStringLiteral("signing")), day(-3));
    // An ordinary date years ahead, for the dashboard's later dates.
    EXPECT_EQ(calendarDate(wills, QStringLiteral("review")), day(1092));

    // Two lead folders are anchored to their leads, two have none.
    const QDir leads(path(QStringLiteral("practice/") + kLeadFolders));
    const QStringList leadFolders = leads.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    ASSERT_EQ(leadFolders.size(), 4);
    int anchored = 0;
    for (const QString &folder : leadFolders) {
        // Lead folder names begin with a date that moves with `today`: 2026-02-09, 02-24, 02-26 or
        // 03-01 here.
        EXPECT_TRUE(folder.startsWith(day(-21)) || folder.startsWith(day(-6)) || folder.startsWith(day(-4))
                    || folder.startsWith(day(-1)))
            << folder.toStdString();
        if (!QFile::exists(leads.filePath(folder + QStringLiteral("/lead.json"))))
            continue;
        ++anchored;
        const auto anchor = LeadAnchor::load(leads.filePath(folder));
        ASSERT_TRUE(anchor.has_value()) << folder.toStdString();
        EXPECT_EQ(anchor->originalFolderName, folder);
    }
    // Without this count the loop would also pass if no folder had an anchor file.
    EXPECT_EQ(anchored, 2);

    EXPECT_FALSE(log.contains(QStringLiteral("[WARNING]"))) << log.lines().join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(log.contains(QStringLiteral("[ERROR]"))) << log.lines().join(QLatin1Char('\n')).toStdString();
}

// Makes the samples as of two days that differ in year, month and day, replaces whatever is meant
// to vary and expects the rest to match, file names included.
TEST_F(SamplePracticeTest, SamplesMadeOnTwoDaysDifferOnlyInTheirDates)
{
    ASSERT_EQ(make(QStringLiteral("first"), QDate(2026, 3, 2)), 0);
    ASSERT_EQ(make(QStringLiteral("second"), QDate(2027, 7, 15)), 0);

    // The calendar's fingerprint is a hash over the dated values, so it changes with them.
    static const QRegularExpression dates(QStringLiteral("\\d{4}-\\d{2}-\\d{2}|\"sourceFingerprint\": \"[0-9a-f]+\""));
    // Works on a copy of the text. The settlement day, 2026-03-11 in one sample and 2027-07-24 in
    // the other, becomes the same placeholder in both.
    const auto undated = [](QString text) { return text.replace(dates, QStringLiteral("<date>")); };
    // Pairing by index works although some folder names contain dates: the names shift by the same
    // number of days, so their sorted order stays the same.
    const QStringList first = filesBelow(path(QStringLiteral("first")));
    const QStringList second = filesBelow(path(QStringLiteral("second")));
    // Has to stop the test on a mismatch, because the loop indexes both lists by the length of the
    // first. The minimum size after it keeps two nearly empty practices from passing.
    ASSERT_EQ(first.size(), second.size());
    ASSERT_GT(first.size(), 20);
    for (qsizetype i = 0; i < first.size(); ++i) {
        EXPECT_EQ(undated(first.at(i)).toStdString(), undated(second.at(i)).toStdString());
        EXPECT_EQ(undated(QString::fromUtf8(readFile(QStringLiteral("first/") + first.at(i)))).toStdString(),
                  undated(QString::fromUtf8(readFile(QStringLiteral("second/") + second.at(i)))).toStdString())
            << first.at(i).toStdString();
    }
    // Compares the raw text as well; if the tool ignored its date argument, the comparisons above
    // would still pass.
    EXPECT_NE(readFile(QStringLiteral("first/") + kPurchase + QStringLiteral("/2025-00001-matter.json")),
              readFile(QStringLiteral("second/") + kPurchase + QStringLiteral("/2025-00001-matter.json")));
}

// The tool must refuse a practice folder that is in use and leave it untouched. The existing file
// holds only "{}", so it is the presence of files that counts, not a readable matter.
TEST_F(SamplePracticeTest, LeavesAPracticeThatAlreadyHoldsMattersAlone)
{
    writeFile(QStringLiteral("practice/matters/2025-00001 - Mine/2025-00001-matter.json"), "{}");
    QString errors;
    EXPECT_NE(make(QStringLiteral("practice"), QDate(2026, 3, 2), &errors), 0);
    // A crash would also give a non-zero result, so the message shows that the tool refused on
    // purpose.
    EXPECT_TRUE(errors.contains(QStringLiteral("already holds files"))) << errors.toStdString();
    // Nothing may be added beside the existing folder, not even part of a sample; the last check
    // confirms that the file itself was not rewritten.
    EXPECT_EQ(QDir(path(QStringLiteral("practice/matters"))).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("2025-00001 - Mine")});
    EXPECT_EQ(readFile(QStringLiteral("practice/matters/2025-00001 - Mine/2025-00001-matter.json")), "{}");
}

} // namespace
