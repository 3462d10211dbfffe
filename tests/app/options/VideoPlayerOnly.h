// A video player stand-in that is the whole engine object: it answers IHostMedia (as the engine
// forwards it to the video montage library) and nothing else, lists the monitors it is given and
// keeps the renderer flags set on it. Lives on its owner's stack; its count is only kept.
#pragma once

#include "interfaces/IHostMedia.h"

#include <string>
#include <utility>
#include <vector>

// Implements IHostMedia itself, so a query on the engine object finds a video player. Each test
// sets the public fields before the sheet runs and reads flagsSet after it.
class VideoPlayerOnly : public IHostMedia {
public:
    // A name and a monitor number per entry; GetMonitor answers index i from entry i.
    std::vector<std::pair<std::wstring, int>> monitors;
    DWORD flags = 0;
    // False makes GetRendererFlags fail with E_FAIL, so the dialog gets no flags to start from.
    bool flagsKnown = true;
    // Each SetRendererFlags value in call order, so a test can tell one call from none or several.
    std::vector<DWORD> flagsSet;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override
    {
        if (!out)
            return E_POINTER;
        // Only IUnknown and IHostMedia succeed; a query for any other interface gets E_NOINTERFACE
        // and a null pointer.
        if (iid != IID_IUnknown && iid != IID_IHostMedia) {
            *out = nullptr;
            return E_NOINTERFACE;
        }
        *out = static_cast<IHostMedia*>(this);
        // Each successful query adds a reference, which References() lets a test check was
        // released.
        AddRef();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++m_refs; }
    ULONG STDMETHODCALLTYPE Release() override { return --m_refs; }

    HRESULT STDMETHODCALLTYPE GetMonitor(int index, BSTR* name, RECT* rect, int* monitor) override
    {
        // A negative index or one past the last, e.g. index 3 with three monitors, gives S_FALSE
        // and leaves the outputs untouched.
        if (index < 0 || static_cast<size_t>(index) >= monitors.size())
            return S_FALSE;
        if (name)
            *name = SysAllocString(monitors[static_cast<size_t>(index)].first.c_str());
        if (rect)
            *rect = RECT{0, 0, 640, 480};
        if (monitor)
            *monitor = monitors[static_cast<size_t>(index)].second;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetRendererFlags(DWORD* out) override
    {
        if (!flagsKnown)
            return E_FAIL;
        *out = flags;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE SetRendererFlags(DWORD value) override
    {
        flagsSet.push_back(value);
        return S_OK;
    }

    // The remaining IHostMedia methods only return E_NOTIMPL.
    HRESULT STDMETHODCALLTYPE OnPlayStarting(LONGLONG, IPlayManager*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE OnPlayStarted(LONGLONG, IPlayManager*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE OnPlayStopped() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetExtensions(BSTR*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetMediaInfo(BSTR, LONGLONG*, int*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetThumbnail(BSTR, LONGLONG, BYTE*, DWORD*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetVideoWindow(HWND) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetVideoPosition(LONG, LONG, LONG, LONG) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE PrepareReader(BSTR, IPcmReader*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetExportType(int, int*, BSTR*, BSTR*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetExportFormat(int, int*, BSTR*, int*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE OnReposition(LONGLONG, LONGLONG, LONGLONG*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Reserved18() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE CreateVideoPreview(BSTR, BSTR, IVideoPreviewPlayer**) override { return E_NOTIMPL; }

    ULONG References() const { return m_refs; }

private:
    // Starts at 1 for the owner's own reference, so References() returns 1 once each AddRef from a
    // query has been matched by a Release.
    ULONG m_refs = 1;
};
