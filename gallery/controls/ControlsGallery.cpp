// Pictures of the toolkit's dialog controls for a person to look at, each scene in the classic and
// the XP look: flat headers with both sort arrows and the header menu, flat combo boxes at rest,
// raised, pressed and disabled (which never rises), the edit menu, browse edits of each mode
// (folder, file, menu; one disabled) with the menu of the menu mode dropped, and the list boxes: an
// edit list box with its strip editing an item and a check list with all three check states.
#include "gallery/common/GalleryFrame.h"
#include "classlib/ui/Gdi.h"
#include "gallery/common/GalleryRunner.h"
#include "tests/toolkit/controls/ControlInput.h"
#include "tests/toolkit/controls/header/ListHost.h"
#include "toolkit/bars/menus/CoolMenu.h"
#include "toolkit/bars/menus/MenuState.h"
#include "toolkit/controls/browse/BrowseEdit.h"
#include "toolkit/controls/combo/FlatComboBox.h"
#include "toolkit/controls/edit/Edit.h"
#include "toolkit/controls/listbox/CheckListBox.h"
#include "toolkit/controls/listbox/EditListBox.h"
#include "toolkit/controls/res/ControlResourceIds.h"

#include <string>
#include <utility>

namespace {

RECT WindowRectOf(HWND hwnd)
{
    RECT rect{};
    GetWindowRect(hwnd, &rect);
    return rect;
}

// Opens a menu by `open` and saves it with `around` once it shows.
void CaptureMenu(GalleryShots& shots, const std::wstring& name, const RECT& around, const std::function<void()>& open)
{
    RunWithSteps(open,
                 {[] {},
                  [&] {
                      GalleryPump(300);
                      RECT rect = around;
                      if (HWND menu = OpenPopupMenu()) {
                          const RECT popup = WindowRectOf(menu);
                          UnionRect(&rect, &rect, &popup);
                      }
                      InflateRect(&rect, 8, 8);
                      shots.Save(name + L"-" + shots.Look() + L".bmp", rect);
                  }},
                 150);
}

// The frame whose cool menus give the controls' menus their images.
struct MenuFrame {
    MenuFrame()
    {
        frame = CreateGalleryFrame(new CFrameWnd, RECT{900, 700, 1000, 800});
        cool.Install(frame);
    }
    ~MenuFrame()
    {
        cool.HookWindow(nullptr);
        frame->DestroyWindow();
    }
    CFrameWnd* frame;
    CUVCoolMenu cool;
};

void Headers(GalleryShots& shots)
{
    MenuFrame menus;
    ListHost up(true, 0, POINT{40, 40});
    up.header.SetSortImage(1, TRUE);
    ListHost down(true, 0, POINT{40, 260});
    down.header.SetSortImage(2, FALSE);
    GalleryPump(300);
    for (auto [host, name] : {std::pair{&up, L"header-ascending-"}, std::pair{&down, L"header-descending-"}}) {
        RECT rect = WindowRectOf(host->header.m_hWnd);
        InflateRect(&rect, 8, 8);
        shots.Save(name + std::wstring(shots.Look()) + L".bmp", rect);
    }

    RECT item{};
    up.header.GetItemRect(1, &item);
    CaptureMenu(shots, L"header-menu", WindowRectOf(up.header.m_hWnd),
                [&] { up.header.PostMessage(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(item.left + 20, 8)); });
}

void Combos(GalleryShots& shots)
{
    CWnd parent;
    parent.CreateEx(0, AfxRegisterWndClass(0, LoadCursorW(nullptr, IDC_ARROW), GetSysColorBrush(COLOR_BTNFACE)),
                    L"combos", WS_POPUP | WS_VISIBLE, 40, 40, 260, 170, nullptr, nullptr);
    CUVFlatComboBox combos[4];
    const wchar_t* texts[] = {L"Flat", L"Raised", L"Pressed", L"Disabled"};
    for (int i = 0; i < 4; ++i) {
        combos[i].Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWN, RECT{20, 15 + 38 * i, 240, 120 + 38 * i}, &parent,
                         100 + i);
        combos[i].SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), TRUE);
        combos[i].SetWindowText(texts[i]);
    }
    combos[3].EnableWindow(FALSE);
    // The raised one as a focused box draws itself; the pressed look lasts only while the button
    // is down, so it is drawn over the settled picture, which nothing repaints before the shot.
    combos[1].m_bHasFocus = TRUE;
    GalleryPump(300);
    for (CUVFlatComboBox& combo : combos)
        combo.UpdateWindow();
    {
        CClientDC raised(&combos[1]);
        combos[1].DrawCombo(&raised, CUVFlatComboBox::stateRaised);
        CClientDC pressed(&combos[2]);
        combos[2].DrawCombo(&pressed, CUVFlatComboBox::statePressed);
    }
    GdiFlush();
    Sleep(300);
    shots.Save(std::wstring(L"combo-states-") + shots.Look() + L".bmp", WindowRectOf(parent.m_hWnd));
    parent.DestroyWindow();
}

