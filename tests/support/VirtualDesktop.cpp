#include "VirtualDesktop.h"

#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStringList>
#include <QTest>

namespace {

constexpr int kFirstDisplay = 90;
constexpr int kLastDisplay = 190;
constexpr int kStartMs = 10000;
constexpr int kAttempts = 3;

std::optional<VirtualDesktop::WindowId> windowIdIn(const QString &text)
{
    static const QRegularExpression hex(QStringLiteral("0x[0-9a-fA-F]+"));
    const QRegularExpressionMatch match = hex.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    bool ok = false;
    const quint32 id = match.captured().toUInt(&ok, 16);
    return ok && id != 0 ? std::optional(id) : std::nullopt;
}

} // namespace

VirtualDesktop::VirtualDesktop() = default;

VirtualDesktop::~VirtualDesktop()
{
    stop();
}

QString VirtualDesktop::missingPrograms()
{
    QStringList missing;
    for (const char *program : {"Xvfb", "openbox", "xprop"}) {
        if (QStandardPaths::findExecutable(QLatin1String(program)).isEmpty())
            missing.append(QLatin1String(program));
    }
    return missing.isEmpty() ? QString() : QStringLiteral("not installed: ") + missing.join(QStringLiteral(", "));
}

bool VirtualDesktop::start()
{
    if (const QString missing = missingPrograms(); !missing.isEmpty()) {
        m_error = missing;
        return false;
    }
    // A display can be lost after its server answered (a server of another test ending on the same
    // number as this one starts): the window manager then cannot open it, and the next number is tried.
    int from = kFirstDisplay;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        const int number = startServer(from);
        if (number < 0) {
            m_error = QStringLiteral("no Xvfb display could be started");
            return false;
        }
        if (startWindowManager()) {
            m_error.clear();
            return true;
        }
        stop();
        from = number + 1;
    }
    return false;
}

int VirtualDesktop::startServer(int from)
{
    // The first display number no other server holds; a server that loses the race for one ends at
    // once, and the next number is tried.
    for (int number = from; number <= kLastDisplay; ++number) {
        if (QFileInfo::exists(QStringLiteral("/tmp/.X%1-lock").arg(number)))
            continue;
        const QString display = QStringLiteral(":%1").arg(number);
        m_server.setProcessChannelMode(QProcess::MergedChannels);
        m_server.start(QStringLiteral("Xvfb"),
                       {display, QStringLiteral("-screen"), QStringLiteral("0"), QStringLiteral("1280x800x24"),
                        QStringLiteral("-nolisten"), QStringLiteral("tcp")});
        if (!m_server.waitForStarted(kStartMs))
            continue;
        m_display = display;
        const bool answers = QTest::qWaitFor(
            [this] {
                return m_server.state() == QProcess::NotRunning
                    || property(QStringLiteral("_NET_SUPPORTED")).has_value();
            },
            kStartMs);
        // The server that answers is this one only when the display's lock names it (two tests may
        // start on one number at once; the other server ends, but may answer first).
        QFile lock(QStringLiteral("/tmp/.X%1-lock").arg(number));
        const bool ours =
            lock.open(QIODevice::ReadOnly) && lock.readAll().trimmed().toLongLong() == m_server.processId();
        if (answers && ours && m_server.state() == QProcess::Running)
            return number;
        m_display.clear();
        m_server.kill();
        m_server.waitForFinished(5000);
    }
    return -1;
}

bool VirtualDesktop::startWindowManager()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), m_display);
    m_windowManager.setProcessEnvironment(environment);
    m_windowManager.setProcessChannelMode(QProcess::MergedChannels);
    m_windowManager.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
    // Openbox that cannot open the display ends at once: the wait ends with it, and the next display
    // is tried without waiting out the start's limit.
    if (m_windowManager.waitForStarted(kStartMs)
        && QTest::qWaitFor([this] { return m_windowManager.state() == QProcess::NotRunning || windowManagerRuns(); },
                           kStartMs)
        && windowManagerRuns())
        return true;
    m_error = QStringLiteral("openbox did not start on ") + m_display + QStringLiteral(": ")
        + QString::fromLocal8Bit(m_windowManager.readAll());
    return false;
}

void VirtualDesktop::stop()
{
    for (QProcess *process : {&m_windowManager, &m_server}) {
        if (process->state() == QProcess::NotRunning)
            continue;
        process->terminate();
        if (!process->waitForFinished(5000)) {
            process->kill();
            process->waitForFinished(5000);
        }
    }
    m_display.clear();
}

bool VirtualDesktop::windowManagerRuns() const
{
    return m_windowManager.state() == QProcess::Running
        && windowIdIn(property(QStringLiteral("_NET_SUPPORTING_WM_CHECK")).value_or(QString())).has_value();
}

std::optional<QString> VirtualDesktop::property(const QString &name, std::optional<WindowId> window) const
{
    QProcess xprop;
    QStringList arguments{QStringLiteral("-display"), m_display, QStringLiteral("-notype")};
    if (window)
        arguments += {QStringLiteral("-id"), QStringLiteral("0x") + QString::number(*window, 16)};
    else
        arguments.append(QStringLiteral("-root"));
    arguments.append(name);
    xprop.start(QStringLiteral("xprop"), arguments);
    if (!xprop.waitForFinished(5000) || xprop.exitStatus() != QProcess::NormalExit || xprop.exitCode() != 0)
        return std::nullopt;
    const QString answer = QString::fromUtf8(xprop.readAllStandardOutput()).trimmed();
    // "NAME:  not found." or "NAME:  no such atom on any window." when the property is not set.
    if (answer.contains(QLatin1String("not found")) || answer.contains(QLatin1String("no such atom")))
        return QString();
    return answer;
}

std::optional<VirtualDesktop::WindowId> VirtualDesktop::activeWindow() const
{
    return windowIdIn(property(QStringLiteral("_NET_ACTIVE_WINDOW")).value_or(QString()));
}

QList<VirtualDesktop::WindowId> VirtualDesktop::stackingOrder() const
{
    QList<WindowId> order;
    static const QRegularExpression hex(QStringLiteral("0x[0-9a-fA-F]+"));
    const QString answer = property(QStringLiteral("_NET_CLIENT_LIST_STACKING")).value_or(QString());
    for (const QRegularExpressionMatch &match : hex.globalMatch(answer))
        order.append(match.captured().toUInt(nullptr, 16));
    return order;
}

QString VirtualDesktop::title(WindowId window) const
{
    // _NET_WM_NAME = "Terms of Use"
    const QString answer = property(QStringLiteral("_NET_WM_NAME"), window).value_or(QString());
    const qsizetype open = answer.indexOf(QLatin1Char('"'));
    const qsizetype close = answer.lastIndexOf(QLatin1Char('"'));
    return open >= 0 && close > open ? answer.mid(open + 1, close - open - 1) : QString();
}

std::optional<VirtualDesktop::WindowId> VirtualDesktop::transientFor(WindowId window) const
{
    return windowIdIn(property(QStringLiteral("WM_TRANSIENT_FOR"), window).value_or(QString()));
}

std::optional<VirtualDesktop::WindowId> VirtualDesktop::windowTitled(const QString &wanted) const
{
    const QList<WindowId> order = stackingOrder();
    for (auto window = order.crbegin(); window != order.crend(); ++window) {
        // The desktop's title carries the application's name after the window's own, unless it has it.
        const QString shown = title(*window);
        if (shown == wanted || shown.startsWith(wanted + QStringLiteral(" \u2014 ")))
            return *window;
    }
    return std::nullopt;
}
