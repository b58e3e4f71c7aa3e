#include "system/DiagnosticReportService.h"

#include "foundation/files/AtomicFile.h"
#include "foundation/logging/Logger.h"
#include "system/HangWatchdog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFuture>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <elf.h>
#include <execinfo.h>
#include <fcntl.h>
#include <link.h>
#include <signal.h>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <exception>

namespace {

constexpr auto kCrashMarker = "crash.marker";
constexpr auto kHangMarker = "hang.marker";

// What the crash handlers use; set up before they are installed, never freed.
int g_markerFd = -1;
std::array<char, 160> g_versionLine{};
std::size_t g_versionLineLength = 0;
// "buildId=<hex>\nloadAddress=0x<hex>\nexecutable=<path>\n": what addr2line and eu-stack need to
// turn the frames into lines.
std::array<char, 4352> g_imageLines{};
std::size_t g_imageLinesLength = 0;
std::array<void *, 64> g_frames{};
volatile sig_atomic_t g_handling = 0;
std::atomic<bool> g_handlersInstalled{false};
alignas(16) std::array<char, 64 * 1024> g_alternateStack{};

constexpr std::array<int, 5> kCrashSignals = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};

// write(2) until everything is out or it fails; safe in a signal handler.
void writeAll(const char *text, std::size_t length)
{
    while (length > 0 && g_markerFd >= 0) {
        const ssize_t written = ::write(g_markerFd, text, length);
        if (written <= 0)
            return;
        text += written;
        length -= std::size_t(written);
    }
}

void writeText(const char *text)
{
    writeAll(text, std::strlen(text));
}

void writeNumber(long long value)
{
    char digits[24];
    int at = int(sizeof digits);
    const bool negative = value < 0;
    unsigned long long rest =
        negative ? 0ULL - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
    do {
        digits[--at] = char('0' + rest % 10);
        rest /= 10;
    } while (rest > 0 && at > 1);
    if (negative)
        digits[--at] = '-';
    writeAll(digits + at, sizeof digits - std::size_t(at));
}

void writeHex(std::uintptr_t value)
{
    char digits[2 + 2 * sizeof value];
    int at = int(sizeof digits);
    do {
        digits[--at] = "0123456789abcdef"[value & 0xf];
        value >>= 4;
    } while (value > 0 && at > 2);
    digits[--at] = 'x';
    digits[--at] = '0';
    writeAll(digits + at, sizeof digits - std::size_t(at));
}

bool isFault(int signalNumber)
{
    return signalNumber == SIGSEGV || signalNumber == SIGBUS || signalNumber == SIGILL || signalNumber == SIGFPE;
}

void onCrashSignal(int signalNumber, siginfo_t *info, void *)
{
    if (g_handling == 0) {
        g_handling = 1;
        writeText("signal=");
        writeNumber(signalNumber);
        timespec now{};
        ::clock_gettime(CLOCK_REALTIME, &now);
        writeText("\ntime=");
        writeNumber(now.tv_sec);
        writeText("\n");
        if (info) {
            writeText("code=");
            writeNumber(info->si_code);
            writeText("\n");
            // Sent by a process (kill, raise, abort): who sent it. Raised by the processor: where.
            if (info->si_code <= 0) {
                writeText("senderPid=");
                writeNumber(info->si_pid);
                writeText("\nsenderUid=");
                writeNumber(info->si_uid);
                writeText("\n");
            } else if (isFault(signalNumber)) {
                writeText("address=");
                writeHex(reinterpret_cast<std::uintptr_t>(info->si_addr));
                writeText("\n");
            }
        }
        writeAll(g_versionLine.data(), g_versionLineLength);
        writeAll(g_imageLines.data(), g_imageLinesLength);
        writeText("frames:\n");
        if (g_markerFd >= 0) {
            const int count = ::backtrace(g_frames.data(), int(g_frames.size()));
            ::backtrace_symbols_fd(g_frames.data(), count, g_markerFd);
            ::fsync(g_markerFd);
        }
    }
    // The handler was installed with SA_RESETHAND: the default action (the core dump) follows.
    ::raise(signalNumber);
}

