// A stand-in for the video montage library outside the system: see VideoLibraryDouble.h.
#include "tests/app/video/saltcombe-double/VideoLibraryDouble.h"

#include "interfaces/IAttachedObject.h"
#include "interfaces/ICatDisplayItemMgr.h"
#include "interfaces/IHostMedia.h"
#include "interfaces/IUiUpdateQueue.h"
#include "interfaces/IVideoMontage.h"
#include "tests/support/ClassFactoryDouble.h"
#include "tests/support/ComObjectDouble.h"

#include <commctrl.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cwchar>
#include <deque>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Guards g_log and the library's update queue; it is initialised in DllMain at process attach,
// before any export can take it.
CRITICAL_SECTION g_lock;
// Every logged call as one line ended by '\n'; VideoDoubleGetLog copies it out and
// VideoDoubleClearLog empties it.
std::string g_log;
// The clip objects and catalog items handed out and not yet released.
volatile LONG g_alive = 0;

// Gives an empty string when the variable is unset or empty, and also when it needs 4096
// characters or more, since GetEnvironmentVariableW then answers the size it needs.
std::wstring Variable(const wchar_t* name)
{
    wchar_t value[4096] = L"";
    const DWORD length = GetEnvironmentVariableW(name, value, 4096);
    return length > 0 && length < 4096 ? std::wstring(value, length) : std::wstring();
}

// Holds g_lock for the lifetime of the object.
struct Lock {
    Lock() { EnterCriticalSection(&g_lock); }
    ~Lock() { LeaveCriticalSection(&g_lock); }
};

// Formats outside the lock into 256 bytes, so longer lines are cut short; the line goes to g_log
// and is also appended to the file named by the log variable, which is opened and closed for each
// line so every line is written out at once.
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
    const std::wstring file = Variable(kVideoDoubleLogVariable);
    if (!file.empty()) {
        if (FILE* out = _wfopen(file.c_str(), L"ab")) {
            fprintf(out, "%s\n", line);
            fclose(out);
        }
    }
}

// Counts itself among the objects alive while it lives.
struct Alive {
    // Interlocked, so counting needs no lock whichever thread makes or releases the object.
    Alive() { InterlockedIncrement(&g_alive); }
    ~Alive() { InterlockedDecrement(&g_alive); }
    Alive(const Alive&) = delete;
    Alive& operator=(const Alive&) = delete;
};

// A clip of the montage: the catalog id it was added with, and the id AddClips gave it.
struct Clip {
    DWORD catalogId;
    DWORD clipId;
};

