/*
 * Default bodies for the stage base. No interface can be queried, the reference count is
 * interlocked and the last Release deletes the stage, and format, length and seek fail. Most other
 * slots return S_OK without doing anything, and IsActive and IsFlagSet report m_active and
 * m_reservedFlag.
 */
#include "engine/playback/graph/PlayerInput.h"

// Every IID, IUnknown included, answers E_NOINTERFACE; a given out pointer is cleared first so the
// caller is not left with a stale value.
HRESULT STDMETHODCALLTYPE CPlayerInput::QueryInterface(REFIID, void** object)
{
    if (object)
        *object = nullptr;
    return E_NOINTERFACE;
}

ULONG STDMETHODCALLTYPE CPlayerInput::AddRef()
{
    return static_cast<ULONG>(InterlockedIncrement(&m_refCount));
}

ULONG STDMETHODCALLTYPE CPlayerInput::Release()
{
    LONG count = InterlockedDecrement(&m_refCount);
    // Decides on the value InterlockedDecrement returned, not on a second read of m_refCount,
    // which another thread may have changed after the decrement.
    if (count == 0)
        DeleteThis(1);
    // After DeleteThis only the local count is used, never a member.
    return static_cast<ULONG>(count);
}

HRESULT STDMETHODCALLTYPE CPlayerInput::GetFormat(WAVEFORMATEX*)
{
    return E_FAIL;
}
HRESULT STDMETHODCALLTYPE CPlayerInput::SetBufferedBytes(LONGLONG)
{
    return S_OK;
}
HRESULT STDMETHODCALLTYPE CPlayerInput::SetActive(BOOL)
{
    return S_OK;
}
HRESULT STDMETHODCALLTYPE CPlayerInput::IsActive()
{
    // SetActive here leaves m_active alone, so a stage whose IsActive must follow SetActive
    // overrides both.
    return m_active ? S_OK : S_FALSE;
}
HRESULT STDMETHODCALLTYPE CPlayerInput::OpenSource()
{
    return S_OK;
}
HRESULT STDMETHODCALLTYPE CPlayerInput::CloseSource()
{
    return S_OK;
}
HRESULT STDMETHODCALLTYPE CPlayerInput::GetLength(LONGLONG*)
{
    return E_FAIL;
}
HRESULT STDMETHODCALLTYPE CPlayerInput::IsDataReady()
{
    return S_OK;
}
HRESULT STDMETHODCALLTYPE CPlayerInput::Disconnect()
{
    return S_OK;
}
HRESULT STDMETHODCALLTYPE CPlayerInput::Rewind()
{
    return S_OK;
}
HRESULT STDMETHODCALLTYPE CPlayerInput::IsFlagSet()
{
    return m_reservedFlag ? S_OK : S_FALSE;
}
HRESULT STDMETHODCALLTYPE CPlayerInput::Seek(LONGLONG)
{
    return E_FAIL;
}
int STDMETHODCALLTYPE CPlayerInput::HasDiscontinuity()
{
    return 0;
}

void STDMETHODCALLTYPE CPlayerInput::DeleteThis(unsigned flags)
{
    // Bit 0 picks delete, which frees the memory, over running the destructor alone; Release
    // passes 1.
    if (flags & 1)
        delete this;
    else
        this->~CPlayerInput();
}

void STDMETHODCALLTYPE CPlayerInput::EnableActivation(BOOL) {}
