#include "RunningApplication.h"

#include "foundation/process/PythonEnvironmentManager.h"

#include "foundation/files/BuildTree.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

namespace {

bool writeFile(const QString &path, const QByteArray &contents)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(contents) == contents.size();
}

} // namespace

RunningApplication::RunningApplication()
    : m_control(QDir(m_dir.path()).filePath(QStringLiteral("home/run/vellox/test-control.socket")))
{ }

RunningApplication::~RunningApplication()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished(10000);
    }
}

QString RunningApplication::executable()
{
    // Test executables are in build/tests, the application in build/src.
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../src/vellox"));
}

QString RunningApplication::path(const QString &relative) const
{
    return QDir(m_dir.path()).filePath(relative);
}

QString RunningApplication::socketPath() const
{
    return path(QStringLiteral("home/run/vellox/test-control.socket"));
}

QProcessEnvironment RunningApplication::environment() const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("VELLOX_UNIT_TEST"));
    if (m_display.isEmpty()) {
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    } else {
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("DISPLAY"), m_display);
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    }
    env.insert(QStringLiteral("HOME"), path(QStringLiteral("home")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), path(QStringLiteral("practice/data")));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), path(QStringLiteral("practice/config")));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), path(QStringLiteral("home/cache")));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), path(QStringLiteral("home/run")));
    if (!m_notionBaseUrl.isEmpty())
        env.insert(QStringLiteral("VELLOX_TEST_NOTION_TOKEN"), m_notionToken);
    env.insert(m_extraEnvironment);
    return env;
}

bool RunningApplication::layOutPractice()
{
    if (!m_dir.isValid()) {
        m_error = QStringLiteral("no temporary folder");
        return false;
    }
    const QString practice = path(QStringLiteral("practice"));
    // A practice working on another's matters root never reads sample matters of its own: its
    // matters folder is there, empty, and the layout keeps it so.
    if (!m_mattersRoot.isEmpty() && !QDir().mkpath(practice + QStringLiteral("/matters"))) {
        m_error = QStringLiteral("cannot make the practice's matters folder");
        return false;
    }
    QProcess layout;
    // The sample matters are written by the tool built beside the application.
    QProcessEnvironment layoutEnvironment = QProcessEnvironment::systemEnvironment();
    layoutEnvironment.insert(QStringLiteral("VELLOX_TOOLS_DIR"), QFileInfo(executable()).absolutePath());
    layout.setProcessEnvironment(layoutEnvironment);
    const QStringList layoutArguments =
        m_firstStart ? QStringList{practice} : QStringList{QStringLiteral("--returning"), practice};
    layout.start(BuildTree::sourcePath(u"scripts/sample-practice"), layoutArguments);
    if (!layout.waitForFinished(60000) || layout.exitStatus() != QProcess::NormalExit || layout.exitCode() != 0) {
        m_error = QStringLiteral("scripts/sample-practice failed: ") + QString::fromUtf8(layout.readAllStandardError());
        return false;
    }
    return true;
}

