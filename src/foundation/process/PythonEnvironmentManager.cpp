/*
 * Checks that the bundled Python interpreter can import the document packages, and records success
 * in two marker files in the support folder. ensureSetup() starts performSetup(), which finds the
 * interpreter, runs a test import and writes the markers, publishing state, progress and message
 * through change signals as it goes. Python is started only through runCommand(), which shares one
 * cancellation token and turns every kind of failure into a SetupError. isEnvironmentReady() reads
 * the markers alone, and resetEnvironment() deletes the folder that holds them.
 */
#include "foundation/process/PythonEnvironmentManager.h"

#include "foundation/concurrency/FutureContinuation.h"
#include "foundation/files/AppPaths.h"
#include "foundation/files/AtomicFile.h"
#include "foundation/logging/Logger.h"
#include "foundation/process/ProcessRunner.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <atomic>

using namespace std::chrono_literals;

namespace {

// Applies to each command separately, not to the setup as a whole.
constexpr auto kCommandTimeout = 300s;

const QString kSetupFolderName = QStringLiteral("python");
const QString kSetupCompleteFile = QStringLiteral(".setup_complete");
// Holds the package version the last successful setup ran with; a different current version makes
// isEnvironmentReady() return false.
const QString kPackageVersionFile = QStringLiteral(".package_version");

// Shared by the prewarming and the verification, so both load the same modules. A module that
// cannot be imported makes Python exit with a non-zero status, which runCommand() reports as an
// error.
QString importStatement()
{
    return QStringLiteral("import docxtpl, docx, openpyxl, jinja2, lxml.etree, pypdf");
}

// The bytes as UTF-8 text; empty when they are not valid UTF-8.
QString decodeUtf8(const QByteArray &bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8);
    QString text = decoder.decode(bytes);
    return decoder.hasError() ? QString() : text;
}

// Puts the path in front of the file error's message and passes its recovery suggestion on
// unchanged, so the result can be shown to the user as it is.
tl::expected<void, UserFacingError> writeAtomically(const QString &path, const QByteArray &contents)
{
    if (const auto written = writeFileAtomically(path, contents); !written)
        return tl::make_unexpected(UserFacingError{QStringLiteral("Could not write the file “") + path
                                                       + QStringLiteral("”: ") + written.error().message,
                                                   written.error().recoverySuggestion});
    return {};
}

} // namespace

PythonEnvironmentManager::SetupState PythonEnvironmentManager::SetupState::failed(const QString &message)
{
    SetupState state(Kind::Failed);
    state.m_failureMessage = message;
    return state;
}

// The runner is kept by reference and not owned, so it must outlive this object.
PythonEnvironmentManager::PythonEnvironmentManager(ProcessRunner &runner, Dependencies dependencies, QObject *parent)
    : QObject(parent), m_runner(runner), m_dependencies(std::move(dependencies))
{ }

PythonEnvironmentManager::~PythonEnvironmentManager()
{
    // Every command was started with this token, so runs still under way are told to stop instead
    // of going on for up to the full time-out.
    m_cancellation.cancel();
}

// Signals only on a real change, and stores the value first so that a slot reading it back sees
// the new one. The progress and message setters work the same way.
void PythonEnvironmentManager::setSetupState(const SetupState &state)
{
    if (m_setupState == state)
        return;
    m_setupState = state;
    Q_EMIT setupStateChanged();
}

void PythonEnvironmentManager::setSetupProgress(double progress)
{
    if (m_setupProgress == progress)
        return;
    m_setupProgress = progress;
    Q_EMIT setupProgressChanged();
}

void PythonEnvironmentManager::setSetupMessage(const QString &message)
{
    if (m_setupMessage == message)
        return;
    m_setupMessage = message;
    Q_EMIT setupMessageChanged();
}

ProcessRunner &PythonEnvironmentManager::runner() const
{
    return m_runner;
}

// An empty directory in the dependencies means the application's own; a filled one replaces it,
// for the markers here and for the interpreter in resourcesDirectory().
QString PythonEnvironmentManager::supportDirectory() const
{
    return m_dependencies.supportDirectory.isEmpty() ? AppPaths::appSupportDirectory()
                                                     : m_dependencies.supportDirectory;
}

