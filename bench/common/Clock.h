// The benchmarks' clock (seconds of the performance counter, as a double) and the machine's load,
// printed beside every figure: the machine is shared with other builds.
#pragma once

#include <windows.h>

#include <cstdio>

namespace bench {

inline double NowSeconds()
{
    static const LARGE_INTEGER frequency = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return f;
    }();
    LARGE_INTEGER t;
    QueryPerformanceCounter(&t);
    return static_cast<double>(t.QuadPart) / static_cast<double>(frequency.QuadPart);
}

// The one-minute load average of the machine (Wine maps the Unix root to drive Z:), -1 unknown.
inline double MachineLoad()
{
    double load = -1;
    if (FILE* file = _wfopen(L"Z:\\proc\\loadavg", L"r")) {
        if (std::fscanf(file, "%lf", &load) != 1)
            load = -1;
        std::fclose(file);
    }
    return load;
}

}  // namespace bench