void onTerminate()
{
    writeText("reason=uncaught exception\n");
    if (const std::exception_ptr current = std::current_exception()) {
        try {
            std::rethrow_exception(current);
        } catch (const std::exception &exception) {
            QByteArray what(exception.what());
            what.replace('\n', ' ');
            writeText("exception=");
            writeAll(what.constData(), std::size_t(what.size()));
            writeText("\n");
        } catch (...) { }
    }
    std::abort();
}

// The executable's GNU build id (hexadecimal) and the address it is loaded at.
struct Image
{
    QByteArray buildId;
    std::uintptr_t loadAddress = 0;
};

int findExecutable(dl_phdr_info *info, size_t, void *data)
{
    // The first object listed is the executable itself.
    auto *image = static_cast<Image *>(data);
    image->loadAddress = info->dlpi_addr;
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr) &header = info->dlpi_phdr[i];
        if (header.p_type != PT_NOTE)
            continue;
        const char *at = reinterpret_cast<const char *>(info->dlpi_addr + header.p_vaddr);
        const char *end = at + header.p_memsz;
        while (at + sizeof(ElfW(Nhdr)) <= end) {
            const auto *note = reinterpret_cast<const ElfW(Nhdr) *>(at);
            const char *name = at + sizeof(ElfW(Nhdr));
            const char *desc = name + ((note->n_namesz + 3) & ~3U);
            if (desc + note->n_descsz > end)
                break;
            if (note->n_type == NT_GNU_BUILD_ID && note->n_namesz == 4 && std::memcmp(name, "GNU", 4) == 0) {
                image->buildId = QByteArray(desc, int(note->n_descsz)).toHex();
                return 1;
            }
            at = desc + ((note->n_descsz + 3) & ~3U);
        }
    }
    return 1;
}

void installCrashHandlers(int markerFd, const QString &version)
{
    if (g_handlersInstalled.exchange(true))
        return;
    g_markerFd = markerFd;
    const QByteArray line = "version=" + version.toUtf8().left(int(g_versionLine.size()) - 10) + '\n';
    std::memcpy(g_versionLine.data(), line.constData(), std::size_t(line.size()));
    g_versionLineLength = std::size_t(line.size());
    Image image;
    ::dl_iterate_phdr(findExecutable, &image);
    const QByteArray imageLines = "buildId=" + image.buildId + "\nloadAddress=0x"
        + QByteArray::number(quint64(image.loadAddress), 16)
        + "\nexecutable=" + QFile::encodeName(QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget()) + '\n';
    g_imageLinesLength = std::min(std::size_t(imageLines.size()), g_imageLines.size());
    std::memcpy(g_imageLines.data(), imageLines.constData(), g_imageLinesLength);
    // The first backtrace() loads the unwinder, which allocates: done now, not in the handler.
    (void)::backtrace(g_frames.data(), 1);

    stack_t stack{};
    stack.ss_sp = g_alternateStack.data();
    stack.ss_size = g_alternateStack.size();
    ::sigaltstack(&stack, nullptr);
    struct sigaction action
    { };
    action.sa_sigaction = onCrashSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESETHAND;
    for (const int signalNumber : kCrashSignals)
        ::sigaction(signalNumber, &action, nullptr);
    std::set_terminate(onTerminate);
}

QString signalName(int signalNumber)
{
    switch (signalNumber) {
    case SIGSEGV:
        return QStringLiteral("SIGSEGV");
    case SIGBUS:
        return QStringLiteral("SIGBUS");
    case SIGILL:
        return QStringLiteral("SIGILL");
    case SIGFPE:
        return QStringLiteral("SIGFPE");
    case SIGABRT:
        return QStringLiteral("SIGABRT");
    default:
        return QStringLiteral("signal ") + QString::number(signalNumber);
    }
}

QString isoTime(const QDateTime &time)
{
    return time.toUTC().toString(Qt::ISODate);
}

std::chrono::steady_clock::time_point processStart()
{
    static const auto start = std::chrono::steady_clock::now();
    return start;
}

