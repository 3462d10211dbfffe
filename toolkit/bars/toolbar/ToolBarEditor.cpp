/*
 * The editor that a toolbar in customise mode owns (SetCustomizeMode creates and deletes it). It
 * takes the bar's mouse messages through HandleMessage, and its child controls' messages through
 * FilterMessage. It keeps one selected button framed by a sunken edge, which is painted straight
 * onto the window and painted again from posted messages whose serial must match. It starts button
 * drags through the customise session's RunButtonDrag, and it is also a drop target (registered on
 * each drag through dragStarted): it shows an inverted insertion mark, then inserts or moves the
 * button on Drop. AfterDrop then tells the layout and the session's barChanged observers.
 */
#include "toolkit/bars/toolbar/ToolBarEditor.h"

#include "classlib/ui/FrameWnd.h"
#include "toolkit/bars/toolbar/ToolBar.h"
#include "toolkit/controls/customize/CommandDescriptor.h"

#include <windowsx.h>

#include <climits>

CUVToolBarEditor::CUVToolBarEditor(CUVToolBar* bar) : m_pBar(bar)
{
    // Each drag the session starts will list this editor as a target. The destructor removes every
    // registration made for this object.
    CUVCustomizeSession::GetInstance()->GetList(CUVCustomizeSession::dragStarted).Add(&OnDragStarted, this);
}

CUVToolBarEditor::~CUVToolBarEditor()
{
    CUVCustomizeSession::GetInstance()->RemoveObserver(this);
    // The bar may already be destroyed while its editor goes. When it is still alive, the full
    // redraw erases the selection frame that was drawn outside WM_PAINT.
    if (IsWindow(m_pBar->m_hWnd)) {
        RedrawWindow(m_pBar->m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_ALLCHILDREN);
        m_pBar->PostMessage(WM_UV_TOOLBAR_SELECTION, static_cast<WPARAM>(++m_nSerial));
    }
}

void CUVToolBarEditor::OnDragStarted(void* self, LPARAM context)
{
    reinterpret_cast<CUVDragContext*>(context)->targets.push_back(static_cast<CUVToolBarEditor*>(self));
}

// Each request bumps m_nSerial, and HandleMessage paints only when the posted serial still equals
// it. A burst of requests therefore draws the frame once, after the last one arrives.
void CUVToolBarEditor::PostSelectionPaint()
{
    m_pBar->PostMessage(WM_UV_TOOLBAR_SELECTION, static_cast<WPARAM>(++m_nSerial));
}

// Draws on a window DC outside WM_PAINT, so any later repaint of that area erases the frame. This
// is why each WM_PAINT posts another request.
void CUVToolBarEditor::PaintSelection()
{
    RECT rect{};
    if (m_nSelected < 0 || !m_pBar->SendMessage(TB_GETITEMRECT, m_nSelected, reinterpret_cast<LPARAM>(&rect)))
        return;
    HDC dc = GetDC(m_pBar->m_hWnd);
    DrawEdge(dc, &rect, EDGE_SUNKEN, BF_RECT);
    ReleaseDC(m_pBar->m_hWnd, dc);
}

// The old frame's rect is invalidated and the update is forced at once, so that the erase finishes
// before the new frame is drawn. The posted paint then redraws the frame after any pending paints.
void CUVToolBarEditor::Select(int index)
{
    if (m_nSelected >= 0) {
        RECT old{};
        m_pBar->SendMessage(TB_GETITEMRECT, m_nSelected, reinterpret_cast<LPARAM>(&old));
        InvalidateRect(m_pBar->m_hWnd, &old, TRUE);
    }
    m_nSelected = index;
    RedrawWindow(m_pBar->m_hWnd, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    PaintSelection();
    PostSelectionPaint();
}

BOOL CUVToolBarEditor::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    switch (message) {
    case WM_UV_TOOLBAR_SELECTION:
        if (static_cast<int>(wParam) == m_nSerial)
            PaintSelection();
        *result = 0;
        return TRUE;
    case WM_PAINT:
        // Returning FALSE lets the bar paint as usual; the posted message restores the frame
        // afterwards.
        PostSelectionPaint();
        return FALSE;
    case WM_LBUTTONDOWN: {
        POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        const int index = ButtonAt(point);
        *result = 0;
        if (index < 0)
            return TRUE;
        // A press on the button that is already selected drags at once. Any other press selects
        // the button first, and DragDetect, with the bar holding capture, decides whether a drag
        // follows.
        if (index == m_nSelected) {
            StartDrag(index);
            return TRUE;
        }
        Select(index);
        SetCapture(m_pBar->m_hWnd);
        POINT screen = point;
        ClientToScreen(m_pBar->m_hWnd, &screen);
        const BOOL drag = DragDetect(m_pBar->m_hWnd, screen);
        if (GetCapture() == m_pBar->m_hWnd)
            ReleaseCapture();
        if (drag)
            StartDrag(index);
        return TRUE;
    }
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_MOUSEMOVE:
        // No command runs and no button turns hot while the bar is being edited.
        *result = 0;
        return TRUE;
    default:
        return FALSE;
    }
}

