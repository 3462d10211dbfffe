// Sound a play stream lost on its way to the device, counted where it was lost, so that a test or
// a benchmark can tell the program's own gaps from the ones the machine's sound system put in.
// Each count grows with interlocked operations on the thread that saw the loss (a device thread,
// a wave-out callback) and may be read on any thread; a count never goes back to zero.
#pragma once

#include <windows.h>

// How often sound was lost and how much of it, in microseconds of the stream.
struct LostSoundCount {
    LONGLONG times = 0;
    LONGLONG microseconds = 0;
};

class CLostSoundCounter {
public:
    void Add(LONGLONG microseconds)
    {
        InterlockedIncrement64(&m_times);
        InterlockedAdd64(&m_microseconds, microseconds);
    }
    LostSoundCount Read() const { return {m_times, m_microseconds}; }

private:
    volatile LONGLONG m_times = 0;
    volatile LONGLONG m_microseconds = 0;
};

// What one player output's stream lost.
struct LostSound {
    // DirectSound: the play cursor passed what was written before the next write came.
    LostSoundCount lateWrites;
    // Wave-out: every queued buffer had played before the next one was queued.
    LostSoundCount dryBuffers;
    // The mix output: a read found no rendered block ready and put silence in.
    LostSoundCount unreadyReads;

    bool Any() const { return lateWrites.times > 0 || dryBuffers.times > 0 || unreadyReads.times > 0; }
};

// What was lost between two readings of the same stream.
inline LostSound LostSince(const LostSound& before, const LostSound& now)
{
    const auto since = [](const LostSoundCount& a, const LostSoundCount& b) {
        return LostSoundCount{b.times - a.times, b.microseconds - a.microseconds};
    };
    return {since(before.lateWrites, now.lateWrites), since(before.dryBuffers, now.dryBuffers),
            since(before.unreadyReads, now.unreadyReads)};
}
