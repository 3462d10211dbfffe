// CBurnProgress: a CD recording seen as a long task, so that the progress dialog can follow it:
// the burner's progress, its result as the completion and Abort as the cancel. The task's own
// setters are not the dialog's business and answer E_NOTIMPL.
#pragma once

#include "app/document/SingleInterfaceObject.h"
#include "interfaces/IBurnCdr.h"
#include "interfaces/IProgressStatus.h"

class CBurnProgress : public CSingleInterfaceObject<IProgressStatus> {
public:
    explicit CBurnProgress(IBurnCdr* burner) : m_pBurner(burner) {}

    HRESULT STDMETHODCALLTYPE GetText(BSTR* text) override;
    HRESULT STDMETHODCALLTYPE GetProgress(float* value) override;
    // S_FALSE while writing, S_OK once written, E_FAIL after a failure or an abort.
    HRESULT STDMETHODCALLTYPE GetCompletion() override;
    HRESULT STDMETHODCALLTYPE IsCancelRequested() override;
    HRESULT STDMETHODCALLTYPE RequestCancel() override;
    HRESULT STDMETHODCALLTYPE Reset() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetProgress(float) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetText(LPCWSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetError(HRESULT) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetError(HRESULT*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetComplete() override { return E_NOTIMPL; }

private:
    IBurnCdr* m_pBurner;
};
