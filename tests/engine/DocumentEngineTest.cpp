#include "EngineTestSupport.h"

#include "FakeClock.h"
#include "LogCapture.h"
#include "foundation/files/AppPaths.h"
#include "foundation/process/SystemProcessRunner.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QThread>

#include <thread>

#include <sys/resource.h>
#include <unistd.h>

#include <gmock/gmock.h>

using namespace std::chrono_literals;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

const QString kUuid = QStringLiteral("[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}");

bool isExchangeFile(const QString &path, const QString &folder, const QString &prefix)
{
    return QRegularExpression(QStringLiteral("^") + QRegularExpression::escape(folder + QLatin1Char('/') + prefix)
                              + kUuid + QStringLiteral("\\.json$"))
        .match(path)
        .hasMatch();
}

QByteArray json(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

QJsonObject renderAnswer(bool success, int failed)
{
    QJsonArray generated;
    QJsonArray errors;
    for (int i = 0; i < failed; ++i) {
        generated.append(QJsonObject{{QStringLiteral("template"), QStringLiteral("/t/%1.docx").arg(i)},
                                     {QStringLiteral("output"), QString()},
                                     {QStringLiteral("success"), false},
                                     {QStringLiteral("error"), QStringLiteral("Broken tag")}});
        errors.append(QStringLiteral("%1.docx: Broken tag").arg(i));
    }
    return {{QStringLiteral("success"), success},
            {QStringLiteral("generated"), generated},
            {QStringLiteral("errors"), errors},
            {QStringLiteral("summary"),
             QJsonObject{{QStringLiteral("total"), failed},
                         {QStringLiteral("successful"), 0},
                         {QStringLiteral("failed"), failed}}}};
}

class DocumentEngineTest : public EngineTest
{
protected:
    QString templatePath(const QString &relative) const { return path(QStringLiteral("Templates/") + relative); }
    QString outputFolder() const { return path(QStringLiteral("Matters/2025-00012 Example/Working Documents")); }
};

} // namespace

