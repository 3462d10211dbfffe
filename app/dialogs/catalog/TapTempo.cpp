/*
 * Computes a tap tempo from a sliding window of tap times. It also provides the default clock,
 * which stamps a tap at the moment its input arrived rather than when the thread handled it.
 */
#include "app/dialogs/catalog/TapTempo.h"

#include "app/dialogs/catalog/BpmText.h"

#include <windows.h>

#include <iterator>

namespace {

constexpr uint64_t kShortestInterval = 2000000;  // 0.2 s
constexpr uint64_t kLongestInterval = 17000000;  // 1.7 s
// One minute in 100-ns units. For example, an average interval of 5000000 (0.5 s) gives 600000000
// / 5000000 = 120 BPM.
constexpr uint64_t kOneMinute = 600000000;

}  // namespace

bool TapTempo::Tap(uint64_t now, double& bpm)
{
    // Shifts the window left, dropping the oldest time, so the newest tap is always in the last
    // slot.
    for (size_t i = 0; i + 1 < std::size(m_times); ++i)
        m_times[i] = m_times[i + 1];
    m_times[std::size(m_times) - 1] = now;
    uint64_t sum = 0;
    uint64_t count = 0;
    for (size_t i = 0; i + 1 < std::size(m_times); ++i) {
        const uint64_t interval = m_times[i + 1] - m_times[i];
        // Slots that are still zero give intervals of 0 or of the full system time, and both fall
        // outside the bounds. So a first tap alone reports no tempo.
        if (interval > kShortestInterval && interval < kLongestInterval) {
            sum += interval;
            ++count;
        }
    }
    if (count == 0)
        return false;
    const uint64_t average = sum / count;
    if (average == 0)
        return false;
    bpm = ClampBpm(static_cast<double>(kOneMinute) / static_cast<double>(average));
    return true;
}

uint64_t SystemTapClock()
{
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    const uint64_t time = (static_cast<uint64_t>(now.dwHighDateTime) << 32) | now.dwLowDateTime;
    // How long ago the input being handled came; a message older than the longest interval
    // counted is no tap being handled now.
    const DWORD age = GetTickCount() - static_cast<DWORD>(GetMessageTime());
    // GetTickCount counts in milliseconds: 17000000 / 10000 = 1700 ms. A message that old or older
    // keeps the current time.
    if (age >= kLongestInterval / 10000)
        return time;
    // Converts milliseconds to 100-ns units; for example, an age of 30 ms subtracts 300000.
    return time - uint64_t{age} * 10000;
}
