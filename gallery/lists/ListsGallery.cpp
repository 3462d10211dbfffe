// Pictures of the track list for a person to look at, in the classic and the XP look: rows
// selected (the list has the focus) and performed, the sort arrow and the drop mark; and the
// column menu open over the header.
#include "app/lists/ListColors.h"
#include "app/look/ColorScheme.h"
#include "classlib/core/WinApp.h"
#include "gallery/common/GalleryRunner.h"
#include "tests/app/lists/TrackListOwner.h"
#include "tests/toolkit/bars/menus/MenuDriver.h"

#include <string>

namespace {

constexpr RECT kPlace{200, 200, 760, 480};

// A shown list of 40 rows: rows 1 and 2 selected, 4 and 5 performed, sorted by its first column,
// the drop mark before row 7.
void Prepare(CTrackListOwner& owner)
{
    CSortListCtrl& list = *owner.list;
    owner.performed = {4, 5};
    owner.SetRows(40);
    list.SetFocus();
    list.SetItemState(1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    list.SetItemState(2, LVIS_SELECTED, LVIS_SELECTED);
    list.SetSortImage(0, TRUE);
    list.UpdateWindow();
    CRect row;
    list.GetItemRect(7, &row, LVIR_BOUNDS);
    list.UpdateDropMark(POINT{row.left + 30, row.top + 2});
    GalleryPump(300);
}

RECT WindowOf(CWnd& wnd)
{
    RECT rect{};
    wnd.GetWindowRect(&rect);
    return rect;
}

void SortList(GalleryShots& shots)
{
    CTrackListOwner owner(kPlace, TRUE);
    Prepare(owner);
    shots.Save(std::wstring(L"sortlist-") + shots.Look() + L".bmp", WindowOf(owner));
}

GalleryShots* g_shots = nullptr;
RECT g_listRect{};

// Runs inside the column menu's loop: the menu has painted by then.
void CALLBACK CaptureMenu(HWND, UINT, UINT_PTR id, DWORD)
{
    KillTimer(nullptr, id);
    RECT all = g_listRect;
    if (HWND popup = TopPopupMenu()) {
        RECT menu{};
        GetWindowRect(popup, &menu);
        UnionRect(&all, &all, &menu);
    }
    InflateRect(&all, 8, 8);
    g_shots->Save(std::wstring(L"sortlist-columnmenu-") + g_shots->Look() + L".bmp", all);
    EndMenu();
}

void ColumnMenu(GalleryShots& shots)
{
    CTrackListOwner owner(kPlace, TRUE);
    Prepare(owner);
    g_shots = &shots;
    g_listRect = WindowOf(owner);
    RECT header{};
    GetWindowRect(owner.list->GetHeaderCtrl(), &header);
    SetTimer(nullptr, 0, 500, &CaptureMenu);
    owner.list->SendMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(owner.list->GetHeaderCtrl()),
                            MAKELPARAM(header.left + 150, header.top + 8));
}

}  // namespace

int main()
{
    CWinApp app(L"Lists Gallery");
    CString company;
    company.Format(L"Carrowfold Lists Gallery %lu", GetCurrentProcessId());
    app.SetRegistryKey(company);
    g_colorScheme.Load(L"");
    const int result = RunGallery("gallery_lists", {SortList, ColumnMenu});
    RegDeleteTreeW(HKEY_CURRENT_USER, CString(L"Software\\") + company);
    return result;
}