TEST_F(DocumentEngineTest, RenderRunsTheEngineModuleWithItsOptionsEnvironmentAndPrivateExchangeFiles)
{
    const QJsonObject answer{
        {QStringLiteral("success"), true},
        {QStringLiteral("generated"), QJsonArray()},
        {QStringLiteral("errors"), QJsonArray()},
        {QStringLiteral("summary"),
         QJsonObject{{QStringLiteral("total"), 0}, {QStringLiteral("successful"), 0}, {QStringLiteral("failed"), 0}}}};
    installFakeEngine({{QStringLiteral("answer"), answer}});
    SystemProcessRunner runner{Clock::shared()};
    auto engine = makeEngine(runner);
    const QJsonObject context{{QStringLiteral("client.full_name"), QStringLiteral("Ann Example")},
                              {QStringLiteral("_user_edited_keys"), QJsonArray{QStringLiteral("client.full_name")}}};
    const QStringList templates{templatePath(QStringLiteral("Wills/precedents/Will - Single.docx"))};
    const QString precedentsRoot = templatePath(QStringLiteral("Wills/precedents"));
    int startCalls = 0;
    LogCapture log;

    const auto result =
        await(engine->renderDocuments(context, templates, outputFolder(), precedentsRoot, [&] { ++startCalls; }));

    ASSERT_TRUE(result) << result.error().description().toStdString();
    EXPECT_TRUE(result->success);
    EXPECT_EQ(startCalls, 1);
    const QJsonObject record = fakeEngineRecord();
    const QStringList argv = record.value(QStringLiteral("argv")).toVariant().toStringList();
    ASSERT_EQ(argv.size(), 11);
    const QString temp = AppPaths::privateTempDirectory();
    EXPECT_EQ(argv.mid(0, 2), (QStringList{QStringLiteral("render-docs"), QStringLiteral("--context")}));
    EXPECT_TRUE(isExchangeFile(argv[2], temp, QStringLiteral("context_"))) << argv[2].toStdString();
    EXPECT_EQ(argv[3], QStringLiteral("--templates"));
    EXPECT_TRUE(isExchangeFile(argv[4], temp, QStringLiteral("templates_"))) << argv[4].toStdString();
    EXPECT_EQ(argv.mid(5, 2), (QStringList{QStringLiteral("--output-dir"), outputFolder()}));
    EXPECT_EQ(argv[7], QStringLiteral("--result"));
    EXPECT_TRUE(isExchangeFile(argv[8], temp, QStringLiteral("result_"))) << argv[8].toStdString();
    EXPECT_EQ(argv.mid(9), (QStringList{QStringLiteral("--precedents-root"), precedentsRoot}));

    // Module form: run from the folder holding the package, which is also the module path.
    const QString engineParent = path(QStringLiteral("Resources/Python"));
    EXPECT_EQ(QFileInfo(record.value(QStringLiteral("cwd")).toString()).canonicalFilePath(),
              QFileInfo(engineParent).canonicalFilePath());
    const QJsonObject env = record.value(QStringLiteral("env")).toObject();
    EXPECT_EQ(env.value(QStringLiteral("PYTHONHOME")).toString(), QStringLiteral("/usr"));
    EXPECT_EQ(env.value(QStringLiteral("PYTHONPATH")).toString(), engineParent);
    EXPECT_EQ(env.value(QStringLiteral("PYTHONNOUSERSITE")).toString(), QStringLiteral("1"));
    EXPECT_EQ(env.value(QStringLiteral("PYTHONDONTWRITEBYTECODE")).toString(), QStringLiteral("1"));
    const QString operationID = env.value(QStringLiteral("VELLOX_OPERATION_ID")).toString();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^render-docs-[0-9a-f]{8}$")).match(operationID).hasMatch())
        << operationID.toStdString();
    // A user waits for it: it runs at the application's own priority.
    EXPECT_EQ(record.value(QStringLiteral("nice")).toInt(-100), getpriority(PRIO_PROCESS, id_t(gettid())));

    // The inputs as handed over, readable by this user only.
    const QJsonObject inputs = record.value(QStringLiteral("inputs")).toObject();
    const QJsonObject contextInput = inputs.value(QStringLiteral("--context")).toObject();
    EXPECT_EQ(contextInput.value(QStringLiteral("content")).toObject(), context);
    EXPECT_EQ(contextInput.value(QStringLiteral("mode")).toInt(), 0600);
    EXPECT_EQ(inputs.value(QStringLiteral("--templates")).toObject().value(QStringLiteral("content")).toArray(),
              QJsonArray::fromStringList(templates));

    EXPECT_THAT(leftoverExchangeFiles(), IsEmpty());
    EXPECT_TRUE(log.contains(QStringLiteral("[operation:") + operationID + QStringLiteral("]")));
    EXPECT_EQ(log.count(QStringLiteral("INFO"), QStringLiteral("Python operation started: render-docs")), 1);
    EXPECT_EQ(log.count(QStringLiteral("INFO"), QStringLiteral("Rendered 0 documents successfully")), 1);
}

TEST_F(DocumentEngineTest, EngineFailureOnStandardErrorIsReportedAndLeavesNoExchangeFiles)
{
    installFakeEngine(
        {{QStringLiteral("exit"), 2}, {QStringLiteral("stderr"), QStringLiteral("Context file is not valid JSON\n")}});
    SystemProcessRunner runner{Clock::shared()};
    auto engine = makeEngine(runner);

    const auto result = await(engine->scanDocuments({}, {templatePath(QStringLiteral("a.docx"))}));

    ASSERT_FALSE(result);
    ASSERT_NE(result.error().engineError(), nullptr);
    EXPECT_EQ(*result.error().engineError(),
              DocumentEngineError::pythonError(2, QStringLiteral("Context file is not valid JSON\n")));
    EXPECT_EQ(result.error().description(),
              QStringLiteral("Python engine failed (exit code 2): Context file is not valid JSON\n"));
    EXPECT_THAT(leftoverExchangeFiles(), IsEmpty());
}