BOOL CUVToolBarEditor::Horizontal() const
{
    // Buttons run vertically only when the bar is docked left or right and not floating. Every
    // other case counts as horizontal.
    return !((m_pBar->IsLeftDocked() || m_pBar->IsRightDocked()) && !m_pBar->IsFloating());
}

int CUVToolBarEditor::ButtonAt(POINT point) const
{
    // TB_HITTEST gives a negative value for separators and empty space, so a control sitting on a
    // separator needs the loop below.
    const int hit = static_cast<int>(m_pBar->SendMessage(TB_HITTEST, 0, reinterpret_cast<LPARAM>(&point)));
    if (hit >= 0 && hit < m_pBar->GetButtonCount())
        return hit;
    // Separators do not answer the control's hit test: one that holds a control counts.
    const int count = m_pBar->GetButtonCount();
    for (int i = 0; i < count; ++i) {
        TBBUTTON button{};
        RECT rect{};
        m_pBar->SendMessage(TB_GETBUTTON, i, reinterpret_cast<LPARAM>(&button));
        if ((button.fsStyle & BTNS_SEP) && !(button.fsState & TBSTATE_HIDDEN) &&
            m_pBar->GetControl(static_cast<UINT>(button.idCommand)) &&
            m_pBar->SendMessage(TB_GETITEMRECT, i, reinterpret_cast<LPARAM>(&rect)) && PtInRect(&rect, point))
            return i;
    }
    return -1;
}

BOOL CUVToolBarEditor::FilterMessage(MSG* msg)
{
    // The bar's own messages reach the controller through its window procedure.
    if (msg->hwnd == m_pBar->m_hWnd || !IsChild(m_pBar->m_hWnd, msg->hwnd))
        return FALSE;
    if (msg->message == WM_TIMER) {
        // A child's blinking or scrolling would paint over the selection frame.
        KillTimer(msg->hwnd, msg->wParam);
        PostSelectionPaint();
        return TRUE;
    }
    // Only mouse messages go on. The wheel's lParam is in screen coordinates, while the others are
    // in the child's client coordinates, so each is mapped into the bar's client area.
    if (msg->message < WM_MOUSEFIRST || msg->message > WM_MOUSEWHEEL)
        return FALSE;
    // A press on a control over a button acts on the bar at that place.
    POINT point{GET_X_LPARAM(msg->lParam), GET_Y_LPARAM(msg->lParam)};
    if (msg->message == WM_MOUSEWHEEL)
        ScreenToClient(m_pBar->m_hWnd, &point);
    else
        MapWindowPoints(msg->hwnd, m_pBar->m_hWnd, &point, 1);
    LRESULT result = 0;
    // The message is handled as the bar's own, and the child never sees it, whatever HandleMessage
    // returns.
    HandleMessage(msg->message, msg->wParam, MAKELPARAM(point.x, point.y), &result);
    return TRUE;
}

