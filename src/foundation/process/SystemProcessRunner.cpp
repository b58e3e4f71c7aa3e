#include "foundation/process/SystemProcessRunner.h"

#include "foundation/concurrency/WorkerPriority.h"
#include "foundation/files/AppPaths.h"
#include "foundation/time/Clock.h"

#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QPromise>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <locale.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/eventfd.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace std::chrono_literals;

namespace {

// Upper bound of one poll while a deadline is pending. Deadlines are on the continuous clock, which
// counts through suspend while poll()'s own timeout does not, and the clock may be a test's fake
// one that moves without waking anybody; so they are re-read at least this often.
constexpr auto kDeadlineSlice = 50ms;
// Poll interval for the exit of a child when the kernel offers no process descriptor.
constexpr auto kExitPollSlice = 20ms;
constexpr size_t kReadBlock = 64 * 1024;

QString errorText(int error)
{
    char buffer[256];
    return QString::fromLocal8Bit(::strerror_r(error, buffer, sizeof buffer));
}

// Owns a file descriptor.
class Descriptor final
{
public:
    explicit Descriptor(int fd = -1) : m_fd(fd) { }
    ~Descriptor() { close(); }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;

    int get() const { return m_fd; }
    bool isOpen() const { return m_fd >= 0; }
    void reset(int fd)
    {
        close();
        m_fd = fd;
    }
    void close()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }

private:
    int m_fd;
};

// The spawned child's environment: ours, with LANG and LC_ALL set, then the entries of the request over it.
std::vector<QByteArray> childEnvironment(const ProcessSpec &request)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    const QString locale = SystemProcessRunner::childLocale();
    environment.insert(QStringLiteral("LANG"), locale);
    environment.insert(QStringLiteral("LC_ALL"), locale);
    if (request.environment) {
        for (auto it = request.environment->cbegin(); it != request.environment->cend(); ++it)
            environment.insert(it.key(), it.value());
    }
    std::vector<QByteArray> entries;
    const QStringList list = environment.toStringList();
    entries.reserve(size_t(list.size()));
    for (const QString &entry : list)
        entries.push_back(entry.toLocal8Bit());
    return entries;
}

std::vector<char *> pointersTo(std::vector<QByteArray> &strings)
{
    std::vector<char *> pointers;
    pointers.reserve(strings.size() + 1);
    for (QByteArray &s : strings)
        pointers.push_back(s.data());
    pointers.push_back(nullptr);
    return pointers;
}

// posix_spawn() at `priority`; its error number, 0 when the child runs. A child starts at the nice
// value of the thread that spawns it, and a thread cannot raise its own again once lowered: a
// lowered child is spawned from a thread of its own, lowered first, that ends with the spawn (the
// child is the process's all the same, and waited for from any of its threads).
int spawn(ProcessSpec::Priority priority, pid_t &pid, const QByteArray &executable,
          const posix_spawn_file_actions_t &actions, const posix_spawnattr_t &attributes, char *const argv[],
          char *const envp[])
{
    const auto start = [&] { return ::posix_spawn(&pid, executable.constData(), &actions, &attributes, argv, envp); };
    if (priority == ProcessSpec::Priority::Normal)
        return start();
    int error = 0;
    try {
        std::thread spawner([&] {
            lowerThreadToLowestPriority();
            error = start();
        });
        spawner.join();
    } catch (const std::system_error &failure) {
        return failure.code().value(); // no thread to spare: nothing was started
    }
    return error;
}

std::int32_t terminationStatus(int raw)
{
    if (WIFEXITED(raw))
        return WEXITSTATUS(raw);
    if (WIFSIGNALED(raw))
        return WTERMSIG(raw);
    return -1;
}

int clampedPollTimeout(std::chrono::milliseconds remaining, std::chrono::milliseconds slice)
{
    return int(std::clamp(remaining, 0ms, slice).count());
}