// Every operation: its subcommand, its options in order, and which options are exchange files.
TEST_F(DocumentEngineTest, EachOperationNamesItsOwnExchangeFilesAndRemovesThemAll)
{
    struct Case
    {
        const char *name;
        std::function<void(DocumentEngine &)> call;
        QStringList expected; // "<prefix>" stands for an exchange file with that prefix
    };
    const QString workbook = path(QStringLiteral("Matters/M/Matter.xlsx"));
    const QString tpl = templatePath(QStringLiteral("Pack/precedents/Letter.docx"));
    const std::vector<Case> cases{
        {"scan",
         [&](DocumentEngine &e) { await(e.scanDocuments({}, {tpl})); },
         {QStringLiteral("scan-docs"), QStringLiteral("--context"), QStringLiteral("<context_>"),
          QStringLiteral("--templates"), QStringLiteral("<templates_>"), QStringLiteral("--output"),
          QStringLiteral("<missing_>")}},
        {"render",
         [&](DocumentEngine &e) { await(e.renderDocuments({}, {tpl}, outputFolder())); },
         {QStringLiteral("render-docs"), QStringLiteral("--context"), QStringLiteral("<context_>"),
          QStringLiteral("--templates"), QStringLiteral("<templates_>"), QStringLiteral("--output-dir"), outputFolder(),
          QStringLiteral("--result"), QStringLiteral("<result_>")}},
        {"validate",
         [&](DocumentEngine &e) { await(e.validateDocuments({tpl})); },
         {QStringLiteral("validate-docs"), QStringLiteral("--context"), QStringLiteral("<context_>"),
          QStringLiteral("--templates"), QStringLiteral("<templates_>"), QStringLiteral("--output"),
          QStringLiteral("<validation_>")}},
        {"read workbook",
         [&](DocumentEngine &e) { await(e.readMatterWorkbook(workbook)); },
         {QStringLiteral("read-workbook"), QStringLiteral("--workbook"), workbook, QStringLiteral("--output"),
          QStringLiteral("<workbook_data_>")}},
        {"update workbook",
         [&](DocumentEngine &e) { await(e.updateMatterWorkbook(workbook, {})); },
         {QStringLiteral("update-workbook"), QStringLiteral("--workbook"), workbook, QStringLiteral("--context"),
          QStringLiteral("<context_>"), QStringLiteral("--result"), QStringLiteral("<result_>")}},
    };
    const QString temp = AppPaths::privateTempDirectory();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QStringList presentDuringRun;
        FakeProcessRunner runner([&](const ProcessSpec &request) {
            presentDuringRun = leftoverExchangeFiles();
            return engineAnswering(0, "{}")(request);
        });
        auto engine = makeEngine(runner);
        c.call(*engine);

        ASSERT_EQ(runner.runCount(), 1);
        const ProcessSpec &params = runner.requests().constFirst();
        EXPECT_EQ(params.executable, QStringLiteral("/usr/bin/python3"));
        EXPECT_EQ(params.timeout, std::optional<std::chrono::milliseconds>(120s));
        EXPECT_TRUE(params.captureOutput);
        const QStringList args = params.arguments;
        ASSERT_EQ(args.size(), c.expected.size() + 2);
        EXPECT_EQ(args.mid(0, 2), (QStringList{QStringLiteral("-m"), QStringLiteral("document_engine")}));
        int inputs = 0;
        for (qsizetype i = 0; i < c.expected.size(); ++i) {
            const QString &want = c.expected[i];
            if (want.startsWith(QLatin1Char('<'))) {
                EXPECT_TRUE(isExchangeFile(args[i + 2], temp, want.mid(1, want.size() - 2)))
                    << args[i + 2].toStdString();
                if (c.expected[i - 1] == QStringLiteral("--context")
                    || c.expected[i - 1] == QStringLiteral("--templates")) {
                    EXPECT_TRUE(presentDuringRun.contains(QFileInfo(args[i + 2]).fileName()));
                    ++inputs;
                }
            } else {
                EXPECT_EQ(args[i + 2], want);
            }
        }
        EXPECT_EQ(presentDuringRun.size(), inputs); // the answer is the engine's to write
        EXPECT_THAT(leftoverExchangeFiles(), IsEmpty());
    }
}

