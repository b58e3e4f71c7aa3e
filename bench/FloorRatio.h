// Measuring work against its floor: the least work any implementation must do for the same result,
// timed in the same run and interleaved with the work, so that the ratio holds on a loaded machine
// where absolute times do not.
#pragma once

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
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

// Peak resident set of this process so far, in MiB.
inline double peakResidentMiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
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

} // namespace FloorRatio
