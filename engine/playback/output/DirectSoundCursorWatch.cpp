/*
 * Start copies the watched pairs and starts a thread at the caller's priority, which looks at
 * every fill each kLookMs until the stop event is set. The destructor sets that event and waits
 * for the thread to end.
 */
#include "engine/playback/output/DirectSoundCursorWatch.h"

#include <algorithm>

#include "engine/core/server/ThreadStart.h"

CDSoundCursorWatch::~CDSoundCursorWatch()
{
    // No thread was made by Start, so there is nothing to stop.
    if (!m_thread)
        return;
    SetEvent(m_stopEvent.get());
    WaitForSingleObject(m_thread.get(), INFINITE);
}

bool CDSoundCursorWatch::Start(const Watched* watched, size_t count)
{
    // Extra pairs are dropped: a count of 3 watches the first 2.
    m_count = std::min(count, kMaxBuffers);
    std::copy(watched, watched + m_count, m_watched);
    m_stopEvent.reset(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    if (!m_stopEvent)
        return false;
    // Suspended, so its priority is set before its first look.
    m_thread.reset(CreateSuspendedThread(ThreadProc, this));
    if (!m_thread)
        return false;
    SetThreadPriority(m_thread.get(), GetThreadPriority(GetCurrentThread()));
    ResumeThread(m_thread.get());
    return true;
}

DWORD WINAPI CDSoundCursorWatch::ThreadProc(void* parameter)
{
    static_cast<CDSoundCursorWatch*>(parameter)->Run();
    return 0;
}

void CDSoundCursorWatch::Run()
{
    // The wait is also the timer: it times out each kLookMs, and the manual-reset event stays set
    // once the destructor sets it.
    while (WaitForSingleObject(m_stopEvent.get(), kLookMs) == WAIT_TIMEOUT) {
        for (size_t i = 0; i < m_count; ++i)
            m_watched[i].fill->Look(m_watched[i].buffer);
    }
}
