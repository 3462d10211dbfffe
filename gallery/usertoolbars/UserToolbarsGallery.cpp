// Pictures of a user toolbar for a person to look at, in the classic and the XP look: a frame
// with its menu bar and a toolbar, a user toolbar "Deck" made as the Customize dialog makes one,
// holding a command and the Edit menu's "Effects" popup (a drop-down) floating at the session's
// float place and docked below the toolbar, and the popup open from its button.
#include "gallery/common/GalleryRunner.h"
#include "toolkit/bars/docking/DockBar.h"
#include "toolkit/bars/frames/FrameWnd.h"
#include "toolkit/bars/look/CommandImages.h"
#include "toolkit/bars/menus/MenuState.h"
#include "toolkit/bars/toolbar/ToolBar.h"
#include "toolkit/controls/customize/CommandCategory.h"
#include "toolkit/controls/customize/CustomToolBar.h"
#include "toolkit/controls/customize/CustomizeSession.h"

#include <memory>
#include <string>

namespace {

class Scene {
public:
    explicit Scene(RECT rect)
    {
        m_frame = new CUVFrameWnd;
        // The popup's items show as a program's would, which handles them.
        m_frame->m_bAutoMenuEnable = FALSE;
        m_frame->Create(nullptr, L"gallery", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, rect, nullptr, nullptr, 0,
                        nullptr);
        CUVMenuBar& menuBar = m_frame->GetMenuBar();
        menuBar.CreateEx(m_frame);
        menuBar.LoadMenuBar(700);
        m_frame->EnableDockingEx(CBRS_ALIGN_ANY, UVDB_KEEP_BAR_BORDERS);
        menuBar.EnableDocking(CBRS_ALIGN_ANY);
        m_frame->DockControlBar(&menuBar, AFX_IDW_DOCKBAR_TOP);
        m_toolBar = std::make_unique<CUVToolBar>();
        m_toolBar->CreateEx(m_frame, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_GRIPPER, RECT{0, 0, 0, 0},
                            0xE881);
        m_toolBar->LoadToolBar(320);
        m_toolBar->EnableDocking(CBRS_ALIGN_ANY);
        m_frame->DockControlBar(m_toolBar.get(), AFX_IDW_DOCKBAR_TOP);
        m_frame->RecalcLayout();
    }
    ~Scene()
    {
        m_toolBar.reset();
        m_frame->DestroyWindow();
        GalleryPump(50);
    }

    // "Deck" with command 102 and the Effects popup, as dropping them from the Commands page does.
    CUVCustomToolBar* MakeDeck()
    {
        CUVCustomizeSession* session = CUVCustomizeSession::GetInstance();
        UVUserToolbarRequest request{59392, m_frame, L"Deck", nullptr};
        session->m_createUserToolbar.function(session->m_createUserToolbar.object, &request);
        auto* deck = static_cast<CUVCustomToolBar*>(request.toolbar);
        if (!deck)
            return nullptr;
        UVCommandCategoryArray categories;
        session->GetList(CUVCustomizeSession::buildCategories).CallAllWithArg(reinterpret_cast<LPARAM>(&categories));
        for (const auto& category : categories) {
            for (int i = 0; i < category->GetCount(); ++i) {
                CUVCommandDescriptor item = category->GetAt(i);
                if (item.command == 102) {
                    if (const CUVCommandImage* image = GetUVCommandImages().Lookup(102, TRUE))
                        item.normalIcon = image->normal.Get();
                    deck->InsertCustomButton(item, deck->GetButtonCount());
                } else if (item.record) {
                    deck->InsertCustomButton(item, deck->GetButtonCount());
                }
            }
        }
        return deck;
    }
    CUVFrameWnd* Frame() const { return m_frame; }
    RECT Rect() const
    {
        RECT rect;
        m_frame->GetWindowRect(&rect);
        return rect;
    }

private:
    CUVFrameWnd* m_frame;
    std::unique_ptr<CUVToolBar> m_toolBar;
};

void Save(GalleryShots& shots, const wchar_t* scene, const RECT& rect)
{
    shots.Save(std::wstring(L"usertoolbars-") + scene + L"-" + shots.Look() + L".bmp", rect);
}

RECT Union(const RECT& a, const RECT& b)
{
    RECT both;
    UnionRect(&both, &a, &b);
    return both;
}

// The deck floating at the next float place, beside the frame.
void Floating(GalleryShots& shots)
{
    CUVCustomizeSession* session = CUVCustomizeSession::GetInstance();
    session->m_ptNextFloat = POINT{200, 260};
    Scene scene(RECT{100, 100, 520, 240});
    CUVCustomToolBar* deck = scene.MakeDeck();
    if (!deck)
        return;
    session->m_floatUserToolbar.function(session->m_floatUserToolbar.object, scene.Frame(), deck);
    GalleryPump(300);
    RECT floating;
    deck->GetParentFrame()->GetWindowRect(&floating);
    Save(shots, L"floating", Union(scene.Rect(), floating));
    deck->Delete();
}

// The deck docked under the toolbar, its popup open below the drop-down button.
void PopupOpen(GalleryShots& shots)
{
    Scene scene(RECT{100, 100, 520, 300});
    CUVCustomToolBar* deck = scene.MakeDeck();
    if (!deck)
        return;
    deck->EnableDocking(CBRS_ALIGN_ANY);
    scene.Frame()->DockControlBar(deck, AFX_IDW_DOCKBAR_TOP);
    scene.Frame()->ShowControlBar(deck, TRUE, FALSE);
    scene.Frame()->RecalcLayout();
    GalleryPump(300);
    static GalleryShots* current;
    static RECT picture;
    current = &shots;
    picture = scene.Rect();
    SetTimer(nullptr, 0, 300, [](HWND, UINT, UINT_PTR id, DWORD) {
        KillTimer(nullptr, id);
        if (HWND popup = FindWindowW(kUVPopupMenuClass, nullptr)) {
            RECT shown;
            GetWindowRect(popup, &shown);
            Save(*current, L"popup", Union(picture, shown));
        }
        keybd_event(VK_ESCAPE, 0, 0, 0);
        keybd_event(VK_ESCAPE, 0, KEYEVENTF_KEYUP, 0);
    });
    const int popupIndex = deck->GetButtonCount() - 1;
    NMTOOLBARW notify{};
    notify.hdr.hwndFrom = deck->m_hWnd;
    notify.hdr.idFrom = static_cast<UINT_PTR>(deck->GetDlgCtrlID());
    notify.hdr.code = TBN_DROPDOWN;
    notify.iItem = static_cast<int>(deck->GetItemID(popupIndex));
    deck->SendMessage(WM_NOTIFY, notify.hdr.idFrom, reinterpret_cast<LPARAM>(&notify));
    deck->Delete();
}

}  // namespace

int main()
{
    return RunGallery("gallery_usertoolbars", {Floating, PopupOpen});
}
