#pragma once

// The sample Notion workspace (the built vellox-sample-notion, a real process on a loopback port)
// seeded from examples/notion, as scripts/run --sample-notion starts it, and its seed.

#include "foundation/files/BuildTree.h"
#include "vellox/SampleNotionPath.h"

#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

inline QString readText(const QString &path)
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
        m_process.start(BuildTree::buildPath(QStringLiteral(VELLOX_SAMPLE_NOTION)),
                        {BuildTree::sourcePath(u"examples/notion/workspace.json"), QStringLiteral("--ready-file"),
                         m_dir.filePath(QStringLiteral("url")), QStringLiteral("--log"), logPath()});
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

// The seed of the sample workspace.
inline QJsonObject sampleNotionSeed()
{
    return QJsonDocument::fromJson(readText(BuildTree::sourcePath(u"examples/notion/workspace.json")).toUtf8())
        .object();
}

// The settings that point the application at the seed's databases, by title.
inline QJsonObject sampleNotionSettings(const QJsonObject &seed)
{
    QHash<QString, QString> databases;
    for (const QJsonValue &database : seed.value(QLatin1String("databases")).toArray())
        databases.insert(database[QLatin1String("title")].toString(), database[QLatin1String("id")].toString());
    return {{QStringLiteral("notion_clients_database_id"), databases.value(QStringLiteral("Clients"))},
            {QStringLiteral("notion_matters_database_id"), databases.value(QStringLiteral("Matters"))},
            {QStringLiteral("notion_leads_database_id"), databases.value(QStringLiteral("Leads"))}};
}