void CUVToolBarEditor::StartDrag(int index)
{
    // A button without a descriptor (a control's) is dragged as an empty one: only its own bar
    // takes it.
    CUVCommandDescriptor descriptor;
    m_pBar->GetButtonDescriptor(index, descriptor);
    // The descriptor lives on this stack frame, so m_pDragged points to it only while
    // RunButtonDrag runs. During that time, Enter and Drop can recognise the bar's own drag by
    // comparing pointers.
    m_pDragged = &descriptor;
    m_nSource = index;
    m_bDroppedOnSelf = FALSE;
    // The dragged button widened along the bar by half a button.
    m_pBar->SendMessage(TB_GETITEMRECT, index, reinterpret_cast<LPARAM>(&m_sourceArea));
    const SIZE button = m_pBar->GetItemSize();
    if (Horizontal())
        InflateRect(&m_sourceArea, button.cy / 2, 0);
    else
        InflateRect(&m_sourceArea, 0, button.cx / 2);
    // While the pointer stays inside m_sourceArea, InsertionAt shows no mark near the source. It
    // clears this flag once the pointer leaves the area.
    m_bOverSource = TRUE;
    if (GetCapture() == m_pBar->m_hWnd)
        ReleaseCapture();
    const BOOL moved = CUVCustomizeSession::GetInstance()->RunButtonDrag(m_pBar->m_hWnd, TRUE, &descriptor);
    // Moved off every bar (or to another bar): the button leaves this one.
    m_bOverSource = FALSE;
    m_pDragged = nullptr;
    // A drop on the source bar itself is handled by Drop, which moves the button there. Only a
    // successful drop elsewhere deletes the source here.
    if (moved && !m_bDroppedOnSelf && IsWindow(m_pBar->m_hWnd)) {
        m_pBar->SendMessage(TB_DELETEBUTTON, index);
        m_nSelected = -1;
        AfterDrop();
    }
    m_nSource = -1;
}

// True only when the topmost window at the screen point is the bar itself and the point lies in
// its client area. A child control over that point makes it false.
BOOL CUVToolBarEditor::HitTest(POINT point)
{
    RECT client;
    GetClientRect(m_pBar->m_hWnd, &client);
    POINT local = point;
    ScreenToClient(m_pBar->m_hWnd, &local);
    return WindowFromPoint(point) == m_pBar->m_hWnd && PtInRect(&client, local);
}

BOOL CUVToolBarEditor::Enter(void* data, POINT point, BOOL*)
{
    // Another bar's button or a command of the Customize dialog comes as its descriptor; an empty
    // one (a control's button) stays on its own bar.
    const auto* descriptor = static_cast<const CUVCommandDescriptor*>(data);
    // The bar's own drag is always accepted. An empty descriptor coming from elsewhere (a
    // control's button) is refused.
    if (descriptor != m_pDragged && descriptor->command == 0 && !descriptor->record)
        return FALSE;
    UpdateMark(point);
    return TRUE;
}

void CUVToolBarEditor::DragOver(POINT point)
{
    UpdateMark(point);
}

void CUVToolBarEditor::Leave()
{
    HideMark();
}

// Finds the visible button whose centre is nearest by squared distance; long long keeps the
// squares from overflowing. It then chooses the nearer edge of that button along the bar. The
// 4-pixel mark is centred on that edge and pushed back inside the client area. Example,
// horizontal: nearest button with left 20 and right 43, pointer x 25: the left edge is nearer, so
// the index is that button's and the mark spans x 18 to 22. An empty bar gives index 0 with a mark
// at its start.
int CUVToolBarEditor::InsertionAt(POINT point, RECT* mark) const
{
    POINT local = point;
    ScreenToClient(m_pBar->m_hWnd, &local);
    RECT client;
    GetClientRect(m_pBar->m_hWnd, &client);
    const BOOL horz = Horizontal();
    if (m_bOverSource && !PtInRect(&m_sourceArea, local))
        m_bOverSource = FALSE;
    const int count = m_pBar->GetButtonCount();
    int nearest = -1;
    long long best = LLONG_MAX;
    RECT nearestRect{};
    for (int i = 0; i < count; ++i) {
        TBBUTTON button{};
        RECT rect{};
        m_pBar->SendMessage(TB_GETBUTTON, i, reinterpret_cast<LPARAM>(&button));
        if ((button.fsState & TBSTATE_HIDDEN) ||
            !m_pBar->SendMessage(TB_GETITEMRECT, i, reinterpret_cast<LPARAM>(&rect)))
            continue;
        const long long dx = local.x - (rect.left + rect.right) / 2;
        const long long dy = local.y - (rect.top + rect.bottom) / 2;
        if (dx * dx + dy * dy < best) {
            best = dx * dx + dy * dy;
            nearest = i;
            nearestRect = rect;
        }
    }
    if (nearest < 0) {
        *mark = horz ? RECT{client.left, client.top, client.left + 4, client.bottom}
                     : RECT{client.left, client.top, client.right, client.top + 4};
        return 0;
    }
    const int start = horz ? nearestRect.left : nearestRect.top;
    const int end = horz ? nearestRect.right : nearestRect.bottom;
    const int along = horz ? local.x : local.y;
    const bool before = abs(along - start) < abs(along - end);
    const int edge = before ? start : end;
    const int index = before ? nearest : nearest + 1;
    *mark = horz ? RECT{edge - 2, nearestRect.top, edge + 2, nearestRect.bottom}
                 : RECT{nearestRect.left, edge - 2, nearestRect.right, edge + 2};
    if (mark->left < client.left)
        OffsetRect(mark, client.left - mark->left, 0);
    if (mark->right > client.right)
        OffsetRect(mark, client.right - mark->right, 0);
    // At either edge of the dragged button itself nothing would move; near it, while the pointer
    // has not left it, the user has not meant to move it yet.
    RECT touched{};
    // Example: with the source at 3, an insertion at 3 or 4 would leave it where it is, so -1
    // means no move.
    if (m_nSource >= 0 && (index == m_nSource || index == m_nSource + 1 ||
                           (m_bOverSource && IntersectRect(&touched, mark, &m_sourceArea))))
        return -1;
    return index;
}

