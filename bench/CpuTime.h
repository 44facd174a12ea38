#pragma once

#include <QElapsedTimer>

#include <sys/resource.h>

// Processor time of this process so far, user and system, in seconds: on a shared machine it tells
// the work done apart from the time spent waiting for a processor.
inline double cpuSeconds()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval &t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

struct Times {
    double wall = 0;
    double cpu = 0;
};

// Wall and processor time of `work`, in seconds.
template <typename Work> Times timed(Work work)
{
    QElapsedTimer clock;
    const double cpuAtStart = cpuSeconds();
    clock.start();
    work();
    return { double(clock.nsecsElapsed()) / 1e9, cpuSeconds() - cpuAtStart };
}