QString PythonEnvironmentManager::resourcesDirectory() const
{
    return m_dependencies.resourcesDirectory.isEmpty() ? AppPaths::resourcesDirectory()
                                                       : m_dependencies.resourcesDirectory;
}

QString PythonEnvironmentManager::setupFolder() const
{
    return QDir(supportDirectory()).filePath(kSetupFolderName);
}

// Gives a plain file path, not a URL, and does not check that the file exists; performSetup() does
// that before its first run.
QString PythonEnvironmentManager::pythonExecutableURL() const
{
    return pythonExecutableIn(resourcesDirectory());
}

QString PythonEnvironmentManager::pythonExecutableIn(const QString &resourcesDirectory)
{
    return QDir(resourcesDirectory).filePath(QStringLiteral("PythonRuntime/python/bin/python3"));
}

// Looks only at the marker files and starts no process, so it is cheap but does not prove that the
// interpreter still works. A missing, unreadable or wrongly encoded version file counts as not
// ready.
bool PythonEnvironmentManager::isEnvironmentReady() const
{
    const QDir folder(setupFolder());
    if (!QFileInfo::exists(folder.filePath(kSetupCompleteFile)))
        return false;
    QFile versionFile(folder.filePath(kPackageVersionFile));
    if (!versionFile.open(QIODevice::ReadOnly))
        return false;
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString version = decoder.decode(versionFile.readAll());
    if (decoder.hasError())
        return false;
    // Trimming lets a version file that ends in a newline still match.
    return version.trimmed() == currentPackageVersion();
}

// Succeeds with the standard output only when the program exits with status 0. A failed launch, a
// time-out, a cancellation and any other status all become commandFailed, differing only in their
// text.
QFuture<tl::expected<QString, SetupError>> PythonEnvironmentManager::runCommand(const QString &program,
                                                                                const QStringList &arguments,
                                                                                ProcessSpec::Priority priority)
{
    const ProcessSpec request{
        .executable = program,
        .arguments = arguments,
        .environment = std::nullopt,
        .workingDirectory = std::nullopt,
        .captureOutput = true,
        .timeout = kCommandTimeout,
        .priority = priority,
    };
    // This continuation has no context object and may run off the caller's thread, so it captures
    // just the program name and must not touch members.
    return runner()
        .run(request, m_cancellation)
        .then([program](const ProcessRunResult &outcome) -> tl::expected<QString, SetupError> {
            if (!outcome) {
                const ProcessRunnerError &error = outcome.error();
                switch (error.kind()) {
                case ProcessRunnerError::Kind::LaunchFailed:
                    return tl::make_unexpected(SetupError::commandFailed(program, error.reason()));
                case ProcessRunnerError::Kind::TimedOut:
                    // Whole seconds, rounded down: the 300 s limit gives "Command timed out after
                    // 300s".
                    return tl::make_unexpected(SetupError::commandFailed(
                        program,
                        QStringLiteral("Command timed out after ")
                            + QString::number(std::chrono::duration_cast<std::chrono::seconds>(error.timeout()).count())
                            + QLatin1Char('s')));
                case ProcessRunnerError::Kind::Cancelled:
                    return tl::make_unexpected(SetupError::commandFailed(program, QStringLiteral("Cancelled")));
                }
            }
            const QString output = decodeUtf8(outcome->stdoutData);
            // The status is a signal number for a killed child and -1 when none was received, so
            // those cases fall through to the error below too.
            if (outcome->exitStatus == 0)
                return output;
            // Both streams go into the error, standard output first, because a program may explain
            // its failure on either.
            return tl::make_unexpected(
                SetupError::commandFailed(program, output + QLatin1Char('\n') + decodeUtf8(outcome->stderrData)));
        });
}

// Loads the modules once ahead of need, at the lowest priority so that it gives way to work
// somebody waits for. The outcome is dropped: a failure changes no setup state and is not logged
// here.
QFuture<void> PythonEnvironmentManager::prewarmBundledModules()
{
    // The -I switch runs Python isolated: PYTHON* environment variables and the user's own
    // site-packages are ignored, so the modules cannot be picked up from there.
    return runCommand(pythonExecutableURL(), {QStringLiteral("-I"), QStringLiteral("-c"), importStatement()},
                      ProcessSpec::Priority::Lowest)
        .then([](const tl::expected<QString, SetupError> &) {});
}

