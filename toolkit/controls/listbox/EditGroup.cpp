/*
 * Builds a strip of four flat icon buttons (new, delete, up, down) packed against the right edge
 * of a static control, with the control's caption drawn to their left. Initialize must run once
 * the window exists: it creates the buttons, cuts their icons from one bitmap with a magenta mask,
 * adds tool tips and places them. A click on a button becomes a WM_COMMAND sent to the owning edit
 * list box with the strip's control ID and the matching UVELN_ code. Resizing lays the buttons out
 * again, and enabling or disabling the strip passes on to them.
 */
#include "toolkit/controls/listbox/EditGroup.h"

#include "toolkit/bars/look/GlobalData.h"
#include "toolkit/bars/look/MemDC.h"
#include "toolkit/bars/look/UVColors.h"
#include "toolkit/controls/listbox/EditListBox.h"
#include "toolkit/controls/res/ControlResourceIds.h"

IMPLEMENT_DYNAMIC(CUVEditGroup, CStatic)

BEGIN_MESSAGE_MAP(CUVEditGroup, CStatic)
ON_MESSAGE(WM_PAINT, &CUVEditGroup::OnPaint)
ON_MESSAGE(WM_ERASEBKGND, &CUVEditGroup::OnEraseBkgnd)
ON_MESSAGE(WM_ENABLE, &CUVEditGroup::OnEnable)
ON_MESSAGE(WM_SIZE, &CUVEditGroup::OnSize)
ON_MESSAGE(WM_DESTROY, &CUVEditGroup::OnDestroy)
END_MESSAGE_MAP()

namespace {

// Parallel arrays: button i has ID kButtonIds[i] and reports kButtonCodes[i], and its index also
// sets its place from left to right.
constexpr UINT kButtonIds[CUVEditGroup::kButtonCount] = {IDC_UV_STRIP_NEW, IDC_UV_STRIP_DELETE, IDC_UV_STRIP_UP,
                                                         IDC_UV_STRIP_DOWN};
constexpr WORD kButtonCodes[CUVEditGroup::kButtonCount] = {UVELN_NEWITEM, UVELN_DELETEITEM, UVELN_MOVEITEMUP,
                                                           UVELN_MOVEITEMDOWN};
// Pixels of this colour in the bitmap are treated as transparent.
constexpr COLORREF kMask = RGB(0xFF, 0x00, 0xFF);

}  // namespace

// FALSE when the window is missing or a button cannot be created; buttons made before the failure
// stay. If the bitmap fails to load, the image list stays empty and the buttons get no icons.
BOOL CUVEditGroup::Initialize(CUVEditListBox* owner)
{
    if (!::IsWindow(m_hWnd))
        return FALSE;
    m_pOwner = owner;
    HINSTANCE module = uvAfxData.ResourceModule();
    CBitmap strip;
    if (strip.Attach(::LoadBitmapW(module, MAKEINTRESOURCEW(IDB_UV_EDIT_STRIP)))) {
        BITMAP info{};
        ::GetObjectW(strip.m_hObject, sizeof(info), &info);
        if (m_images.Create(m_cxIcon, info.bmHeight, ILC_COLOR24 | ILC_MASK, kButtonCount, 0))
            m_images.Add(strip, kMask);
    }
    m_toolTip.Create(this);
    HFONT font = static_cast<HFONT>(uvAfxData.m_fonts[CUVGlobalData::fontMenu].m_hObject);
    for (int i = 0; i < kButtonCount; ++i) {
        CUVButton& button = m_buttons[i];
        if (!button.Create(L"", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW | BS_ICON | BS_CENTER | BS_VCENTER,
                           RECT{0, 0, kButtonWidth, kStripHeight}, this, kButtonIds[i]))
            return FALSE;
        if (i < m_images.GetImageCount()) {
            m_icons[i] = m_images.ExtractIcon(i);
            button.SetIcon(m_cxIcon, m_cyIcon, m_icons[i], nullptr, FALSE);  // the button owns it
        }
        button.SetFlatStyle(UVBTN_FLAT, FALSE);
        CString tip;
        // Each tip is the string resource that shares its button's ID.
        tip.LoadString(module, kButtonIds[i]);
        if (m_toolTip.m_hWnd) {
            RECT client{};
            button.GetClientRect(&client);
            m_toolTip.AddTool(&button, tip, client, kButtonIds[i]);
        }
        button.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    }
    SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    MoveButtons();
    return TRUE;
}

