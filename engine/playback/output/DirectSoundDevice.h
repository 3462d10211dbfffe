// What the DirectSound outputs share: opening the device with its primary buffer set to the mix's
// format, and the count of bytes written to a looping secondary buffer and not yet played.
#pragma once

#include <windows.h>
#include <dsound.h>

#include "classlib/com/ComPtr.h"
#include "engine/playback/graph/LostSound.h"

// Creates DirectSound on `device` (zero: the primary device) and sets the primary buffer to
// 16-bit stereo 44100 Hz under DSSCL_PRIORITY for `window`, leaving the cooperative level at
// DSSCL_NORMAL. Needs COM on the calling thread.
HRESULT OpenDirectSound(const GUID& device, HWND window, ComPtr<IDirectSound>& dsound);

// The fill of one looping secondary buffer. Play cursor and write offset alone cannot tell a full
// buffer from an empty one (both are equal after a stop and at the first start), so the bytes
// written and not yet played are counted: the play cursor's advance since the last look is what
// was played. A single cursor shows that advance only within one turn of the buffer, so the
// advance is kept unwrapped, from every look at the cursor: the feeding thread's own and the
// cursor watch's (DirectSoundCursorWatch.h), which goes on looking while the feeding thread is
// held up. A turn no look saw is never guessed (from the clock, say): when a stall held the watch
// too, the device's own mixer was most likely held with it, and a guessed turn would throw away
// sound still queued. A buffer the player ran dry of is caught up to its write cursor, and the
// stretch the device played before the next write reached it is counted as a late write.
//
// Threads: the feeding thread calls every operation but Look under its output's lock; the watch
// calls Look. The unwrapped advance is theirs to share, under the fill's own short lock, which
// covers the cursor read with it: a read made before another look's must never be added after it
// (the cursor would seem to have gone almost a whole turn on).
class CDSoundFill {
public:
    void Reset(DWORD bufferBytes, DWORD blockAlign);
    // The rate the buffer plays at, to count late writes in time.
    void SetBytesPerSecond(DWORD bytesPerSecond) { m_bytesPerSecond = bytesPerSecond; }
    // Where late writes are counted; none when NULL. Kept over resets.
    void SetLateWriteCounter(CLostSoundCounter* counter) { m_lateWrites = counter; }
    // Looks at the cursors; the bytes that can be written now (one block align kept free, so a
    // full buffer never meets its play cursor). FALSE when the cursors cannot be read.
    bool Update(IDirectSoundBuffer* buffer, DWORD* freeBytes);
    void Advance(DWORD bytes);
    // The watch's look: adds the play cursor's advance since the last look of either thread.
    void Look(IDirectSoundBuffer* buffer);
    DWORD WriteOffset() const { return m_writeOffset; }
    // Written and not yet played.
    DWORD Queued() const { return m_queued; }

private:
    // Under m_cursorLock: reads the cursors and adds the play cursor's advance to m_played.
    bool ReadCursors(IDirectSoundBuffer* buffer, DWORD* play, DWORD* write);

    DWORD m_size = 0;
    DWORD m_blockAlign = 4;
    DWORD m_writeOffset = 0;
    DWORD m_queued = 0;
    DWORD m_bytesPerSecond = 0;
    // Played since the reset, unwrapped (its remainder by the size is the last play cursor seen);
    // shared with the watch under m_cursorLock.
    ULONGLONG m_played = 0;
    // m_played at the feeding thread's last Update.
    ULONGLONG m_playedCounted = 0;
    SRWLOCK m_cursorLock = SRWLOCK_INIT;
    CLostSoundCounter* m_lateWrites = nullptr;
};

// Locks `bytes` at `offset` of the buffer; the two parts (the second when the region wraps) are
// handed to fill(part, bytes, offsetInRegion); FALSE when the lock fails.
template <typename Fill>
bool FillBufferRegion(IDirectSoundBuffer* buffer, DWORD offset, DWORD bytes, Fill fill)
{
    void* first = nullptr;
    void* second = nullptr;
    DWORD firstBytes = 0;
    DWORD secondBytes = 0;
    if (FAILED(buffer->Lock(offset, bytes, &first, &firstBytes, &second, &secondBytes, 0)))
        return false;
    fill(static_cast<BYTE*>(first), firstBytes, 0u);
    if (second && secondBytes)
        fill(static_cast<BYTE*>(second), secondBytes, firstBytes);
    buffer->Unlock(first, firstBytes, second, secondBytes);
    return true;
}

// Silence over the whole buffer.
void SilenceBuffer(IDirectSoundBuffer* buffer, DWORD bytes);
