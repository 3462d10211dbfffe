// CDSoundCursorWatch: a thread that looks at the play cursors of an output's DirectSound buffers
// every kLookMs, so that their fills (CDSoundFill) learn every turn the device made while the
// output's device thread was held up: a cursor shows its advance only within one turn, and a
// device that drains faster than real time (a file sink) goes round a one-second buffer in a
// quarter of a second.
//
// Threads: the device thread starts the watch once its buffers are made and ends it (by
// destroying it) before it lets them go, so the buffers and fills outlive the watch. The watch
// takes no lock of its output, only each fill's cursor lock, so a device thread held under its
// own lock does not hold the watch. It runs at the device thread's priority.
#pragma once

#include <windows.h>
#include <dsound.h>

#include <cstddef>

#include "classlib/com/UniqueHandle.h"
#include "engine/playback/output/DirectSoundDevice.h"

class CDSoundCursorWatch {
public:
    // A look must come before the cursor has gone a whole turn since the last: well under the
    // smallest buffer's turn at real time (80 ms) and a one-second buffer's at four times real
    // time (250 ms), with room for a look a busy machine holds up; yet cheap, one cursor read per
    // buffer and look.
    static constexpr DWORD kLookMs = 25;
    static constexpr size_t kMaxBuffers = 2;

    struct Watched {
        IDirectSoundBuffer* buffer;
        CDSoundFill* fill;
    };

    CDSoundCursorWatch() = default;
    CDSoundCursorWatch(const CDSoundCursorWatch&) = delete;
    CDSoundCursorWatch& operator=(const CDSoundCursorWatch&) = delete;
    ~CDSoundCursorWatch();

    // Starts watching up to kMaxBuffers buffers; FALSE when the thread cannot be made.
    bool Start(const Watched* watched, size_t count);

private:
    static DWORD WINAPI ThreadProc(void* parameter);
    void Run();

    Watched m_watched[kMaxBuffers] = {};
    size_t m_count = 0;
    UniqueKernelHandle m_stopEvent;
    UniqueKernelHandle m_thread;
};
