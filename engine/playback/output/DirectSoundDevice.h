// What the DirectSound outputs share: opening the device with its primary buffer set to the mix's
// format, and the count of bytes written to a looping secondary buffer and not yet played.
#pragma once

#include <windows.h>
#include <dsound.h>

#include "classlib/com/ComPtr.h"
#include "classlib/com/UniqueHandle.h"
#include "engine/playback/graph/LostSound.h"

// Creates DirectSound on `device` (zero: the primary device) and sets the primary buffer to
// 16-bit stereo 44100 Hz under DSSCL_PRIORITY for `window`, leaving the cooperative level at
// DSSCL_NORMAL. Needs COM on the calling thread.
HRESULT OpenDirectSound(const GUID& device, HWND window, ComPtr<IDirectSound>& dsound);

// The fill of one looping secondary buffer. Play cursor and write offset alone cannot tell a full
// buffer from an empty one (both are equal after a stop and at the first start), so the bytes
// written and not yet played are counted: the play cursor's advance since the last look is what
// was played. The cursor shows that advance only within one turn of the buffer: a feeding thread
// held up for a whole turn or more finds it where a short advance would have left it. A buffer the
// player ran dry of is caught up to its write cursor, and the stretch the device played before the
// next write reached it (what was written a turn before, heard again) is counted as a late write.
//
// A whole turn is seen by the buffer's turn marks: position notifications at its eighths, each
// signalled as the device passes it. A mark passed outside the stretch the cursor shows moving
// over means the cursor went round. The clock cannot tell it: the device may play faster than
// real time (the tests' file sink drains three to four times faster, so a 300 ms hold went round a
// one-second buffer while the clock said less than a third of a turn) or stall with the machine
// while the feeding thread is held (a rate taken from the cursor then counted turns never made).
// The marks are taken between two looks at the cursors: the device's mixer runs on its own thread
// and may pass a mark while they are read, and a mark taken after the only look would lie beyond
// the cursor read before it (Wine mixes 40 ms and more at a step, more than the margin). Wine also
// signals a step's marks only after its cursor shows the step, so a mark may come a look late,
// behind the cursor. Either was a turn where none was made; so a turn is counted only when every
// mark was passed, one of them outside the cursor's advance. Without marks (a buffer that takes no
// notifications), the clock at the format's rate counts turns beyond half a turn more than the
// cursor shows.
class CDSoundFill {
public:
    void Reset(DWORD bufferBytes, DWORD blockAlign);
    // The rate the buffer plays at; without it a stall of whole turns goes unseen.
    void SetBytesPerSecond(DWORD bytesPerSecond) { m_bytesPerSecond = bytesPerSecond; }
    // Where late writes are counted; none when NULL. Kept over resets.
    void SetLateWriteCounter(CLostSoundCounter* counter) { m_lateWrites = counter; }
    // Sets the turn marks on `buffer` (made with DSBCAPS_CTRLPOSITIONNOTIFY, not playing) after a
    // Reset to its size; FALSE when it takes none (the clock alone then tells whole turns).
    bool MarkTurns(IDirectSoundBuffer* buffer);
    // Looks at the cursors; the bytes that can be written now (one block align kept free, so a
    // full buffer never meets its play cursor). FALSE when the cursors cannot be read.
    bool Update(IDirectSoundBuffer* buffer, DWORD* freeBytes);
    void Advance(DWORD bytes);
    DWORD WriteOffset() const { return m_writeOffset; }
    // Written and not yet played.
    DWORD Queued() const { return m_queued; }

    static constexpr DWORD kTurnMarks = 8;
    static constexpr unsigned kAllMarks = (1u << kTurnMarks) - 1;

private:
    // Takes every mark's signal: the marks passed since the last look's taking, one bit each.
    unsigned TakeMarks();
    // Whether one of the `passed` marks lies outside the stretch from m_marksFrom to `play` (with a
    // margin each side: the device may signal a mark a mixing period before or after its cursor
    // shows it).
    bool PassedAMarkBeyond(unsigned passed, DWORD play) const;
    DWORD MarkOffset(DWORD mark) const { return m_size / kTurnMarks * mark / m_blockAlign * m_blockAlign; }

    DWORD m_size = 0;
    DWORD m_blockAlign = 4;
    DWORD m_writeOffset = 0;
    DWORD m_queued = 0;
    DWORD m_lastPlay = 0;
    // The play cursor read just before the marks were last taken: every mark passed since lies
    // between it and the cursor read after the next taking, unless the device went round.
    DWORD m_marksFrom = 0;
    DWORD m_bytesPerSecond = 0;
    // When the cursors were last read (GetTickCount64); 0 before the first look since a reset.
    ULONGLONG m_lastLook = 0;
    // Auto-reset events the buffer signals at each mark; unset when the buffer has no marks.
    UniqueKernelHandle m_marks[kTurnMarks];
    bool m_marked = false;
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
