/*
 * Builds an in-process engine and a two-click-track document once per suite, then for each test
 * loads it, inserts a pause after the first track, opens an edit copy of each of the three tracks
 * and creates a timeline view in a popup host. TearDown ends those edits before destroying the
 * window and the document. Menu capture works through a call-window hook on this thread and two
 * globals that CaptureMenu sets only while `show` runs, so the hook ignores menus opened at any
 * other time.
 */
#include "tests/app/timeline/TimelineFixture.h"

#include "app/transfer/ItemDataSource.h"
#include "app/transfer/ItemIdFormats.h"
#include "app/look/ColorScheme.h"
#include "classlib/com/UniqueBstr.h"
#include "classlib/ui/FrameWnd.h"
#include "engine/core/mix/MixDocument.h"
#include "engine/core/server/Factory.h"
#include "tests/app/ProgramCatalog.h"
#include "tests/app/dialogs/DialogTestApp.h"
#include "tests/engine/core/mix/DocumentFiles.h"

namespace timelinetest {

namespace {

std::vector<MenuItem>* g_captured = nullptr;
const std::function<void()>* g_whileOpen = nullptr;

// Items are read by position; texts longer than 255 characters are cut, and the state keeps only
// the grayed and checked bits.
std::vector<MenuItem> ReadMenu(HMENU menu)
{
    std::vector<MenuItem> items;
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        wchar_t text[256] = {};
        GetMenuStringW(menu, static_cast<UINT>(i), text, 256, MF_BYPOSITION);
        MenuItem item{GetMenuItemID(menu, i),
                      text,
                      GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION) & (MF_GRAYED | MF_CHECKED),
                      {}};
        if (HMENU sub = GetSubMenu(menu, i))
            item.submenu = ReadMenu(sub);
        items.push_back(item);
    }
    return items;
}