void CUVToolBarEditor::HideMark()
{
    // InvertRect undoes itself, so a second inversion of m_mark erases the mark. A value of -1 in
    // m_nInsert means no mark is drawn.
    if (m_nInsert < 0)
        return;
    HDC dc = GetDC(m_pBar->m_hWnd);
    InvertRect(dc, &m_mark);
    ReleaseDC(m_pBar->m_hWnd, dc);
    m_nInsert = -1;
}

void CUVToolBarEditor::UpdateMark(POINT point)
{
    RECT mark{};
    const int index = InsertionAt(point, &mark);
    // An unchanged index keeps the mark already drawn, even if the new rect differs slightly.
    if (index == m_nInsert)
        return;
    HideMark();
    if (index < 0)
        return;
    m_nInsert = index;
    m_mark = mark;
    HDC dc = GetDC(m_pBar->m_hWnd);
    InvertRect(dc, &m_mark);
    ReleaseDC(m_pBar->m_hWnd, dc);
}

void CUVToolBarEditor::Drop(void* data, POINT point)
{
    RECT mark{};
    const int insert = InsertionAt(point, &mark);
    HideMark();
    const auto* descriptor = static_cast<const CUVCommandDescriptor*>(data);
    // Dropped on its own bar the button stays, even where it would not move.
    m_bDroppedOnSelf = descriptor == m_pDragged;
    if (insert < 0)
        return;
    if (!m_bDroppedOnSelf) {
        if (!m_pBar->InsertCustomButton(*descriptor, insert))
            return;
        m_nSelected = insert;
        PostSelectionPaint();
        AfterDrop();
        return;
    }
    TBBUTTON button{};
    m_pBar->SendMessage(TB_GETBUTTON, m_nSource, reinterpret_cast<LPARAM>(&button));
    // Deleting the source shifts later buttons down by one. Example: source 2, insert 5 gives 4.
    const int to = m_nSource < insert ? insert - 1 : insert;
    m_pBar->SendMessage(TB_DELETEBUTTON, m_nSource);
    // The TBBUTTON read before the delete carries the same command, image and style back in.
    m_pBar->SendMessage(TB_INSERTBUTTONW, to, reinterpret_cast<LPARAM>(&button));
    m_nSelected = to;
    AfterDrop();
}

void CUVToolBarEditor::AfterDrop()
{
    // Re-lays out the bar and its controls and asks the frame for a delayed recalc. The posted
    // WM_IDLEUPDATECMDUI refreshes command states, and barChanged observers get the bar's HWND.
    m_pBar->PostLayoutRequest();
    m_pBar->RepositionControls();
    if (CFrameWnd* frame = m_pBar->GetParentFrame())
        frame->DelayRecalcLayout();
    m_pBar->PostMessage(WM_IDLEUPDATECMDUI, TRUE);
    CUVCustomizeSession::GetInstance()
        ->GetList(CUVCustomizeSession::barChanged)
        .CallAllWithArg(reinterpret_cast<LPARAM>(m_pBar->m_hWnd));
}
