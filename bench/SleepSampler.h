// What the main thread sleeps on (VELLOX_BENCH_SLEEPS): a thread of its own looks at the main thread
// every 2 ms and, once it has been asleep for over 20 ms anywhere but in the event loop's own wait
// (poll), prints how long it has slept so far, the system call it sleeps in with its arguments (a
// futex's address names the lock; -1 is no system call, e.g. a page fault), its kernel stack, the
// other threads that are running or in a system call other than a wait, and the main thread's own
// stack, which a signal has it take (its handler only fills a buffer). Addresses print as
// module(+offset): `addr2line -f -C -e module offset` names them.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdio>
#include <dirent.h>
#include <execinfo.h>
#include <fstream>
#include <pthread.h>
#include <signal.h>
#include <string>
#include <sys/syscall.h>
#include <thread>
#include <time.h>
#include <unistd.h>

namespace SleepSampler {

namespace detail {

inline void *frames[64];
inline std::atomic<int> depth{0};
inline std::atomic<bool> taken{false};

inline void takeStack(int)
{
    depth = backtrace(frames, 64);
    taken = true;
}

inline std::string readLine(const std::string &path)
{
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    return line;
}

// The state letter of /proc/<..>/stat: after the command's closing parenthesis.
inline char state(const std::string &stat)
{
    const size_t close = stat.rfind(')');
    return close == std::string::npos || close + 2 >= stat.size() ? '?' : stat[close + 2];
}

inline std::string callNumber(const std::string &syscallLine)
{
    return syscallLine.substr(0, syscallLine.find(' '));
}

// poll, ppoll, epoll_wait, epoll_pwait: the event loop waiting; futex, nanosleep, clock_nanosleep too
// for the other threads, which wait there when idle.
inline bool isLoopWait(const std::string &number)
{
    return number == "7" || number == "271" || number == "232" || number == "281";
}
inline bool isIdleWait(const std::string &number)
{
    return isLoopWait(number) || number == "202" || number == "35" || number == "230";
}

inline double nowMs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

inline void printBusyThreads()
{
    DIR *tasks = opendir("/proc/self/task");
    if (!tasks)
        return;
    while (const dirent *entry = readdir(tasks)) {
        if (entry->d_name[0] == '.')
            continue;
        const std::string task = std::string("/proc/self/task/") + entry->d_name + "/";
        const std::string stat = readLine(task + "stat");
        const std::string call = readLine(task + "syscall");
        if (state(stat) == 'R' || state(stat) == 'D' || !isIdleWait(callNumber(call)))
            std::fprintf(stderr, "  thread %s: %s | %s\n", entry->d_name, stat.substr(0, 60).c_str(),
                         call.substr(0, 40).c_str());
    }
    closedir(tasks);
}

} // namespace detail

// Starts the sampler for the calling thread (the main one), for the rest of the process.
inline void start()
{
    using namespace detail;
    const pid_t tid = pid_t(syscall(SYS_gettid));
    const pthread_t thread = pthread_self();
    void *warm[4];
    (void)backtrace(warm, 4); // loads the unwinder now, not in the handler
    struct sigaction action = {};
    action.sa_handler = takeStack;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    sigaction(SIGURG, &action, nullptr);
    std::thread([tid, thread] {
        const std::string task = "/proc/self/task/" + std::to_string(tid) + "/";
        double asleepSince = 0; // 0 while the main thread is not asleep
        bool reported = false;
        for (;;) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            const char now = state(readLine(task + "stat"));
            const std::string call = readLine(task + "syscall");
            if ((now != 'S' && now != 'D') || isLoopWait(callNumber(call))) {
                asleepSince = 0;
                reported = false;
                continue;
            }
            if (asleepSince == 0)
                asleepSince = nowMs();
            if (reported || nowMs() - asleepSince <= 20)
                continue;
            reported = true;
            std::fprintf(stderr, "asleep %.1f ms so far, %c, in system call %s\n", nowMs() - asleepSince, now,
                         call.c_str());
            {
                std::ifstream kernel(task + "stack");
                for (std::string line; std::getline(kernel, line);)
                    std::fprintf(stderr, "  kernel %s\n", line.c_str());
            }
            printBusyThreads();
            taken = false;
            pthread_kill(thread, SIGURG);
            for (int wait = 0; wait < 100 && !taken; ++wait)
                std::this_thread::sleep_for(std::chrono::microseconds(100));
            if (taken)
                backtrace_symbols_fd(frames, depth, 2);
            std::fprintf(stderr, "--\n");
        }
    }).detach();
}

} // namespace SleepSampler