// Lays out from the right inside a 1-pixel inset: with buttons 20 wide and an inner right edge of
// 99, button 3 spans 79-99 and button 0 spans 19-39. Rectangles are stored even for buttons not
// created, and the tool tip rectangles follow the moves.
void CUVEditGroup::MoveButtons()
{
    RECT client{};
    GetClientRect(&client);
    ::InflateRect(&client, -1, -1);
    int right = client.right;
    for (int i = kButtonCount - 1; i >= 0; --i) {
        m_buttonRects[i] = RECT{right - kButtonWidth, client.top, right, client.bottom};
        right -= kButtonWidth;
        if (!m_buttons[i].m_hWnd)
            continue;
        const RECT& r = m_buttonRects[i];
        ::SetWindowPos(m_buttons[i].m_hWnd, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                       SWP_NOZORDER | SWP_NOACTIVATE);
        if (m_toolTip.m_hWnd) {
            TTTOOLINFOW tool{};
            tool.cbSize = sizeof(tool);
            tool.hwnd = m_buttons[i].m_hWnd;
            tool.uId = kButtonIds[i];
            m_buttons[i].GetClientRect(&tool.rect);
            m_toolTip.SendMessage(TTM_NEWTOOLRECTW, 0, reinterpret_cast<LPARAM>(&tool));
        }
    }
}

BOOL CUVEditGroup::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // Only BN_CLICKED from one of the four IDs is translated, and it is consumed even when no
    // owner window exists.
    if (HIWORD(wParam) == BN_CLICKED) {
        for (int i = 0; i < kButtonCount; ++i) {
            if (LOWORD(wParam) != kButtonIds[i])
                continue;
            if (m_pOwner && m_pOwner->m_hWnd)
                m_pOwner->SendMessage(WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), kButtonCodes[i]),
                                      reinterpret_cast<LPARAM>(m_hWnd));
            return TRUE;
        }
    }
    return CStatic::OnCommand(wParam, lParam);
}

LRESULT CUVEditGroup::OnPaint(WPARAM, LPARAM)
{
    CPaintDC paint(this);
    RECT client{};
    GetClientRect(&client);
    // The buttons paint themselves: the face goes around them only.
    for (const CUVButton& button : m_buttons) {
        if (!button.m_hWnd)
            continue;
        RECT r{};
        button.GetWindowRect(&r);
        ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&r), 2);
        ::ExcludeClipRect(paint, r.left, r.top, r.right, r.bottom);
    }
    // Everything outside the buttons is drawn through a memory DC over the client area in the face
    // colour.
    CUVMemDC memory(&paint, &client, GetUVColor(COLOR_3DFACE));
    CString caption;
    GetWindowText(caption);
    if (!caption.IsEmpty()) {
        RECT text = client;
        text.left += 4;
        // The caption stops at the first button's left edge, cut with an ellipsis when too long,
        // or runs the full width when no buttons exist.
        text.right = m_buttons[0].m_hWnd ? m_buttonRects[0].left : client.right;
        CSelectedObject font(memory, reinterpret_cast<HGDIOBJ>(SendMessage(WM_GETFONT)));
        memory.SetBkMode(TRANSPARENT);
        memory.SetTextColor(GetUVColor(IsWindowEnabled() ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
        memory.DrawText(caption, &text, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);
    }
    return 0;
}

LRESULT CUVEditGroup::OnEnable(WPARAM enable, LPARAM)
{
    // Each button follows the strip's enabled state; the repaint lets the caption turn gray or
    // back.
    for (CUVButton& button : m_buttons) {
        if (button.m_hWnd)
            button.EnableWindow(static_cast<BOOL>(enable));
    }
    Invalidate(FALSE);
    return Default();
}

LRESULT CUVEditGroup::OnSize(WPARAM, LPARAM)
{
    MoveButtons();
    return Default();
}

LRESULT CUVEditGroup::OnDestroy(WPARAM, LPARAM)
{
    // The tool tip is a popup of the top-level window: it would outlive the strip.
    if (m_toolTip.m_hWnd)
        m_toolTip.DestroyWindow();
    return Default();
}
