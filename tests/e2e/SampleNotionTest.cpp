// The real vellox against the sample Notion workspace (the built vellox-sample-notion, a real
// process on a loopback port), as scripts/run --sample-notion starts them: the application reads the
// databases' schemas at launch with the sample token, and the workspace's own log shows it.

#include "RunningApplication.h"

#include "vellox/SampleNotionPath.h"
#include "vellox/SourcePaths.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

QString readText(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The sample workspace as a process of its own, stopped when destroyed.
class SampleNotion final
{
public:
    SampleNotion()
    {
        m_process.start(QStringLiteral(VELLOX_SAMPLE_NOTION),
                        {QStringLiteral(VELLOX_SOURCE_DIR "/examples/notion/workspace.json"),
                         QStringLiteral("--ready-file"), m_dir.filePath(QStringLiteral("url")), QStringLiteral("--log"),
                         logPath()});
    }
    ~SampleNotion()
    {
        m_process.terminate();
        if (!m_process.waitForFinished(10000))
            m_process.kill();
    }
    SampleNotion(const SampleNotion &) = delete;
    SampleNotion &operator=(const SampleNotion &) = delete;

    // The API base once it listens; empty when it did not start.
    QUrl waitForBaseUrl()
    {
        const QString url = m_dir.filePath(QStringLiteral("url"));
        (void)QTest::qWaitFor([&] { return !readText(url).isEmpty() || m_process.state() == QProcess::NotRunning; },
                              20000);
        return QUrl(readText(url).trimmed());
    }
    QString logPath() const { return m_dir.filePath(QStringLiteral("requests.log")); }
    QString log() const { return readText(logPath()); }

private:
    QTemporaryDir m_dir;
    QProcess m_process;
};

TEST(SampleNotionTest, TheApplicationReadsTheSampleWorkspacesSchemasAtLaunch)
{
    const QJsonObject seed =
        QJsonDocument::fromJson(readText(QStringLiteral(VELLOX_SOURCE_DIR "/examples/notion/workspace.json")).toUtf8())
            .object();
    QHash<QString, QString> databases;
    for (const QJsonValue &database : seed.value(QLatin1String("databases")).toArray())
        databases.insert(database[QLatin1String("title")].toString(), database[QLatin1String("id")].toString());
    ASSERT_EQ(databases.size(), 3);

    SampleNotion notion;
    const QUrl base = notion.waitForBaseUrl();
    ASSERT_TRUE(base.isValid() && base.host() == QLatin1String("127.0.0.1")) << base.toString().toStdString();

    RunningApplication app;
    app.useNotion(base, seed.value(QLatin1String("token")).toString());
    ASSERT_TRUE(app.start({},
                          {{QStringLiteral("notion_clients_database_id"), databases.value(QStringLiteral("Clients"))},
                           {QStringLiteral("notion_matters_database_id"), databases.value(QStringLiteral("Matters"))},
                           {QStringLiteral("notion_leads_database_id"), databases.value(QStringLiteral("Leads"))}}))
        << app.error().toStdString();
    ASSERT_TRUE(app.waitForLog(QStringLiteral("Notion schema fetched"))) << app.logText().toStdString();

    // Both schemas were read, with the sample token (a wrong one is answered 401).
    const QString log = notion.log();
    for (const QString &title : {QStringLiteral("Clients"), QStringLiteral("Matters")}) {
        EXPECT_TRUE(
            log.contains(QStringLiteral("GET /v1/databases/") + databases.value(title) + QStringLiteral(" 200")))
            << log.toStdString();
    }
    EXPECT_FALSE(log.contains(QStringLiteral(" 401"))) << log.toStdString();
    EXPECT_TRUE(app.quit());
}

} // namespace
