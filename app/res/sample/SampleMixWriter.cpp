// Writes the sample mix: the real engine opens a list of file names, analyses its tracks as the
// program would, and saves the mix as a document. Run once by make.sh when the sample changes;
// the document and its tracks are committed, so the program never needs this writer.
//
//   SampleMixWriter <engine library> <list of file names> <document to write>
//
// The main thread is a single-threaded apartment, as the program's is.
#include <windows.h>

#include <cstdio>
#include <vector>

#include "classlib/com/ComPtr.h"
#include "classlib/com/UniqueBstr.h"
#include "engine/catalog/ids/ItemIdList.h"
#include "engine/core/mix/MixDocument.h"
#include "engine/core/track/TrackInfoContainer.h"
#include "engine/playback/effects/MixGlobals.h"
#include "interfaces/EngineIids.h"
#include "interfaces/IBrennock.h"
#include "interfaces/ICatDisplayItemMgr.h"
#include "interfaces/IMixManager.h"
#include "interfaces/IUiUpdateQueue.h"

namespace {

// The update on which the mix takes a catalog item's analysis over, as the program's pump does.
constexpr int kTakeOverAnalysis = 21;
constexpr DWORD kAnalysisMs = 600000;
constexpr DWORD kPollMs = 25;

using GetClassObjectFn = HRESULT(WINAPI*)(REFCLSID, REFIID, void**);

class ComApartment {
public:
    ComApartment() : m_ok(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {}
    ComApartment(const ComApartment&) = delete;
    ComApartment& operator=(const ComApartment&) = delete;
    ~ComApartment()
    {
        if (m_ok)
            CoUninitialize();
    }
    bool ok() const { return m_ok; }

private:
    bool m_ok;
};

class Library {
public:
    explicit Library(const wchar_t* path) : m_module(LoadLibraryExW(path, nullptr, LOAD_WITH_ALTERED_SEARCH_PATH)) {}
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;
    ~Library()
    {
        if (m_module)
            FreeLibrary(m_module);
    }
    HMODULE get() const { return m_module; }

private:
    HMODULE m_module;
};

class Window {
public:
    Window() : m_hwnd(CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr)) {}
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;
    ~Window()
    {
        if (m_hwnd)
            DestroyWindow(m_hwnd);
    }
    HWND get() const { return m_hwnd; }

private:
    HWND m_hwnd;
};

int Fail(const char* what, HRESULT hr = S_OK)
{
    std::fprintf(stderr, "SampleMixWriter: %s (0x%08lx)\n", what, static_cast<unsigned long>(hr));
    return 1;
}

// Hands each take-over update to the mix, as the program's pump does, and lets the window's
// messages through.
void Pump(IBrennock* engine, IMixManager* mix)
{
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageW(&message);
    ComPtr<IUnknown> items;
    ComPtr<IUiUpdateQueue> queue;
    if (FAILED(engine->QueryInterface(IID_ICatDisplayItemMgr, items.put_void())) ||
        FAILED(items->QueryInterface(IID_IUiUpdateQueue, queue.put_void())))
        return;
    int code = 0;
    int value = 0;
    while (queue->PopUpdate(&code, &value) == S_OK) {
        if (code == kTakeOverAnalysis)
            mix->UpdateTracksFromCatalogItem(static_cast<DWORD>(value));
    }
}

// Whether every track of the mix has taken its analysis over (its properties can be edited then).
bool Analysed(IMixManager* mix)
{
    auto* ids = new CItemIdList();
    ComPtr<IItemIdList> list = ComPtr<IItemIdList>::attach(ids);
    DWORD id = 0;
    for (int i = 0; mix->GetTrackIdAt(i, &id) == S_OK; ++i)
        ids->Add(id);
    return mix->CanEditTrackProperties(list.get()) == S_OK;
}

// Lists the saved document's tracks with the tempo their analysis gave, as the engine reads them
// back, for the maker to see that each track's beat was heard.
int Report(const wchar_t* documentPath)
{
    CTrackInfoContainer tracks;
    CMixGlobals globals;
    CFVR_RECORD record{};
    DWORD version = 0;
    if (!ReadMixFile(&record, documentPath, tracks, globals, nullptr, &version))
        return Fail("the saved document does not read back");
    for (int i = 0; i < tracks.GetCount(); ++i)
        std::printf("SampleMixWriter: %ls at %.3f BPM\n", static_cast<const wchar_t*>(tracks.GetAt(i)->GetFilePath()),
                    tracks.GetAt(i)->GetBpm());
    return 0;
}

int Write(const wchar_t* enginePath, const wchar_t* listPath, const wchar_t* documentPath)
{
    Library library(enginePath);
    if (!library.get())
        return Fail("the engine library does not load", HRESULT_FROM_WIN32(GetLastError()));
    const auto getClassObject =
        reinterpret_cast<GetClassObjectFn>(reinterpret_cast<void*>(GetProcAddress(library.get(), "DllGetClassObject")));
    if (!getClassObject)
        return Fail("the engine library has no class factory");
    ComPtr<IClassFactory> factory;
    HRESULT hr = getClassObject(CLSID_BrennockMain, IID_IClassFactory, factory.put_void());
    if (FAILED(hr))
        return Fail("no engine class factory", hr);
    ComPtr<IBrennock> engine;
    if (FAILED(hr = factory->CreateInstance(nullptr, IID_IBrennock, engine.put_void())))
        return Fail("the engine was not created", hr);
    Window window;
    if (FAILED(hr = engine->Initialize(window.get(), nullptr, 0x50000, 0)))
        return Fail("the engine did not initialise", hr);

    int result = 0;
    {
        ComPtr<IMixManager> mix;
        UniqueBstr list(listPath);
        int count = 0;
        if (FAILED(hr = engine->QueryInterface(IID_IMixManager, mix.put_void())))
            result = Fail("no mix manager", hr);
        else if ((hr = engine->LoadPlaylist(list.get(), FALSE)) != S_OK)
            result = Fail("the list did not open whole", hr);
        else if (FAILED(mix->GetTrackCount(&count)) || count == 0)
            result = Fail("the mix holds no track");
        if (result == 0) {
            bool analysed = false;
            for (DWORD waited = 0; waited < kAnalysisMs && !analysed; waited += kPollMs) {
                Sleep(kPollMs);
                Pump(engine.get(), mix.get());
                analysed = Analysed(mix.get());
            }
            UniqueBstr document(documentPath);
            if (!analysed)
                result = Fail("the tracks were not analysed in time");
            else if (FAILED(hr = engine->SavePlaylist(document.get())))
                result = Fail("the document was not saved", hr);
            else
                result = Report(documentPath);
        }
    }
    engine->Shutdown();
    return result;
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc != 4)
        return Fail("usage: SampleMixWriter <engine library> <list of file names> <document to write>");
    ComApartment apartment;
    if (!apartment.ok())
        return Fail("COM did not initialise");
    return Write(argv[1], argv[2], argv[3]);
}
