/*
 * Plays a pulled input through a wave-out device by cycling four equal slots, each with its own
 * header and memory. Open allocates the slots and starts the device thread. RunDeviceLoop then
 * opens the device and, every 20 ms pass, does three things: it applies a reset that Stop left
 * pending, starts once the input has data, and refills the free slots through QueueOne. The system
 * callback only clears queued flags and the interlocked count, and stamps the tick time when that
 * count reaches zero. CountDryRun turns that stamp into a dry-run sample before the next header is
 * written.
 */
#include "engine/playback/output/PlayerOutputWaveOut.h"

namespace {

MMRESULT WINAPI PlatformWrite(HWAVEOUT device, WAVEHDR* header, UINT size)
{
    return waveOutWrite(device, header, size);
}

// One pointer shared by every instance and read on each queue, so replacing it affects all outputs
// at once.
CPlayerOutputWaveOut::WriteFunction g_write = PlatformWrite;

}  // namespace

CPlayerOutputWaveOut::WriteFunction CPlayerOutputWaveOut::SetWriteFunction(WriteFunction write)
{
    // The swap is atomic, so a device thread mid-pass sees either the old or the new function; a
    // null argument installs PlatformWrite, so g_write is never null.
    return reinterpret_cast<WriteFunction>(InterlockedExchangePointer(
        reinterpret_cast<void* volatile*>(&g_write), reinterpret_cast<void*>(write ? write : PlatformWrite)));
}

CPlayerOutputWaveOut::CPlayerOutputWaveOut(UINT deviceId) : m_deviceId(deviceId) {}

CPlayerOutputWaveOut::~CPlayerOutputWaveOut()
{
    Close();
}

HRESULT CPlayerOutputWaveOut::Open()
{
    // A repeated Open answers S_FALSE and allocates nothing.
    if (m_open || m_thread)
        return S_FALSE;
    if (!m_input)
        return E_FAIL;
    for (Slot& slot : m_slots) {
        // Each slot holds a quarter of BufferSize; e.g. 65536 bytes gives four slots of 16384.
        if (!slot.memory.Allocate(BufferSize() / kSlotCount))
            return E_FAIL;
    }
    // The event can still be set from an earlier Close; the new thread's first wait would
    // otherwise end the loop at once.
    ResetEvent(m_stopEvent.get());
    // Set before the thread starts because RunDeviceLoop clears m_open itself when the format or
    // device fails.
    InterlockedExchange(&m_open, 1);
    if (!StartDeviceThread()) {
        InterlockedExchange(&m_open, 0);
        return E_FAIL;
    }
    return S_OK;
}

void CALLBACK CPlayerOutputWaveOut::WaveOutCallback(HWAVEOUT, UINT message, DWORD_PTR instance, DWORD_PTR param1,
                                                    DWORD_PTR)
{
    auto* output = reinterpret_cast<CPlayerOutputWaveOut*>(instance);
    if (message == WOM_DONE) {
        const auto* done = reinterpret_cast<const WAVEHDR*>(param1);
        for (Slot& slot : output->m_slots) {
            // Matched by data pointer; the queued test keeps a header that was already freed from
            // lowering the count twice.
            if (slot.header.lpData == done->lpData && slot.queued) {
                InterlockedExchange(&slot.queued, 0);
                // The last outstanding header back stamps when the device ran dry.
                if (InterlockedDecrement(&output->m_queuedCount) == 0)
                    InterlockedExchange64(&output->m_dryAt, static_cast<LONGLONG>(GetTickCount64()));
            }
        }
    } else if (message == WOM_CLOSE) {
        for (Slot& slot : output->m_slots)
            InterlockedExchange(&slot.queued, 0);
    }
}

bool CPlayerOutputWaveOut::OpenDevice()
{
    if (m_device)
        return true;
    // The callback gets this object as its instance, so the device must be closed before the
    // object goes.
    if (waveOutOpen(&m_device, m_deviceId, &m_format, reinterpret_cast<DWORD_PTR>(&WaveOutCallback),
                    reinterpret_cast<DWORD_PTR>(this), CALLBACK_FUNCTION) != MMSYSERR_NOERROR) {
        m_device = nullptr;
        return false;
    }
    // Starts from an empty queue and byte position 0, which BufferedBytes measures against
    // m_totalWritten.
    waveOutReset(m_device);
    m_totalWritten = 0;
    return true;
}

void CPlayerOutputWaveOut::CloseDevice()
{
    if (!m_device)
        return;
    // The reset hands every queued header back (WOM_DONE) before it returns.
    waveOutReset(m_device);
    UnprepareDone();
    waveOutClose(m_device);
    m_device = nullptr;
    InterlockedExchange(&m_queuedCount, 0);
    // A device emptied by the reset did not run dry.
    InterlockedExchange64(&m_dryAt, 0);
}

void CPlayerOutputWaveOut::UnprepareDone()
{
    for (Slot& slot : m_slots) {
        // Headers the device still holds stay prepared.
        if (slot.prepared && !slot.queued) {
            waveOutUnprepareHeader(m_device, &slot.header, sizeof(slot.header));
            slot.prepared = false;
        }
    }
}

