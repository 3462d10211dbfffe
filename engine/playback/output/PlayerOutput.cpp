/*
 * Provides the shared base for the engine's output devices. Most IPlayerOutput calls here are
 * defaults that report "no effect" or failure, and a device overrides the ones it supports. The
 * base holds the attached input and progress status, and turns Start into a request flag that a
 * device loop later acts on. StartDeviceThread adds a reference for the thread, which
 * DeviceThreadProc drops when it ends. Between those two points the thread opens the input, runs
 * RunDeviceLoop and closes the input.
 */
#include "engine/playback/output/PlayerOutput.h"

#include <algorithm>

#include "engine/core/server/ThreadCom.h"
#include "engine/core/server/ThreadStart.h"

CPlayerOutput::CPlayerOutput() : m_stopEvent(CreateEventW(nullptr, FALSE, FALSE, nullptr)) {}

CPlayerOutput::~CPlayerOutput() = default;

HRESULT CPlayerOutput::LookupInterface(REFIID iid, void** object)
{
    // IUnknown and IPlayerOutput both hand out the same IPlayerOutput pointer, and AddRef gives
    // the caller its own reference.
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IPlayerOutput)) {
        *object = static_cast<IPlayerOutput*>(this);
        AddRef();
        return S_OK;
    }
    return E_NOINTERFACE;
}

HRESULT CPlayerOutput::IsOpen()
{
    return m_open ? S_OK : S_FALSE;
}

HRESULT CPlayerOutput::IsRunning()
{
    return m_running ? S_OK : S_FALSE;
}

HRESULT CPlayerOutput::SetBufferSize(unsigned bytes)
{
    m_bufferSize = std::clamp(bytes, kMinBufferBytes, kMaxBufferBytes);
    return S_OK;
}

HRESULT CPlayerOutput::Open()
{
    return S_OK;
}

// S_FALSE here and E_FAIL in the calls below mean this base supports none of them.
HRESULT CPlayerOutput::SetFormat(int)
{
    return S_FALSE;
}

HRESULT CPlayerOutput::AddTrackInfo(LONGLONG, LPCWSTR, LPCWSTR, LPCWSTR)
{
    return S_FALSE;
}

HRESULT CPlayerOutput::Start()
{
    // Start only records the request. A device loop begins playback once the input reports data
    // ready, so a second Start before then returns S_FALSE.
    if (m_startRequested || m_running)
        return S_FALSE;
    InterlockedExchange(&m_startRequested, 1);
    return S_OK;
}

HRESULT CPlayerOutput::GetFormatInfo(int, int*, BSTR*, int*)
{
    return E_FAIL;
}

HRESULT CPlayerOutput::StartFile(LPCWSTR, int)
{
    return E_FAIL;
}

HRESULT CPlayerOutput::Stop()
{
    return E_FAIL;
}

HRESULT CPlayerOutput::AttachInput(IPlayerInput* input, int)
{
    // Replaces any earlier input, keeping a reference of its own.
    m_input = ComPtr<IPlayerInput>::copy(input);
    return S_OK;
}

HRESULT CPlayerOutput::DetachInput(IPlayerInput* input)
{
    // Only the attached input is let go; a null or different pointer leaves it in place and still
    // returns S_OK.
    if (input && input == m_input.get())
        m_input.reset();
    return S_OK;
}

HRESULT CPlayerOutput::SetProgressStatus(IProgressStatus* status)
{
    // The status can be set once: later calls fail and keep the first.
    if (m_status)
        return E_FAIL;
    m_status = ComPtr<IProgressStatus>::copy(status);
    return S_OK;
}

HRESULT CPlayerOutput::Close()
{
    return S_OK;
}

LONGLONG CPlayerOutput::ClockMicroseconds()
{
    LARGE_INTEGER now{};
    LARGE_INTEGER frequency{};
    QueryPerformanceCounter(&now);
    QueryPerformanceFrequency(&frequency);
    // Whole seconds and the remainder are scaled apart, so now × 1,000,000 cannot overflow. For
    // example, at frequency 10,000,000 and count 25,000,000 this gives 2 × 1,000,000 + 5,000,000 ×
    // 1,000,000 / 10,000,000 = 2,500,000. A zero frequency yields 0.
    return frequency.QuadPart ? now.QuadPart / frequency.QuadPart * 1000000 +
                                    now.QuadPart % frequency.QuadPart * 1000000 / frequency.QuadPart
                              : 0;
}

bool CPlayerOutput::StartDeviceThread()
{
    AddRef();
    // The thread is made suspended so its priority is set before it runs.
    m_thread.reset(CreateSuspendedThread(DeviceThreadProc, this));
    if (!m_thread) {
        Release();
        return false;
    }
    SetThreadPriority(m_thread.get(), THREAD_PRIORITY_NORMAL);
    ResumeThread(m_thread.get());
    return true;
}

bool CPlayerOutput::WaitForDeviceThread()
{
    if (!m_thread)
        return true;
    // On a time-out the handle is still dropped and false returned, while the thread may still be
    // running.
    const bool ended = WaitForSingleObject(m_thread.get(), kCloseWaitMs) == WAIT_OBJECT_0;
    m_thread.reset();
    return ended;
}

DWORD WINAPI CPlayerOutput::DeviceThreadProc(void* parameter)
{
    auto* output = static_cast<CPlayerOutput*>(parameter);
    ModuleCounts::AddActivity();
    {
        // The loop pulls the effects chain and drives device and writer objects.
        const CThreadCom com;
        // The thread's own reference on the input: the owner may detach it while the loop runs.
        const ComPtr<IPlayerInput> input = output->m_input;
        output->m_loopInput = input.get();
        if (input)
            input->OpenSource();
        output->RunDeviceLoop();
        output->m_loopInput = nullptr;
        if (input)
            input->CloseSource();
    }
    // Drops the reference StartDeviceThread took, which may be the last one, so nothing after this
    // touches the output.
    output->Release();
    ModuleCounts::RemoveActivity();
    return 0;
}
