#include "engine/DocumentEngine.h"

#include "engine/EngineExchangeFiles.h"
#include "engine/InvoiceRequest.h"
#include "foundation/concurrency/FutureContinuation.h"
#include "foundation/files/AppPaths.h"
#include "foundation/files/PrecedentExclusion.h"
#include "foundation/json/JsonObjectReader.h"
#include "foundation/logging/Logger.h"
#include "foundation/logging/Perf.h"
#include "foundation/process/ProcessRunner.h"
#include "foundation/process/PythonEnvironmentManager.h"
#include "foundation/settings/ConfigurationService.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QObject>
#include <QStringDecoder>

#include <memory>

namespace {

using Files = std::shared_ptr<EngineExchangeFiles>;
using RunResult = tl::expected<void, DocumentEngineError>;

const QStringList &knownSubcommands()
{
    static const QStringList names{QStringLiteral("scan-docs"),
                                   QStringLiteral("render-docs"),
                                   QStringLiteral("generate-invoice"),
                                   QStringLiteral("validate-docs"),
                                   QStringLiteral("read-workbook"),
                                   QStringLiteral("update-workbook"),
                                   QStringLiteral("compute-settlement-worker")};
    return names;
}

template <typename T>
QFuture<DocumentEngine::Result<T>> failed(DocumentEngineFailure failure)
{
    return QtFuture::makeReadyFuture(DocumentEngine::Result<T>(tl::unexpected(std::move(failure))));
}

Files newFiles()
{
    return std::make_shared<EngineExchangeFiles>(AppPaths::privateTempDirectory());
}

QByteArray prettyJson(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Indented);
}

QByteArray prettyJson(const QStringList &paths)
{
    return QJsonDocument(QJsonArray::fromStringList(paths)).toJson(QJsonDocument::Indented);
}

// Undecodable output counts as none.
QString utf8Text(const QByteArray &bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder(bytes);
    return decoder.hasError() ? QString() : text;
}

// Reads and decodes an answer file.
template <typename Record, typename Decode>
DocumentEngine::Result<Record> readAnswer(const QString &path, Decode decode)
{
    const auto bytes = DocumentEngine::readOutputFile(path);
    if (!bytes)
        return tl::unexpected(bytes.error());
    auto decoded = decode(*bytes);
    if (!decoded)
        return tl::unexpected(DocumentEngineFailure(decoded.error()));
    return std::move(*decoded);
}

} // namespace

namespace {

// Deleted on its own thread, whichever continuation lets go of it last.
std::shared_ptr<QObject> makeContext()
{
    return std::shared_ptr<QObject>(new QObject, [](QObject *context) { context->deleteLater(); });
}

} // namespace

DocumentEngine::DocumentEngine(ProcessRunner &runner, ConfigurationService &configuration, Dependencies dependencies)
    : m_runner(runner), m_configuration(configuration), m_dependencies(std::move(dependencies)),
      m_context(makeContext())
{ }

DocumentEngine::EngineLocation DocumentEngine::locateEngine() const
{
    const QString resources = m_dependencies.resourcesDirectory.isEmpty() ? AppPaths::resourcesDirectory()
                                                                          : m_dependencies.resourcesDirectory;
    const QString package = QDir(resources).filePath(QStringLiteral("Python/document_engine"));
    if (QFileInfo(package).isDir())
        return {package, false};
    if (QFileInfo::exists(QDir(resources).filePath(QStringLiteral("__main__.py"))))
        return {resources, true};
    return {package, false};
}

DocumentEngine::CommandLine DocumentEngine::commandLine(const QString &subcommand, const QStringList &options) const
{
    const EngineLocation engine = locateEngine();
    CommandLine line;
    line.executable = m_dependencies.pythonExecutable.isEmpty()
        ? PythonEnvironmentManager::pythonExecutableIn(m_dependencies.resourcesDirectory.isEmpty()
                                                           ? AppPaths::resourcesDirectory()
                                                           : m_dependencies.resourcesDirectory)
        : m_dependencies.pythonExecutable;
    if (engine.isScript) {
        line.arguments << QDir(engine.folder).filePath(QStringLiteral("__main__.py"));
        line.workingDirectory = engine.folder;
    } else {
        line.arguments << QStringLiteral("-m") << QStringLiteral("document_engine");
        line.workingDirectory = QFileInfo(engine.folder).absolutePath();
    }
    line.arguments << subcommand << options;
    return line;
}

tl::expected<void, PathSecurityValidator::ValidationError> DocumentEngine::checkTemplatePaths(
    const QStringList &paths) const
{
    for (const QString &path : paths) {
        if (auto valid = checkTemplatePath(path); !valid)
            return valid;
    }
    return {};
}

