// Pictures of the catalog view for a person to look at, each in the classic and the XP look: the
// view filled with songs, one selected and previewed (the strip's progress at 40 %), its context
// menu, and the question before items are deleted.
#include "app/document/BrennockDoc.h"
#include "app/catalogview/CatalogView.h"
#include "app/document/UiUpdateHint.h"
#include "app/look/ColorScheme.h"
#include "app/resource.h"
#include "classlib/ui/AfxIds.h"
#include "classlib/ui/FrameWnd.h"
#include "classlib/ui/WindowedApp.h"
#include "gallery/common/GalleryRunner.h"
#include "tests/app/catalogview/CatalogViewFakes.h"

#include <commctrl.h>

#include <string>

namespace {

// Pixels added on every side of a captured window; the frame at 40,40 to 600,340 is saved as 30,30
// to 610,350.
constexpr int kMargin = 10;
// The view's settings and the delete question need an application with a profile.
CWindowedApp g_app(L"Catalog View Gallery");

// Lets a scene hand the document its fake engine through the document's own engine pointer.
class GalleryDoc : public CBrennockDoc {
public:
    void Use(IBrennock* engine) { m_pEngine = ComPtr<IBrennock>::copy(engine); }
};

struct Song {
    const wchar_t* title;
    const wchar_t* artist;
    const wchar_t* bpm;
    const wchar_t* album;
    const wchar_t* time;
};
// The songs are added in this order, so row n of the list holds the item with id n + 1.
const Song kSongs[] = {
    {L"Northern Lights", L"Halvard Quist", L"138.0", L"Polar Nights", L"7:42"},
    {L"Harbour Lights", L"Mira Okonkwo", L"124.0", L"Coastline", L"6:15"},
    {L"Glass Harmonica", L"The Tidewater Trio", L"118.5", L"Reflections", L"5:03"},
    {L"Slow Burn", L"Anselm Berg", L"100.0", L"Embers", L"4:48"},
    {L"Peak Time", L"Lio Castellanos", L"128.0", L"Night Shift", L"8:01"},
    {L"Sunrise Set", L"Halvard Quist", L"122.0", L"Polar Nights", L"9:30"},
    {L"Warm-up", L"Mira Okonkwo", L"112.0", L"Coastline", L"5:55"},
};

// The view in a frame of its own, filled, with the second song selected and previewed.
struct Scene {
    // Declared before doc, so it is destroyed after the document that holds a pointer to it.
    ViewEngine engine;
    GalleryDoc doc;
    CFrameWnd* frame = nullptr;
    CCatalogView* view = nullptr;

