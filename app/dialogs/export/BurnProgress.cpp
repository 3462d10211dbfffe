/*
 * Presents an IBurnCdr as an IProgressStatus by forwarding its progress, abort state and result,
 * turning them into the completion codes the progress dialog reads.
 */
#include "app/dialogs/export/BurnProgress.h"

HRESULT CBurnProgress::GetText(BSTR* text)
{
    if (!text)
        return E_POINTER;
    *text = SysAllocString(L"");
    return *text ? S_OK : E_OUTOFMEMORY;
}

HRESULT CBurnProgress::GetProgress(float* value)
{
    return m_pBurner->GetProgress(value);
}

HRESULT CBurnProgress::GetCompletion()
{
    // An aborted recording ends without a result of its own once its thread has stopped writing.
    if (m_pBurner->IsAborted() == S_OK) {
        int flags = 0;
        int freeMinutes = 0;
        // After an abort, the task still counts as running (S_FALSE) while bit 0 of the status
        // flags is set; otherwise, or if the status cannot be read, it ends as E_FAIL.
        if (SUCCEEDED(m_pBurner->GetStatus(&flags, &freeMinutes)) && (flags & 1) != 0)
            return S_FALSE;
        return E_FAIL;
    }
    const HRESULT result = m_pBurner->GetResult();
    return result == S_FALSE || result == S_OK ? result : E_FAIL;
}

HRESULT CBurnProgress::IsCancelRequested()
{
    return m_pBurner->IsAborted() == S_OK ? S_OK : S_FALSE;
}

HRESULT CBurnProgress::RequestCancel()
{
    return m_pBurner->Abort();
}
