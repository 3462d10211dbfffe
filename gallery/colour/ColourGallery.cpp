// Pictures of the colour popup and the colour dialog's controls for a person to look at, each
// scene in the classic and the XP look, written as BMP files into the folder given as the first
// argument (tools/gallery turns them into PNGs).
#include "gallery/common/GalleryFrame.h"
#include "gallery/common/GalleryRunner.h"
#include "toolkit/bars/look/GlobalData.h"
#include "toolkit/bars/menus/MenuState.h"
#include "toolkit/controls/colour/ColorDialog.h"
#include "toolkit/controls/colour/ColorHex.h"
#include "toolkit/controls/colour/ColorPopupWnd.h"
#include "toolkit/controls/colour/ColorTables.h"
#include "toolkit/controls/colour/ColorWnd.h"

#include <string>

namespace {

void Save(GalleryShots& shots, const std::wstring& name, const RECT& rect)
{
    GalleryPump(400);
    shots.Save(L"colour_" + name + L"_" + shots.Look() + L".bmp", rect);
}

// A popup dropped from a button drawn on a white frame, with one item made hot by the keys.
void ShowPopup(GalleryShots& shots, const std::wstring& name, DWORD style, COLORREF current,
               std::initializer_list<UINT> keys)
{
    CFrameWnd* frame = CreateGalleryFrame(new CFrameWnd, RECT{40, 40, 340, 340});
    frame->ShowWindow(SW_SHOW);
    GalleryPump(100);
    const RECT button{60, 60, 96, 82};
    {
        CWnd* pane = frame->GetDlgItem(AFX_IDW_PANE_FIRST);
        CClientDC dc(pane);
        RECT local = button;
        MapWindowPoints(nullptr, pane->m_hWnd, reinterpret_cast<POINT*>(&local), 2);
        dc.FillSolidRect(&local, GetSysColor(COLOR_BTNSHADOW));
    }
    UVMenuState& menus = GetUVMenuState();
    menus.dropRect = button;
    menus.dropRectPending = TRUE;
    auto* popup = new CUVColorPopupWnd(0);
    if (popup->Create(button, frame, style, current, RGB(0, 0, 0))) {
        for (UINT key : keys)
            popup->SendMessage(WM_KEYDOWN, key);
        Save(shots, name, RECT{50, 50, 290, 330});
        popup->DestroyWindow();
    }
    frame->DestroyWindow();
    GalleryPump(50);
}

void Popup16(GalleryShots& shots)
{
    ClearUVRecentColors();
    ShowPopup(shots, L"popup16", 0, RGB(255, 0, 0), {VK_DOWN, VK_DOWN, VK_RIGHT});
}

void Popup40NoFillRecent(GalleryShots& shots)
{
    ClearUVRecentColors();
    for (COLORREF c : {RGB(12, 90, 160), RGB(200, 120, 40), RGB(90, 30, 120)})
        AppendUVRecentColor(c);
    ShowPopup(shots, L"popup40_nofill_recent",
              CUVColorCellGrid::styleNoFill | CUVColorCellGrid::styleFortyColors | CUVColorCellGrid::styleMoreColors,
              RGB(10, 200, 180), {VK_UP, VK_UP});
    ClearUVRecentColors();
}

void Controls(GalleryShots& shots)
{
    CFrameWnd* frame = CreateGalleryFrame(new CFrameWnd, RECT{40, 40, 560, 320});
    // On the frame's own face: the white pane would paint over children of its own.
    CWnd* pane = frame;
    frame->GetDlgItem(AFX_IDW_PANE_FIRST)->ShowWindow(SW_HIDE);
    auto* hex = new CUVColorHex;
    hex->CreateEx(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE, 10, 10, 215, 215, pane->m_hWnd, nullptr);
    hex->SelectColor(RGB(255, 255, 255));
    auto* spectrum = new CUVColorSpectrum;
    spectrum->CreateEx(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE, 240, 14, 162, 146, pane->m_hWnd, nullptr);
    spectrum->SetColor(RGB(40, 160, 220), TRUE);
    auto* luminance = new CUVColorLuminance;
    luminance->CreateEx(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE, 420, 10, 40, 154, pane->m_hWnd, nullptr);
    luminance->SetColor(RGB(40, 160, 220), TRUE);
    frame->ShowWindow(SW_SHOW);
    Save(shots, L"controls", RECT{40, 40, 560, 320});
    frame->DestroyWindow();
    delete hex;
    delete spectrum;
    delete luminance;
    GalleryPump(50);
}

// Both pages of the dialog, each as the user finds it when the page comes up.
GalleryShots* g_shots = nullptr;

void CALLBACK ShootPages(HWND, UINT, UINT_PTR id, DWORD)
{
    HWND sheet = GetActiveWindow();
    if (!sheet || !PropSheet_GetTabControl(sheet))
        return;
    KillTimer(nullptr, id);
    RECT window;
    GetWindowRect(sheet, &window);
    Save(*g_shots, L"dialog_standard", window);
    PropSheet_SetCurSel(sheet, nullptr, 1);
    Save(*g_shots, L"dialog_custom", window);
    PropSheet_PressButton(sheet, PSBTN_CANCEL);
}

void Pages(GalleryShots& shots)
{
    CFrameWnd* frame = CreateGalleryFrame(new CFrameWnd, RECT{40, 40, 440, 440});
    frame->ShowWindow(SW_SHOW);
    g_shots = &shots;
    CUVColorDialog dialog(RGB(51, 102, 204), CUVColorDialog::styleHexLabel | CUVColorDialog::styleFrame3D, frame);
    SetTimer(nullptr, 0, 100, ShootPages);
    dialog.DoModal();
    frame->DestroyWindow();
    GalleryPump(50);
}

}  // namespace

int main()
{
    return RunGallery("gallery_colour", {Popup16, Popup40NoFillRecent, Controls, Pages});
}
