/*
 * Implements a two-page colour property sheet, a standard page and a custom page, with a split
 * swatch that shows the new colour above the current colour. The constructor links both pages to
 * the sheet through SetDialog, so the pages can call SetNewColor. SetNewColor updates m_clrNew,
 * repaints the swatch and the optional hex label, and can send UVM_COLOR_PICKED back to the pages.
 * OnInitDialog runs the base setup first and then LayOut, which forces fixed sizes on the sheet,
 * tab control and buttons and computes the swatch rects used by OnPaint.
 */
#include "toolkit/controls/colour/ColorDialog.h"

#include "toolkit/bars/look/DrawHelpers.h"
#include "toolkit/bars/look/GlobalData.h"
#include "toolkit/bars/look/UVColors.h"
#include "toolkit/controls/res/ColourIds.h"

IMPLEMENT_DYNAMIC(CUVColorDialog, CPropertySheet)

BEGIN_MESSAGE_MAP(CUVColorDialog, CPropertySheet)
ON_MESSAGE(WM_PAINT, &CUVColorDialog::OnPaint)
END_MESSAGE_MAP()

namespace {

constexpr SIZE kSheetSize{329, 341};
constexpr SIZE kTabSize{226, 280};
constexpr RECT kOk{243, 29, 243 + 75, 29 + 22};
constexpr RECT kCancel{243, 58, 243 + 75, 58 + 22};
constexpr RECT kHexCaption{243, 144, 317, 162};
constexpr RECT kHexLabel{243, 162, 317, 180};
constexpr int kLabelHeight = 22;

CString LoadUVString(UINT id)
{
    CString text;
    text.LoadString(uvAfxData.m_hResources, id);
    return text;
}

}  // namespace

// The new and current colours both start as `color`, so the swatch halves match until a page picks
// a colour.
CUVColorDialog::CUVColorDialog(COLORREF color, DWORD style, CWnd* parent)
    : CPropertySheet(IDS_UV_COLORS_CAPTION, parent), m_clrNew(color), m_clrCurrent(color), m_dwStyle(style)
{
    m_psh.dwFlags |= PSH_NOAPPLYNOW;
    m_psh.dwFlags &= ~static_cast<DWORD>(PSH_HASHELP);
    // The pages must know the sheet before they are added so they can report picks.
    m_pageStandard.SetDialog(this);
    m_pageCustom.SetDialog(this);
    AddPage(&m_pageStandard);
    AddPage(&m_pageCustom);
}

BOOL CUVColorDialog::OnInitDialog()
{
    // The base call creates the tab control, buttons and active page that LayOut then moves.
    const BOOL result = CPropertySheet::OnInitDialog();
    LayOut();
    return result;
}

void CUVColorDialog::LayOut()
{
    RECT window;
    GetWindowRect(&window);
    ::SetWindowPos(m_hWnd, nullptr, 0, 0, kSheetSize.cx, kSheetSize.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // The tab keeps its current top left, converted from screen to sheet client coordinates, and
    // only its size is forced.
    if (CWnd* tabControl = GetTabControl()) {
        HWND tab = tabControl->m_hWnd;
        RECT place;
        ::GetWindowRect(tab, &place);
        ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&place), 2);
        ::SetWindowPos(tab, nullptr, place.left, place.top, kTabSize.cx, kTabSize.cy, SWP_NOZORDER | SWP_NOACTIVATE);
    }
    const struct {
        int id;
        RECT rect;
    } buttons[] = {{IDOK, kOk}, {IDCANCEL, kCancel}};
    // OK and Cancel are placed at fixed client positions; a button the system did not create is
    // skipped.
    for (const auto& button : buttons) {
        if (HWND wnd = ::GetDlgItem(m_hWnd, button.id))
            ::SetWindowPos(wnd, nullptr, button.rect.left, button.rect.top, button.rect.right - button.rect.left,
                           button.rect.bottom - button.rect.top, SWP_NOZORDER | SWP_NOACTIVATE);
    }
    // No Help, no Apply: whatever the system made of them goes.
    for (int id : {IDHELP, 0x3021 /* Apply Now */}) {
        if (HWND wnd = ::GetDlgItem(m_hWnd, id))
            ::ShowWindow(wnd, SW_HIDE);
    }
    RECT client;
    GetClientRect(&client);
    // The swatch is 68 by 66 pixels, 9 from the client's right and 32 from its bottom, with a
    // 22-pixel label strip above it for New and below it for Current.
    m_rectSwatch = RECT{client.right - 77, client.bottom - 98, client.right - 9, client.bottom - 32};
    m_rectNew = RECT{m_rectSwatch.left, m_rectSwatch.top - kLabelHeight, m_rectSwatch.right, m_rectSwatch.top};
    m_rectCurrent =
        RECT{m_rectSwatch.left, m_rectSwatch.bottom, m_rectSwatch.right, m_rectSwatch.bottom + kLabelHeight};
    // The hex label is a read-only edit control that uses the sheet's font. It exists only with
    // styleHexLabel, and UpdateHexLabel returns early without it.
    if (m_dwStyle & styleHexLabel) {
        m_hexLabel.CreateEx(WS_EX_STATICEDGE, L"edit", nullptr, WS_CHILD | WS_VISIBLE | ES_READONLY, kHexLabel.left,
                            kHexLabel.top, kHexLabel.right - kHexLabel.left, kHexLabel.bottom - kHexLabel.top, m_hWnd,
                            reinterpret_cast<HMENU>(static_cast<UINT_PTR>(IDC_UV_HEX_LABEL)));
        m_hexLabel.SendMessage(WM_SETFONT, SendMessage(WM_GETFONT));
        UpdateHexLabel();
    }
    // Only the active page is positioned here, through the same calculation as PlacePage.
    if (CWnd* page = GetActivePage())
        PlacePage(page);
}

