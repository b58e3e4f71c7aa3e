#include "Await.h"
#include "TestEnvironment.h"

#include "foundation/files/BuildTree.h"
#include "system/DiagnosticReportService.h"
#include "system/DiagnosticReportStore.h"
#include "vellox/SystemCrashHelperPath.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>

#include <unistd.h>

namespace {

class DiagnosticReportServiceTest : public TempFolderTest
{
protected:
    DiagnosticReportService::Options options(const QString &folder = {}) const
    {
        return DiagnosticReportService::Options{.applicationFolder = folder.isEmpty() ? path() : folder,
                                                .appVersion = QStringLiteral("1.2.3"),
                                                .installCrashHandlers = false};
    }

    // The stored diagnostic reports, parsed.
    QList<QJsonObject> diagnosticReports(DiagnosticReportStore &store)
    {
        QList<QJsonObject> reports;
        for (const DiagnosticReportStore::ReportFile &file :
             await(store.reportFiles(DiagnosticReportKind::diagnostic))) {
            QFile handle(file.path);
            EXPECT_TRUE(handle.open(QIODevice::ReadOnly));
            reports.append(QJsonDocument::fromJson(handle.readAll()).object());
        }
        return reports;
    }
};

// The helper's GNU build id, as readelf reads it from the file.
QString buildIdOf(const QString &executable)
{
    QProcess readelf;
    readelf.start(QStringLiteral("readelf"), {QStringLiteral("-n"), executable});
    EXPECT_TRUE(readelf.waitForFinished(30'000));
    const QString notes = QString::fromLocal8Bit(readelf.readAllStandardOutput());
    const qsizetype at = notes.indexOf(QLatin1String("Build ID: "));
    return at < 0 ? QString() : notes.mid(at + 10).section(QLatin1Char('\n'), 0, 0).trimmed();
}

TEST_F(DiagnosticReportServiceTest, ACrashedRunLeavesOneCrashReportAtTheNextStart)
{
    const QString helper = BuildTree::buildPath(QStringLiteral(VELLOX_SYSTEM_CRASH_HELPER));
    const QString buildId = buildIdOf(helper);
    ASSERT_FALSE(buildId.isEmpty());
    struct Case
    {
        const char *how;
        QString faultAddress; // for a fault; else the sender is the helper itself
    };
    for (const Case &c : {Case{"raise", {}}, Case{"fault", QStringLiteral("0x10")}}) {
        SCOPED_TRACE(c.how);
        const QString folder = path(QString::fromUtf8(c.how));
        QProcess child;
        child.start(helper, {folder, QString::fromUtf8(c.how)});
        ASSERT_TRUE(child.waitForFinished(30'000));
        ASSERT_EQ(child.exitStatus(), QProcess::CrashExit);

        DiagnosticReportStore store(folder);
        for (int start = 0; start < 2; ++start) {
            DiagnosticReportService service(store, options(folder));
            service.start();
            const QList<QJsonObject> reports = diagnosticReports(store);
            ASSERT_EQ(reports.size(), 1);
            const QJsonObject &report = reports.at(0);
            EXPECT_EQ(report.value(QStringLiteral("type")).toString(), QStringLiteral("crash"));
            EXPECT_EQ(report.value(QStringLiteral("signal")).toInt(), SIGSEGV);
            EXPECT_EQ(report.value(QStringLiteral("appVersion")).toString(), QStringLiteral("9.8.7"));
            EXPECT_FALSE(report.value(QStringLiteral("frames")).toArray().isEmpty());
            // What addr2line needs for lines: the build, where it was loaded and the file.
            EXPECT_EQ(report.value(QStringLiteral("buildId")).toString(), buildId);
            EXPECT_TRUE(report.value(QStringLiteral("loadAddress")).toString().startsWith(QLatin1String("0x")));
            EXPECT_EQ(QFileInfo(report.value(QStringLiteral("executable")).toString()).canonicalFilePath(),
                      QFileInfo(helper).canonicalFilePath());
            if (c.faultAddress.isEmpty()) {
                EXPECT_GT(report.value(QStringLiteral("senderPid")).toInteger(), 0);
                EXPECT_EQ(report.value(QStringLiteral("senderUid")).toInteger(), qint64(::getuid()));
                EXPECT_FALSE(report.contains(QStringLiteral("faultAddress")));
            } else {
                EXPECT_EQ(report.value(QStringLiteral("faultAddress")).toString(), c.faultAddress);
                EXPECT_GT(report.value(QStringLiteral("signalCode")).toInt(), 0); // raised by the processor
                EXPECT_FALSE(report.contains(QStringLiteral("senderPid")));
            }
        }
    }
}

TEST_F(DiagnosticReportServiceTest, AStallOfTwoSecondsOrMoreGivesOneHangReport)
{
    struct Case
    {
        int stallMs;
        qsizetype reports;
    };
    for (const Case &c : {Case{3000, 1}, Case{1000, 0}}) {
        SCOPED_TRACE(c.stallMs);
        const QString folder = path(QStringLiteral("stall-") + QString::number(c.stallMs));
        DiagnosticReportStore store(folder);
        DiagnosticReportService service(store, options(folder));
        service.start();
        QTest::qWait(600); // the watchdog has pinged and been answered
        QThread::msleep(c.stallMs);
        // Answers the ping. A report is written once the watchdog sees the answer: its arrival is
        // waited for, and its absence for as long as a report would take; once the watchdog has
        // stopped, the store's queue holds every report it asked for.
        if (c.reports > 0)
            (void)QTest::qWaitFor([&] { return !diagnosticReports(store).isEmpty(); }, 10'000);
        else
            QTest::qWait(1500);
        service.stop();
        const QList<QJsonObject> reports = diagnosticReports(store);
        ASSERT_EQ(reports.size(), c.reports);
        if (c.reports > 0) {
            EXPECT_EQ(reports.at(0).value(QStringLiteral("type")).toString(), QStringLiteral("hang"));
            EXPECT_GE(reports.at(0).value(QStringLiteral("durationMs")).toInt(), 2000);
            // Where the main thread was held: the stall's own frames are in its stack.
            const QJsonArray stack = reports.at(0).value(QStringLiteral("mainThreadStack")).toArray();
            EXPECT_GT(stack.size(), 3);
            EXPECT_TRUE(QJsonDocument(stack).toJson().contains("sleep")) << QJsonDocument(stack).toJson().data();
        }
        EXPECT_FALSE(QFile::exists(folder + QStringLiteral("/Diagnostics/hang.marker")));
    }
}

TEST_F(DiagnosticReportServiceTest, AHangMarkerLeftByARunThatDiedHungBecomesAReport)
{
    writeFile(QStringLiteral("Diagnostics/hang.marker"),
              R"({"type":"hang","durationMs":4250,"endedBy":"exit while hung"})");
    DiagnosticReportStore store(path());
    DiagnosticReportService service(store, options());
    service.start();
    const QList<QJsonObject> reports = diagnosticReports(store);
    ASSERT_EQ(reports.size(), 1);
    EXPECT_EQ(reports.at(0).value(QStringLiteral("durationMs")).toInt(), 4250);
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("Diagnostics/hang.marker"))));
}

} // namespace
