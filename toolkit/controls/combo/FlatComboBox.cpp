/*
 * Draws a combo box flat until the pointer or the focus raises it. A mouse move over the window
 * starts a 10 ms timer. On each tick the border is drawn raised, pressed while the left button is
 * down, or flat again once the pointer has left and the focus is gone, and then the timer stops
 * itself. m_bPainted records that the raised border is on screen, so a tick redraws only on a
 * change. Painting and WM_PRINTCLIENT let the default drawing run and then add the border. With
 * auto-completion on, the reflected edit update completes typed text from the list.
 */
#include "toolkit/controls/combo/FlatComboBox.h"

#include "classlib/ui/Gdi.h"
#include "toolkit/bars/look/PaintTheme.h"
#include "toolkit/bars/look/UVColors.h"
#include "toolkit/controls/look/MemoryPaint.h"

IMPLEMENT_DYNAMIC(CUVFlatComboBox, CComboBox)

// clang-format off
BEGIN_MESSAGE_MAP(CUVFlatComboBox, CComboBox)
    AFX_ON_WM_(WM_LBUTTONDOWN, self_->m_bLBtnDown = TRUE; c_.result = self_->Default();)
    AFX_ON_WM_(WM_LBUTTONUP, self_->m_bLBtnDown = FALSE; self_->Invalidate(); c_.result = self_->Default();)
    AFX_ON_WM_(WM_SETCURSOR, c_.result = self_->OnSetCursor(reinterpret_cast<HWND>(c_.wParam), LOWORD(c_.lParam),
                                                             HIWORD(c_.lParam));)
    ON_WM_TIMER()
    ON_WM_PAINT()
    AFX_ON_WM_(WM_PRINTCLIENT, c_.result = self_->Default();
               CDC dc_; dc_.Attach(reinterpret_cast<HDC>(c_.wParam)); self_->DrawBorder(&dc_); dc_.Detach();)
    ON_CONTROL_REFLECT(CBN_SETFOCUS, &CUVFlatComboBox::OnSetFocus)
    ON_CONTROL_REFLECT(CBN_KILLFOCUS, &CUVFlatComboBox::OnKillFocus)
    ON_CONTROL_REFLECT(CBN_EDITUPDATE, &CUVFlatComboBox::OnEditUpdate)
    ON_CONTROL_REFLECT(CBN_CLOSEUP, &CUVFlatComboBox::OnCloseUp)
END_MESSAGE_MAP()
// clang-format on

BOOL CUVFlatComboBox::IsCursorOver() const
{
    POINT cursor{};
    GetCursorPos(&cursor);
    RECT window{};
    GetWindowRect(&window);
    return PtInRect(&window, cursor);
}

BOOL CUVFlatComboBox::OnSetCursor(HWND wnd, UINT hitTest, UINT message)
{
    // Only mouse moves drive the hover. OnTimer runs at once, so the border rises without waiting
    // for the first tick.
    if (message == WM_MOUSEMOVE) {
        if (!m_bFlatLook) {
            KillTimer(kHoverTimer);
        } else if (IsCursorOver()) {
            SetTimer(kHoverTimer, 10);
            OnTimer(kHoverTimer);
        }
    }
    return static_cast<BOOL>(DefWindowProc(WM_SETCURSOR, reinterpret_cast<WPARAM>(wnd), MAKELPARAM(hitTest, message)));
}

void CUVFlatComboBox::OnTimer(UINT_PTR id)
{
    if (id != kHoverTimer) {
        Default();
        return;
    }
    CClientDC dc(this);
    // A press stops the timer; the button-up handler invalidates, and the repaint chooses the
    // border again through DrawBorder.
    if (m_bLBtnDown) {
        KillTimer(kHoverTimer);
        if (m_bPainted) {
            DrawCombo(&dc, statePressed);
            m_bPainted = FALSE;
        }
    } else if (IsCursorOver() || m_bHasFocus) {
        if (!m_bPainted) {
            DrawCombo(&dc, stateRaised);
            m_bPainted = TRUE;
        }
    } else {
        KillTimer(kHoverTimer);
        if (m_bPainted) {
            DrawCombo(&dc, stateFlat);
            m_bPainted = FALSE;
        }
    }
}

void CUVFlatComboBox::OnPaint()
{
    if (!m_bFlatLook) {
        Default();
        return;
    }
    PaintDefaultThroughMemoryDC(*this, GetUVColor(COLOR_WINDOW), [this](CDC& dc, const RECT&) { DrawBorder(&dc); });
}

void CUVFlatComboBox::DrawBorder(CDC* dc)
{
    if (!m_bFlatLook)
        return;
    DrawState state = stateFlat;
    if (m_bHasFocus) {
        state = stateRaised;
    } else if (IsCursorOver()) {
        POINT cursor{};
        GetCursorPos(&cursor);
        // The pointer may lie inside the rectangle while another window covers it; then the border
        // stays flat.
        state = WindowFromPoint(cursor) == m_hWnd ? stateRaised : stateFlat;
    }
    DrawCombo(dc, state);
}

