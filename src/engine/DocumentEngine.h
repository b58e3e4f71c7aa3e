#pragma once

#include "engine/DocumentEngineError.h"
#include "engine/DocumentEngineFailure.h"
#include "engine/InvoiceResult.h"
#include "engine/RenderResult.h"
#include "engine/ScanResponse.h"
#include "engine/ValidationResponse.h"
#include "engine/WorkbookResult.h"
#include "foundation/concurrency/CancellationToken.h"

#include <QFuture>
#include <QJsonObject>
#include <QMap>
#include <QString>
#include <QStringList>

#include <tl/expected.hpp>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class ConfigurationService;
class QObject;
class ProcessRunner;
struct InvoiceRequest;

// The one way the application uses the document engine: every request is one run of the shipped
// Python interpreter on the engine package, handed its inputs as JSON files in the private
// temporary folder and answering in a JSON file of its own. Each call checks its paths first (on
// the calling thread, before any file is written), writes its exchange files, runs the engine for
// at most 120 seconds and removes every exchange file before its future finishes, whatever the
// outcome. The answers are decoded, logged and the files removed on the thread that made the bridge
// (through a context object of the bridge's), and the futures finish there; that context outlives
// the bridge until its runs have finished, so a caller may drop the bridge while a run goes on.
//
// The bridge keeps no state between calls; each caller makes its own. Calls may overlap.
class DocumentEngine
{
public:
    template <typename T>
    using Result = tl::expected<T, DocumentEngineFailure>;

    // Where the bridge finds the interpreter and the engine; empty members take the shipped ones.
    struct Dependencies
    {
        QString pythonExecutable;   // the interpreter under the resources
        QString resourcesDirectory; // AppPaths::resourcesDirectory()
    };

    // Where the engine package is and how it is started.
    struct EngineLocation
    {
        QString folder;
        // True: run folder/__main__.py as a script; false: "-m document_engine" from the folder's parent.
        bool isScript = false;
        bool operator==(const EngineLocation &) const = default;
    };

    static constexpr std::chrono::seconds kTimeout{120};
    // Exchange files at least this old belong to no live run (a run ends within kTimeout) and are
    // removed by the launch sweep; younger ones may be another instance's and are left alone.
    static constexpr std::chrono::minutes kStaleExchangeFileAge{10};

    // Runs the engine through `runner`; the template and matter roots come from `configuration`.
    DocumentEngine(ProcessRunner &runner, ConfigurationService &configuration, Dependencies dependencies = {});
    virtual ~DocumentEngine() = default;
    DocumentEngine(const DocumentEngine &) = delete;
    DocumentEngine &operator=(const DocumentEngine &) = delete;

    // The placeholders of the precedents that the context cannot fill ("scan-docs").
    virtual QFuture<Result<ScanResponse>> scanDocuments(const QJsonObject &context, const QStringList &templatePaths,
                                                        const CancellationToken &cancellation = {});
    // Fills the precedents into `outputDirectory` ("render-docs"). `onWorkerStart` is called on the
    // calling thread just before the engine starts. A run that fails but answers with its own
    // failed result gives that result (the per-document errors), not an error.
    virtual QFuture<Result<RenderResult>> renderDocuments(const QJsonObject &context, const QStringList &templatePaths,
                                                          const QString &outputDirectory,
                                                          const std::optional<QString> &precedentsRoot = std::nullopt,
                                                          const std::function<void()> &onWorkerStart = {},
                                                          const CancellationToken &cancellation = {});
    // Writes an invoice workbook ("generate-invoice"); the request's output path must lie in the
    // matters root. A run that fails but answers with its own error gives that answer.
    virtual QFuture<Result<InvoiceResult>> generateInvoice(const InvoiceRequest &params,
                                                           const CancellationToken &cancellation = {});
    // Checks the templates ("validate-docs"); the messages of each failing template by its path.
    virtual QFuture<Result<QMap<QString, QStringList>>> validateDocuments(const QStringList &templatePaths,
                                                                          const CancellationToken &cancellation = {});
    // The field values of a matter workbook ("read-workbook"); empty when the engine delivers none.
    virtual QFuture<Result<QJsonObject>> readMatterWorkbook(const QString &workbookPath,
                                                            const CancellationToken &cancellation = {});
    // Writes the context's values into a matter workbook ("update-workbook").
    virtual QFuture<Result<WorkbookResult>> updateMatterWorkbook(const QString &workbookPath,
                                                                 const QJsonObject &context,
                                                                 const CancellationToken &cancellation = {});

    // The check every precedent path passes before it is handed to the engine: inside the templates
    // root, through no symbolic link, not a superseded precedent.
    tl::expected<void, PathSecurityValidator::ValidationError> checkTemplatePath(const QString &path) const;

    virtual EngineLocation locateEngine() const;
    // One run of the interpreter with these arguments, bound to a new operation identifier.
    virtual QFuture<tl::expected<void, DocumentEngineError>> executePython(const QString &executable,
                                                                           const QStringList &args,
                                                                           const QString &workingDirectory,
                                                                           const CancellationToken &cancellation = {});
    // The bytes of an answer file; a missing or empty file is a `pythonError` with exit code 0.
    static Result<QByteArray> readOutputFile(const QString &path);

    // Removes exchange files, and the engine's own ".~vellox-*.tmp" temporaries, left in the private
    // temporary folder by runs that ended abnormally (older than kStaleExchangeFileAge at `now`).
    // Never fails.
    static void removeStaleExchangeFiles(const QDateTime &now);

    // The sample context every template is filled with during validation.
    static QJsonObject validationSampleContext();

private:
    struct CommandLine
    {
        QString executable;
        QStringList arguments;
        QString workingDirectory;
    };
    CommandLine commandLine(const QString &subcommand, const QStringList &options) const;
    ProcessRunner &runner() const { return m_runner; }
    ConfigurationService &configuration() const { return m_configuration; }
    tl::expected<void, PathSecurityValidator::ValidationError> checkTemplatePaths(const QStringList &paths) const;
    tl::expected<void, PathSecurityValidator::ValidationError> checkMatterPath(const QString &path) const;

    ProcessRunner &m_runner;
    ConfigurationService &m_configuration;
    Dependencies m_dependencies;
    // Lives on the thread that made the bridge; every continuation runs there and holds it alive.
    std::shared_ptr<QObject> m_context;
};
