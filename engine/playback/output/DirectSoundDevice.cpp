/*
 * Opens DirectSound with its primary buffer at 16-bit stereo 44100 Hz, and counts the fill of a
 * looping secondary buffer. Update reads the cursors, turns the play cursor's advance into bytes
 * played, takes them off the queued count and reports the room to write. Advance then records what
 * was written, and Look lets the watch thread add advances between Updates. Both threads' cursor
 * reads meet in ReadCursors under the fill's lock, which also orders them with Reset.
 */
#include "engine/playback/output/DirectSoundDevice.h"

#include <cstring>

namespace {

// The DirectSound object and its interface, created through COM.
constexpr CLSID kDirectSoundClsid = {0x47D4D946, 0x62E8, 0x11CF, {0x93, 0xBC, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};
constexpr IID kDirectSoundIid = {0x279AFA83, 0x4981, 0x11CE, {0xA5, 0x21, 0x00, 0x20, 0xAF, 0x0B, 0xE5, 0x60}};

}  // namespace

HRESULT OpenDirectSound(const GUID& device, HWND window, ComPtr<IDirectSound>& dsound)
{
    // Cleared first so a failure at any step leaves the caller with no object.
    dsound.reset();
    ComPtr<IDirectSound> created;
    HRESULT hr =
        CoCreateInstance(kDirectSoundClsid, nullptr, CLSCTX_INPROC_SERVER, kDirectSoundIid, created.put_void());
    if (FAILED(hr))
        return hr;
    GUID deviceGuid = device;
    // A zero GUID is passed as NULL, which Initialize takes as the primary device.
    hr = created->Initialize(IsEqualGUID(device, GUID_NULL) ? nullptr : &deviceGuid);
    if (FAILED(hr))
        return hr;
    // The primary buffer's format can be set only at priority level.
    hr = created->SetCooperativeLevel(window, DSSCL_PRIORITY);
    if (FAILED(hr))
        return hr;
    DSBUFFERDESC primaryDesc{};
    primaryDesc.dwSize = sizeof(primaryDesc);
    primaryDesc.dwFlags = DSBCAPS_PRIMARYBUFFER;
    ComPtr<IDirectSoundBuffer> primary;
    hr = created->CreateSoundBuffer(&primaryDesc, primary.put(), nullptr);
    // A failure to get or format the primary buffer stays in hr and is returned only after the
    // level goes back to normal.
    if (SUCCEEDED(hr)) {
        WAVEFORMATEX format{};
        format.wFormatTag = WAVE_FORMAT_PCM;
        format.nChannels = 2;
        format.nSamplesPerSec = 44100;
        format.wBitsPerSample = 16;
        // Four-byte frames of two 2-byte channels; 44100 frames a second gives 176400 bytes a
        // second.
        format.nBlockAlign = 4;
        format.nAvgBytesPerSec = 44100 * 4;
        hr = primary->SetFormat(&format);
    }
    // The level is lowered even when the format failed; that failure is reported before the
    // level's own.
    const HRESULT normal = created->SetCooperativeLevel(window, DSSCL_NORMAL);
    if (FAILED(hr))
        return hr;
    if (FAILED(normal))
        return normal;
    dsound = std::move(created);
    return S_OK;
}

namespace {

// The fill's cursor lock, held over one cursor read.
class CursorLock {
public:
    explicit CursorLock(SRWLOCK* lock) : m_lock(lock) { AcquireSRWLockExclusive(m_lock); }
    CursorLock(const CursorLock&) = delete;
    CursorLock& operator=(const CursorLock&) = delete;
    ~CursorLock() { ReleaseSRWLockExclusive(m_lock); }

private:
    SRWLOCK* m_lock;
};

}  // namespace

void CDSoundFill::Reset(DWORD bufferBytes, DWORD blockAlign)
{
    // The caller has set the play cursor to the start (or never started it): the watch must not
    // take the jump back for a turn.
    CursorLock lock(&m_cursorLock);
    m_size = bufferBytes;
    // A zero block align becomes 1 so the modulos in Update never divide by zero.
    m_blockAlign = blockAlign ? blockAlign : 1;
    m_writeOffset = 0;
    m_queued = 0;
    m_played = 0;
    m_playedCounted = 0;
}

bool CDSoundFill::ReadCursors(IDirectSoundBuffer* buffer, DWORD* play, DWORD* write)
{
    // A zero size, before any Reset, would divide by zero below, so no look is taken.
    if (!m_size || FAILED(buffer->GetCurrentPosition(play, write)))
        return false;
    // The forward distance from the last cursor seen, within one turn: size 1000, last cursor 900,
    // new cursor 100 gives (100 + 1000 - 900) % 1000 = 200.
    m_played += (*play + m_size - m_played % m_size) % m_size;
    return true;
}

void CDSoundFill::Look(IDirectSoundBuffer* buffer)
{
    CursorLock lock(&m_cursorLock);
    DWORD play = 0;
    DWORD write = 0;
    ReadCursors(buffer, &play, &write);
}

bool CDSoundFill::Update(IDirectSoundBuffer* buffer, DWORD* freeBytes)
{
    *freeBytes = 0;
    DWORD play = 0;
    DWORD write = 0;
    ULONGLONG played = 0;
    {
        CursorLock lock(&m_cursorLock);
        if (!ReadCursors(buffer, &play, &write))
            return false;
        // Read and mark together under the lock, so a Look between them is neither lost nor
        // counted twice.
        played = m_played - m_playedCounted;
        m_playedCounted = m_played;
    }
    // Everything played was queued: that much is simply no longer queued.
    if (played <= m_queued) {
        m_queued -= static_cast<DWORD>(played);
    } else {
        // Ran dry: the play cursor went past what was written. Writing resumes at the write
        // cursor, the first byte not yet committed to the device.
        if (m_lateWrites && m_bytesPerSecond)
            m_lateWrites->Add(static_cast<LONGLONG>(played - m_queued) * 1000000 / m_bytesPerSecond);
        // Rounded down to a block: with 4-byte blocks a write cursor of 1003 gives 1000.
        m_writeOffset = write - write % m_blockAlign;
        // Distance from play to the new offset round the loop: play 900, offset 100, size 1000
        // gives 200 queued.
        m_queued = (m_writeOffset + m_size - play) % m_size;
    }
    // Example: size 1000, queued 990, block 4 gives 10 free, 6 after the kept block, 4 after
    // rounding.
    DWORD free = m_size - m_queued;
    free = free >= m_blockAlign ? free - m_blockAlign : 0;
    *freeBytes = free - free % m_blockAlign;
    return true;
}

void CDSoundFill::Advance(DWORD bytes)
{
    // Wraps round the buffer: size 1000, offset 900, 200 bytes gives 100. Not under the cursor
    // lock, which guards only the cursor reads and m_played.
    m_writeOffset = (m_writeOffset + bytes) % m_size;
    m_queued += bytes;
}

void SilenceBuffer(IDirectSoundBuffer* buffer, DWORD bytes)
{
    // The region offset is not needed when writing zeros.
    FillBufferRegion(buffer, 0, bytes, [](BYTE* part, DWORD partBytes, DWORD) { std::memset(part, 0, partBytes); });
}
