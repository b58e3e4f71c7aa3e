// Measuring work against its floor: the least work any implementation must do for the same result,
// timed in the same run and interleaved with the work, so that the ratio holds on a loaded machine
// where absolute times do not.
#pragma once

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

namespace FloorRatio {

// CPU seconds of this process (every thread) or of its reaped children.
inline double processCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

inline double childrenCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    const auto seconds = [](const timeval &t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// A resident-memory line of /proc/self/status ("VmRSS", "VmHWM"), in MiB; 0 when unreadable.
inline double statusMiB(const char *field)
{
    std::FILE *status = std::fopen("/proc/self/status", "r");
    if (!status)
        return 0;
    const std::size_t length = std::strlen(field);
    char line[256];
    double kib = 0;
    while (std::fgets(line, sizeof line, status)) {
        if (std::strncmp(line, field, length) == 0 && line[length] == ':') {
            kib = std::strtod(line + length + 1, nullptr);
            break;
        }
    }
    std::fclose(status);
    return kib / 1024.0;
}

// Resident set of this process now, in MiB.
inline double residentMiB()
{
    return statusMiB("VmRSS");
}

// Peak resident set of this process so far, in MiB. Read from the process's own memory map
// (VmHWM), not from getrusage(): its maxrss carries over exec, so a child started by a large
// parent would report the parent's peak.
inline double peakResidentMiB()
{
    return statusMiB("VmHWM");
}

inline double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

struct Cost
{
    double cpu = 0;
    double wall = 0;
};

enum class CpuOf {
    process,
    children
};

template <typename Work>
Cost measure(CpuOf whose, Work &&work)
{
    const auto cpu = [whose] { return whose == CpuOf::process ? processCpuSeconds() : childrenCpuSeconds(); };
    const double cpuBefore = cpu();
    const auto wallBefore = std::chrono::steady_clock::now();
    work();
    return {cpu() - cpuBefore, std::chrono::duration<double>(std::chrono::steady_clock::now() - wallBefore).count()};
}

// The costs of the work and of its floor over the repetitions of one run.
struct Samples
{
    std::vector<double> workCpu, workWall, floorCpu, floorWall;

    void add(const Cost &work, const Cost &floor)
    {
        workCpu.push_back(work.cpu);
        workWall.push_back(work.wall);
        floorCpu.push_back(floor.cpu);
        floorWall.push_back(floor.wall);
    }

    // Medians in milliseconds and the ratios of the medians, as counters named after `work`.
    void report(benchmark::State &state, const std::string &work) const
    {
        state.counters["floor_cpu_ms"] = median(floorCpu) * 1e3;
        state.counters["floor_wall_ms"] = median(floorWall) * 1e3;
        state.counters[work + "_cpu_ms"] = median(workCpu) * 1e3;
        state.counters[work + "_wall_ms"] = median(workWall) * 1e3;
        state.counters["cpu_ratio"] = median(workCpu) / median(floorCpu);
        state.counters["wall_ratio"] = median(workWall) / median(floorWall);
    }
};

// The costs of work that has no honest floor to compare with, reported as they are.
struct AbsoluteSamples
{
    std::vector<double> cpu, wall;

    void add(const Cost &work)
    {
        cpu.push_back(work.cpu);
        wall.push_back(work.wall);
    }

    // Medians in milliseconds, as counters named after `work`.
    void report(benchmark::State &state, const std::string &work) const
    {
        state.counters[work + "_cpu_ms"] = median(cpu) * 1e3;
        state.counters[work + "_wall_ms"] = median(wall) * 1e3;
    }
};

// Work too short to time alone: `work(i)` for i in [0, calls), timed as a whole, per call.
template <typename Work>
Cost perCall(int calls, Work &&work)
{
    const Cost batch = measure(CpuOf::process, [&] {
        for (int i = 0; i < calls; ++i)
            work(i);
    });
    return {batch.cpu / calls, batch.wall / calls};
}

// One repetition of work too short to time alone: `floor(i)` then `work(i)` for i in [0, calls),
// each batch timed as a whole and added to `samples` per call.
template <typename Floor, typename Work>
void addPerCall(Samples &samples, int calls, Floor &&floor, Work &&work)
{
    const Cost floorCost = perCall(calls, floor);
    samples.add(perCall(calls, work), floorCost);
}

} // namespace FloorRatio