bool RunningApplication::start(const QStringList &moreArguments, const QJsonObject &settings)
{
    if (!layOutPractice())
        return false;
    const QString practice = path(QStringLiteral("practice"));
    if (!settings.isEmpty() || m_firstStart) {
        QFile config(path(QStringLiteral("practice/data/VelloxDevoz/config.json")));
        QJsonObject merged =
            config.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(config.readAll()).object() : QJsonObject();
        config.close();
        if (m_firstStart) {
            for (const char *root : {"matters_root_path", "finalised_matters_root_path", "templates_root_path"})
                merged.remove(QLatin1String(root));
        }
        for (auto it = settings.begin(); it != settings.end(); ++it)
            merged.insert(it.key(), it.value());
        if (!writeFile(config.fileName(), QJsonDocument(merged).toJson())) {
            m_error = QStringLiteral("cannot write the practice's settings");
            return false;
        }
    }
    if (m_beforeLaunch && !m_beforeLaunch(practice)) {
        m_error = QStringLiteral("the test could not prepare the practice");
        return false;
    }
    const QString python = path(QStringLiteral("practice/data/VelloxDevoz/python"));
    if (m_engineSetUp
        && (!writeFile(python + QStringLiteral("/.setup_complete"), {})
            || !writeFile(python + QStringLiteral("/.package_version"),
                          QByteArray(PythonEnvironmentManager::kCurrentPackageVersion)))) {
        m_error = QStringLiteral("cannot mark the document engine as set up");
        return false;
    }
    const QString run = path(QStringLiteral("home/run"));
    QDir().mkpath(run);
    QFile::setPermissions(run, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    m_process.setProcessEnvironment(environment());
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QStringList arguments{QStringLiteral("--test-server"), QStringLiteral("--no-notifications")};
    if (!m_firstStart)
        arguments += {QStringLiteral("--test-matters-root"),
                      m_mattersRoot.isEmpty() ? practice + QStringLiteral("/matters") : m_mattersRoot,
                      QStringLiteral("--test-finalised-root"), practice + QStringLiteral("/finalised")};
    if (m_notionBaseUrl.isEmpty())
        arguments.append(QStringLiteral("--no-notion"));
    else
        arguments += {QStringLiteral("--notion-base-url"), m_notionBaseUrl.toString()};
    m_process.start(m_executable.isEmpty() ? executable() : m_executable, arguments + moreArguments);
    if (!m_process.waitForStarted(10000)) {
        m_error = QStringLiteral("vellox did not start: ") + m_process.errorString();
        return false;
    }
    if (!m_control.connectToServer()) {
        m_error = QStringLiteral("no control socket at ") + socketPath();
        return false;
    }
    return true;
}

void RunningApplication::beforeLaunch(std::function<bool(const QString &)> prepare)
{
    m_beforeLaunch = std::move(prepare);
}

void RunningApplication::setEnvironmentValue(const QString &name, const QString &value)
{
    m_extraEnvironment.insert(name, value);
}

void RunningApplication::useNotion(const QUrl &baseUrl, const QString &token)
{
    m_notionBaseUrl = baseUrl;
    m_notionToken = token;
}

bool RunningApplication::waitForStartUp(int timeoutMs)
{
    const QString newDocument = QStringLiteral("menu.file.new_document");
    return m_control.wait(newDocument, timeoutMs)
        && QTest::qWaitFor([&] { return m_control.read(newDocument).value(QStringLiteral("enabled")).toBool(); },
                           timeoutMs);
}

bool RunningApplication::openSettings(const QString &title)
{
    const QString section = QStringLiteral("prefs.section.") + title;
    return m_control
               .ask({{QStringLiteral("command"), QStringLiteral("open")},
                     {QStringLiteral("window"), QStringLiteral("settings")}})
               .value(QStringLiteral("ok"))
               .toBool()
        && m_control.wait(section) && m_control.invoke(section);
}

QString RunningApplication::logText() const
{
    QFile log(path(QStringLiteral("practice/data/VelloxDevoz/Logs/app.log")));
    return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
}

bool RunningApplication::waitForLog(const QString &fragment, int timeoutMs) const
{
    return QTest::qWaitFor([&] { return logText().contains(fragment); }, timeoutMs);
}

bool RunningApplication::quit(int timeoutMs)
{
    const bool asked =
        m_control.ask({{QStringLiteral("command"), QStringLiteral("quit")}}).value(QStringLiteral("ok")).toBool();
    if (!asked) {
        m_error = QStringLiteral("The application did not take the quit command.");
        return false;
    }
    if (!m_process.waitForFinished(timeoutMs)) {
        m_error = QStringLiteral("The application was still running %1 ms after it was asked to quit.").arg(timeoutMs);
        return false;
    }
    if (m_process.exitStatus() != QProcess::NormalExit || m_process.exitCode() != 0) {
        m_error = QStringLiteral("The application ended with %1 %2.")
                      .arg(m_process.exitStatus() == QProcess::NormalExit ? QStringLiteral("exit code")
                                                                          : QStringLiteral("signal"))
                      .arg(m_process.exitCode());
        return false;
    }
    return true;
}
