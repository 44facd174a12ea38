#pragma once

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
