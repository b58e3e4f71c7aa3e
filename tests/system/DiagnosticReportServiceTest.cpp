#include "Await.h"
#include "TestEnvironment.h"

#include "foundation/files/BuildTree.h"
#include "system/DiagnosticReportService.h"
#include "system/DiagnosticReportStore.h"
#include "vellox/SystemCrashHelperPath.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>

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

TEST_F(DiagnosticReportServiceTest, ACrashedRunLeavesOneCrashReportAtTheNextStart)
{
    QProcess child;
    child.start(BuildTree::buildPath(QStringLiteral(VELLOX_SYSTEM_CRASH_HELPER)), {path()});
    ASSERT_TRUE(child.waitForFinished(30'000));
    ASSERT_EQ(child.exitStatus(), QProcess::CrashExit);

    DiagnosticReportStore store(path());
    for (int start = 0; start < 2; ++start) {
        DiagnosticReportService service(store, options());
        service.start();
        const QList<QJsonObject> reports = diagnosticReports(store);
        ASSERT_EQ(reports.size(), 1);
        EXPECT_EQ(reports.at(0).value(QStringLiteral("type")).toString(), QStringLiteral("crash"));
        EXPECT_EQ(reports.at(0).value(QStringLiteral("signal")).toInt(), SIGSEGV);
        EXPECT_EQ(reports.at(0).value(QStringLiteral("appVersion")).toString(), QStringLiteral("9.8.7"));
        EXPECT_FALSE(reports.at(0).value(QStringLiteral("frames")).toArray().isEmpty());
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
        QTest::qWait(1500); // answers the ping and lets the report be written
        service.stop();
        const QList<QJsonObject> reports = diagnosticReports(store);
        ASSERT_EQ(reports.size(), c.reports);
        if (c.reports > 0) {
            EXPECT_EQ(reports.at(0).value(QStringLiteral("type")).toString(), QStringLiteral("hang"));
            EXPECT_GE(reports.at(0).value(QStringLiteral("durationMs")).toInt(), 2000);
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