void EditMenu(GalleryShots& shots)
{
    MenuFrame menus;
    CWnd parent;
    parent.CreateEx(0, AfxRegisterWndClass(0, LoadCursorW(nullptr, IDC_ARROW), GetSysColorBrush(COLOR_BTNFACE)),
                    L"edit", WS_POPUP | WS_VISIBLE, 40, 40, 300, 60, nullptr, nullptr);
    CUVEdit edit;
    edit.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, RECT{15, 18, 285, 40}, &parent, 100);
    edit.SetWindowText(L"Friday warm-up set");
    edit.SetFocus();
    edit.SetSel(7, 14);
    GalleryPump(200);
    POINT at{60, 12};
    ClientToScreen(edit.m_hWnd, &at);
    CaptureMenu(shots, L"edit-menu", WindowRectOf(parent.m_hWnd), [&] {
        edit.PostMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(edit.m_hWnd), MAKELPARAM(at.x, at.y));
    });
    parent.DestroyWindow();
}

constexpr UINT kBrowseMenu = 7000;

void BrowseEdits(GalleryShots& shots)
{
    MenuFrame menus;
    CWnd parent;
    parent.CreateEx(0, AfxRegisterWndClass(0, LoadCursorW(nullptr, IDC_ARROW), GetSysColorBrush(COLOR_BTNFACE)),
                    L"browse", WS_POPUP | WS_VISIBLE, 40, 40, 320, 150, nullptr, nullptr);
    const struct {
        UINT mode;
        const wchar_t* text;
    } kinds[] = {{UVBROWSE_FOLDER, L"C:\\Music\\Sets"},
                 {UVBROWSE_FILE, L"C:\\Music\\warm-up.wav"},
                 {UVBROWSE_MENU, L"Dropped menu"},
                 {UVBROWSE_FILE, L"Disabled"}};
    CUVBrowseEdit edits[4];
    for (int i = 0; i < 4; ++i) {
        edits[i].SetBrowseStyle(kinds[i].mode, kBrowseMenu, 0);
        edits[i].Create(WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, RECT{15, 12 + 32 * i, 305, 34 + 32 * i},
                        &parent, 100 + i);
        edits[i].SetWindowText(kinds[i].text);
    }
    GalleryPump(100);
    edits[3].EnableWindow(FALSE);
    GalleryPump(300);
    shots.Save(std::wstring(L"browse-edits-") + shots.Look() + L".bmp", WindowRectOf(parent.m_hWnd));
    CaptureMenu(shots, L"browse-menu", WindowRectOf(parent.m_hWnd),
                [&] { edits[2].GetBrowseButton()->PostMessage(BM_CLICK); });
    parent.DestroyWindow();
}

void Lists(GalleryShots& shots)
{
    CWnd parent;
    parent.CreateEx(0, AfxRegisterWndClass(0, LoadCursorW(nullptr, IDC_ARROW), GetSysColorBrush(COLOR_BTNFACE)),
                    L"lists", WS_POPUP | WS_VISIBLE, 40, 40, 440, 220, nullptr, nullptr);
    CUVEditListBox tools;
    tools.SetListEditStyle(L" &Menu contents:", 0);
    tools.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | LBS_NOTIFY, RECT{15, 15, 215, 205}, &parent, 100);
    for (const wchar_t* text : {L"Normalize Levels", L"Export Playlist", L"Burn Mix to CD"})
        tools.AddString(text);
    tools.SetCurSel(1);

    CUVCheckListBox bars(IDB_UV_CHECK_CELLS);
    bars.SetCheckStyle(BS_AUTO3STATE);
    bars.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | LBS_NOTIFY, RECT{230, 15, 425, 205}, &parent, 101);
    for (const wchar_t* text : {L"Standard", L"Transport", L"Mixer", L"Effects", L"Catalog"})
        bars.AddString(text);
    bars.SetCheck(0, 1);
    bars.SetCheck(1, 1);
    bars.SetCheck(3, 2);
    bars.SetCurSel(2);
    // The editor takes the focus: it is opened last, as a user's double click would.
    tools.EditItem(FALSE);
    GalleryPump(300);
    shots.Save(std::wstring(L"lists-") + shots.Look() + L".bmp", WindowRectOf(parent.m_hWnd));
    parent.DestroyWindow();
}

}  // namespace

int main()
{
    GetUVMenuAnimation().kind = 5;  // the pictures show the finished popups
    return RunGallery("gallery_controls", {Headers, Combos, EditMenu, BrowseEdits, Lists});
}