// These are distribution names, as importlib.metadata looks them up, and can differ from the
// import names: python-docx is imported as docx.
QStringList PythonEnvironmentManager::engineComponents()
{
    return {QStringLiteral("docxtpl"),    QStringLiteral("python-docx"),
            QStringLiteral("openpyxl"),   QStringLiteral("Jinja2"),
            QStringLiteral("lxml"),       QStringLiteral("MarkupSafe"),
            QStringLiteral("et_xmlfile"), QStringLiteral("typing_extensions"),
            QStringLiteral("pypdf"),      QStringLiteral("docxcompose"),
            QStringLiteral("Babel"),      QStringLiteral("pytz"),
            QStringLiteral("Pillow"),     QStringLiteral("six"),
            QStringLiteral("setuptools")};
}

// Maps each component to its version, with the interpreter's own under "Python". A package that is
// not found has no entry, and a failed run gives an empty map, not an error.
QFuture<QHash<QString, QString>> PythonEnvironmentManager::componentVersions()
{
    // One "name=version" line per component; a package the interpreter cannot find prints none.
    const QString script = QStringLiteral("import sys, importlib.metadata as m\n"
                                          "print('Python=' + sys.version.split()[0])\n"
                                          "for n in sys.argv[1:]:\n"
                                          "    try: print(n + '=' + m.version(n))\n"
                                          "    except Exception: pass\n");
    QStringList arguments{QStringLiteral("-I"), QStringLiteral("-c"), script};
    // Arguments after the script reach it as sys.argv[1:], the list its loop walks.
    arguments += engineComponents();
    return continueOnContext(this, runCommand(pythonExecutableURL(), arguments),
                             [](const tl::expected<QString, SetupError> &output) {
                                 QHash<QString, QString> versions;
                                 if (!output)
                                     return versions;
                                 for (const QString &line : output->split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
                                     const qsizetype equals = line.indexOf(QLatin1Char('='));
                                     // Skips lines without "=" (index -1) or without a name (index
                                     // 0). The split is at the first "=", so "six=1.2" gives the
                                     // key "six" and the value "1.2".
                                     if (equals > 0)
                                         versions.insert(line.left(equals).trimmed(), line.mid(equals + 1).trimmed());
                                 }
                                 return versions;
                             });
}

// Only logs a warning when none of the candidate paths exists; setup goes on either way.
void PythonEnvironmentManager::verifyDocumentEngine() const
{
    const QDir resources(resourcesDirectory());
    const QStringList candidates{
        QStringLiteral("Resources/Python/document_engine/__main__.py"),
        QStringLiteral("Python/document_engine/__main__.py"),
        QStringLiteral("__main__.py"),
    };
    for (const QString &candidate : candidates) {
        if (QFileInfo::exists(resources.filePath(candidate)))
            return;
    }
    Logger::shared().warning(QStringLiteral("Document engine not found in bundle - will use fallback path"));
}

// The "OK" is printed after the imports in the same script, so it appears only once all of them
// have succeeded.
QFuture<tl::expected<void, SetupError>> PythonEnvironmentManager::verifyBundledModules()
{
    return continueOnContext(
        this,
        runCommand(pythonExecutableURL(),
                   {QStringLiteral("-I"), QStringLiteral("-c"), importStatement() + QStringLiteral("; print('OK')")}),
        [](const tl::expected<QString, SetupError> &output) -> tl::expected<void, SetupError> {
            if (!output)
                return tl::make_unexpected(output.error());
            // A zero exit status alone is not enough: output that is empty or not valid UTF-8
            // arrives here as empty text and is refused.
            if (!output->contains(QLatin1String("OK")))
                return tl::make_unexpected(SetupError::pipInstallFailed(
                    QStringLiteral("Module verification returned unexpected output: ") + *output));
            Logger::shared().info(QStringLiteral("Bundled Python modules verified"));
            return {};
        });
}

// Writes the version last. In a fresh folder, a failure between the two writes leaves no version
// file, so isEnvironmentReady() stays false.
tl::expected<void, UserFacingError> PythonEnvironmentManager::markSetupComplete()
{
    const QString folder = setupFolder();
    // mkpath() also succeeds when the folder is already there, so setup can be repeated.
    if (!QDir().mkpath(folder))
        return tl::make_unexpected(
            UserFacingError{QStringLiteral("Could not create the folder “") + folder + QStringLiteral("”"),
                            QStringLiteral("Check that you may write to your application data folder.")});
    const QDir dir(folder);
    if (auto written = writeAtomically(dir.filePath(kSetupCompleteFile), QByteArrayLiteral("1")); !written)
        return written;
    return writeAtomically(dir.filePath(kPackageVersionFile), currentPackageVersion().toUtf8());
}

