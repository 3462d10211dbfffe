// Timing of one step of a user interface, repeated: the milliseconds of each sample (after its
// preparation, which is not timed) and a line with their median and worst beside the target.
#pragma once

#include "bench/common/Clock.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace bench {

inline std::vector<double> TimeSteps(int samples, const std::function<void()>& before,
                                     const std::function<void()>& step)
{
    std::vector<double> ms;
    for (int i = 0; i < samples; ++i) {
        before();
        const double start = NowSeconds();
        step();
        ms.push_back((NowSeconds() - start) * 1000.0);
    }
    return ms;
}

inline void ReportSteps(const char* what, double target, std::vector<double> ms)
{
    std::sort(ms.begin(), ms.end());
    std::printf("%-58s median %7.2f ms  worst %7.2f ms  (target %.0f ms)\n", what, ms[ms.size() / 2], ms.back(),
                target);
}

}  // namespace bench