void CPlayerOutputWaveOut::QueueOne()
{
    if (!OpenDevice())
        return;
    UnprepareDone();
    for (Slot& slot : m_slots) {
        if (slot.queued)
            continue;
        slot.header = {};
        slot.header.lpData = reinterpret_cast<LPSTR>(slot.memory.Get());
        // Whole frames only: a header that ends inside a frame shifts every later sample.
        const auto bytes = static_cast<DWORD>(BufferSize() / kSlotCount);
        // Rounds down to whole frames, e.g. 16384 bytes with 6-byte frames gives 16380; a zero
        // block align counts as 1.
        slot.header.dwBufferLength = bytes - bytes % (m_format.nBlockAlign ? m_format.nBlockAlign : 1);
        if (waveOutPrepareHeader(m_device, &slot.header, sizeof(slot.header)) != MMSYSERR_NOERROR)
            return;
        slot.prepared = true;
        // Before the write raises the count, since only a count of zero means the device ran dry.
        CountDryRun();
        m_loopInput->Read(slot.memory.Get(), slot.header.dwBufferLength);
        // Marked before the write: the callback can return the header before g_write does, and it
        // ignores unmarked slots.
        InterlockedExchange(&slot.queued, 1);
        if (g_write(m_device, &slot.header, sizeof(slot.header)) == MMSYSERR_NOERROR) {
            InterlockedIncrement(&m_queuedCount);
            m_totalWritten += slot.header.dwBufferLength;
        } else {
            // No WOM_DONE comes for a header the device refused: the slot is free again, or four
            // refusals would stall the output for good.
            InterlockedExchange(&slot.queued, 0);
            waveOutUnprepareHeader(m_device, &slot.header, sizeof(slot.header));
            slot.prepared = false;
        }
        return;
    }
}

void CPlayerOutputWaveOut::CountDryRun()
{
    const LONGLONG dryAt = InterlockedExchange64(&m_dryAt, 0);
    // Taking and clearing the stamp in one step counts each dry spell once; milliseconds times
    // 1000 gives microseconds, e.g. dry at 1000 and refilled at 1035 adds 35000.
    if (dryAt && m_queuedCount == 0)
        m_dryBuffers.Add((static_cast<LONGLONG>(GetTickCount64()) - dryAt) * 1000);
}

LONGLONG CPlayerOutputWaveOut::BufferedBytes()
{
    MMTIME time{};
    time.wType = TIME_BYTES;
    if (waveOutGetPosition(m_device, &time, sizeof(time)) != MMSYSERR_NOERROR || time.wType != TIME_BYTES)
        return 0;
    // Written minus played is what the device still holds, e.g. 49152 written at position 40000
    // leaves 9152.
    const LONGLONG buffered = m_totalWritten - static_cast<LONGLONG>(time.u.cb);
    // Anything outside 0 to BufferSize is reported as 0.
    return buffered < 0 || buffered > static_cast<LONGLONG>(BufferSize()) ? 0 : buffered;
}

void CPlayerOutputWaveOut::RunDeviceLoop()
{
    if (!m_loopInput || FAILED(m_loopInput->GetFormat(&m_format)) || !OpenDevice()) {
        InterlockedExchange(&m_open, 0);
        return;
    }
    while (WaitForSingleObject(m_stopEvent.get(), kPassMs) == WAIT_TIMEOUT) {
        CSingleThreadLock lock(&m_section);
        if (m_resetPending) {
            // Closing discards what Stop left queued; a later start reopens the device through
            // QueueOne.
            CloseDevice();
            m_resetPending = false;
        }
        // The start waits for ready data so the first header is never empty.
        if (m_startRequested && m_loopInput->IsDataReady() == S_OK) {
            InterlockedExchange(&m_running, 1);
            m_loopInput->SetActive(TRUE);
            InterlockedExchange(&m_startRequested, 0);
        }
        if (m_running) {
            // Each QueueOne adds at most one header, so up to four calls fill the free slots.
            for (int i = 0; i < kSlotCount && m_queuedCount < kSlotCount; ++i)
                QueueOne();
            if (m_device)
                m_loopInput->SetBufferedBytes(BufferedBytes());
        } else if (m_device) {
            CloseDevice();
        }
    }
    CloseDevice();
}

HRESULT CPlayerOutputWaveOut::Stop()
{
    // The time spent waiting for the lock, that is for a running pass to finish, goes into
    // m_lastStopWait.
    const LONGLONG asked = ClockMicroseconds();
    CSingleThreadLock lock(&m_section);
    InterlockedExchange64(&m_lastStopWait, ClockMicroseconds() - asked);
    if (m_input)
        m_input->SetActive(FALSE);
    // A start still waiting for data is dropped too: a stopped stream must not begin on its own.
    InterlockedExchange(&m_startRequested, 0);
    InterlockedExchange(&m_running, 0);
    // The device is not touched here; the next pass, under the same lock, closes it.
    m_resetPending = true;
    return S_OK;
}

HRESULT CPlayerOutputWaveOut::Close()
{
    // Ends the loop, which closes the device before the wait returns.
    SetEvent(m_stopEvent.get());
    WaitForDeviceThread();
    InterlockedExchange(&m_running, 0);
    InterlockedExchange(&m_open, 0);
    return S_OK;
}