void CUVFlatComboBox::DrawCombo(CDC* dc, DrawState state)
{
    RECT client{};
    GetClientRect(&client);
    const BOOL enabled = IsWindowEnabled();
    const CUVPaintTheme* theme = GetCurrentPaintTheme();
    if (const CUVFlatBorderPainter* border = theme->GetFlatBorderPainter()) {
        // The theme's three frames lie on a rectangle and the two pixels outside it; its drop
        // button inside them, over the field's margin.
        RECT inner = client;
        InflateRect(&inner, -2, -2);
        border->DrawBorder(dc, inner, state != stateFlat, enabled);
        InflateRect(&inner, -1, -1);
        if (const CUVComboButtonPainter* button = theme->GetComboButtonPainter())
            button->DrawButton(dc, inner,
                               state == statePressed  ? CUVComboButtonPainter::dropped
                               : state == stateRaised ? CUVComboButtonPainter::hot
                                                      : CUVComboButtonPainter::plain);
        return;
    }
    const COLORREF face = GetUVColor(COLOR_3DFACE);
    const COLORREF light = GetUVColor(COLOR_BTNHIGHLIGHT);
    const COLORREF shadow = GetUVColor(COLOR_BTNSHADOW);
    const COLORREF window = GetUVColor(COLOR_WINDOW);
    // Top and left stop one pixel short of the right and bottom edges, so the bottom-right colour
    // takes the top-right and bottom-left corners.
    auto frame = [dc](RECT r, COLORREF topLeft, COLORREF bottomRight) {
        const RECT top{r.left, r.top, r.right - 1, r.top + 1}, left{r.left, r.top, r.left + 1, r.bottom - 1};
        const RECT right{r.right - 1, r.top, r.right, r.bottom}, bottom{r.left, r.bottom - 1, r.right, r.bottom};
        dc->FillSolidRect(&top, topLeft);
        dc->FillSolidRect(&left, topLeft);
        dc->FillSolidRect(&right, bottomRight);
        dc->FillSolidRect(&bottom, bottomRight);
    };
    RECT rect = client;
    // Flat paints the outer ring in the window colour so it vanishes; raised or pressed draws
    // shadow above and left and light below and right.
    if (state == stateFlat)
        frame(rect, window, window);
    else
        frame(rect, shadow, light);
    InflateRect(&rect, -1, -1);
    frame(rect, enabled ? face : GetUVColor(COLOR_GRAYTEXT), enabled ? face : GetUVColor(COLOR_GRAYTEXT));
    InflateRect(&rect, -1, -1);

    RECT button = rect;
    // The button sits at the right of the area inside the two rings. Its two outer rings are
    // painted in the face colour before the state's ring is drawn; a disabled control stops there.
    button.left = button.right - CUVComboButtonPainter::ButtonWidth();
    frame(button, face, face);
    InflateRect(&button, -1, -1);
    frame(button, face, face);
    if (!enabled)
        return;
    switch (state) {
    case stateFlat:
        frame(button, face, face);
        break;
    case stateRaised:
        frame(button, light, shadow);
        break;
    case statePressed:
        // Pressed shifts the ring one pixel down and right and swaps light and shadow, so the
        // button looks pushed in.
        OffsetRect(&button, 1, 1);
        frame(button, shadow, light);
        break;
    }
}

void CUVFlatComboBox::OnSetFocus()
{
    m_bHasFocus = TRUE;
    Invalidate();
}

void CUVFlatComboBox::OnKillFocus()
{
    m_bHasFocus = FALSE;
    Invalidate();
}

void CUVFlatComboBox::OnCloseUp()
{
    Invalidate();
}

BOOL CUVFlatComboBox::PreTranslateMessage(MSG* msg)
{
    if (msg->message != WM_KEYDOWN && msg->message != WM_KEYUP)
        return CComboBox::PreTranslateMessage(msg);
    const auto key = static_cast<UINT>(msg->wParam);
    // m_bDeleting is TRUE from a Backspace or Delete key-down to its key-up, so OnEditUpdate does
    // not complete the text again right after the user removed part of it.
    if ((key == VK_BACK || key == VK_DELETE) && m_bAutoComp)
        m_bDeleting = msg->message == WM_KEYDOWN;
    // These keys go to the base so dialog navigation keeps working.
    if (key == VK_TAB || key == VK_RETURN || key == VK_ESCAPE)
        return CComboBox::PreTranslateMessage(msg);
    // CB_ERR means the combo has no edit field, so nothing below applies.
    if (GetEditSel() == static_cast<DWORD>(CB_ERR))
        return CComboBox::PreTranslateMessage(msg);
    // The system's edit has no Ctrl+A of its own: it selects the whole text, as in every text
    // box a person meets.
    if (key == 'A' && msg->message == WM_KEYDOWN && (GetKeyState(VK_CONTROL) & 0x8000) &&
        !(GetKeyState(VK_MENU) & 0x8000) && !(GetKeyState(VK_SHIFT) & 0x8000)) {
        SendMessage(CB_SETEDITSEL, 0, MAKELPARAM(0, -1));
        return TRUE;
    }
    // Other keys are dispatched here, and TRUE ends their processing, so the host's key handling
    // never sees them.
    TranslateMessage(msg);
    DispatchMessageW(msg);
    return TRUE;
}

void CUVFlatComboBox::OnEditUpdate()
{
    if (!m_bAutoComp || m_bDeleting)
        return;
    CString typed;
    GetWindowText(typed);
    const int length = typed.GetLength();
    // Empty text has nothing to match.
    if (length == 0)
        return;
    const DWORD selection = GetEditSel();
    const bool haveSelection = selection != static_cast<DWORD>(CB_ERR);
    // SelectString looks for an item that begins with the text and shows it. When none does, the
    // typed text and its selection are put back.
    if (SelectString(-1, typed) == CB_ERR) {
        SetWindowText(typed);
        if (haveSelection)
            SetEditSel(LOWORD(selection), HIWORD(selection));
    }
    // For example, typing "ap" with "apple" in the list shows "apple". The selection ends at 2,
    // which is not below the length 2, so characters 2 onward are selected and the next key
    // replaces "ple".
    if (haveSelection && HIWORD(selection) < length)
        SetEditSel(LOWORD(selection), HIWORD(selection));
    else
        SetEditSel(length, -1);
}