TEST_F(DocumentEngineTest, ValidationHandsTheEngineTheFixedSampleContext)
{
    QJsonObject sample;
    FakeProcessRunner runner([&](const ProcessSpec &request) {
        QFile file(request.arguments.value(request.arguments.indexOf(QStringLiteral("--context")) + 1));
        if (file.open(QIODevice::ReadOnly))
            sample = QJsonDocument::fromJson(file.readAll()).object();
        return engineAnswering(0, R"({"valid": 0, "errors": {"/x": ["Template syntax error at line 3: x"]}})")(request);
    });
    auto engine = makeEngine(runner);
    LogCapture log;

    const auto result = await(
        engine->validateDocuments({templatePath(QStringLiteral("a.docx")), templatePath(QStringLiteral("b.docx"))}));

    ASSERT_TRUE(result);
    EXPECT_EQ(result->value(QStringLiteral("/x")), QStringList{QStringLiteral("Template syntax error at line 3: x")});
    const QJsonObject expected = QJsonDocument::fromJson(R"({"client": {"full_name": "Test", "surname": "Test",
        "given_name": "Test"}, "matter": {"matter_number": "2025-00001", "matter_name": "Test Matter"},
        "_validation": true})")
                                     .object();
    EXPECT_EQ(sample, expected);
    EXPECT_EQ(log.count(QStringLiteral("INFO"), QStringLiteral("Batch validation of 2 files: 0 valid, 1 with errors")),
              1);
}

