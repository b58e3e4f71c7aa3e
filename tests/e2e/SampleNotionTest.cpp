// The real vellox against the sample Notion workspace (the built vellox-sample-notion, a real
// process on a loopback port), as scripts/run --sample-notion starts them: the application reads the
// databases' schemas at launch with the sample token, and the workspace's own log shows it.

#include "SampleNotion.h"
#include "RunningApplication.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

#include <gtest/gtest.h>

namespace {

TEST(SampleNotionTest, TheApplicationReadsTheSampleWorkspacesSchemasAtLaunch)
{
    const QJsonObject seed = sampleNotionSeed();
    QHash<QString, QString> databases;
    for (const QJsonValue &database : seed.value(QLatin1String("databases")).toArray())
        databases.insert(database[QLatin1String("title")].toString(), database[QLatin1String("id")].toString());
    ASSERT_EQ(databases.size(), 3);

    SampleNotion notion;
    const QUrl base = notion.waitForBaseUrl();
    ASSERT_TRUE(base.isValid() && base.host() == QLatin1String("127.0.0.1")) << base.toString().toStdString();

    RunningApplication app;
    app.useNotion(base, seed.value(QLatin1String("token")).toString());
    ASSERT_TRUE(app.start({}, sampleNotionSettings(seed))) << app.error().toStdString();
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
