// A stand-in for the video montage library outside the system: see VideoLibraryDouble.h.
#include "tests/app/video/saltcombe-double/VideoLibraryDouble.h"

#include "interfaces/IAttachedObject.h"
#include "interfaces/IHostMedia.h"
#include "interfaces/IVideoMontage.h"
#include "tests/support/ClassFactoryDouble.h"
#include "tests/support/ComObjectDouble.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

namespace {

CRITICAL_SECTION g_lock;
std::string g_log;

struct Lock {
    Lock() { EnterCriticalSection(&g_lock); }
    ~Lock() { LeaveCriticalSection(&g_lock); }
};

void LogCall(const char* format, ...)
{
    char line[256];
    va_list args;
    va_start(args, format);
    vsnprintf(line, sizeof(line), format, args);
    va_end(args);
    Lock lock;
    g_log += line;
    g_log += '\n';
}

struct Clip {
    DWORD catalogId;
    DWORD clipId;
};

class MontageClip : public ComObjectDouble<IVideoMontageClip, IID_IUnknown> {
public:
    explicit MontageClip(Clip clip) : m_clip(clip) {}
    HRESULT STDMETHODCALLTYPE GetCatalogId(DWORD* id) override
    {
        LogCall("MontageClip::GetCatalogId");
        *id = m_clip.catalogId;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetClipId(DWORD* id) override
    {
        LogCall("MontageClip::GetClipId");
        *id = m_clip.clipId;
        return S_OK;
    }

private:
    Clip m_clip;
};

class TimelineClip : public ComObjectDouble<IVideoTimelineClip, IID_IUnknown> {
public:
    TimelineClip(int index, Clip clip) : m_index(index), m_clip(clip) {}
    HRESULT STDMETHODCALLTYPE GetTimes(LONGLONG* start, LONGLONG* end) override
    {
        LogCall("TimelineClip::GetTimes");
        *start = m_index * kVideoDoubleClipLength;
        *end = *start + kVideoDoubleClipLength;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetCatalogItemId(LONG* id) override
    {
        LogCall("TimelineClip::GetCatalogItemId");
        *id = static_cast<LONG>(m_clip.catalogId);
        return S_OK;
    }

private:
    int m_index;
    Clip m_clip;
};

std::vector<DWORD> ReadIds(IItemIdList* list)
{
    std::vector<DWORD> ids;
    DWORD id = 0;
    for (int i = 0; list && list->GetAt(i, &id) == S_OK; ++i)
        ids.push_back(id);
    return ids;
}

std::string Joined(const std::vector<DWORD>& ids)
{
    std::string text;
    for (DWORD id : ids)
        text += " " + std::to_string(id);
    return text;
}

// The library's object: the engine holds it as its attached object and forwards to it.
class VideoLibrary : public IAttachedObject, public IHostMedia, public IVideoMontage, private CountedDouble {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override
    {
        if (!object)
            return E_POINTER;
        *object = nullptr;
        if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IAttachedObject))
            *object = static_cast<IAttachedObject*>(this);
        else if (IsEqualIID(iid, IID_IHostMedia))
            *object = static_cast<IHostMedia*>(this);
        else if (IsEqualIID(iid, IID_IVideoMontage))
            *object = static_cast<IVideoMontage*>(this);
        else
            return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return Add(); }
    ULONG STDMETHODCALLTYPE Release() override { return Drop(); }