    Scene()
    {
        // Ids start at 1: Harbour Lights, second in the table, gets id 2, the item that is both
        // previewed and selected below.
        DWORD id = 1;
        for (const Song& song : kSongs) {
            engine.items.AddItem(id, song.title, song.artist);
            FakeItem& item = *engine.items.all.back();
            item.attributes[256] = song.bpm;
            item.attributes[2] = song.album;
            item.attributes[1024] = song.time;
            ++id;
        }
        // Id 2 is list row 1, which is selected below, so the selected song and the previewed song
        // are the same.
        engine.previewer.item = 2;
        engine.previewer.playing = true;
        engine.previewer.position = 0.4f;
        doc.Use(&engine);
        // The context makes Create build a CCatalogView over doc as the frame's pane, which is
        // then looked up by the pane id.
        CCreateContext context;
        context.m_pNewViewClass = RUNTIME_CLASS(CCatalogView);
        context.m_pCurrentDoc = &doc;
        frame = new CFrameWnd;
        frame->Create(nullptr, L"Catalog", WS_POPUP | WS_BORDER | WS_VISIBLE, RECT{40, 40, 600, 340}, nullptr, nullptr,
                      0, &context);
        // FromHandlePermanent returns the object that Create built through the context, so the
        // static_cast to CCatalogView holds.
        view = static_cast<CCatalogView*>(CWnd::FromHandlePermanent(::GetDlgItem(frame->m_hWnd, AFX_IDW_PANE_FIRST)));
        frame->SetActiveView(view);
        frame->RecalcLayout();
        // The list is empty until this update reaches the view, so selecting row 1 has to come
        // after it.
        CUiUpdateHint refresh(1, 0);
        doc.UpdateAllViews(nullptr, HINT_UI_UPDATE, &refresh);
        view->GetListCtrl().SetFocus();
        view->GetListCtrl().SetItemState(1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        // Pumps messages for 300 ms so the frame and the list are painted before any shot.
        GalleryPump(300);
    }
    ~Scene()
    {
        frame->DestroyWindow();
        // Lets the destroy messages be handled before the next scene makes its own frame.
        GalleryPump(50);
    }
    // The frame's window rectangle in screen coordinates, grown by kMargin on each side.
    RECT Around() const
    {
        RECT rect;
        GetWindowRect(frame->m_hWnd, &rect);
        InflateRect(&rect, kMargin, kMargin);
        return rect;
    }
};

void Filled(GalleryShots& shots)
{
    Scene scene;
    shots.Save(std::wstring(L"catalogview_filled_") + shots.Look() + L".bmp", scene.Around());
}

// A menu or dialog that runs its own loop is pictured from a timer of that loop, which then ends it.
GalleryShots* g_shots = nullptr;
// A timer callback gets no context, so the shots and the file name reach it through these globals,
// which are set before SetTimer.
std::wstring g_shotName;

void CALLBACK PictureMenu(HWND, UINT, UINT_PTR id, DWORD)
{
    // Killed first so the picture is taken only once. EndMenu runs even when no menu window is
    // found, so the menu loop still ends.
    KillTimer(nullptr, id);
    if (HWND menu = FindWindowW(L"#32768", nullptr)) {
        RECT rect;
        GetWindowRect(menu, &rect);
        InflateRect(&rect, kMargin, kMargin);
        g_shots->Save(g_shotName, rect);
    }
    EndMenu();
}

void CALLBACK PictureDialog(HWND, UINT, UINT_PTR id, DWORD)
{
    KillTimer(nullptr, id);
    HWND dialog = FindWindowW(L"#32770", L"Catalog Delete Options");
    if (dialog) {
        RECT rect;
        GetWindowRect(dialog, &rect);
        InflateRect(&rect, kMargin, kMargin);
        g_shots->Save(g_shotName, rect);
    }
    // The Cancel ends the dialog's loop, so the SendMessage in DeleteQuestion returns.
    PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
}

void ContextMenu(GalleryShots& shots)
{
    Scene scene;
    g_shots = &shots;
    g_shotName = std::wstring(L"catalogview_menu_") + shots.Look() + L".bmp";
    // A timer without a window is dispatched by whatever loop runs on this thread, here the menu's
    // own loop. The 500 ms give the menu time to show.
    SetTimer(nullptr, 0, 500, &PictureMenu);
    POINT at{120, 120};
    // WM_CONTEXTMENU carries screen coordinates, so the point 120,120 in the view's client area is
    // converted first.
    ClientToScreen(scene.view->m_hWnd, &at);
    // Returns only after the timer's EndMenu has closed the menu. The scene is then destroyed.
    scene.view->SendMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(scene.view->m_hWnd), MAKELPARAM(at.x, at.y));
}

void DeleteQuestion(GalleryShots& shots)
{
    Scene scene;
    // Stores 0 for this setting before every run of the command, so each look starts from the same
    // stored value.
    g_app.WriteProfileInt(L"Settings", L"Catalog Delete Repeat", 0);
    g_shots = &shots;
    g_shotName = std::wstring(L"catalogview_delete_") + shots.Look() + L".bmp";
    SetTimer(nullptr, 0, 500, &PictureDialog);
    scene.view->SendMessage(WM_COMMAND, ID_EDIT_CLEAR);
}

}  // namespace

int main()
{
    // OLE is set up before any scene makes a window and released after the last one.
    OleInitialize(nullptr);
    // Profile writes such as the one in DeleteQuestion go under this registry key.
    g_app.SetRegistryKey(L"Carrowfold Gallery");
    g_colorScheme.Load(L"");
    const int result = RunGallery("gallery_catalogview", {Filled, ContextMenu, DeleteQuestion});
    OleUninitialize();
    return result;
}
