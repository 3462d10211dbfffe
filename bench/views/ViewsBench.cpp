// The two views' figures, taken under Wine on Xvfb (tools/bench), timed with the performance
// counter: the catalog view (upper frame) over a catalog of 50,000 analysed items, written as a
// stored catalog holds it (bench/common/LargeCatalog.h), and the playlist view (lower frame) over
// a mix of 500 tracks, both on one document over the real engine in this process, as in the
// program. Targets, each from the input to the end of its paint:
// - catalog: Page Down median at most 8 ms, worst 16 ms; a sort at most 250 ms (the engine's
//   share printed); a search keystroke at most 100 ms; Select All and Copy at most 200 ms;
//   1,000 code-4 updates at most 50 ms;
// - playlist: code 8 at most 16 ms; ten tracks moved at most 100 ms; a repaint while playing at
//   most 16 ms; the summary strip at most 2 ms.
// The machine is shared: each series is timed in rounds and judged on the best round of each
// step, the figures as timed printed beside (bench/common/LayoutFigures.h).
// The engine's data folder of the prefix is set aside while the bench runs on one of its own,
// and put back after.
#include "app/catalogview/CatalogView.h"
#include "app/playlistview/PlayListView.h"
#include "app/document/UiUpdateHint.h"
#include "app/look/ColorScheme.h"
#include "bench/common/LargeCatalog.h"
#include "bench/views/ViewBench.h"
#include "classlib/ui/AfxIds.h"
#include "classlib/ui/FrameWnd.h"
#include "classlib/ui/WindowedApp.h"
#include "engine/core/mix/MixDocument.h"
#include "engine/core/server/Factory.h"
#include "tests/app/ProgramCatalog.h"

#include <cstdio>
#include <string>

namespace {

// A frame of its own at `rect` holding a new view of `viewClass` on `doc`.
CFrameWnd* OpenFrame(CDocument& doc, const CRuntimeClass* viewClass, const RECT& rect, const wchar_t* title)
{
    CCreateContext context;
    context.m_pNewViewClass = viewClass;
    context.m_pCurrentDoc = &doc;
    auto* frame = new CFrameWnd;
    if (!frame->Create(nullptr, title, WS_POPUP | WS_BORDER | WS_VISIBLE, rect, nullptr, nullptr, 0, &context))
        return nullptr;
    frame->SetActiveView(static_cast<CView*>(frame->GetDlgItem(AFX_IDW_PANE_FIRST)));
    frame->RecalcLayout();
    return frame;
}

template <class View>
View* ViewOf(CFrameWnd* frame)
{
    return static_cast<View*>(CWnd::FromHandlePermanent(::GetDlgItem(frame->m_hWnd, AFX_IDW_PANE_FIRST)));
}

int Run(IBrennock* engine, const std::wstring& folder)
{
    auto* doc = new CEngineDoc;
    doc->SetEngine(engine);
    CFrameWnd* catalogFrame = OpenFrame(*doc, RUNTIME_CLASS(CCatalogView), RECT{0, 0, 1000, 560}, L"Catalog");
    CFrameWnd* playlistFrame = OpenFrame(*doc, RUNTIME_CLASS(CPlayListView), RECT{0, 570, 1000, 1010}, L"Playlist");
    if (!catalogFrame || !playlistFrame) {
        std::printf("bench_views: the views' frames were not made\n");
        return 1;
    }
    CUiUpdateHint refresh(1, 0);
    doc->UpdateAllViews(nullptr, HINT_UI_UPDATE, &refresh);
    bench::PaintAfterUpdates(*doc);
    bench::Pump();
    bench::BenchCatalogView(*doc, *ViewOf<CCatalogView>(catalogFrame));
    bench::BenchPlayListView(*doc, *ViewOf<CPlayListView>(playlistFrame), folder);
    playlistFrame->DestroyWindow();
    catalogFrame->DestroyWindow();
    bench::Pump();
    delete doc;
    return 0;
}

}  // namespace

int main()
{
    OleInitialize(nullptr);
    CWindowedApp app(L"Views Bench");
    const std::wstring key = L"Carrowfold Views Bench " + std::to_wstring(GetCurrentProcessId());
    app.SetRegistryKey(key.c_str());
    g_colorScheme.Load(L"");
    int result = 1;
    {
        fixtures::TempDir keep(L"bench views data");
        fixtures::TempDir music(L"bench views music");
        app.WriteProfileString(L"Settings", L"Profile Cache Directory", (keep.Path() + L"\\").c_str());
        SetAsideEngineData data(keep);
        fixtures::TempDir tree(L"bench views tree");
        bench::WriteLargeCatalog(data.Folder(), tree);
        ComPtr<IClassFactory> factory;
        ComPtr<IBrennock> engine;
        const double start = bench::NowMs();
        if (FAILED(CFactory::GetClassObject(CLSID_BrennockMain, IID_IClassFactory, factory.put_void())) ||
            FAILED(factory->CreateInstance(nullptr, IID_IBrennock, engine.put_void())) ||
            FAILED(engine->Initialize(nullptr, nullptr, kMixVersionCurrent, 0x40000))) {
            std::printf("bench_views: the engine did not start\n");
        } else {
            std::printf("(the engine started over %d catalog items in %.0f ms)\n", bench::kLargeCatalogItems,
                        bench::NowMs() - start);
            result = Run(engine.get(), music.Path());
            engine->Shutdown();
        }
    }
    RegDeleteTreeW(HKEY_CURRENT_USER, (L"Software\\" + key).c_str());
    OleUninitialize();
    return result;
}