tl::expected<void, PathSecurityValidator::ValidationError> DocumentEngine::checkTemplatePath(const QString &path) const
{
    using Error = PathSecurityValidator::ValidationError;
    const std::optional<QString> root = configuration().templatesRootPath();
    if (!root || root->trimmed().isEmpty())
        return tl::unexpected(Error::invalidPath);
    if (auto valid = PathSecurityValidator::validate(path, *root); !valid)
        return valid;
    // Judged below the templates root, so a machine folder above it never excludes a precedent.
    if (PrecedentExclusion::isExcludedWithin(path, *root))
        return tl::unexpected(Error::supersededPrecedent);
    return {};
}

tl::expected<void, PathSecurityValidator::ValidationError> DocumentEngine::checkMatterPath(const QString &path) const
{
    return PathSecurityValidator::validateWithinMattersRoot(path, configuration().mattersRootPath());
}

QFuture<tl::expected<void, DocumentEngineError>> DocumentEngine::executePython(const QString &executable,
                                                                               const QStringList &args,
                                                                               const QString &workingDirectory,
                                                                               const CancellationToken &cancellation)
{
    QString name = QStringLiteral("python");
    for (const QString &argument : args) {
        if (knownSubcommands().contains(argument)) {
            name = argument;
            break;
        }
    }
    const QString operationID = Logger::makeOperationID(name);
    Logger::OperationScope startScope(operationID);
    Logger::shared().info(QStringLiteral("Python operation started: ") + name);
    Logger::shared().debug(QStringLiteral("Executing bundled Python: ") + executable + QLatin1Char(' ')
                           + args.join(QLatin1Char(' ')) + QStringLiteral(" (PYTHONPATH=") + workingDirectory
                           + QLatin1Char(')'));

    ProcessSpec params;
    params.executable = executable;
    params.arguments = args;
    params.environment = QMap<QString, QString>{
        {QStringLiteral("PYTHONHOME"), QDir::cleanPath(executable + QStringLiteral("/../.."))},
        {QStringLiteral("PYTHONPATH"), workingDirectory},
        {QStringLiteral("PYTHONNOUSERSITE"), QStringLiteral("1")},
        {QStringLiteral("PYTHONDONTWRITEBYTECODE"), QStringLiteral("1")},
        {QStringLiteral("VELLOX_OPERATION_ID"), operationID},
    };
    params.workingDirectory = workingDirectory;
    params.captureOutput = true;
    params.timeout = kTimeout;

    return continueOnContext(
        m_context.get(), runner().run(params, cancellation),
        [name, operationID, context = m_context](const ProcessRunResult &run) -> RunResult {
            Logger::OperationScope scope(operationID);
            Logger &logger = Logger::shared();
            if (!run) {
                const ProcessRunnerError &error = run.error();
                logger.error(QStringLiteral("Python operation failed to run: ") + name + QStringLiteral(" (")
                             + error.description() + QLatin1Char(')'));
                switch (error.kind()) {
                case ProcessRunnerError::Kind::LaunchFailed:
                    return tl::unexpected(DocumentEngineError::pythonError(-1, error.reason()));
                case ProcessRunnerError::Kind::TimedOut:
                    return tl::unexpected(DocumentEngineError::timeout(
                        int(std::chrono::duration_cast<std::chrono::seconds>(error.timeout()).count())));
                case ProcessRunnerError::Kind::Cancelled:
                    return tl::unexpected(DocumentEngineError::cancelled());
                }
            }
            const QString out = utf8Text(run->stdoutData);
            const QString err = utf8Text(run->stderrData);
            if (!out.isEmpty())
                logger.debug(QStringLiteral("Python output: ") + out);
            if (!err.isEmpty())
                logger.debug(QStringLiteral("Python stderr: ") + err);
            if (run->exitStatus != 0) {
                logger.error(QStringLiteral("Python operation failed: ") + name + QStringLiteral(", exit=")
                             + QString::number(run->exitStatus));
                return tl::unexpected(DocumentEngineError::pythonError(run->exitStatus, err));
            }
            logger.info(QStringLiteral("Python operation completed: ") + name);
            return {};
        });
}

