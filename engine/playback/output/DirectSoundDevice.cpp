#include "engine/playback/output/DirectSoundDevice.h"

#include <cstring>

namespace {

// The DirectSound object and its interface, created through COM.
constexpr CLSID kDirectSoundClsid = {0x47D4D946, 0x62E8, 0x11CF, {0x93, 0xBC, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};
constexpr IID kDirectSoundIid = {0x279AFA83, 0x4981, 0x11CE, {0xA5, 0x21, 0x00, 0x20, 0xAF, 0x0B, 0xE5, 0x60}};
constexpr IID kDirectSoundNotifyIid = {0xB0210783, 0x89CD, 0x11D0, {0xAF, 0x08, 0x00, 0xA0, 0xC9, 0x25, 0xCD, 0x16}};

}  // namespace

HRESULT OpenDirectSound(const GUID& device, HWND window, ComPtr<IDirectSound>& dsound)
{
    dsound.reset();
    ComPtr<IDirectSound> created;
    HRESULT hr =
        CoCreateInstance(kDirectSoundClsid, nullptr, CLSCTX_INPROC_SERVER, kDirectSoundIid, created.put_void());
    if (FAILED(hr))
        return hr;
    GUID deviceGuid = device;
    hr = created->Initialize(IsEqualGUID(device, GUID_NULL) ? nullptr : &deviceGuid);
    if (FAILED(hr))
        return hr;
    hr = created->SetCooperativeLevel(window, DSSCL_PRIORITY);
    if (FAILED(hr))
        return hr;
    DSBUFFERDESC primaryDesc{};
    primaryDesc.dwSize = sizeof(primaryDesc);
    primaryDesc.dwFlags = DSBCAPS_PRIMARYBUFFER;
    ComPtr<IDirectSoundBuffer> primary;
    hr = created->CreateSoundBuffer(&primaryDesc, primary.put(), nullptr);
    if (SUCCEEDED(hr)) {
        WAVEFORMATEX format{};
        format.wFormatTag = WAVE_FORMAT_PCM;
        format.nChannels = 2;
        format.nSamplesPerSec = 44100;
        format.wBitsPerSample = 16;
        format.nBlockAlign = 4;
        format.nAvgBytesPerSec = 44100 * 4;
        hr = primary->SetFormat(&format);
    }
    const HRESULT normal = created->SetCooperativeLevel(window, DSSCL_NORMAL);
    if (FAILED(hr))
        return hr;
    if (FAILED(normal))
        return normal;
    dsound = std::move(created);
    return S_OK;
}

void CDSoundFill::Reset(DWORD bufferBytes, DWORD blockAlign)
{
    m_size = bufferBytes;
    m_blockAlign = blockAlign ? blockAlign : 1;
    m_writeOffset = 0;
    m_queued = 0;
    m_lastPlay = 0;
    m_marksFrom = 0;
    m_lastLook = 0;
}

bool CDSoundFill::MarkTurns(IDirectSoundBuffer* buffer)
{
    m_marked = false;
    ComPtr<IDirectSoundNotify> notify;
    if (m_size < kTurnMarks * m_blockAlign || FAILED(buffer->QueryInterface(kDirectSoundNotifyIid, notify.put_void())))
        return false;
    DSBPOSITIONNOTIFY positions[kTurnMarks] = {};
    for (DWORD i = 0; i < kTurnMarks; ++i) {
        if (!m_marks[i])
            m_marks[i].reset(CreateEventW(nullptr, FALSE, FALSE, nullptr));
        if (!m_marks[i])
            return false;
        positions[i] = {MarkOffset(i), m_marks[i].get()};
    }
    m_marked = SUCCEEDED(notify->SetNotificationPositions(kTurnMarks, positions));
    return m_marked;
}

unsigned CDSoundFill::TakeMarks()
{
    // One wait over all the marks, again only while one was signalled: each wait is a call to
    // Wine's server, made by the device thread under its lock.
    HANDLE marks[kTurnMarks];
    for (DWORD i = 0; i < kTurnMarks; ++i)
        marks[i] = m_marks[i].get();
    unsigned passed = 0;
    for (DWORD taken = 0; taken < kTurnMarks; ++taken) {
        const DWORD signalled = WaitForMultipleObjects(kTurnMarks, marks, FALSE, 0) - WAIT_OBJECT_0;
        if (signalled >= kTurnMarks)
            break;
        passed |= 1u << signalled;
    }
    return passed;
}

bool CDSoundFill::PassedAMarkBeyond(unsigned passed, DWORD play) const
{
    // An eighth of the buffer less a block each side, so that a mark between two others is never
    // inside the margins of both.
    const DWORD margin = m_size / (2 * kTurnMarks) - m_blockAlign;
    const DWORD from = (m_marksFrom + m_size - margin) % m_size;
    const DWORD reach = (play + m_size - from) % m_size + margin;
    for (DWORD i = 0; i < kTurnMarks; ++i) {
        if ((passed & (1u << i)) && (MarkOffset(i) + m_size - from) % m_size > reach)
            return true;
    }
    return false;
}

bool CDSoundFill::Update(IDirectSoundBuffer* buffer, DWORD* freeBytes)
{
    *freeBytes = 0;
    DWORD play = 0;
    DWORD write = 0;
    if (!m_size || FAILED(buffer->GetCurrentPosition(&play, &write)))
        return false;
    // With marks the clock only adds the turns beyond the first that the marks showed.
    bool byClock = !m_marked;
    bool wentRound = false;
    if (m_marked) {
        const DWORD beforeMarks = play;
        const unsigned passed = TakeMarks();
        // Without a mark taken the first read stands (most looks: a mark comes an eighth of a turn apart).
        if (passed && FAILED(buffer->GetCurrentPosition(&play, &write)))
            return false;
        // The first look since a reset only takes what the marks held (a stop, a new start). A turn
        // passes every mark; a mark alone outside the cursor's advance may be one signalled late.
        wentRound = m_lastLook && passed == kAllMarks && PassedAMarkBeyond(passed, play);
        m_marksFrom = beforeMarks;
    }
    const ULONGLONG now = GetTickCount64();
    ULONGLONG played = (play + m_size - m_lastPlay) % m_size;
    if (wentRound) {
        played += m_size;
        byClock = true;
    }
    if (byClock && m_lastLook && m_bytesPerSecond) {
        // Whole turns are counted only when the time says more than half a turn beyond what is
        // known: a play cursor that runs behind the clock never gains a turn it did not make.
        const ULONGLONG elapsed = (now - m_lastLook) * m_bytesPerSecond / 1000;
        if (elapsed > played + m_size / 2)
            played += (elapsed - played + m_size / 2) / m_size * m_size;
    }
    m_lastPlay = play;
    m_lastLook = now;
    if (played <= m_queued) {
        m_queued -= static_cast<DWORD>(played);
    } else {
        // Ran dry: the play cursor went past what was written. Writing resumes at the write
        // cursor, the first byte not yet committed to the device.
        if (m_lateWrites && m_bytesPerSecond)
            m_lateWrites->Add(static_cast<LONGLONG>(played - m_queued) * 1000000 / m_bytesPerSecond);
        m_writeOffset = write - write % m_blockAlign;
        m_queued = (m_writeOffset + m_size - play) % m_size;
    }
    DWORD free = m_size - m_queued;
    free = free >= m_blockAlign ? free - m_blockAlign : 0;
    *freeBytes = free - free % m_blockAlign;
    return true;
}

void CDSoundFill::Advance(DWORD bytes)
{
    m_writeOffset = (m_writeOffset + bytes) % m_size;
    m_queued += bytes;
}

void SilenceBuffer(IDirectSoundBuffer* buffer, DWORD bytes)
{
    FillBufferRegion(buffer, 0, bytes, [](BYTE* part, DWORD partBytes, DWORD) { std::memset(part, 0, partBytes); });
}