QByteArray hangReport(const HangWatchdog::Stall &stall, const QString &version, bool ongoing)
{
    QJsonObject report{{QStringLiteral("type"), QStringLiteral("hang")},
                       {QStringLiteral("startedAt"), isoTime(stall.startedAt)},
                       {QStringLiteral("durationMs"), double(stall.duration.count())},
                       {QStringLiteral("appVersion"), version}};
    if (!stall.mainThreadStack.isEmpty())
        report.insert(QStringLiteral("mainThreadStack"), QJsonArray::fromStringList(stall.mainThreadStack));
    if (ongoing)
        report.insert(QStringLiteral("endedBy"), QStringLiteral("exit while hung"));
    return QJsonDocument(report).toJson(QJsonDocument::Compact);
}

void logOutcome(const tl::expected<bool, UserFacingError> &saved, DiagnosticReportKind kind)
{
    if (!saved)
        Logger::shared().error(QStringLiteral("Failed to store ") + diagnosticReportKindName(kind)
                               + QStringLiteral(" report: ") + saved.error().text());
    else if (*saved)
        Logger::shared().info(QStringLiteral("Stored ") + diagnosticReportKindName(kind) + QStringLiteral(" report"));
}

} // namespace

DiagnosticReportService::DiagnosticReportService(DiagnosticReportStore &store, Options options, QObject *parent)
    : QObject(parent), m_store(store), m_options(std::move(options))
{
    (void)processStart();
    m_metricTimer.setInterval(m_options.metricInterval);
    m_metricTimer.setTimerType(Qt::VeryCoarseTimer);
    connect(&m_metricTimer, &QTimer::timeout, this,
            [this] { (void)persist(metricReport(), DiagnosticReportKind::metric); });
}

DiagnosticReportService::~DiagnosticReportService()
{
    stop();
}

QString DiagnosticReportService::diagnosticsFolder() const
{
    return QDir(m_options.applicationFolder).filePath(QStringLiteral("Diagnostics"));
}

void DiagnosticReportService::start()
{
    if (m_started)
        return;
    m_started = true;
    QDir().mkpath(diagnosticsFolder());
    keepPreviousRunReports();

    if (m_options.installCrashHandlers) {
        const QByteArray marker = QFile::encodeName(QDir(diagnosticsFolder()).filePath(QLatin1String(kCrashMarker)));
        const int fd = ::open(marker.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd < 0)
            Logger::shared().warning(QStringLiteral("Crash reports are off: the crash marker could not be opened"));
        else
            installCrashHandlers(fd, m_options.appVersion);
    }

    const QString hangMarker = QDir(diagnosticsFolder()).filePath(QLatin1String(kHangMarker));
    const QString version = m_options.appVersion;
    m_watchdog = std::make_unique<HangWatchdog>(
        m_options.pingInterval, m_options.hangThreshold,
        [hangMarker, version](const HangWatchdog::Stall &stall) {
            (void)writeFileAtomically(hangMarker, hangReport(stall, version, true), FileAccess::OwnerOnly);
        },
        [hangMarker, version, &store = m_store](const HangWatchdog::Stall &stall) {
            QFile::remove(hangMarker);
            Logger::shared().warning(QStringLiteral("The main thread did not answer for ")
                                     + QString::number(stall.duration.count()) + QStringLiteral(" ms"));
            store.save(hangReport(stall, version, false), DiagnosticReportKind::diagnostic)
                .then([](const tl::expected<bool, UserFacingError> &saved) {
                    logOutcome(saved, DiagnosticReportKind::diagnostic);
                });
        });
    m_watchdog->start();
    m_metricTimer.start();
    Logger::shared().info(QStringLiteral("Crash and hang reports started; reports remain on this computer"));
}

void DiagnosticReportService::stop()
{
    if (m_watchdog)
        m_watchdog->stop();
    m_metricTimer.stop();
}