    // IAttachedObject
    HRESULT STDMETHODCALLTYPE QueryService(REFIID iid, void** object) override { return QueryInterface(iid, object); }
    HRESULT STDMETHODCALLTYPE Attach(IUnknown* engine) override
    {
        LogCall("Attach %d", engine != nullptr);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Detach() override
    {
        LogCall("Detach");
        return S_OK;
    }

    // IHostMedia: the media services the engine calls answer that the library plays nothing.
    HRESULT STDMETHODCALLTYPE OnPlayStarting(LONGLONG, IPlayManager*) override { return Logged("OnPlayStarting"); }
    HRESULT STDMETHODCALLTYPE OnPlayStarted(LONGLONG, IPlayManager*) override { return Logged("OnPlayStarted"); }
    HRESULT STDMETHODCALLTYPE OnPlayStopped() override { return Logged("OnPlayStopped"); }
    HRESULT STDMETHODCALLTYPE GetExtensions(BSTR* list) override
    {
        *list = nullptr;
        return Logged("GetExtensions", E_NOTIMPL);
    }
    HRESULT STDMETHODCALLTYPE GetMediaInfo(BSTR, LONGLONG*, int*) override { return Logged("GetMediaInfo", E_FAIL); }
    HRESULT STDMETHODCALLTYPE GetThumbnail(BSTR, LONGLONG, BYTE*, DWORD*) override
    {
        return Logged("GetThumbnail", E_FAIL);
    }
    HRESULT STDMETHODCALLTYPE SetVideoWindow(HWND window) override
    {
        LogCall("SetVideoWindow %llx", static_cast<unsigned long long>(reinterpret_cast<UINT_PTR>(window)));
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE SetVideoPosition(LONG left, LONG top, LONG width, LONG height) override
    {
        LogCall("SetVideoPosition %ld %ld %ld %ld", left, top, width, height);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE PrepareReader(BSTR, IPcmReader*) override { return Logged("PrepareReader", E_FAIL); }
    HRESULT STDMETHODCALLTYPE GetExportType(int, int*, BSTR*, BSTR*) override
    {
        return Logged("GetExportType", S_FALSE);
    }
    HRESULT STDMETHODCALLTYPE GetExportFormat(int, int*, BSTR*, int*) override
    {
        return Logged("GetExportFormat", S_FALSE);
    }
    HRESULT STDMETHODCALLTYPE GetMonitor(int index, BSTR* name, RECT* rect, int* monitor) override
    {
        LogCall("GetMonitor %d", index);
        if (index != 0)
            return S_FALSE;
        if (name)
            *name = SysAllocString(kVideoDoubleMonitorName);
        if (rect)
            *rect = kVideoDoubleMonitorRect;
        if (monitor)
            *monitor = kVideoDoubleMonitorNumber;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetRendererFlags(DWORD* flags) override
    {
        LogCall("GetRendererFlags");
        *flags = m_rendererFlags;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE OnReposition(LONGLONG, LONGLONG, LONGLONG*) override
    {
        return Logged("OnReposition", E_NOTIMPL);
    }
    HRESULT STDMETHODCALLTYPE SetRendererFlags(DWORD flags) override
    {
        LogCall("SetRendererFlags %lu", static_cast<unsigned long>(flags));
        m_rendererFlags = flags;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Reserved18() override { return Logged("IHostMedia slot 18", E_NOTIMPL); }
    HRESULT STDMETHODCALLTYPE CreateVideoPreview(BSTR, BSTR, IVideoPreviewPlayer**) override
    {
        return Logged("CreateVideoPreview", E_FAIL);
    }

    // IVideoMontage
    HRESULT STDMETHODCALLTYPE AddClips(IItemIdList* catalogItemIds, int flags) override
    {
        const std::vector<DWORD> ids = ReadIds(catalogItemIds);
        LogCall("AddClips%s, %d", Joined(ids).c_str(), flags);
        for (DWORD id : ids)
            m_clips.push_back({id, m_nextClipId++});
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetClip(int position, IVideoMontageClip** clip) override
    {
        LogCall("GetClip %d", position);
        *clip = nullptr;
        if (position < 0 || position >= static_cast<int>(m_clips.size()))
            return E_INVALIDARG;
        *clip = new MontageClip(m_clips[static_cast<size_t>(position)]);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetClipCount(int* count) override
    {
        LogCall("GetClipCount");
        *count = static_cast<int>(m_clips.size());
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTimelineClip(int index, IVideoTimelineClip** clip) override
    {
        LogCall("GetTimelineClip %d", index);
        *clip = nullptr;
        if (index < 0 || index >= static_cast<int>(m_clips.size()))
            return E_FAIL;
        *clip = new TimelineClip(index, m_clips[static_cast<size_t>(index)]);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE RemoveClips(IItemIdList* clipIds) override
    {
        const std::vector<DWORD> ids = ReadIds(clipIds);
        LogCall("RemoveClips%s", Joined(ids).c_str());
        std::erase_if(m_clips, [&](const Clip& c) { return std::find(ids.begin(), ids.end(), c.clipId) != ids.end(); });
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE OnMixChanged() override { return Logged("OnMixChanged"); }
    HRESULT STDMETHODCALLTYPE Reserved9() override { return Logged("IVideoMontage slot 9", E_NOTIMPL); }
    HRESULT STDMETHODCALLTYPE Reserved10() override { return Logged("IVideoMontage slot 10", E_NOTIMPL); }
    HRESULT STDMETHODCALLTYPE Reserved11() override { return Logged("IVideoMontage slot 11", E_NOTIMPL); }
    HRESULT STDMETHODCALLTYPE Reserved12() override { return Logged("IVideoMontage slot 12", E_NOTIMPL); }
    HRESULT STDMETHODCALLTYPE GetVideoState(IVideoClipList** state) override
    {
        *state = nullptr;
        return Logged("GetVideoState", E_NOTIMPL);
    }
    HRESULT STDMETHODCALLTYPE PrepareVideoState(IVideoClipList*) override { return Logged("PrepareVideoState"); }
    HRESULT STDMETHODCALLTYPE RestoreVideoState(IVideoClipList*) override { return Logged("RestoreVideoState"); }

private:
    static HRESULT Logged(const char* name, HRESULT result = S_OK)
    {
        LogCall("%s", name);
        return result;
    }

    std::vector<Clip> m_clips;
    DWORD m_nextClipId = kVideoDoubleFirstClipId;
    DWORD m_rendererFlags = 1;
};

}  // namespace

extern "C" HRESULT __stdcall DllGetClassObject(REFCLSID, REFIID iid, void** object)
{
    return ClassFactoryDouble<VideoLibrary>::GetClassObject(iid, object);
}

extern "C" void __cdecl VideoDoubleGetLog(char* buffer, int size)
{
    Lock lock;
    lstrcpynA(buffer, g_log.c_str(), size);
}

extern "C" void __cdecl VideoDoubleClearLog()
{
    Lock lock;
    g_log.clear();
}

BOOL WINAPI DllMain(HINSTANCE, DWORD reason, void*)
{
    if (reason == DLL_PROCESS_ATTACH)
        InitializeCriticalSection(&g_lock);
    return TRUE;
}