DocumentEngine::Result<QByteArray> DocumentEngine::readOutputFile(const QString &path)
{
    const QString fileName = QFileInfo(path).fileName();
    if (!QFileInfo::exists(path)) {
        return tl::unexpected(DocumentEngineError::pythonError(
            0, QStringLiteral("Python exited successfully but did not produce output file: ") + fileName));
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return tl::unexpected(DocumentEngineFailure::file(file.errorString()));
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return tl::unexpected(DocumentEngineFailure::file(file.errorString()));
    if (bytes.isEmpty()) {
        return tl::unexpected(
            DocumentEngineError::pythonError(0, QStringLiteral("Python produced an empty output file: ") + fileName));
    }
    return bytes;
}

QFuture<DocumentEngine::Result<ScanResponse>> DocumentEngine::scanDocuments(const QJsonObject &context,
                                                                            const QStringList &templatePaths,
                                                                            const CancellationToken &cancellation)
{
    if (auto checked = checkTemplatePaths(templatePaths); !checked)
        return failed<ScanResponse>(checked.error());

    Files files = newFiles();
    const auto contextFile = files->write(QStringLiteral("context_"), prettyJson(context));
    if (!contextFile)
        return failed<ScanResponse>(contextFile.error());
    const auto templatesFile = files->write(QStringLiteral("templates_"), prettyJson(templatePaths));
    if (!templatesFile)
        return failed<ScanResponse>(templatesFile.error());
    const QString missingFile = files->name(QStringLiteral("missing_"));

    const CommandLine line = commandLine(QStringLiteral("scan-docs"),
                                         {QStringLiteral("--context"), *contextFile, QStringLiteral("--templates"),
                                          *templatesFile, QStringLiteral("--output"), missingFile});
    return continueOnContext(
        m_context.get(), executePython(line.executable, line.arguments, line.workingDirectory, cancellation),
        [files, missingFile, context = m_context](const RunResult &run) -> Result<ScanResponse> {
            Result<ScanResponse> result = run ? readAnswer<ScanResponse>(missingFile, &ScanResponse::fromJsonData)
                                              : Result<ScanResponse>(tl::unexpected(run.error()));
            if (result) {
                Logger::shared().info(QStringLiteral("Scan found %1 missing fields").arg(result->missingFields.size()));
            }
            files->removeAll();
            return result;
        });
}

QFuture<DocumentEngine::Result<RenderResult>> DocumentEngine::renderDocuments(
    const QJsonObject &context, const QStringList &templatePaths, const QString &outputDirectory,
    const std::optional<QString> &precedentsRoot, const std::function<void()> &onWorkerStart,
    const CancellationToken &cancellation)
{
    const Perf::IntervalState interval = Perf::begin("docgen.total");
    const auto fail = [interval](DocumentEngineFailure failure) {
        Perf::end("docgen.total", interval);
        return failed<RenderResult>(std::move(failure));
    };

    if (auto checked = checkTemplatePaths(templatePaths); !checked)
        return fail(checked.error());
    if (auto checked = checkMatterPath(outputDirectory); !checked)
        return fail(checked.error());

    Files files = newFiles();
    const auto contextFile = files->write(QStringLiteral("context_"), prettyJson(context));
    if (!contextFile)
        return fail(contextFile.error());
    const auto templatesFile = files->write(QStringLiteral("templates_"), prettyJson(templatePaths));
    if (!templatesFile)
        return fail(templatesFile.error());
    const QString resultFile = files->name(QStringLiteral("result_"));

    QStringList options{QStringLiteral("--context"),    *contextFile,    QStringLiteral("--templates"), *templatesFile,
                        QStringLiteral("--output-dir"), outputDirectory, QStringLiteral("--result"),    resultFile};
    if (precedentsRoot)
        options << QStringLiteral("--precedents-root") << *precedentsRoot;
    const CommandLine line = commandLine(QStringLiteral("render-docs"), options);

    Perf::event("docgen.kick");
    if (onWorkerStart)
        onWorkerStart();
    return continueOnContext(
        m_context.get(), executePython(line.executable, line.arguments, line.workingDirectory, cancellation),
        [files, resultFile, interval, context = m_context](const RunResult &run) -> Result<RenderResult> {
            Logger &logger = Logger::shared();
            Result<RenderResult> result = readAnswer<RenderResult>(resultFile, &RenderResult::fromJsonData);
            if (run) {
                if (result && result->success) {
                    logger.info(QStringLiteral("Rendered %1 documents successfully")
                                    .arg(result->summary ? result->summary->successful : 0));
                } else if (result) {
                    logger.error(QStringLiteral("Rendering failed with %1 errors").arg(result->errors.size()));
                }
            } else if (result && !result->success) {
                // The engine's own answer names each failed document: the screen shows those.
                logger.error(QStringLiteral("Rendering failed with %1 errors").arg(result->errors.size()));
            } else {
                result = tl::unexpected(DocumentEngineFailure(run.error()));
            }
            files->removeAll();
            Perf::end("docgen.total", interval);
            return result;
        });
}

QFuture<DocumentEngine::Result<InvoiceResult>> DocumentEngine::generateInvoice(const InvoiceRequest &params,
                                                                               const CancellationToken &cancellation)
{
    if (auto checked = checkMatterPath(params.outputPath); !checked)
        return failed<InvoiceResult>(checked.error());
    QDir().mkpath(QFileInfo(params.outputPath).absolutePath()); // a failure shows in the engine's answer

    const auto request = params.toJsonData();
    if (!request)
        return failed<InvoiceResult>(DocumentEngineFailure::file(request.error().description()));
    Files files = newFiles();
    const auto invoiceFile = files->write(QStringLiteral("invoice_"), *request);
    if (!invoiceFile)
        return failed<InvoiceResult>(invoiceFile.error());
    const QString resultFile = files->name(QStringLiteral("result_"));
    const CommandLine line =
        commandLine(QStringLiteral("generate-invoice"),
                    {QStringLiteral("--context"), *invoiceFile, QStringLiteral("--output"), resultFile});
    return continueOnContext(
        m_context.get(), executePython(line.executable, line.arguments, line.workingDirectory, cancellation),
        [files, resultFile, context = m_context](const RunResult &run) -> Result<InvoiceResult> {
            Logger &logger = Logger::shared();
            Result<InvoiceResult> result = readAnswer<InvoiceResult>(resultFile, &InvoiceResult::fromJsonData);
            if (run) {
                if (result && result->success) {
                    logger.info(QStringLiteral("Invoice generated: ") + result->path.value_or(QStringLiteral("?")));
                } else if (result) {
                    logger.error(QStringLiteral("Invoice generation failed: ")
                                 + result->error.value_or(QStringLiteral("unknown error")));
                }
            } else if (result && !result->success && result->error) {
                logger.error(QStringLiteral("Invoice generation failed: ") + *result->error);
            } else {
                result = tl::unexpected(DocumentEngineFailure(run.error()));
            }
            files->removeAll();
            return result;
        });
}

QFuture<DocumentEngine::Result<QMap<QString, QStringList>>> DocumentEngine::validateDocuments(
    const QStringList &templatePaths, const CancellationToken &cancellation)
{
    using Messages = QMap<QString, QStringList>;
    if (templatePaths.isEmpty())
        return QtFuture::makeReadyFuture(Result<Messages>(Messages{}));
    if (auto checked = checkTemplatePaths(templatePaths); !checked)
        return failed<Messages>(checked.error());

    Files files = newFiles();
    const auto contextFile = files->write(QStringLiteral("context_"), prettyJson(validationSampleContext()));
    if (!contextFile)
        return failed<Messages>(contextFile.error());
    const auto templatesFile = files->write(QStringLiteral("templates_"), prettyJson(templatePaths));
    if (!templatesFile)
        return failed<Messages>(templatesFile.error());
    const QString validationFile = files->name(QStringLiteral("validation_"));

    const CommandLine line = commandLine(QStringLiteral("validate-docs"),
                                         {QStringLiteral("--context"), *contextFile, QStringLiteral("--templates"),
                                          *templatesFile, QStringLiteral("--output"), validationFile});
    const qsizetype count = templatePaths.size();
    return continueOnContext(
        m_context.get(), executePython(line.executable, line.arguments, line.workingDirectory, cancellation),
        [files, validationFile, count, context = m_context](const RunResult &run) -> Result<Messages> {
            Result<ValidationResponse> response = run
                ? readAnswer<ValidationResponse>(validationFile, &ValidationResponse::fromJsonData)
                : Result<ValidationResponse>(tl::unexpected(run.error()));
            files->removeAll();
            if (!response)
                return tl::unexpected(response.error());
            Logger::shared().info(QStringLiteral("Batch validation of %1 files: %2 valid, %3 with errors")
                                      .arg(count)
                                      .arg(response->valid)
                                      .arg(response->errors.size()));
            return response->errors;
        });
}

QFuture<DocumentEngine::Result<QJsonObject>> DocumentEngine::readMatterWorkbook(const QString &workbookPath,
                                                                                const CancellationToken &cancellation)
{
    Files files = newFiles();
    const QString dataFile = files->name(QStringLiteral("workbook_data_"));
    const CommandLine line =
        commandLine(QStringLiteral("read-workbook"),
                    {QStringLiteral("--workbook"), workbookPath, QStringLiteral("--output"), dataFile});
    return continueOnContext(
        m_context.get(), executePython(line.executable, line.arguments, line.workingDirectory, cancellation),
        [files, dataFile, context = m_context](const RunResult &run) -> Result<QJsonObject> {
            const auto finish = [&files](Result<QJsonObject> result) {
                files->removeAll();
                return result;
            };
            if (!run)
                return finish(tl::unexpected(DocumentEngineFailure(run.error())));
            Logger &logger = Logger::shared();
            const auto bytes = readOutputFile(dataFile);
            if (!bytes) {
                logger.warning(QStringLiteral("Workbook output file missing or empty: ") + bytes.error().description());
                return finish(QJsonObject{});
            }
            const auto parsed = JsonObjectReader::parse(*bytes);
            if (!parsed)
                return finish(tl::unexpected(DocumentEngineFailure(parsed.error())));
            const QJsonObject answer = parsed->toObject();
            if (!answer.isEmpty() && answer.value(QLatin1StringView("success")) == QJsonValue(true)) {
                const QJsonObject data = answer.value(QLatin1StringView("data")).toObject();
                logger.info(QStringLiteral("Read %1 fields from workbook").arg(data.size()));
                return finish(data);
            }
            const QJsonValue error = answer.value(QLatin1StringView("error"));
            logger.warning(QStringLiteral("Failed to read workbook: ")
                           + (error.isString() ? error.toString() : QStringLiteral("unknown error")));
            return finish(QJsonObject{});
        });
}

QFuture<DocumentEngine::Result<WorkbookResult>> DocumentEngine::updateMatterWorkbook(
    const QString &workbookPath, const QJsonObject &context, const CancellationToken &cancellation)
{
    Files files = newFiles();
    const auto contextFile = files->write(QStringLiteral("context_"), prettyJson(context));
    if (!contextFile)
        return failed<WorkbookResult>(contextFile.error());
    const QString resultFile = files->name(QStringLiteral("result_"));
    const CommandLine line = commandLine(QStringLiteral("update-workbook"),
                                         {QStringLiteral("--workbook"), workbookPath, QStringLiteral("--context"),
                                          *contextFile, QStringLiteral("--result"), resultFile});
    return continueOnContext(m_context.get(),
                             executePython(line.executable, line.arguments, line.workingDirectory, cancellation),
                             [files, resultFile, context = m_context](const RunResult &run) -> Result<WorkbookResult> {
                                 Result<WorkbookResult> result = run
                                     ? readAnswer<WorkbookResult>(resultFile, &WorkbookResult::fromJsonData)
                                     : Result<WorkbookResult>(tl::unexpected(run.error()));
                                 if (result && result->success)
                                     Logger::shared().info(QStringLiteral("Workbook updated successfully"));
                                 files->removeAll();
                                 return result;
                             });
}

void DocumentEngine::removeStaleExchangeFiles(const QDateTime &now)
{
    const QDir folder(AppPaths::privateTempDirectory());
    if (!folder.exists())
        return;
    const QDateTime cutoff =
        now.addSecs(-std::chrono::duration_cast<std::chrono::seconds>(kStaleExchangeFileAge).count());
    const QStringList prefixes = EngineExchangeFiles::prefixes();
    const QFileInfoList entries =
        folder.entryInfoList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo &entry : entries) {
        const QString name = entry.fileName();
        // The engine writes each answer through a temporary beside it; a run stopped by KILL leaves that behind.
        const bool engineTemporary =
            name.startsWith(QLatin1String(".~vellox-")) && name.endsWith(QLatin1String(".tmp"));
        const bool exchangeFile = name.endsWith(QLatin1String(".json"))
            && std::any_of(prefixes.begin(), prefixes.end(),
                           [&name](const QString &prefix) { return name.startsWith(prefix); });
        if (!(engineTemporary || exchangeFile) || entry.isSymLink() || entry.lastModified() > cutoff)
            continue;
        QFile::remove(entry.absoluteFilePath());
    }
}

QJsonObject DocumentEngine::validationSampleContext()
{
    return QJsonObject{
        {QStringLiteral("client"),
         QJsonObject{{QStringLiteral("full_name"), QStringLiteral("Test")},
                     {QStringLiteral("surname"), QStringLiteral("Test")},
                     {QStringLiteral("given_name"), QStringLiteral("Test")}}},
        {QStringLiteral("matter"),
         QJsonObject{{QStringLiteral("matter_number"), QStringLiteral("2025-00001")},
                     {QStringLiteral("matter_name"), QStringLiteral("Test Matter")}}},
        {QStringLiteral("_validation"), true},
    };
}
