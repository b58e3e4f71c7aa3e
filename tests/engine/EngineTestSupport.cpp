#include "EngineTestSupport.h"

#include "foundation/AppPaths.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>

void EngineTest::SetUp()
{
    TempFolderTest::SetUp();
    QDir().mkpath(path(QStringLiteral("Templates")));
    QDir().mkpath(path(QStringLiteral("Matters")));
    QDir().mkpath(path(QStringLiteral("Resources/Python/document_engine")));
    m_config = std::make_unique<ConfigurationService>(path(QStringLiteral("AppSupport")),
                                                      ConfigurationEnvironment{.unitTestHost = true});
    m_config->assignTemplatesRootPath(path(QStringLiteral("Templates")));
    m_config->assignMattersRootPath(path(QStringLiteral("Matters")));
}

void EngineTest::TearDown()
{
    m_config.reset();
    TempFolderTest::TearDown();
}

std::unique_ptr<DocumentEngine> EngineTest::makeEngine(ProcessRunner &runner) const
{
    DocumentEngine::Dependencies dependencies;
    dependencies.runner = &runner;
    dependencies.configuration = m_config.get();
    dependencies.pythonExecutable = QStringLiteral("/usr/bin/python3");
    dependencies.resourcesDirectory = path(QStringLiteral("Resources"));
    return std::make_unique<DocumentEngine>(dependencies);
}

void EngineTest::installFakeEngine(const QJsonObject &behaviour) const
{
    const QString package = path(QStringLiteral("Resources/Python/document_engine"));
    QFile::remove(package + QStringLiteral("/__main__.py"));
    ASSERT_TRUE(QFile::copy(fixturePath(QStringLiteral("engine/fake_document_engine.py")),
                            package + QStringLiteral("/__main__.py")));
    writeFile(QStringLiteral("Resources/Python/document_engine/behaviour.json"), QJsonDocument(behaviour).toJson());
}

QJsonObject EngineTest::fakeEngineRecord() const
{
    return QJsonDocument::fromJson(readFile(QStringLiteral("Resources/Python/document_engine/record.json"))).object();
}

QStringList EngineTest::leftoverExchangeFiles() const
{
    return QDir(AppPaths::privateTempDirectory()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
}

FakeProcessRunner::Handler engineAnswering(int status, const QByteArray &answer, const QByteArray &stderrData)
{
    return [=](const ProcessSpec &request) {
        for (const QString &option : {QStringLiteral("--output"), QStringLiteral("--result")}) {
            const qsizetype index = request.arguments.indexOf(option);
            if (index >= 0 && !answer.isNull()) {
                QFile file(request.arguments.value(index + 1));
                if (file.open(QIODevice::WriteOnly))
                    file.write(answer);
            }
        }
        return ProcessRunResult(ProcessResult{{}, stderrData, status});
    };
}