// One run, start to end, on the calling thread. `report` is called exactly once: with the result,
// or with an error. After a cancellation (the caller's, or the runner's own when it goes) it is
// called at once and the stop sequence goes on.
void execute(const ProcessSpec &request, const CancellationToken &cancellation, const CancellationToken &shutdown,
             Clock &clock, const std::function<void(ProcessRunResult)> &report)
{
    const auto cancelled = [&] { return cancellation.isCancelled() || shutdown.isCancelled(); };
    if (cancelled()) {
        report(tl::make_unexpected(ProcessRunnerError::cancelled()));
        return;
    }

    Descriptor wake(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
    if (!wake.isOpen()) {
        report(tl::make_unexpected(ProcessRunnerError::launchFailed(errorText(errno))));
        return;
    }
    const int wakeFD = wake.get();
    const auto wakeUp = [wakeFD] {
        const std::uint64_t one = 1;
        [[maybe_unused]] const ssize_t written = ::write(wakeFD, &one, sizeof one);
    };
    const CancellationToken::Subscription subscription = cancellation.subscribe(wakeUp);
    const CancellationToken::Subscription shutdownSubscription = shutdown.subscribe(wakeUp);

    Descriptor outRead, outWrite, errRead, errWrite;
    if (request.captureOutput) {
        int out[2];
        int err[2];
        if (::pipe2(out, O_CLOEXEC) != 0) {
            report(tl::make_unexpected(ProcessRunnerError::launchFailed(errorText(errno))));
            return;
        }
        outRead.reset(out[0]);
        outWrite.reset(out[1]);
        if (::pipe2(err, O_CLOEXEC) != 0) {
            report(tl::make_unexpected(ProcessRunnerError::launchFailed(errorText(errno))));
            return;
        }
        errRead.reset(err[0]);
        errWrite.reset(err[1]);
        ::fcntl(outRead.get(), F_SETFL, ::fcntl(outRead.get(), F_GETFL) | O_NONBLOCK);
        ::fcntl(errRead.get(), F_SETFL, ::fcntl(errRead.get(), F_GETFL) | O_NONBLOCK);
    }

    std::optional<QByteArray> workingDirectory;
    if (request.workingDirectory) {
        const QFileInfo folder(*request.workingDirectory);
        workingDirectory = QFile::encodeName(folder.isDir() && folder.isReadable() ? folder.absoluteFilePath()
                                                                                   : AppPaths::privateTempDirectory());
    }

    QByteArray executable = QFile::encodeName(request.executable);
    std::vector<QByteArray> arguments{executable};
    for (const QString &argument : request.arguments)
        arguments.push_back(argument.toLocal8Bit());
    std::vector<QByteArray> environment = childEnvironment(request);
    std::vector<char *> argv = pointersTo(arguments);
    std::vector<char *> envp = pointersTo(environment);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (request.captureOutput) {
        posix_spawn_file_actions_adddup2(&actions, outWrite.get(), STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&actions, errWrite.get(), STDERR_FILENO);
    }
    if (workingDirectory)
        posix_spawn_file_actions_addchdir_np(&actions, workingDirectory->constData());

    // The child starts with no blocked signals and every disposition at its default, whatever
    // this process or its threads have set.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t noSignals;
    sigemptyset(&noSignals);
    sigset_t allSignals;
    sigfillset(&allSignals);
    sigdelset(&allSignals, SIGKILL);
    sigdelset(&allSignals, SIGSTOP);
    posix_spawnattr_setsigmask(&attributes, &noSignals);
    posix_spawnattr_setsigdefault(&attributes, &allSignals);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    pid_t pid = -1;
    const int spawnError = spawn(request.priority, pid, executable, actions, attributes, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    outWrite.close();
    errWrite.close();
    if (spawnError != 0) {
        report(tl::make_unexpected(ProcessRunnerError::launchFailed(errorText(spawnError))));
        return;
    }

    // Exit is noticed through a process descriptor when the kernel has them, else by polling.
    Descriptor exitFD(int(::syscall(SYS_pidfd_open, pid, 0)));

    enum class Stop {
        None,
        TimedOut,
        Cancelled
    };
    Stop stop = Stop::None;
    bool killed = false;
    std::chrono::milliseconds graceEnd{};
    const bool hasDeadline = request.timeout.has_value();
    const std::chrono::milliseconds deadline = clock.continuousNow() + request.timeout.value_or(0ms);

    bool exited = false;
    std::int32_t status = -1;
    QByteArray stdoutData;
    QByteArray stderrData;

    const auto reap = [&] {
        int raw = 0;
        pid_t waited;
        do {
            waited = ::waitpid(pid, &raw, WNOHANG);
        } while (waited < 0 && errno == EINTR);
        if (waited == pid) {
            exited = true;
            status = terminationStatus(raw);
        } else if (waited < 0) {
            // Someone else reaped it (ECHILD): it is gone, its status unknown.
            exited = true;
        }
    };
    // Signals go through the process descriptor, and never once the child has been reaped: its
    // number may by then belong to another process.
    const auto sendSignal = [&](int signalNumber) {
        if (exited)
            return;
        if (exitFD.isOpen())
            ::syscall(SYS_pidfd_send_signal, exitFD.get(), signalNumber, nullptr, 0);
        else
            ::kill(pid, signalNumber); // not reaped yet, so the number is still this child's
    };
    const auto beginStop = [&](Stop why) {
        stop = why;
        sendSignal(SIGTERM);
        graceEnd = clock.continuousNow() + SystemProcessRunner::kTerminationGrace;
    };
    const auto drain = [&](Descriptor &pipe, QByteArray &into) {
        char block[kReadBlock];
        for (;;) {
            const ssize_t count = ::read(pipe.get(), block, sizeof block);
            if (count > 0) {
                if (stop == Stop::None)
                    into.append(block, qsizetype(count));
                continue;
            }
            if (count < 0 && errno == EINTR)
                continue;
            if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
                return;
            // End of file, or a read error: the bytes so far are what the stream gave.
            pipe.close();
            return;
        }
    };

    for (;;) {
        if (!exited && !exitFD.isOpen())
            reap();
        if (stop == Stop::None) {
            if (cancelled()) {
                report(tl::make_unexpected(ProcessRunnerError::cancelled()));
                beginStop(Stop::Cancelled);
            } else if (hasDeadline && clock.continuousNow() >= deadline) {
                beginStop(Stop::TimedOut);
            } else if (exited && !outRead.isOpen() && !errRead.isOpen()) {
                report(ProcessResult{std::move(stdoutData), std::move(stderrData), status});
                return;
            }
        }
        if (stop != Stop::None) {
            if (exited)
                break;
            if (!killed && clock.continuousNow() >= graceEnd) {
                sendSignal(SIGKILL);
                killed = true;
            }
        }

        int timeout = -1;
        if (stop == Stop::None && hasDeadline)
            timeout = clampedPollTimeout(deadline - clock.continuousNow(), kDeadlineSlice);
        else if (stop != Stop::None && !killed)
            timeout = clampedPollTimeout(graceEnd - clock.continuousNow(), kDeadlineSlice);
        if (!exited && !exitFD.isOpen())
            timeout = timeout < 0 ? int(kExitPollSlice.count()) : std::min(timeout, int(kExitPollSlice.count()));

        pollfd fds[4];
        nfds_t count = 0;
        const auto watch = [&](const Descriptor &d) -> pollfd * {
            if (!d.isOpen())
                return nullptr;
            fds[count] = pollfd{d.get(), POLLIN, 0};
            return &fds[count++];
        };
        const pollfd *wakeSlot = watch(wake);
        const pollfd *outSlot = watch(outRead);
        const pollfd *errSlot = watch(errRead);
        const pollfd *exitSlot = exited ? nullptr : watch(exitFD);

        if (::poll(fds, count, timeout) < 0) {
            if (errno == EINTR)
                continue;
            // Should never happen; avoid spinning while the deadlines still get checked.
            ::usleep(useconds_t(std::chrono::microseconds(kExitPollSlice).count()));
            continue;
        }
        if (wakeSlot && wakeSlot->revents) {
            std::uint64_t value = 0;
            [[maybe_unused]] const ssize_t ignored = ::read(wake.get(), &value, sizeof value);
        }
        if (outSlot && outSlot->revents)
            drain(outRead, stdoutData);
        if (errSlot && errSlot->revents)
            drain(errRead, stderrData);
        if (exitSlot && exitSlot->revents)
            reap();
    }

    if (stop == Stop::TimedOut)
        report(tl::make_unexpected(ProcessRunnerError::timedOut(*request.timeout)));
}

} // namespace

QString SystemProcessRunner::childLocale()
{
    // A locale the machine does not have makes every shell of the child write "setlocale: LC_ALL:
    // cannot change locale" to standard error, which then ends up in failure texts. Asked of the C
    // library the children use, once per process.
    static const QString locale = [] {
        const locale_t english = ::newlocale(LC_ALL_MASK, "en_US.UTF-8", locale_t(nullptr));
        if (english == locale_t(nullptr))
            return QStringLiteral("C.UTF-8");
        ::freelocale(english);
        return QStringLiteral("en_US.UTF-8");
    }();
    return locale;
}

SystemProcessRunner::SystemProcessRunner(Clock &clock) : m_clock(clock)
{
    // Each run holds a thread while its child runs; runs must never queue behind each other.
    m_pool.setMaxThreadCount(256);
}

SystemProcessRunner::~SystemProcessRunner()
{
    // Every child still running is stopped (terminate, then kill after the grace period), so this
    // returns once they are gone rather than when they would have finished.
    m_shutdown.cancel();
    m_pool.waitForDone();
}

QFuture<ProcessRunResult> SystemProcessRunner::run(const ProcessSpec &request, const CancellationToken &cancellation)
{
    auto promise = std::make_shared<QPromise<ProcessRunResult>>();
    QFuture<ProcessRunResult> future = promise->future();
    promise->start();
    Clock *clock = &m_clock;
    m_pool.start([promise, request, cancellation, shutdown = m_shutdown, clock] {
        execute(request, cancellation, shutdown, *clock, [&promise](ProcessRunResult result) {
            promise->addResult(std::move(result));
            promise->finish();
        });
    });
    return future;
}

ProcessRunResult SystemProcessRunner::runBlocking(const ProcessSpec &request, const CancellationToken &cancellation)
{
    std::optional<ProcessRunResult> outcome;
    execute(request, cancellation, m_shutdown, m_clock,
            [&outcome](ProcessRunResult result) { outcome = std::move(result); });
    return std::move(*outcome);
}
