// A recording stand-in for the CD dialog's tests and gallery: two recorders, listed after
// `listedAfterPolls` questions; the first writes at 2x, the second at 4x and 8x. While `writing`,
// every progress question moves the recording on a little.
#pragma once

#include "app/document/SingleInterfaceObject.h"
#include "interfaces/IBurnCdr.h"

#include <vector>

// A COM object whose state is public fields, so a test can set the speeds, the polling delay or
// the writing state directly. Every answer comes from these fields.
class FakeBurner : public CSingleInterfaceObject<IBurnCdr> {
public:
    HRESULT STDMETHODCALLTYPE GetStatus(int* flags, int* freeMinutes) override
    {
        *flags = writing ? 1 : 0;
        *freeMinutes = 74;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetRecorderName(int index, BSTR* name) override
    {
        // Only indices 0 and 1 name a recorder; any other index gets E_FAIL, which ends a caller's
        // walk through the names.
        if (index < 0 || index > 1)
            return E_FAIL;
        *name = SysAllocString(index == 0 ? L"Drive D:" : L"Drive E:");
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetRecorder(int* index) override
    {
        *index = recorder;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE SelectRecorder(int index) override
    {
        recorder = index;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetBurnProof() override { return burnProof ? S_OK : S_FALSE; }
    HRESULT STDMETHODCALLTYPE SetBurnProof(BOOL on) override
    {
        burnProof = on;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetWriteSpeed(int* value) override
    {
        *value = speed;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE SetWriteSpeed(int value) override
    {
        speed = value;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetSupportedSpeed(int index, int* value) override
    {
        // The list follows the selected recorder: 0 gives {2} and any other value gives {4, 8}.
        // SelectRecorder stores any index unchecked, so an index of 5 also gets {4, 8}.
        const std::vector<int> speeds = recorder == 0 ? std::vector<int>{2} : std::vector<int>{4, 8};
        if (index < 0 || static_cast<size_t>(index) >= speeds.size())
            return E_FAIL;
        *value = speeds[static_cast<size_t>(index)];
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTempDirectory(BSTR*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetTempDirectory(LPCWSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE IsActive() override { return S_OK; }
    // The poll is counted before the comparison. With listedAfterPolls = 3, calls 1 to 3 get
    // S_FALSE and call 4 and later get S_OK.
    HRESULT STDMETHODCALLTYPE IsRecorderListReady() override { return ++polls > listedAfterPolls ? S_OK : S_FALSE; }
    HRESULT STDMETHODCALLTYPE StartWrite() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Abort() override
    {
        // Clearing writing freezes progress where it stands, so GetResult keeps returning S_FALSE
        // unless 1.0 was already reached.
        aborted = true;
        writing = false;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE IsAborted() override { return aborted ? S_OK : S_FALSE; }
    HRESULT STDMETHODCALLTYPE GetResult() override { return progress >= 1.0f ? S_OK : S_FALSE; }
    // Each call adds 0.05 while writing, so about twenty calls bring progress to 1.0. Progress is
    // only added to while below 1.0, so it stops just above or at 1.0.
    HRESULT STDMETHODCALLTYPE GetProgress(float* value) override
    {
        // Every question moves the recording on a little.
        if (writing && progress < 1.0f)
            progress += 0.05f;
        *value = progress;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetActionStatus(int* status) override
    {
        *status = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE SetSplitAutomatic() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE SetSplitAtLabelMarkers() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE IsSplitAutomatic() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE IsSplitAtLabelMarkers() override { return S_FALSE; }
    HRESULT STDMETHODCALLTYPE QueryRecorder() override { return S_OK; }

    // The number of IsRecorderListReady calls that answer "not ready" before the list is reported.
    int listedAfterPolls = 3;
    int polls = 0;
    int recorder = 0;
    BOOL burnProof = TRUE;
    int speed = 2;
    // Writing starts out true, so progress advances without StartWrite, which returns E_NOTIMPL.
    bool writing = true;
    bool aborted = false;
    float progress = 0.0f;
};