LRESULT CALLBACK WatchMenus(int code, WPARAM wParam, LPARAM lParam)
{
    const auto* message = reinterpret_cast<const CWPSTRUCT*>(lParam);
    // Only the first popup is captured: once g_captured holds items, submenus that `whileOpen`
    // opens later do not overwrite it. Without `whileOpen` the menu is ended at once so that the
    // tracking call inside `show` returns.
    if (code >= 0 && g_captured && message->message == WM_INITMENUPOPUP && g_captured->empty()) {
        *g_captured = ReadMenu(reinterpret_cast<HMENU>(message->wParam));
        if (g_whileOpen && *g_whileOpen)
            (*g_whileOpen)();
        else
            EndMenu();
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

}  // namespace

std::vector<MenuItem> CaptureMenu(const std::function<void()>& show, const std::function<void()>& whileOpen)
{
    std::vector<MenuItem> items;
    g_captured = &items;
    g_whileOpen = &whileOpen;
    // The hook is scoped to this thread's windows; it is removed and the globals cleared as soon
    // as `show` returns.
    HHOOK hook = SetWindowsHookExW(WH_CALLWNDPROC, WatchMenus, nullptr, GetCurrentThreadId());
    show();
    UnhookWindowsHookEx(hook);
    g_captured = nullptr;
    g_whileOpen = nullptr;
    return items;
}

// Depth first: an item's submenu is searched before its later siblings, and the first match is
// returned.
const MenuItem* FindItem(const std::vector<MenuItem>& items, UINT id)
{
    for (const MenuItem& item : items) {
        if (item.id == id)
            return &item;
        if (const MenuItem* inner = FindItem(item.submenu, id))
            return inner;
    }
    return nullptr;
}

void TimelineEngineTest::SetUpTestSuite()
{
    // The test application must exist before the colour scheme and the engine are set up.
    TheDialogTestApp();
    g_colorScheme.Load(L"");
    s_folder = new fixtures::TempDir(L"timelinemodel");
    s_engine = CreateEngineInProcess();
    // If the document cannot be written, s_document stays empty and SetUp fails each test with a
    // clear assertion rather than the suite setup failing.
    s_document = mixtest::WriteTwoClickDocument(s_folder->File(L""), s_folder->File(L"two.cfp"), 30.0)
                     ? s_folder->File(L"two.cfp")
                     : L"";
}

void TimelineEngineTest::TearDownTestSuite()
{
    if (s_engine)
        s_engine->Shutdown();
    s_engine.reset();
    // The click files became catalog items of the shared catalog: they leave it with the folder.
    const std::wstring folder = s_folder->File(L"");
    // These paths must match the names the document writer gives the click files in this folder.
    ForgetCatalogFiles({folder + L"\\click120.wav", folder + L"\\click126.wav"});
    delete s_folder;
}

void TimelineEngineTest::SetUp()
{
    ASSERT_TRUE(s_engine);
    ASSERT_FALSE(s_document.empty());
    // Each test loads the document anew from the file.
    ASSERT_EQ(s_engine->LoadPlaylist(UniqueBstr(s_document.c_str()).get(), FALSE), S_OK);
    ASSERT_EQ(s_engine->QueryInterface(IID_IMixManager, mix.put_void()), S_OK);
    ASSERT_EQ(s_engine->QueryInterface(IID_IMasterBeatMap, beats.put_void()), S_OK);
    DWORD first = 0;
    ASSERT_EQ(mix->GetTrackIdAt(0, &first), S_OK);
    CItemDataSource ids(kTrackIdsFormat);
    ids.Add(first);
    // After this the mix holds three tracks: click120, the pause, click126.
    ASSERT_EQ(mix->InsertPauseAfterTrack(&ids), S_OK);
    // Walks positions until GetTrackIdAt fails, opening an edit copy of each track; the count
    // check below then proves the pause was inserted.
    for (int i = 0;; ++i) {
        DWORD id = 0;
        if (mix->GetTrackIdAt(i, &id) != S_OK)
            break;
        ComPtr<ITrackEditItem> copy;
        ASSERT_EQ(mix->BeginTrackEdit(id, copy.put()), S_OK);
        copies.push_back(copy);
    }
    ASSERT_EQ(copies.size(), 3u);
    ASSERT_EQ(Track(1)->IsPauseTrack(), S_OK);

    doc = new CEngineDocument;
    doc->SetEngine(s_engine.get());
    host.CreateEx(0, AfxRegisterWndClass(0, LoadCursorW(nullptr, IDC_ARROW), GetSysColorBrush(COLOR_WINDOW)),
                  L"Timeline", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 640, 400, nullptr, nullptr);
    view = static_cast<CTimelineView*>(RUNTIME_CLASS(CTimelineView)->CreateObject());
    CCreateContext context;
    context.m_pCurrentDoc = doc;
    ASSERT_TRUE(view->Create(nullptr, L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 640, 400), &host, 1, &context));
}

void TimelineEngineTest::TearDown()
{
    // mix may be null when SetUp stopped at an earlier assertion; then no edits were begun.
    if (mix)
        for (const auto& copy : copies)
            mix->EndTrackEdit(copy.get());
    copies.clear();
    // The view is a child of host, so destroying host destroys the view's window too; the document
    // is deleted only afterwards.
    host.DestroyWindow();
    delete doc;
}

CTimelineDrawContext TimelineEngineTest::Context(CDC& dc, const RECT& client, const RECT& clip, LONGLONG scroll,
                                                 DWORD microsecondsPerPixel)
{
    CTimelineDrawContext context;
    context.dc = &dc;
    context.clipBox = clip;
    context.content = CRect(client.left + 100, client.top + 20, client.right, client.bottom - 40);
    context.scrolledContent = context.content;
    // The offset puts scrolledContent.left at `scroll`: client 0..640, scroll 300 gives content
    // 100..640 and scrolledContent 300..840.
    context.scrolledContent.OffsetRect(static_cast<int>(scroll - context.content.left), 0);
    // Multiplied in 64 bits; at 1000 microseconds per pixel that example gives leftTime 300000 and
    // rightTime 840000.
    context.leftTime = static_cast<LONGLONG>(context.scrolledContent.left) * microsecondsPerPixel;
    context.rightTime = static_cast<LONGLONG>(context.scrolledContent.right) * microsecondsPerPixel;
    context.microsecondsPerPixel = microsecondsPerPixel;
    context.view = view;
    context.timeDisplayMode = kClockTimeMode;
    context.displayType = kClockTimeMode;
    return context;
}

}  // namespace timelinetest
