#include "toolkit/controls/listbox/EditListBox.h"

#include "toolkit/bars/look/GlobalData.h"
#include "toolkit/controls/resize/ResizeLayout.h"

#include <windowsx.h>

IMPLEMENT_DYNAMIC(CUVEditListBox, CUVListBox)

BEGIN_MESSAGE_MAP(CUVEditListBox, CUVListBox)
ON_MESSAGE(WM_WINDOWPOSCHANGING, &CUVEditListBox::OnWindowPosChanging)
ON_MESSAGE(WM_WINDOWPOSCHANGED, &CUVEditListBox::OnWindowPosChanged)
ON_MESSAGE(WM_ENABLE, &CUVEditListBox::OnEnable)
ON_MESSAGE(UVM_GETLAYOUTRECT, &CUVEditListBox::OnGetLayoutRect)
ON_MESSAGE(WM_LBUTTONDOWN, &CUVEditListBox::OnLButtonDown)
ON_MESSAGE(WM_KEYUP, &CUVEditListBox::OnKeyUp)
ON_MESSAGE(WM_SYSKEYUP, &CUVEditListBox::OnSysKeyUp)
ON_MESSAGE(WM_DESTROY, &CUVEditListBox::OnDestroy)
END_MESSAGE_MAP()

namespace {

constexpr int kStrip = CUVEditGroup::kStripHeight;

// The window's rectangle in its parent's client coordinates.
RECT RectInParent(HWND hwnd)
{
    RECT rect{};
    ::GetWindowRect(hwnd, &rect);
    ::MapWindowPoints(nullptr, ::GetParent(hwnd), reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

}  // namespace

CUVEditListBox::~CUVEditListBox()
{
    if (::IsWindow(m_hWnd))
        DestroyWindow();
}

LRESULT CUVEditListBox::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    ++m_nInDefault;
    const LRESULT result = CUVListBox::DefWindowProc(message, wParam, lParam);
    --m_nInDefault;
    return result;
}

void CUVEditListBox::SetListEditStyle(const wchar_t* title, DWORD flags)
{
    m_strTitle = title ? title : L"";
    m_dwListEditStyle = flags;
    if (HasStrip())
        m_editGroup.SetWindowText(m_strTitle);
}

void CUVEditListBox::SetBrowseFilter(const wchar_t* filter)
{
    m_strBrowseFilter = filter ? filter : L"";
}

void CUVEditListBox::InitControl()
{
    CUVListBox::InitControl();
    if (!(m_dwListEditStyle & UVELS_NOSTRIP))
        CreateEditGroup();
}

BOOL CUVEditListBox::CreateEditGroup()
{
    if (HasStrip())
        return TRUE;
    CWnd* parent = GetParent();
    if (!parent)
        return FALSE;
    const DWORD style = WS_CHILD | WS_TABSTOP | SS_CENTERIMAGE | (GetStyle() & WS_VISIBLE);
    if (!m_editGroup.CreateEx(WS_EX_STATICEDGE, L"Static", m_strTitle, style, 0, 0, 0, 0, parent->m_hWnd,
                              reinterpret_cast<HMENU>(static_cast<UINT_PTR>(kUVEditGroupId))))
        return FALSE;
    if (!m_editGroup.Initialize(this)) {
        m_editGroup.DestroyWindow();
        return FALSE;
    }
    SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(uvAfxData.m_fonts[CUVGlobalData::fontMenu].m_hObject), TRUE);
    PositionEditGroup();
    m_editGroup.EnableWindow(IsWindowEnabled());
    return TRUE;
}

