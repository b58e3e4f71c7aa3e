#pragma once

#include "foundation/concurrency/CancellationToken.h"
#include "foundation/errors/UserFacingError.h"

#include "foundation/process/ProcessSpec.h"
#include "foundation/process/SetupError.h"

#include <QFuture>
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

#include <tl/expected.hpp>

#include <optional>

class ProcessRunner;

// Knows where the shipped Python interpreter lives, whether the document engine's environment
// counts as set up on this machine (two marker files in the application-support folder), and runs
// the setup check: interpreter present and executable, engine package present, the engine's
// libraries importable. Its state, progress and message drive the document-engine setup sheet.
// Confined to the main thread; the interpreter runs through the process runner.
class PythonEnvironmentManager final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PythonEnvironmentManager)

public:
    class SetupState final
    {
    public:
        enum class Kind {
            NotStarted,
            Checking,
            Installing,
            Completed,
            Failed
        };

        SetupState(Kind kind = Kind::NotStarted) : m_kind(kind) { }
        // `failed`, carrying the text shown to the user.
        static SetupState failed(const QString &message);

        Kind kind() const { return m_kind; }
        QString failureMessage() const { return m_failureMessage; }

        bool operator==(const SetupState &) const = default;

    private:
        Kind m_kind = Kind::NotStarted;
        QString m_failureMessage;
    };

    Q_PROPERTY(SetupState setupState READ setupState WRITE setSetupState NOTIFY setupStateChanged)
    Q_PROPERTY(double setupProgress READ setupProgress WRITE setSetupProgress NOTIFY setupProgressChanged)
    Q_PROPERTY(QString setupMessage READ setupMessage WRITE setSetupMessage NOTIFY setupMessageChanged)

    // Where the manager works. Empty folders mean AppPaths' folders, read at each use.
    struct Dependencies
    {
        // The folder that holds the setup record `python/` (the settings service's support folder).
        QString supportDirectory;
        // The shipped resources: the interpreter and the engine package are found under it.
        QString resourcesDirectory;
    };

    // Runs the interpreter through `runner`.
    explicit PythonEnvironmentManager(ProcessRunner &runner, Dependencies dependencies = {}, QObject *parent = nullptr);
    // Cancels the runs it started (the prewarm, the set-up's checks); their futures finish cancelled.
    ~PythonEnvironmentManager() override;

    static constexpr auto kCurrentPackageVersion = "3.0.1";
    QString currentPackageVersion() const { return QLatin1String(kCurrentPackageVersion); }

    SetupState setupState() const { return m_setupState; }
    void setSetupState(const SetupState &state);
    double setupProgress() const { return m_setupProgress; }
    void setSetupProgress(double progress);
    QString setupMessage() const { return m_setupMessage; }
    void setSetupMessage(const QString &message);

    // PythonRuntime/python/bin/python3 in the resources folder.
    QString pythonExecutableURL() const;
    // The same in the resources folder `resourcesDirectory`.
    static QString pythonExecutableIn(const QString &resourcesDirectory);

    // True when python/.setup_complete exists and python/.package_version holds the current package
    // version (white space around it aside). Any problem reads as false.
    bool isEnvironmentReady() const;

    // Imports the engine's libraries once in a fresh interpreter so that later runs start warm.
    // Nobody waits for it: the interpreter runs at the lowest priority. Ignores every outcome and
    // changes no state.
    QFuture<void> prewarmBundledModules();

    // Runs the setup sequence, unless one is under way: then it finishes with that one.
    QFuture<void> ensureSetup();
    // The setup sequence itself; its outcome is in setupState(). Never fails.
    QFuture<void> performSetup();

    // Removes the setup record and returns to notStarted; a setup under way is left alone. On a
    // failure to remove the folder nothing changes and the error's description is returned.
    tl::expected<void, UserFacingError> resetEnvironment();

    // Logs a warning when the engine package is not among the resources; nothing else.
    void verifyDocumentEngine() const;
    // The versions of the interpreter ("Python") and of the engine's libraries by their package
    // names (docxtpl, python-docx, openpyxl, Jinja2, lxml, pypdf), as the shipped interpreter reports
    // them; a library it cannot find has no entry. Empty when the interpreter cannot run.
    QFuture<QHash<QString, QString>> componentVersions();
    // The package names componentVersions() asks about, in the engine's order.
    static QStringList engineComponents();

    // Imports the engine's libraries with the shipped interpreter and checks it printed "OK".
    QFuture<tl::expected<void, SetupError>> verifyBundledModules();
    // Writes the setup record; returns the description of a file-system failure.
    tl::expected<void, UserFacingError> markSetupComplete();

Q_SIGNALS:
    void setupStateChanged();
    void setupProgressChanged();
    void setupMessageChanged();

private:
    ProcessRunner &runner() const;
    QString supportDirectory() const;
    QString resourcesDirectory() const;
    QString setupFolder() const;
    void fail(const SetupError &error);
    void failUnexpectedly(const QString &description);

    // Runs `program` with `arguments` (300 seconds at most) and gives its standard output.
    QFuture<tl::expected<QString, SetupError>> runCommand(
        const QString &program, const QStringList &arguments,
        ProcessSpec::Priority priority = ProcessSpec::Priority::Normal);

    ProcessRunner &m_runner;
    Dependencies m_dependencies;
    SetupState m_setupState;
    double m_setupProgress = 0;
    QString m_setupMessage;
    std::optional<QFuture<void>> m_setupTask;
    // Handed to every run this manager starts; cancelled when it goes.
    CancellationToken m_cancellation;
};