// The state gets the error's failureText(), while the log gets its description().
void PythonEnvironmentManager::fail(const SetupError &error)
{
    setSetupState(SetupState::failed(error.failureText()));
    Logger::shared().error(QStringLiteral("Python setup failed: ") + error.description());
}

// For failures that are not a SetupError, such as markers that could not be written.
void PythonEnvironmentManager::failUnexpectedly(const QString &description)
{
    setSetupState(SetupState::failed(QStringLiteral("An unexpected error occurred: ") + description));
    Logger::shared().error(QStringLiteral("Python setup failed with unexpected error: ") + description);
}

// Runs the interpreter check at once and the module check asynchronously. The returned future
// carries no result: success or failure is read from the setup state. A failure leaves progress
// and message at the step it reached, for example 0.6 when the import fails.
QFuture<void> PythonEnvironmentManager::performSetup()
{
    setSetupState(SetupState::Kind::Checking);
    setSetupProgress(0);
    setSetupMessage(QStringLiteral("Checking document engine..."));

    setSetupProgress(0.3);
    const QFileInfo interpreter(pythonExecutableURL());
    if (!interpreter.isFile() || !interpreter.isExecutable()) {
        fail(SetupError::requirementsNotFound());
        // A finished future lets ensureSetup() treat this early failure like any other run.
        return QtFuture::makeReadyFuture();
    }

    // Nothing is downloaded or installed in this phase; it only verifies what is bundled.
    setSetupState(SetupState::Kind::Installing);
    setSetupProgress(0.6);
    setSetupMessage(QStringLiteral("Verifying document processing libraries..."));

    verifyDocumentEngine();

    return continueOnContext(this, verifyBundledModules(), [this](const tl::expected<void, SetupError> &verified) {
        if (!verified) {
            fail(verified.error());
            return;
        }
        setSetupProgress(0.95);
        if (const auto marked = markSetupComplete(); !marked) {
            failUnexpectedly(marked.error().text());
            return;
        }
        setSetupProgress(1.0);
        setSetupMessage(QStringLiteral("Setup complete!"));
        // Set after progress and message, so that a listener reacting to Completed finds both at
        // their final values.
        setSetupState(SetupState::Kind::Completed);
        Logger::shared().info(QStringLiteral("Bundled Python runtime verified"));
    });
}

// Callers that arrive while a setup is running share its future instead of starting a second one.
// The task is cleared when it ends, so a later call checks everything again, even after a success.
QFuture<void> PythonEnvironmentManager::ensureSetup()
{
    if (m_setupTask)
        return *m_setupTask;
    QFuture<void> task = performSetup();
    // Stored before the clearing continuation is attached, because the task may already be
    // finished; storing it afterwards could leave a finished task in place and block later setups.
    m_setupTask = task;
    return continueOnContext(this, task, [this] { m_setupTask.reset(); });
}

tl::expected<void, UserFacingError> PythonEnvironmentManager::resetEnvironment()
{
    const QString folder = setupFolder();
    // exists() follows links and is false for a dangling one, so the link test has to come first
    // below. A folder that is not there counts as removed.
    const QFileInfo info(folder);
    // A link in the folder's place is removed itself; what it points at is left alone.
    const bool removed = info.isSymLink() || (info.exists() && !info.isDir()) ? QFile::remove(folder)
        : info.exists()                                                       ? QDir(folder).removeRecursively()
                                                                              : true;
    // Returning here leaves state, progress and message as they were, so they go back to their
    // starting values only once the markers are gone.
    if (!removed)
        return tl::make_unexpected(
            UserFacingError{QStringLiteral("Could not remove the folder “") + folder + QStringLiteral("”"),
                            QStringLiteral("Close any program using it, or remove it yourself, then try again.")});
    setSetupState(SetupState::Kind::NotStarted);
    setSetupProgress(0);
    setSetupMessage(QString());
    Logger::shared().info(QStringLiteral("Python environment reset"));
    return {};
}