void CUVEditListBox::PositionEditGroup()
{
    // Placing the list box where it is makes it leave the strip its band (WM_WINDOWPOSCHANGING).
    const RECT rect = RectInParent(m_hWnd);
    ::SetWindowPos(m_hWnd, nullptr, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
}

LRESULT CUVEditListBox::OnWindowPosChanging(WPARAM, LPARAM lParam)
{
    // The rectangle given is the list's and the strip's: the list takes what lies below the band.
    // A move alone or a size alone changes the one edge it concerns, so either keeps the two in
    // step with the rectangle given.
    auto* pos = reinterpret_cast<WINDOWPOS*>(lParam);
    if (HasStrip() && m_nInDefault == 0) {
        if (!(pos->flags & SWP_NOMOVE))
            pos->y += kStrip;
        if (!(pos->flags & SWP_NOSIZE))
            pos->cy = pos->cy > kStrip ? pos->cy - kStrip : 0;
    }
    return Default();
}

LRESULT CUVEditListBox::OnWindowPosChanged(WPARAM, LPARAM lParam)
{
    const LRESULT result = Default();
    const auto* pos = reinterpret_cast<const WINDOWPOS*>(lParam);
    if (!HasStrip())
        return result;
    UINT flags = SWP_NOZORDER | SWP_NOACTIVATE;
    if (pos->flags & SWP_SHOWWINDOW)
        flags |= SWP_SHOWWINDOW;
    if (pos->flags & SWP_HIDEWINDOW)
        flags |= SWP_HIDEWINDOW;
    const RECT list = RectInParent(m_hWnd);
    const RECT strip = RectInParent(m_editGroup.m_hWnd);
    const RECT wanted{list.left, list.top - kStrip, list.right, list.top};
    if (EqualRect(&strip, &wanted))
        flags |= SWP_NOMOVE | SWP_NOSIZE;
    if ((flags & (SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW | SWP_HIDEWINDOW)) != (SWP_NOMOVE | SWP_NOSIZE))
        ::SetWindowPos(m_editGroup.m_hWnd, nullptr, wanted.left, wanted.top, wanted.right - wanted.left, kStrip, flags);
    return result;
}

LRESULT CUVEditListBox::OnEnable(WPARAM enable, LPARAM)
{
    if (HasStrip())
        m_editGroup.EnableWindow(static_cast<BOOL>(enable));
    return Default();
}

LRESULT CUVEditListBox::OnGetLayoutRect(WPARAM, LPARAM lParam)
{
    if (!HasStrip() || !lParam)
        return FALSE;
    auto* rect = reinterpret_cast<RECT*>(lParam);
    GetWindowRect(rect);
    rect->top -= kStrip;
    return TRUE;
}

void CUVEditListBox::Notify(WORD code)
{
    if (CWnd* parent = GetParent())
        parent->SendMessage(WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), code), reinterpret_cast<LPARAM>(m_hWnd));
}

BOOL CUVEditListBox::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const HWND from = reinterpret_cast<HWND>(lParam);
    if (HasStrip() && from == m_editGroup.m_hWnd && LOWORD(wParam) == kUVEditGroupId) {
        switch (HIWORD(wParam)) {
        case UVELN_DELETEITEM:
            DeleteSelected();
            return TRUE;
        case UVELN_MOVEITEMUP:
            MoveSelectedUp();
            return TRUE;
        case UVELN_MOVEITEMDOWN:
            MoveSelectedDown();
            return TRUE;
        default:
            break;
        }
    }
    return CUVListBox::OnCommand(wParam, lParam);
}

void CUVEditListBox::DeleteSelected()
{
    const int selected = GetCurSel();
    if (selected < 0 || selected >= GetCount())
        return;  // nothing selected: nothing to delete, nothing to report
    Notify(UVELN_DELETINGITEM);
    DeleteString(selected);
    const int count = GetCount();
    if (count > 0)
        SetCurSel(selected < count ? selected : count - 1);
    SetFocus();
    Notify(UVELN_DELETEITEM);
}

void CUVEditListBox::MoveSelectedUp()
{
    const int selected = GetCurSel();
    if (selected > 0 && selected < GetCount()) {
        CString text;
        GetText(selected, text);
        const DWORD_PTR data = GetItemData(selected);
        DeleteString(selected);
        InsertString(selected - 1, text);
        SetItemData(selected - 1, data);
        SetCurSel(selected - 1);
    }
    SetFocus();
    Notify(UVELN_MOVEITEMUP);
}

void CUVEditListBox::MoveSelectedDown()
{
    const int selected = GetCurSel();
    if (selected >= 0 && selected + 1 < GetCount()) {
        CString text;
        GetText(selected, text);
        const DWORD_PTR data = GetItemData(selected);
        DeleteString(selected);
        InsertString(selected + 1, text);
        SetItemData(selected + 1, data);
        SetCurSel(selected + 1);
    }
    SetFocus();
    Notify(UVELN_MOVEITEMDOWN);
}

LRESULT CUVEditListBox::OnLButtonDown(WPARAM, LPARAM lParam)
{
    const POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    const int selected = GetCurSel();
    RECT item{};
    if (selected >= 0 && GetItemRect(selected, &item) != LB_ERR && PtInRect(&item, point))
        return Default();
    SetCurSel(-1);
    BOOL outside = FALSE;
    ItemFromPoint(point, outside);
    if (!outside)
        return Default();
    // Past the items the system would select the nearest one: the selection stays cleared.
    SetFocus();
    return 0;
}

LRESULT CUVEditListBox::OnKeyUp(WPARAM key, LPARAM)
{
    if (key == VK_DELETE && GetCurSel() >= 0)
        DeleteSelected();
    return Default();
}

LRESULT CUVEditListBox::OnSysKeyUp(WPARAM key, LPARAM flags)
{
    const BOOL alt = (flags & (1 << 29)) != 0;
    if (alt && GetCurSel() >= 0) {
        if (key == VK_UP) {
            MoveSelectedUp();
            return 0;
        }
        if (key == VK_DOWN) {
            MoveSelectedDown();
            return 0;
        }
    }
    return Default();
}

LRESULT CUVEditListBox::OnDestroy(WPARAM, LPARAM)
{
    if (HasStrip())
        m_editGroup.DestroyWindow();
    return Default();
}