TEST_F(DocumentEngineTest, PathsAreCheckedBeforeAnyFileIsWritten)
{
    using Error = PathSecurityValidator::ValidationError;
    struct Case
    {
        const char *name;
        std::function<DocumentEngine::Result<int>(DocumentEngine &)> call;
        Error expected;
        QString text;
    };
    const auto scan = [](QStringList templates) {
        return [=](DocumentEngine &e) -> DocumentEngine::Result<int> {
            auto r = await(e.scanDocuments({}, templates));
            return r ? DocumentEngine::Result<int>(0) : tl::unexpected(r.error());
        };
    };
    const auto render = [](QStringList templates, QString output) {
        return [=](DocumentEngine &e) -> DocumentEngine::Result<int> {
            auto r = await(e.renderDocuments({}, templates, output));
            return r ? DocumentEngine::Result<int>(0) : tl::unexpected(r.error());
        };
    };
    const QString good = templatePath(QStringLiteral("Wills/precedents/Will.docx"));
    const QString superseded = QStringLiteral("This is a superseded or non-production precedent (an archived snapshot "
                                              "or an *_old/*_backup copy) and cannot be used to generate documents");
    const std::vector<Case> cases{
        {"template outside the templates root", scan({good, path(QStringLiteral("Elsewhere/Will.docx"))}),
         Error::pathOutsideAllowedDirectory, QStringLiteral("Path is outside the allowed directory")},
        {"traversal", scan({templatePath(QStringLiteral("Wills/../../x.docx"))}), Error::pathTraversalAttempt,
         QStringLiteral("Path traversal detected (../ or similar patterns)")},
        {"archived precedent", scan({templatePath(QStringLiteral("Wills/precedents/_archive/Will.docx"))}),
         Error::supersededPrecedent, superseded},
        {"old copy", render({templatePath(QStringLiteral("Wills/precedents/Will_old.docx"))}, outputFolder()),
         Error::supersededPrecedent, superseded},
        {"output outside the matters root", render({good}, path(QStringLiteral("Finalised/2024-00001 Old"))),
         Error::pathOutsideAllowedDirectory, QStringLiteral("Path is outside the allowed directory")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FakeProcessRunner runner;
        auto engine = makeEngine(runner);
        const auto result = c.call(*engine);
        ASSERT_FALSE(result);
        ASSERT_NE(result.error().pathError(), nullptr);
        EXPECT_EQ(*result.error().pathError(), c.expected);
        EXPECT_EQ(result.error().description(), c.text);
        EXPECT_EQ(runner.runCount(), 0);
        EXPECT_THAT(leftoverExchangeFiles(), IsEmpty());
    }
}

TEST_F(DocumentEngineTest, MissingRootsAreInvalidPathsButAnEmptyValidationStillAnswers)
{
    config().assignTemplatesRootPath(std::nullopt);
    config().assignMattersRootPath(std::nullopt);
    FakeProcessRunner runner;
    auto engine = makeEngine(runner);

    const auto scan = await(engine->scanDocuments({}, {path(QStringLiteral("Templates/a.docx"))}));
    ASSERT_FALSE(scan);
    EXPECT_EQ(scan.error().description(), QStringLiteral("Invalid or malformed path"));

    config().assignTemplatesRootPath(path(QStringLiteral("Templates")));
    const auto render = await(
        engine->renderDocuments({}, {path(QStringLiteral("Templates/a.docx"))}, path(QStringLiteral("Matters/M"))));
    ASSERT_FALSE(render);
    EXPECT_EQ(render.error().description(), QStringLiteral("Invalid or malformed path"));

    config().assignTemplatesRootPath(std::nullopt);
    const auto validation = await(engine->validateDocuments({}));
    ASSERT_TRUE(validation);
    EXPECT_TRUE(validation->isEmpty());
    EXPECT_EQ(runner.runCount(), 0);
}

TEST_F(DocumentEngineTest, RunnerFailuresBecomeEngineErrors)
{
    struct Case
    {
        const char *name;
        ProcessRunnerError runnerError;
        DocumentEngineError expected;
        QString description;
    };
    const std::vector<Case> cases{
        {"time-out", ProcessRunnerError::timedOut(120s), DocumentEngineError::timeout(120),
         QStringLiteral("Document engine timed out after 120 seconds")},
        {"launch failure", ProcessRunnerError::launchFailed(QStringLiteral("No such file or directory")),
         DocumentEngineError::pythonError(-1, QStringLiteral("No such file or directory")),
         QStringLiteral("Python engine failed (exit code -1): No such file or directory")},
        {"cancelled", ProcessRunnerError::cancelled(), DocumentEngineError::cancelled(),
         QStringLiteral("Document generation was cancelled")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FakeProcessRunner runner(FakeProcessRunner::failingWith(c.runnerError));
        auto engine = makeEngine(runner);
        LogCapture log;
        const auto result =
            await(engine->renderDocuments({}, {templatePath(QStringLiteral("a.docx"))}, outputFolder()));
        ASSERT_FALSE(result);
        ASSERT_NE(result.error().engineError(), nullptr);
        EXPECT_EQ(*result.error().engineError(), c.expected);
        EXPECT_EQ(result.error().description(), c.description);
        EXPECT_TRUE(log.contains(QStringLiteral("Python operation failed to run: render-docs (")));
        EXPECT_THAT(leftoverExchangeFiles(), IsEmpty());
    }
}

TEST_F(DocumentEngineTest, CancellingTheTokenStopsTheRun)
{
    FakeProcessRunner runner;
    runner.setHolding(true);
    auto engine = makeEngine(runner);
    CancellationToken token;
    token.cancel();
    const auto result = await(engine->scanDocuments({}, {templatePath(QStringLiteral("a.docx"))}, token));
    ASSERT_FALSE(result);
    EXPECT_EQ(*result.error().engineError(), DocumentEngineError::cancelled());
    EXPECT_THAT(leftoverExchangeFiles(), IsEmpty());
}

TEST_F(DocumentEngineTest, AnswersAreReadOrTheirAbsenceReported)
{
    struct Case
    {
        const char *name;
        int status;
        QByteArray answer; // null: none written
        QByteArray stderrData;
        // Expected: a result with this many generated documents, or an error with this description.
        std::optional<int> generated;
        QString error;
    };
    const QByteArray failedAnswer = json(renderAnswer(false, 2));
    const std::vector<Case> cases{
        {"failed run with the engine's own failed answer", 1, failedAnswer, "Some documents failed", 2, {}},
        {"failed run whose answer claims success", 1, json(renderAnswer(true, 0)), "boom", std::nullopt,
         QStringLiteral("Python engine failed (exit code 1): boom")},
        {"failed run without an answer", 1, QByteArray(), "boom", std::nullopt,
         QStringLiteral("Python engine failed (exit code 1): boom")},
        {"clean exit without an answer",
         0,
         QByteArray(),
         {},
         std::nullopt,
         QStringLiteral("Python engine failed (exit code 0): Python exited successfully but did not produce output "
                        "file: result_")},
        {"clean exit with an empty answer",
         0,
         QByteArray(""),
         {},
         std::nullopt,
         QStringLiteral("Python engine failed (exit code 0): Python produced an empty output file: result_")},
        {"answer without its errors",
         0,
         R"({"success": true, "generated": []})",
         {},
         std::nullopt,
         QStringLiteral("errors")},
        {"clean exit with a failed answer", 0, failedAnswer, {}, 2, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FakeProcessRunner runner(engineAnswering(c.status, c.answer, c.stderrData));
        auto engine = makeEngine(runner);
        LogCapture log;
        const auto result =
            await(engine->renderDocuments({}, {templatePath(QStringLiteral("a.docx"))}, outputFolder()));
        if (c.generated) {
            ASSERT_TRUE(result) << result.error().description().toStdString();
            EXPECT_EQ(result->generated.size(), *c.generated);
            EXPECT_EQ(log.count(QStringLiteral("ERROR"), QStringLiteral("Rendering failed with 2 errors")), 1);
        } else {
            ASSERT_FALSE(result);
            EXPECT_TRUE(result.error().description().contains(c.error)) << result.error().description().toStdString();
        }
        EXPECT_THAT(leftoverExchangeFiles(), IsEmpty());
    }
}

TEST_F(DocumentEngineTest, ReadingAWorkbookAnswersWithItsDataOrNothing)
{
    struct Case
    {
        const char *name;
        QByteArray answer;
        QJsonObject expected;
        QString level;
        QString logLine;
    };
    const std::vector<Case> cases{
        {"data", R"({"success": true, "data": {"matter.number": "2025-00012", "estate.value": 12.5}})",
         QJsonObject{{QStringLiteral("matter.number"), QStringLiteral("2025-00012")},
                     {QStringLiteral("estate.value"), 12.5}},
         QStringLiteral("INFO"), QStringLiteral("Read 2 fields from workbook")},
        {"success without data",
         R"({"success": true})",
         {},
         QStringLiteral("INFO"),
         QStringLiteral("Read 0 fields from workbook")},
        {"engine failure",
         R"({"success": false, "error": "No field table"})",
         {},
         QStringLiteral("WARNING"),
         QStringLiteral("Failed to read workbook: No field table")},
        {"empty object", "{}", {}, QStringLiteral("WARNING"), QStringLiteral("Failed to read workbook: unknown error")},
        {"not an object",
         "[1, 2]",
         {},
         QStringLiteral("WARNING"),
         QStringLiteral("Failed to read workbook: unknown error")},
        {"no answer",
         QByteArray(),
         {},
         QStringLiteral("WARNING"),
         QStringLiteral("Workbook output file missing or empty: Python engine failed (exit code 0): Python exited "
                        "successfully but did not produce output file: ")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FakeProcessRunner runner(engineAnswering(0, c.answer));
        auto engine = makeEngine(runner);
        LogCapture log;
        const auto result = await(engine->readMatterWorkbook(path(QStringLiteral("Matters/M/Matter.xlsx"))));
        ASSERT_TRUE(result) << result.error().description().toStdString();
        EXPECT_EQ(*result, c.expected);
        bool logged = false;
        for (const QString &line : log.lines())
            logged = logged
                || (line.contains(QStringLiteral("[") + c.level + QStringLiteral("]")) && line.contains(c.logLine));
        EXPECT_TRUE(logged) << c.logLine.toStdString();
        EXPECT_THAT(leftoverExchangeFiles(), IsEmpty());
    }

    FakeProcessRunner broken(engineAnswering(0, "{not json"));
    const auto unparsable =
        await(makeEngine(broken)->readMatterWorkbook(path(QStringLiteral("Matters/M/Matter.xlsx"))));
    ASSERT_FALSE(unparsable);
    EXPECT_NE(unparsable.error().decodingError(), nullptr);
}

TEST_F(DocumentEngineTest, EngineInScriptFormRunsItsMainFileFromTheEngineFolder)
{
    QDir(path(QStringLiteral("Resources/Python"))).removeRecursively();
    writeFile(QStringLiteral("Resources/__main__.py"), "");
    FakeProcessRunner runner(engineAnswering(0, R"({"success": true})"));
    auto engine = makeEngine(runner);
    EXPECT_EQ(engine->locateEngine(), (DocumentEngine::EngineLocation{path(QStringLiteral("Resources")), true}));

    await(engine->updateMatterWorkbook(path(QStringLiteral("Matters/M/Matter.xlsx")), {}));

    ASSERT_EQ(runner.runCount(), 1);
    const ProcessSpec &params = runner.requests().constFirst();
    EXPECT_EQ(params.arguments.value(0), path(QStringLiteral("Resources/__main__.py")));
    EXPECT_EQ(params.arguments.value(1), QStringLiteral("update-workbook"));
    EXPECT_EQ(params.workingDirectory, std::optional<QString>(path(QStringLiteral("Resources"))));
    EXPECT_EQ(params.environment->value(QStringLiteral("PYTHONPATH")), path(QStringLiteral("Resources")));
}

TEST_F(DocumentEngineTest, LaunchSweepRemovesOnlyOldExchangeFilesOfThisUser)
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const auto make = [&](const QString &name, std::chrono::minutes age) {
        const QString file = writeFile(QStringLiteral("tmp/") + name, "{}");
        QFile handle(file);
        EXPECT_TRUE(handle.open(QIODevice::ReadWrite));
        EXPECT_TRUE(
            handle.setFileTime(now.addSecs(-std::chrono::seconds(age).count()), QFileDevice::FileModificationTime));
    };
    make(QStringLiteral("context_") + QStringLiteral("3F2504E0-4F89-11D3-9A0C-0305E82C3301.json"), 60min);
    make(QStringLiteral("validation_anything.json"), 11min);
    make(QStringLiteral("workbook_data_x.json"), 24h);
    make(QStringLiteral("result_live.json"), 2min);       // a run of another instance, still going
    make(QStringLiteral("context_notes.txt"), 60min);     // not an exchange file
    make(QStringLiteral("mycontext_x.json"), 60min);      // prefix not at the start
    make(QStringLiteral(".~vellox-abc.json.tmp"), 60min); // the engine's own temporary, left by a KILL
    make(QStringLiteral(".~vellox-new.json.tmp"), 2min);  // a live run's

    DocumentEngine::removeStaleExchangeFiles(now);

    QStringList left = leftoverExchangeFiles();
    left.sort();
    EXPECT_EQ(left,
              (QStringList{QStringLiteral(".~vellox-new.json.tmp"), QStringLiteral("context_notes.txt"),
                           QStringLiteral("mycontext_x.json"), QStringLiteral("result_live.json")}));
}

TEST_F(DocumentEngineTest, AnswersAreHandledOnTheCallersThreadEvenWhenTheBridgeIsGone)
{
    FakeProcessRunner runner(engineAnswering(0, R"({"valid": 1, "errors": {}})"));
    runner.setHolding(true);
    auto engine = makeEngine(runner);
    LogCapture log;
    QFuture<DocumentEngine::Result<QMap<QString, QStringList>>> future =
        engine->validateDocuments({templatePath(QStringLiteral("a.docx"))});
    QThread *finishedOn = nullptr;
    auto observed = future.then([&finishedOn](const DocumentEngine::Result<QMap<QString, QStringList>> &result) {
        finishedOn = QThread::currentThread();
        return result.has_value();
    });
    engine.reset(); // the caller lets go of the bridge while the engine runs

    std::thread worker([&runner] { runner.releaseHeld(); }); // the run ends on another thread
    worker.join();
    EXPECT_FALSE(future.isFinished()); // its answer waits for the caller's thread

    EXPECT_TRUE(await(observed));
    EXPECT_EQ(finishedOn, QThread::currentThread());
    EXPECT_EQ(log.count(QStringLiteral("INFO"), QStringLiteral("Batch validation of 1 files: 1 valid, 0 with errors")),
              1);
    EXPECT_THAT(leftoverExchangeFiles(), IsEmpty());
}