void CUVColorDialog::PlacePage(CWnd* page)
{
    CWnd* tabControl = GetTabControl();
    if (!tabControl || !page || !page->m_hWnd)
        return;
    HWND tab = tabControl->m_hWnd;
    RECT area;
    ::GetWindowRect(tab, &area);
    ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&area), 2);
    // TabCtrl_AdjustRect with FALSE shrinks the tab's window rect to its display area, which
    // becomes the page's rect.
    TabCtrl_AdjustRect(tab, FALSE, &area);
    ::SetWindowPos(page->m_hWnd, nullptr, area.left, area.top, area.right - area.left, area.bottom - area.top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
}

void CUVColorDialog::SetNewColor(COLORREF color, BOOL notify)
{
    m_clrNew = color;
    // Before the sheet has a window, only the colour is stored.
    if (m_hWnd)
        ::InvalidateRect(m_hWnd, &m_rectSwatch, FALSE);
    UpdateHexLabel();
    if (!notify)
        return;
    for (CPropertyPage* page :
         {static_cast<CPropertyPage*>(&m_pageStandard), static_cast<CPropertyPage*>(&m_pageCustom)}) {
        // Property sheet pages get their windows when first shown, so a page that has no window
        // yet is skipped.
        if (page->m_hWnd)
            page->SendMessage(UVM_COLOR_PICKED, color);
    }
}

void CUVColorDialog::UpdateHexLabel()
{
    if (!(m_dwStyle & styleHexLabel) || !m_hexLabel.m_hWnd)
        return;
    CString text;
    // Writes the components in red, green, blue order; RGB(255,128,0) gives "Hex: FF8000".
    text.Format(L"Hex: %02X%02X%02X", GetRValue(m_clrNew), GetGValue(m_clrNew), GetBValue(m_clrNew));
    m_hexLabel.SetWindowText(text);
}

LRESULT CUVColorDialog::OnPaint(WPARAM, LPARAM)
{
    CPaintDC dc(this);
    CSelectedObject font(dc, uvAfxData.m_fonts[CUVGlobalData::fontMenu]);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(GetUVColor(COLOR_WINDOWTEXT));
    RECT label = m_rectNew;
    dc.DrawText(LoadUVString(IDS_UV_NEW_COLOR), &label, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    label = m_rectCurrent;
    dc.DrawText(LoadUVString(IDS_UV_CURRENT_COLOR), &label, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    if (m_dwStyle & styleHexLabel) {
        RECT caption = kHexCaption;
        dc.DrawText(LoadUVString(IDS_UV_HEX), &caption, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
    // With styleFrame3D the swatch gets two nested frames, otherwise one flat frame, and one more
    // inset follows either way.
    RECT inside = m_rectSwatch;
    if (m_dwStyle & styleFrame3D) {
        // A sunken frame inside a raised one.
        DrawFrame3d(&dc, inside, GetUVColor(COLOR_BTNHIGHLIGHT), GetUVColor(COLOR_3DDKSHADOW));
        InflateRect(&inside, -1, -1);
        DrawFrame3d(&dc, inside, GetUVColor(COLOR_BTNSHADOW), GetUVColor(COLOR_BTNHIGHLIGHT));
    } else {
        DrawFrame3d(&dc, inside, GetUVColor(COLOR_WINDOWFRAME), GetUVColor(COLOR_WINDOWFRAME));
    }
    InflateRect(&inside, -1, -1);
    // The interior is split at its midpoint; with the 66-pixel swatch and the 3D frames, 62 rows
    // split as 31 for the new colour and 31 for the current one.
    const int middle = (inside.top + inside.bottom) / 2;
    const RECT upper{inside.left, inside.top, inside.right, middle};
    const RECT lower{inside.left, middle, inside.right, inside.bottom};
    dc.FillSolidRect(&upper, m_clrNew);
    dc.FillSolidRect(&lower, m_clrCurrent);
    return 0;
}