// Holds its own copy of the clip, so a clip already handed out keeps its values after RemoveClips.
class MontageClip : public ComObjectDouble<IVideoMontageClip, IID_IUnknown>, private Alive {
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

// A clip's place on the mix's timeline.
struct Placed {
    LONG catalogId;
    LONGLONG start;
    LONGLONG end;
};

// The timeline the test chose; empty when it chose none.
std::vector<Placed> PlacedClips()
{
    std::vector<Placed> placed;
    // Entries are "catalogId,start,end" separated by ';', and one that does not yield all three
    // numbers is skipped; for example "11,0,500;12,500,1000" gives two placed clips.
    std::wstringstream in(Variable(kVideoDoubleTimelineVariable));
    for (std::wstring entry; std::getline(in, entry, L';');) {
        Placed p{};
        if (swscanf(entry.c_str(), L"%ld,%lld,%lld", &p.catalogId, &p.start, &p.end) == 3)
            placed.push_back(p);
    }
    return placed;
}

class TimelineClip : public ComObjectDouble<IVideoTimelineClip, IID_IUnknown>, private Alive {
public:
    explicit TimelineClip(Placed placed) : m_placed(placed) {}
    HRESULT STDMETHODCALLTYPE GetTimes(LONGLONG* start, LONGLONG* end) override
    {
        LogCall("TimelineClip::GetTimes");
        *start = m_placed.start;
        *end = m_placed.end;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetCatalogItemId(LONG* id) override
    {
        LogCall("TimelineClip::GetCatalogItemId");
        *id = m_placed.catalogId;
        return S_OK;
    }

private:
    Placed m_placed;
};

// A "video file" of the double: its extension, and its bytes (the picture every frame shows).
bool IsMediaFile(const std::wstring& path)
{
    // Compares the text after the last dot, ignoring case; a path without a dot is never a media
    // file.
    const size_t dot = path.rfind(L'.');
    return dot != std::wstring::npos && lstrcmpiW(path.c_str() + dot + 1, kVideoDoubleMediaExtension) == 0;
}

std::vector<BYTE> MediaFrame(const std::wstring& path)
{
    // The whole file as bytes, empty when it cannot be opened.
    std::ifstream in(path.c_str(), std::ios::binary);
    return std::vector<BYTE>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct Monitor {
    int number;
    RECT rect;
};

// The monitors the test chose, or the one default monitor.
std::vector<Monitor> Monitors()
{
    // An unset variable gives the one default monitor, while a set variable with no readable entry
    // gives none.
    const std::wstring text = Variable(kVideoDoubleMonitorsVariable);
    if (text.empty())
        return {{kVideoDoubleMonitorNumber, kVideoDoubleMonitorRect}};
    std::vector<Monitor> monitors;
    std::wstringstream in(text);
    for (std::wstring entry; std::getline(in, entry, L';');) {
        Monitor m{};
        // Each entry is "number,left,top,right,bottom", and only an entry with all five numbers
        // counts.
        if (swscanf(entry.c_str(), L"%d,%ld,%ld,%ld,%ld", &m.number, &m.rect.left, &m.rect.top, &m.rect.right,
                    &m.rect.bottom) == 5)
            monitors.push_back(m);
    }
    return monitors;
}

// A video item of the clip catalog: its title and the bytes of its blob 0.
struct ClipItem {
    DWORD id = 0;
    std::wstring title;
    enum class Blob { None, Bytes, Huge } blob = Blob::None;
    std::vector<BYTE> bytes;
};

// Lines are "id|title|blob": a blob that is empty means none, "huge" means Blob::Huge, and
// anything else is a file path whose bytes become blob 0. Lines without two '|' are skipped, and a
// trailing CR is dropped so files with CR LF endings read the same.
std::vector<ClipItem> ReadClipItems()
{
    std::vector<ClipItem> items;
    const std::wstring file = Variable(kVideoDoubleClipsVariable);
    if (file.empty())
        return items;
    std::ifstream in(file.c_str(), std::ios::binary);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const size_t first = line.find('|');
        const size_t second = first == std::string::npos ? std::string::npos : line.find('|', first + 1);
        if (second == std::string::npos)
            continue;
        ClipItem item;
        // An id that is not a number becomes 0.
        item.id = static_cast<DWORD>(std::strtoul(line.substr(0, first).c_str(), nullptr, 10));
        const std::string title = line.substr(first + 1, second - first - 1);
        item.title.resize(title.size());
        // UTF-8 never needs more UTF-16 units than bytes, so a buffer of title.size() suffices; a
        // conversion that fails returns 0 and leaves the title empty.
        item.title.resize(
            static_cast<size_t>(MultiByteToWideChar(CP_UTF8, 0, title.data(), static_cast<int>(title.size()),
                                                    item.title.data(), static_cast<int>(title.size()))));
        const std::string blob = line.substr(second + 1);
        if (blob == "huge") {
            item.blob = ClipItem::Blob::Huge;
        } else if (!blob.empty()) {
            // A blob file that cannot be opened still marks the item as Bytes, with no bytes.
            std::ifstream bytes(blob, std::ios::binary);
            item.bytes.assign(std::istreambuf_iterator<char>(bytes), std::istreambuf_iterator<char>());
            item.blob = ClipItem::Blob::Bytes;
        }
        items.push_back(std::move(item));
    }
    return items;
}

class CatalogItem : public ComObjectDouble<ICatDisplayItem, IID_ICatDisplayItem>, private Alive {
public:
    explicit CatalogItem(const ClipItem& item) : m_item(item) {}
    HRESULT STDMETHODCALLTYPE GetAttribute(WORD attribute, BSTR* text) override
    {
        *text = nullptr;
        // Only attribute 1 is answered, with the title; for any other attribute the out value
        // stays null.
        if (attribute != 1)
            return E_FAIL;
        *text = SysAllocString(m_item.title.c_str());
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE SetAttribute(WORD, BSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetId(DWORD* id) override
    {
        *id = m_item.id;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Unused6() override { return S_FALSE; }
    HRESULT STDMETHODCALLTYPE GetDuration(LONGLONG* duration) override
    {
        *duration = kVideoDoubleClipLength;
        return S_OK;
    }
    // Takes two calls: without a buffer it answers the size, and with one it copies at most *size
    // bytes and then sets *size to the full length. A short buffer therefore gets the first bytes
    // and the true length. The log line records the item id and whether a buffer came.
    HRESULT STDMETHODCALLTYPE GetBlob(int index, BYTE* buffer, DWORD* size) override
    {
        LogCall("CatalogItem::GetBlob %lu %d", static_cast<unsigned long>(m_item.id), buffer != nullptr);
        if (index != 0 || m_item.blob == ClipItem::Blob::None)
            return E_FAIL;
        // A huge blob answers its size query with 0xFFFFFFF0 but refuses every attempt to fill a
        // buffer.
        if (m_item.blob == ClipItem::Blob::Huge) {
            if (buffer)
                return E_FAIL;
            *size = 0xFFFFFFF0u;
            return S_OK;
        }
        const DWORD length = static_cast<DWORD>(m_item.bytes.size());
        if (buffer)
            memcpy(buffer, m_item.bytes.data(), std::min(length, *size));
        *size = length;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetFlags(DWORD* flags) override
    {
        *flags = 2;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetFileId(IMusicFileId*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetKey(WORD*, WORD*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetKey(WORD, WORD) override { return E_NOTIMPL; }

private:
    ClipItem m_item;
};

// Paints the double's colour into the rectangle of the window it was given, after the window's
// own painting, as a video renderer draws over its window.
class Painter {
public:
    // Takes the subclass off the old window if it still exists, then puts it on the new one with
    // this object as reference data; a null or destroyed window leaves the painter attached to
    // nothing.
    void SetWindow(HWND window)
    {
        if (m_window && IsWindow(m_window))
            RemoveWindowSubclass(m_window, &Painter::Proc, 1);
        m_window = window && IsWindow(window) ? window : nullptr;
        if (m_window)
            SetWindowSubclass(m_window, &Painter::Proc, 1, reinterpret_cast<DWORD_PTR>(this));
    }
    void SetRect(const RECT& rect)
    {
        // Invalidates with erase, so the next paint draws the new rectangle and the old one is
        // painted over.
        m_rect = rect;
        if (m_window)
            InvalidateRect(m_window, nullptr, TRUE);
    }
    // Detaching here keeps the subclass procedure from reaching a painter that no longer exists.
    ~Painter() { SetWindow(nullptr); }

private:
    static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR data)
    {
        auto* self = reinterpret_cast<Painter*>(data);
        // On WM_NCDESTROY the subclass comes off and the handle is forgotten before default
        // processing, so a later SetWindow never touches a dead window.
        if (message == WM_NCDESTROY) {
            RemoveWindowSubclass(hwnd, &Painter::Proc, 1);
            self->m_window = nullptr;
            return DefSubclassProc(hwnd, message, wParam, lParam);
        }
        // Default processing runs first, so the fill lands on top of the window's own painting; it
        // draws through GetDC in the window's client coordinates, as given to SetRect.
        const LRESULT result = DefSubclassProc(hwnd, message, wParam, lParam);
        if (message == WM_PAINT || message == WM_ERASEBKGND) {
            HDC dc = GetDC(hwnd);
            HBRUSH brush = CreateSolidBrush(kVideoDoubleColour);
            FillRect(dc, &self->m_rect, brush);
            DeleteObject(brush);
            ReleaseDC(hwnd, dc);
        }
        return result;
    }

    HWND m_window = nullptr;
    RECT m_rect{};
};

// Reads from index 0 until GetAt stops answering S_OK, so the list's own bound ends the loop; a
// null list gives no ids.
std::vector<DWORD> ReadIds(IItemIdList* list)
{
    std::vector<DWORD> ids;
    DWORD id = 0;
    for (int i = 0; list && list->GetAt(i, &id) == S_OK; ++i)
        ids.push_back(id);
    return ids;
}

// Puts a blank before each id, so "AddClips%s" with 11 and 12 logs "AddClips 11 12".
std::string Joined(const std::vector<DWORD>& ids)
{
    std::string text;
    for (DWORD id : ids)
        text += " " + std::to_string(id);
    return text;
}

// The library's object: the engine holds it as its attached object and forwards to it.
class VideoLibrary : public IAttachedObject,
                     public IHostMedia,
                     public IVideoMontage,
                     public ICatDisplayItemMgr,
                     public IUiUpdateQueue,
                     private CountedDouble {
public:
    // m_listed holds indexes into m_items in display order, at first 0, 1, 2 and so on; Sort
    // reorders only these indexes.
    VideoLibrary() : m_items(ReadClipItems())
    {
        for (size_t i = 0; i < m_items.size(); ++i)
            m_listed.push_back(i);
    }
    // Logs how many clip and catalog objects are still alive when the library itself goes away.
    ~VideoLibrary() override { LogCall("Library released, %ld objects alive", static_cast<long>(g_alive)); }

    // IUnknown is answered with the IAttachedObject pointer, so every IUnknown query gives one
    // identity. A successful query takes a reference, and an unknown interface leaves the out
    // value null with E_NOINTERFACE.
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
        else if (IsEqualIID(iid, IID_ICatDisplayItemMgr))
            *object = static_cast<ICatDisplayItemMgr*>(this);
        else if (IsEqualIID(iid, IID_IUiUpdateQueue))
            *object = static_cast<IUiUpdateQueue*>(this);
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
        // With a non-null engine this logs "Attach 1", the line the engine test looks for.
        LogCall("Attach %d", engine != nullptr);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Detach() override
    {
        LogCall("Detach");
        return S_OK;
    }

    // IHostMedia: the media services the engine calls answer that the library plays nothing.
    HRESULT STDMETHODCALLTYPE OnPlayStarting(LONGLONG start, IPlayManager*) override
    {
        LogCall("OnPlayStarting %lld", static_cast<long long>(start));
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE OnPlayStarted(LONGLONG, IPlayManager*) override { return Logged("OnPlayStarted"); }
    HRESULT STDMETHODCALLTYPE OnPlayStopped() override { return Logged("OnPlayStopped"); }
    // The list holds each extension followed by ';'.
    HRESULT STDMETHODCALLTYPE GetExtensions(BSTR* list) override
    {
        *list = SysAllocString((std::wstring(kVideoDoubleMediaExtension) + L";").c_str());
        return Logged("GetExtensions");
    }
    HRESULT STDMETHODCALLTYPE GetMediaInfo(BSTR path, LONGLONG* samples, int* rate) override
    {
        // A null or non-media path fails, and the failure is still logged under the call's name.
        if (!path || !IsMediaFile(path))
            return Logged("GetMediaInfo", E_FAIL);
        *samples = kVideoDoubleMediaSamples;
        *rate = kVideoDoubleMediaRate;
        return Logged("GetMediaInfo");
    }
    HRESULT STDMETHODCALLTYPE GetThumbnail(BSTR path, LONGLONG, BYTE* buffer, DWORD* size) override
    {
        if (!path || !IsMediaFile(path))
            return Logged("GetThumbnail", E_FAIL);
        const std::vector<BYTE> frame = MediaFrame(path);
        // A size query without a buffer answers the frame's size; unlike GetBlob, a buffer that is
        // too small fails instead of getting part of the frame.
        if (frame.empty() || (buffer && *size < frame.size()))
            return Logged("GetThumbnail", E_FAIL);
        if (buffer)
            memcpy(buffer, frame.data(), frame.size());
        *size = static_cast<DWORD>(frame.size());
        return Logged("GetThumbnail");
    }
    HRESULT STDMETHODCALLTYPE SetVideoWindow(HWND window) override
    {
        // The handle is logged in hex without a prefix, so 0x1234 logs "SetVideoWindow 1234".
        LogCall("SetVideoWindow %llx", static_cast<unsigned long long>(reinterpret_cast<UINT_PTR>(window)));
        m_painter.SetWindow(window);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE SetVideoPosition(LONG left, LONG top, LONG width, LONG height) override
    {
        LogCall("SetVideoPosition %ld %ld %ld %ld", left, top, width, height);
        // Width and height become right and bottom: (1, 2, 320, 240) gives the rectangle 1, 2,
        // 321, 242.
        m_painter.SetRect(RECT{left, top, left + width, top + height});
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
        const std::vector<Monitor> monitors = Monitors();
        // An index outside the list answers S_FALSE with nothing written; with the default single
        // monitor, index 1 fails.
        if (index < 0 || index >= static_cast<int>(monitors.size()))
            return S_FALSE;
        const Monitor& m = monitors[static_cast<size_t>(index)];
        // Each output is optional; the default monitor's number gets kVideoDoubleMonitorName, and
        // any other number gets "Monitor n".
        if (name)
            *name = SysAllocString(m.number == kVideoDoubleMonitorNumber
                                       ? kVideoDoubleMonitorName
                                       : (L"Monitor " + std::to_wstring(m.number)).c_str());
        if (rect)
            *rect = m.rect;
        if (monitor)
            *monitor = m.number;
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
        // Kept for GetRendererFlags, which starts from 1 until a value is set.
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
        // Each catalog id gets a new clip id from m_nextClipId in list order, so 11 and 12 get the
        // first id and the one after it. Update code 40 is then queued, merged by code.
        const std::vector<DWORD> ids = ReadIds(catalogItemIds);
        LogCall("AddClips%s, %d", Joined(ids).c_str(), flags);
        for (DWORD id : ids)
            m_clips.push_back({id, m_nextClipId++});
        Post(40, 0, TRUE);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetClip(int position, IVideoMontageClip** clip) override
    {
        LogCall("GetClip %d", position);
        *clip = nullptr;
        // E_INVALIDARG for any position outside the clips, with the out pointer left null.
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
        // Without a timeline from the test, the clips lie end to end: clip i runs from i times
        // kVideoDoubleClipLength to the next multiple, so index 0 starts at 0 and, with two clips,
        // index 2 fails.
        std::vector<Placed> placed = PlacedClips();
        if (placed.empty()) {
            for (size_t i = 0; i < m_clips.size(); ++i) {
                const auto start = static_cast<LONGLONG>(i) * kVideoDoubleClipLength;
                placed.push_back({static_cast<LONG>(m_clips[i].catalogId), start, start + kVideoDoubleClipLength});
            }
        }
        if (index < 0 || index >= static_cast<int>(placed.size()))
            return E_FAIL;
        *clip = new TimelineClip(placed[static_cast<size_t>(index)]);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE RemoveClips(IItemIdList* clipIds) override
    {
        const std::vector<DWORD> ids = ReadIds(clipIds);
        LogCall("RemoveClips%s", Joined(ids).c_str());
        // Removes every clip whose clip id is in the list, and ids not present change nothing; the
        // same 40 is queued as for AddClips.
        std::erase_if(m_clips, [&](const Clip& c) { return std::find(ids.begin(), ids.end(), c.clipId) != ids.end(); });
        Post(40, 0, TRUE);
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

    // ICatDisplayItemMgr: the video items of the clip catalog, filtered and sorted as asked.
    HRESULT STDMETHODCALLTYPE GetItemAt(int position, ICatDisplayItem** item) override
    {
        *item = nullptr;
        // Positions index m_listed, so the items come in the order of the last Sort.
        if (position < 0 || position >= static_cast<int>(m_listed.size()))
            return E_FAIL;
        *item = new CatalogItem(m_items[m_listed[static_cast<size_t>(position)]]);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetItemById(DWORD id, ICatDisplayItem** item) override
    {
        *item = nullptr;
        // Searches m_items directly, so sorting has no effect; with duplicate ids the first item
        // read from the file wins.
        const auto found = std::find_if(m_items.begin(), m_items.end(), [&](const ClipItem& c) { return c.id == id; });
        if (found == m_items.end())
            return E_FAIL;
        *item = new CatalogItem(*found);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE UpdateItem(ICatDisplayItem*) override { return Logged("UpdateItem", E_NOTIMPL); }
    HRESULT STDMETHODCALLTYPE GetCount(int* count) override
    {
        *count = static_cast<int>(m_listed.size());
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Sort(WORD attribute, BOOL ascending) override
    {
        LogCall("Sort %u %d", attribute, ascending);
        // A stable sort on titles compared without case, so items with equal titles keep their
        // earlier order.
        std::stable_sort(m_listed.begin(), m_listed.end(), [&](size_t a, size_t b) {
            const int order = lstrcmpiW(m_items[a].title.c_str(), m_items[b].title.c_str());
            return ascending ? order < 0 : order > 0;
        });
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE SetFilterText(BSTR) override { return Logged("SetFilterText"); }
    HRESULT STDMETHODCALLTYPE SetFlagFilter(DWORD mask) override
    {
        LogCall("SetFlagFilter %lu", static_cast<unsigned long>(mask));
        return S_OK;
    }

    // IUiUpdateQueue
    HRESULT STDMETHODCALLTYPE PopUpdate(int* code, int* value) override
    {
        // Under g_lock, since posts may come from other threads; the queue is first in, first out,
        // and an empty queue answers S_FALSE with the outputs untouched.
        Lock lock;
        if (m_queue.empty())
            return S_FALSE;
        *code = m_queue.front().first;
        *value = m_queue.front().second;
        m_queue.pop_front();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE PostUpdate(int code, int value, BOOL coalesceByCode) override
    {
        LogCall("PostUpdate %d %d %d", code, value, coalesceByCode);
        Post(code, value, coalesceByCode);
        return S_OK;
    }

private:
    // A queued message that matches (same code and, unless merging by code, the same value) is
    // taken out and put back at the end with its old value. With (40,0),(7,1) queued,
    // Post(40,5,TRUE) leaves (7,1),(40,0).
    void Post(int code, int value, BOOL coalesceByCode)
    {
        Lock lock;
        const auto same = std::find_if(m_queue.begin(), m_queue.end(), [&](const std::pair<int, int>& m) {
            return m.first == code && (coalesceByCode || m.second == value);
        });
        std::pair<int, int> message{code, value};
        if (same != m_queue.end()) {
            message = *same;
            m_queue.erase(same);
        }
        m_queue.push_back(message);
    }

    // Logs the name and passes the result through, so each one-line answer is still logged.
    static HRESULT Logged(const char* name, HRESULT result = S_OK)
    {
        LogCall("%s", name);
        return result;
    }

    std::vector<Clip> m_clips;
    // Clip ids only count up from kVideoDoubleFirstClipId, so an id removed by RemoveClips is not
    // given out again.
    DWORD m_nextClipId = kVideoDoubleFirstClipId;
    DWORD m_rendererFlags = 1;
    std::vector<ClipItem> m_items;
    std::vector<size_t> m_listed;
    // Pairs of update code and value, guarded by g_lock.
    std::deque<std::pair<int, int>> m_queue;
    Painter m_painter;
};

}  // namespace

// Whatever CLSID is asked for, the factory it gives out makes a VideoLibrary.
extern "C" HRESULT __stdcall DllGetClassObject(REFCLSID, REFIID iid, void** object)
{
    return ClassFactoryDouble<VideoLibrary>::GetClassObject(iid, object);
}

// lstrcpynA copies at most size - 1 characters and a NUL, so a log longer than the buffer comes
// back cut short.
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

// g_lock is set up on process attach, before any export or object can take it.
BOOL WINAPI DllMain(HINSTANCE, DWORD reason, void*)
{
    if (reason == DLL_PROCESS_ATTACH)
        InitializeCriticalSection(&g_lock);
    return TRUE;
}
