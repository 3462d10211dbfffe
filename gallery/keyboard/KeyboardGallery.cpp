// Pictures of the keyboard shortcuts for a person to look at, each scene in the classic and the
// XP look, written as BMP files into the folder given as the first argument: the Keyboard page of
// the Customize dialog with a command's shortcuts and a new combination typed, and a frame's menu
// showing the shortcuts behind its items (one assigned by the user).
#include "gallery/common/GalleryRunner.h"
#include "toolkit/bars/frames/FrameWnd.h"
#include "toolkit/bars/look/GlobalData.h"
#include "toolkit/bars/menubar/MenuBar.h"
#include "toolkit/bars/menus/MenuState.h"
#include "toolkit/controls/customize/keyboard/CustAccelerators.h"
#include "toolkit/controls/customize/keyboard/KeyboardIds.h"
#include "toolkit/controls/customize/keyboard/ShortcutManager.h"
#include "toolkit/controls/resize/ResizePropertySheet.h"

#include <string>

namespace {

constexpr UINT kFrame = 600;
constexpr UINT kStop = 104;
constexpr UINT WM_SHOOT = WM_APP + 40;

// A frame like the program's main frame with custom shortcuts on: its menu bar shows menu 600.
class Scene {
public:
    Scene() : m_frame(new CUVFrameWnd)
    {
        CUVShortcutManager::GetInstance()->SetShortcutsOn(TRUE);
        m_frame->m_bAutoMenuEnable = FALSE;
        m_frame->LoadFrame(kFrame, WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN);
        m_frame->MoveWindow(100, 100, 420, 240);
        m_frame->EnableDocking(CBRS_ALIGN_ANY);
        CUVMenuBar& bar = m_frame->GetMenuBar();
        bar.Create(m_frame);
        bar.EnableDocking(CBRS_ALIGN_ANY);
        m_frame->DockControlBar(&bar);
        bar.LoadMenuBar(kFrame);
        ::SetMenu(*m_frame, nullptr);
        m_frame->ShowWindow(SW_SHOW);
        m_frame->RecalcLayout();
        GalleryPump(300);
    }
    ~Scene()
    {
        m_frame->DestroyWindow();
        CUVShortcutManager::GetInstance()->SetShortcutsOn(FALSE);
    }
    CUVFrameWnd* m_frame;
};

void Save(GalleryShots& shots, const wchar_t* scene, HWND window)
{
    RECT rect;
    GetWindowRect(window, &rect);
    shots.Save(std::wstring(L"keyboard-") + scene + L"-" + shots.Look() + L".bmp", rect);
}

// The sheet takes its picture once its page shows "Play from Beginning" and Ctrl+K typed.
class CShotSheet : public CUVResizePropertySheet {
public:
    CShotSheet(GalleryShots& shots, CWnd* owner, CUVCustAccelerators& page)
        : CUVResizePropertySheet(kFrame, owner), m_shots(shots), m_page(page)
    {}
    BOOL OnInitDialog() override
    {
        const BOOL result = CUVResizePropertySheet::OnInitDialog();
        PostMessage(WM_SHOOT);
        return result;
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message != WM_SHOOT)
            return CUVResizePropertySheet::WindowProc(message, wParam, lParam);
        HWND page = m_page.m_hWnd;
        HWND categories = ::GetDlgItem(page, static_cast<int>(IDC_UV_KEY_CATEGORIES));
        ::SendMessageW(categories, CB_SETCURSEL, 1, 0);
        ::SendMessageW(page, WM_COMMAND, MAKEWPARAM(IDC_UV_KEY_CATEGORIES, CBN_SELCHANGE),
                       reinterpret_cast<LPARAM>(categories));
        HWND edit = ::GetDlgItem(page, static_cast<int>(IDC_UV_KEY_NEW));
        ::SetFocus(edit);
        ::SendMessageW(edit, WM_KEYDOWN, VK_CONTROL, 0);
        ::SendMessageW(edit, WM_KEYDOWN, 'K', 0);
        GalleryPump(300);
        Save(m_shots, L"page", m_hWnd);
        PressButton(PSBTN_CANCEL);
        return 0;
    }

private:
    GalleryShots& m_shots;
    CUVCustAccelerators& m_page;
};

void KeyboardPage(GalleryShots& shots)
{
    Scene scene;
    CUVCustAccelerators page(scene.m_frame);
    CShotSheet sheet(shots, scene.m_frame, page);
    sheet.AddPage(&page);
    sheet.DoModal();
}

// The Play popup as a cool menu: F5 from the frame's own table, Ctrl+K given to Stop by the user.
void MenuWithShortcuts(GalleryShots& shots)
{
    static GalleryShots* s_shots = nullptr;
    static HWND s_frame = nullptr;
    Scene scene;
    CUVShortcutManager* manager = CUVShortcutManager::GetInstance();
    manager->AddShortcut(kStop, FVIRTKEY | FNOINVERT | FCONTROL, 'K');
    manager->ApplyTable();
    scene.m_frame->InstallCoolMenus(300);
    s_shots = &shots;
    s_frame = scene.m_frame->m_hWnd;
    SetTimer(nullptr, 0, 400, [](HWND, UINT, UINT_PTR id, DWORD) {
        KillTimer(nullptr, id);
        Save(*s_shots, L"menu", s_frame);
        EndMenu();
    });
    CUVMenuBar& bar = scene.m_frame->GetMenuBar();
    for (size_t i = 0; i < bar.m_items.size(); ++i) {
        const auto* entry = dynamic_cast<const CUVMenuBarEntry*>(bar.m_items[i].get());
        if (entry && entry->m_nPosition == 1)
            bar.TrackPopup(static_cast<int>(i));
    }
    GalleryPump(300);
    GetUVMenuState().installed = FALSE;
    uvAfxData.m_bCoolMenus = FALSE;
}

}  // namespace

int main()
{
    return RunGallery("gallery_keyboard", {KeyboardPage, MenuWithShortcuts});
}
