/*
 * Makes list boxes draw their own items in the toolkit's colours. The owner-draw-variable and
 * has-strings styles are added at Create and again in InitControl, MeasureItem gives every item
 * one height, and DrawItem fills and writes each item. Set-up runs once through UVM_INITCONTROL,
 * which is sent from WM_CREATE or posted after subclassing; m_bInitPending keeps a second arrival
 * from repeating it. Painting and scrolling go through a memory DC.
 */
#include "toolkit/controls/listbox/ListBox.h"

#include "classlib/ui/Gdi.h"
#include "toolkit/bars/look/GlobalData.h"
#include "toolkit/bars/look/UVColors.h"
#include "toolkit/controls/buttons/Button.h"
#include "toolkit/controls/look/MemoryPaint.h"

IMPLEMENT_DYNAMIC(CUVListBox, CListBox)

BEGIN_MESSAGE_MAP(CUVListBox, CListBox)
ON_MESSAGE(WM_CREATE, &CUVListBox::OnCreate)
ON_MESSAGE(UVM_INITCONTROL, &CUVListBox::OnInitControl)
ON_MESSAGE(WM_PAINT, &CUVListBox::OnPaint)
ON_MESSAGE(WM_ERASEBKGND, &CUVListBox::OnEraseBkgnd)
ON_MESSAGE(WM_HSCROLL, &CUVListBox::OnScroll)
ON_MESSAGE(WM_VSCROLL, &CUVListBox::OnScroll)
END_MESSAGE_MAP()

DWORD CUVListBox::OwnerDrawStyle(DWORD style)
{
    // The system's list box reads its owner-draw kind at creation only; a list that is already
    // owner-drawn (fixed heights) keeps its kind.
    const DWORD ownerDraw = (style & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)) ? 0 : LBS_OWNERDRAWVARIABLE;
    // Example: a style with LBS_OWNERDRAWFIXED gives LBS_HASSTRINGS only; a plain style gives
    // LBS_OWNERDRAWVARIABLE | LBS_HASSTRINGS.
    return ownerDraw | LBS_HASSTRINGS;
}

BOOL CUVListBox::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CListBox::Create(style | OwnerDrawStyle(style), rect, parent, id);
}

LRESULT CUVListBox::OnCreate(WPARAM, LPARAM lParam)
{
    m_dwCreationStyle = static_cast<DWORD>(reinterpret_cast<const CREATESTRUCTW*>(lParam)->style);
    const LRESULT result = Default();
    // -1 means creation failed, so no set-up is run for a window that will not exist.
    if (result != -1)
        SendMessage(UVM_INITCONTROL);
    return result;
}

void CUVListBox::PreSubclassWindow()
{
    CListBox::PreSubclassWindow();
    m_dwCreationStyle = GetStyle();
    // Posted, not sent: InitControl runs from the message loop once subclassing has finished.
    PostMessage(UVM_INITCONTROL);
}

LRESULT CUVListBox::OnInitControl(WPARAM, LPARAM)
{
    if (m_bInitPending) {
        m_bInitPending = 0;
        InitControl();
    }
    return 0;
}

void CUVListBox::InitControl()
{
    const DWORD style = GetStyle();
    ::SetWindowLongPtrW(m_hWnd, GWL_STYLE, static_cast<LONG_PTR>(style | OwnerDrawStyle(style)));
    if (m_bUseToolkitFont)
        SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(uvAfxData.m_fonts[CUVGlobalData::fontMenu].m_hObject), TRUE);
}

void CUVListBox::MeasureItem(MEASUREITEMSTRUCT* measure)
{
    // One height for all items, 2 pixels less than the menu bar: with SM_CYMENU 20 each item is 18
    // pixels.
    measure->itemHeight = static_cast<UINT>(GetSystemMetrics(SM_CYMENU) - 2);
}

void CUVListBox::DrawItem(DRAWITEMSTRUCT* draw)
{
    // itemID is -1 when the list has no item to draw, so neither text nor focus rectangle is
    // drawn.
    if (draw->itemID == static_cast<UINT>(-1))
        return;
    CDC dc;
    dc.Attach(draw->hDC);
    const BOOL enabled = IsWindowEnabled();
    if (draw->itemAction & (ODA_DRAWENTIRE | ODA_SELECT)) {
        COLORREF back, text;
        if (draw->itemState & ODS_SELECTED) {
            back = GetUVColor(enabled ? COLOR_HIGHLIGHT : COLOR_GRAYTEXT);
            text = GetUVColor(COLOR_HIGHLIGHTTEXT);
        } else {
            back = GetUVColor(enabled ? COLOR_WINDOW : COLOR_3DFACE);
            text = GetUVColor(enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT);
        }
        dc.FillSolidRect(&draw->rcItem, back);
        CString caption;
        GetText(static_cast<int>(draw->itemID), caption);
        RECT textRect = draw->rcItem;
        textRect.left += 2;
        dc.SetBkMode(TRANSPARENT);
        dc.SetTextColor(text);
        dc.DrawText(caption, &textRect, DT_SINGLELINE | DT_VCENTER | DT_EXPANDTABS | DT_NOPREFIX);
    }
    if (draw->itemAction & ODA_FOCUS)
        ::DrawFocusRect(draw->hDC, &draw->rcItem);
    dc.Detach();
}

LRESULT CUVListBox::OnPaint(WPARAM, LPARAM)
{
    PaintDefaultThroughMemoryDC(*this, GetUVColor(IsWindowEnabled() ? COLOR_WINDOW : COLOR_3DFACE));
    return 0;
}

LRESULT CUVListBox::OnScroll(WPARAM, LPARAM)
{
    // The list scrolls by copying and repainting strips; with redraw off it moves at once and
    // repaints through the memory DC in one go.
    SetRedraw(FALSE);
    const LRESULT result = Default();
    SetRedraw(TRUE);
    Invalidate(FALSE);
    UpdateWindow();
    ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0,
                   SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    return result;
}
