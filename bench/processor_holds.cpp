// bench-libs:
// Whether the machine's processors themselves stop running, as a virtual machine's do when its host
// holds them: one thread on each processor, at the real-time priority when allowed (run as root),
// sleeps a millisecond at a time, and every wake-up over 20 ms late is printed with the monotonic
// clock at its end and the processor. Nothing in the machine outranks such a thread, so a late wake-up
// means the processor was not running at all. Run it beside bench_app_actions (whose stall lines carry
// the same clock) to tell the stretches the host caused from the application's own.
//
//   bench_processor_holds SECONDS [PROCESSOR...]     (every processor this program may use by default)
#include <pthread.h>
#include <sched.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace {

double monotonicSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

void watch(int processor, double until, bool &realTime)
{
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(processor, &one);
    (void)pthread_setaffinity_np(pthread_self(), sizeof one, &one);
    sched_param priority{};
    priority.sched_priority = 50;
    realTime = pthread_setschedparam(pthread_self(), SCHED_FIFO, &priority) == 0;
    const timespec millisecond{0, 1'000'000};
    while (monotonicSeconds() < until) {
        const double asleep = monotonicSeconds();
        clock_nanosleep(CLOCK_MONOTONIC, 0, &millisecond, nullptr);
        const double awake = monotonicSeconds();
        const double lateMs = (awake - asleep) * 1e3 - 1.0;
        if (lateMs > 20)
            std::printf("hold %.1f ms ending at monotonic %.3f s on processor %d\n", lateMs, awake, processor);
    }
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s SECONDS [PROCESSOR...]\n", argv[0]);
        return 2;
    }
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const double until = monotonicSeconds() + std::atof(argv[1]);
    std::vector<int> processors;
    for (int i = 2; i < argc; ++i)
        processors.push_back(std::atoi(argv[i]));
    if (processors.empty()) {
        cpu_set_t allowed;
        CPU_ZERO(&allowed);
        if (sched_getaffinity(0, sizeof allowed, &allowed) == 0) {
            for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
                if (CPU_ISSET(cpu, &allowed))
                    processors.push_back(cpu);
        }
    }
    // One flag for each watcher, each written only by its own thread and read once all have ended.
    const std::unique_ptr<bool[]> realTime(new bool[processors.size()]());
    std::vector<std::thread> watchers;
    for (size_t i = 0; i < processors.size(); ++i)
        watchers.emplace_back(watch, processors[i], until, std::ref(realTime[i]));
    for (std::thread &watcher : watchers)
        watcher.join();
    for (size_t i = 0; i < processors.size(); ++i) {
        if (!realTime[i]) {
            std::fprintf(stderr,
                         "not at the real-time priority (run as root): a late wake-up may be this "
                         "machine's own scheduling\n");
            break;
        }
    }
    return 0;
}