void DiagnosticReportService::keepPreviousRunReports()
{
    const QDir folder(diagnosticsFolder());
    QFile crash(folder.filePath(QLatin1String(kCrashMarker)));
    if (crash.open(QIODevice::ReadOnly)) {
        const QByteArray report = crashReportFromMarker(crash.readAll());
        crash.close();
        crash.remove();
        if (!report.isEmpty()) {
            Logger::shared().warning(QStringLiteral("The previous run crashed; its crash report is kept"));
            (void)persist(report, DiagnosticReportKind::diagnostic);
        }
    }
    QFile hang(folder.filePath(QLatin1String(kHangMarker)));
    if (hang.open(QIODevice::ReadOnly)) {
        const QByteArray report = hang.readAll();
        hang.close();
        hang.remove();
        if (QJsonDocument::fromJson(report).isObject()) {
            Logger::shared().warning(QStringLiteral("The previous run ended while hung; its hang report is kept"));
            (void)persist(report, DiagnosticReportKind::diagnostic);
        }
    }
}

QFuture<void> DiagnosticReportService::persist(const QByteArray &bytes, DiagnosticReportKind kind)
{
    return m_store.save(bytes, kind).then([kind](const tl::expected<bool, UserFacingError> &saved) {
        logOutcome(saved, kind);
    });
}

QByteArray DiagnosticReportService::metricReport() const
{
    qint64 peakResidentBytes = 0;
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray &line : status.readAll().split('\n')) {
            if (line.startsWith("VmHWM:")) {
                const QByteArray kilobytes = line.mid(6).trimmed().split(' ').value(0);
                peakResidentBytes = kilobytes.toLongLong() * 1024;
            }
        }
    }
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval &time) { return double(time.tv_sec) + double(time.tv_usec) / 1e6; };
    const double uptime = std::chrono::duration<double>(std::chrono::steady_clock::now() - processStart()).count();
    const QJsonObject report{{QStringLiteral("type"), QStringLiteral("metric")},
                             {QStringLiteral("timestamp"), isoTime(QDateTime::currentDateTimeUtc())},
                             {QStringLiteral("appVersion"), m_options.appVersion},
                             {QStringLiteral("peakResidentBytes"), double(peakResidentBytes)},
                             {QStringLiteral("cpuUserSeconds"), seconds(usage.ru_utime)},
                             {QStringLiteral("cpuSystemSeconds"), seconds(usage.ru_stime)},
                             {QStringLiteral("uptimeSeconds"), uptime}};
    return QJsonDocument(report).toJson(QJsonDocument::Compact);
}

QByteArray DiagnosticReportService::crashReportFromMarker(const QByteArray &marker)
{
    QJsonObject report{{QStringLiteral("type"), QStringLiteral("crash")}};
    QJsonArray frames;
    bool inFrames = false;
    bool found = false;
    for (const QByteArray &line : marker.split('\n')) {
        if (line.isEmpty())
            continue;
        if (inFrames) {
            frames.append(QString::fromUtf8(line));
            continue;
        }
        if (line == "frames:") {
            inFrames = true;
            continue;
        }
        const qsizetype equals = line.indexOf('=');
        if (equals <= 0)
            continue;
        const QByteArray key = line.left(equals);
        const QString value = QString::fromUtf8(line.mid(equals + 1));
        if (key == "signal") {
            found = true;
            report.insert(QStringLiteral("signal"), value.toInt());
            report.insert(QStringLiteral("signalName"), signalName(value.toInt()));
        } else if (key == "time") {
            report.insert(QStringLiteral("timestamp"), isoTime(QDateTime::fromSecsSinceEpoch(value.toLongLong())));
        } else if (key == "version") {
            report.insert(QStringLiteral("appVersion"), value);
        } else if (key == "reason") {
            found = true;
            report.insert(QStringLiteral("reason"), value);
        } else if (key == "exception") {
            report.insert(QStringLiteral("exception"), value);
        } else if (key == "code") {
            report.insert(QStringLiteral("signalCode"), value.toInt());
        } else if (key == "address") {
            report.insert(QStringLiteral("faultAddress"), value);
        } else if (key == "senderPid") {
            report.insert(QStringLiteral("senderPid"), value.toLongLong());
        } else if (key == "senderUid") {
            report.insert(QStringLiteral("senderUid"), value.toLongLong());
        } else if (key == "buildId" || key == "loadAddress" || key == "executable") {
            report.insert(QString::fromLatin1(key), value);
        }
    }
    if (!found)
        return {};
    report.insert(QStringLiteral("frames"), frames);
    return QJsonDocument(report).toJson(QJsonDocument::Compact);
}
