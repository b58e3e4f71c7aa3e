#include "EngineTestSupport.h"

#include "foundation/files/AppPaths.h"

#include "foundation/files/BuildTree.h"
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonDocument>

void EngineTest::SetUp()
{
    // The base class goes first, since the paths below lie in the temporary folder it provides.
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
    // The settings go before the folder they were set up on, the reverse of SetUp.
    m_config.reset();
    TempFolderTest::TearDown();
}

std::unique_ptr<DocumentEngine> EngineTest::makeEngine(ProcessRunner &runner) const
{
    // Dereferences m_config, so an engine can only be made between SetUp and TearDown. Each call
    // returns a new engine on the same settings.
    DocumentEngine::Dependencies dependencies;
    dependencies.pythonExecutable = QStringLiteral("/usr/bin/python3");
    dependencies.resourcesDirectory = path(QStringLiteral("Resources"));
    return std::make_unique<DocumentEngine>(runner, *m_config, dependencies);
}

void EngineTest::installFakeEngine(const QJsonObject &behaviour) const
{
    const QString package = path(QStringLiteral("Resources/Python/document_engine"));
    // QFile::copy does not overwrite, so an earlier script has to go first for a test to install
    // the fake engine twice.
    QFile::remove(package + QStringLiteral("/__main__.py"));
    // On failure this leaves only the helper, before the behaviour file is written; the calling
    // test carries on.
    ASSERT_TRUE(QFile::copy(fixturePath(QStringLiteral("engine/fake_document_engine.py")),
                            package + QStringLiteral("/__main__.py")));
    writeFile(QStringLiteral("Resources/Python/document_engine/behaviour.json"), QJsonDocument(behaviour).toJson());
}

QJsonObject EngineTest::fakeEngineRecord() const
{
    // Text that does not parse as a JSON object comes back as an empty object, so a test sees
    // missing keys and not a parse error.
    return QJsonDocument::fromJson(readFile(QStringLiteral("Resources/Python/document_engine/record.json"))).object();
}

QStringList EngineTest::leftoverExchangeFiles() const
{
    // Returns bare names, not paths. Hidden files count as leftovers too, but subfolders are not
    // looked at.
    return QDir(AppPaths::privateTempDirectory()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
}

FakeProcessRunner::Handler engineAnswering(int status, const QByteArray &answer, const QByteArray &stderrData)
{
    // Captures by value, because the handler runs after this function has returned.
    return [=](const ProcessSpec &request) {
        for (const QString &option : {QStringLiteral("--output"), QStringLiteral("--result")}) {
            const qsizetype index = request.arguments.indexOf(option);
            // A null answer leaves the file untouched, as if the engine had written nothing, while
            // an empty but non-null answer still creates an empty file.
            if (index >= 0 && !answer.isNull()) {
                QFile file(request.arguments.value(index + 1));
                if (file.open(QIODevice::WriteOnly))
                    file.write(answer);
            }
        }
        return ProcessRunResult(ProcessResult{{}, stderrData, status});
    };
}

QString realInterpreter()
{
    return BuildTree::sourcePath(u"resources/PythonRuntime/python/bin/python3");
}

MatterTemplate loadPack(const QString &folder)
{
    QFile file(QDir(folder).filePath(QStringLiteral("matter.json")));
    // A function that returns a value cannot use ASSERT, so a failure is recorded here and the
    // caller gets a default template that still has its id and folder.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << folder.toStdString();
    auto loaded = MatterTemplate::fromJsonData(file.readAll());
    EXPECT_TRUE(loaded) << folder.toStdString();
    MatterTemplate matterTemplate = loaded ? *loaded : MatterTemplate{};
    // The id is the last part of the path: "/x/Wills" gives "Wills", but "/x/Wills/" would give an
    // empty id.
    matterTemplate.id = QFileInfo(folder).fileName();
    matterTemplate.templateDirectory = folder;
    return matterTemplate;
}

MatterTemplate loadSamplePack(const QString &name)
{
    return loadPack(BuildTree::sourcePath(u"examples/templates/") + name);
}

void copySamplePack(const QString &name, const QString &destination)
{
    const QDir source(BuildTree::sourcePath(u"examples/templates/") + name);
    // Lists files only, so empty folders are not recreated, and hidden files are skipped because
    // the filter does not ask for them.
    QDirIterator it(source.path(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        // The path below the pack is kept: "letters/A.docx" in the source lands at
        // "letters/A.docx" under the destination. An existing target makes the copy fail, so the
        // destination should not already hold these files.
        const QString target = QDir(destination).filePath(source.relativeFilePath(file));
        QDir().mkpath(QFileInfo(target).absolutePath());
        EXPECT_TRUE(QFile::copy(file, target)) << target.toStdString();
    }
}
