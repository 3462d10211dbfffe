#include "toolkit/controls/resize/ResizeLayout.h"

#include "toolkit/controls/resize/DialogPlacement.h"

#include <algorithm>

namespace {

RECT ClientRectOf(HWND owner, HWND control)
{
    RECT rect{};
    if (!::SendMessageW(control, UVM_GETLAYOUTRECT, 0, reinterpret_cast<LPARAM>(&rect)))
        ::GetWindowRect(control, &rect);
    ::MapWindowPoints(nullptr, owner, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

// The integer rectangle a float rectangle is applied as: the edges' integer parts for the place,
// the integer part of the float width and height for the size.
RECT AppliedRect(const float (&rect)[4])
{
    const int x = static_cast<int>(rect[0]);
    const int y = static_cast<int>(rect[1]);
    return {x, y, x + static_cast<int>(rect[2] - rect[0]), y + static_cast<int>(rect[3] - rect[1])};
}

bool IsGroupBox(HWND hwnd)
{
    wchar_t className[16] = {};
    ::GetClassNameW(hwnd, className, 16);
    const LONG_PTR style = ::GetWindowLongPtrW(hwnd, GWL_STYLE);
    return _wcsicmp(className, L"Button") == 0 && (style & BS_TYPEMASK) == BS_GROUPBOX;
}

void SetFloatRect(float (&to)[4], const RECT& rect)
{
    to[0] = static_cast<float>(rect.left);
    to[1] = static_cast<float>(rect.top);
    to[2] = static_cast<float>(rect.right);
    to[3] = static_cast<float>(rect.bottom);
}

}  // namespace

BOOL CUVResizeLayout::SetControlAnchor(UINT id, HWND hwnd, const UVAnchor& anchor)
{
    const HWND owner = m_pOwner->m_hWnd;
    const auto existing = std::find_if(m_items.begin(), m_items.end(), [&](const CUVResizeItem& item) {
        return hwnd ? item.m_hWnd == hwnd : ::GetDlgCtrlID(item.m_hWnd) == static_cast<int>(id);
    });
    if (existing != m_items.end()) {
        existing->m_anchor = anchor;
        return TRUE;
    }
    const HWND control = hwnd ? hwnd : ::GetDlgItem(owner, static_cast<int>(id));
    if (!control)
        return FALSE;
    AddItem(control, anchor, ClientRectOf(owner, control));
    if (!(m_dwFlags & UVRS_OPAQUEGROUPS) && IsGroupBox(control))
        ::SetWindowLongPtrW(control, GWL_EXSTYLE, ::GetWindowLongPtrW(control, GWL_EXSTYLE) | WS_EX_TRANSPARENT);
    return TRUE;
}

void CUVResizeLayout::AddItem(HWND hwnd, const UVAnchor& anchor, const RECT& rect)
{
    CUVResizeItem item;
    item.m_hWnd = hwnd;
    item.m_anchor = anchor;
    SetFloatRect(item.m_rect, rect);
    SetFloatRect(item.m_initial, rect);
    m_items.push_back(item);
}

BOOL CUVResizeLayout::HasItem(HWND hwnd) const
{
    return std::any_of(m_items.begin(), m_items.end(), [&](const CUVResizeItem& item) { return item.m_hWnd == hwnd; });
}

void CUVResizeLayout::Init()
{
    const HWND owner = m_pOwner->m_hWnd;
    m_items.clear();
    ::GetWindowRect(owner, &m_rcSetup);
    m_rcReference = m_rcSetup;
    m_minTrack = (m_dwFlags & UVRS_NOMINIMUM)
                     ? SIZE{0, 0}
                     : SIZE{m_rcSetup.right - m_rcSetup.left, m_rcSetup.bottom - m_rcSetup.top};
    if (!(m_dwFlags & UVRS_NOCLIPCHILDREN))
        ::SetWindowLongPtrW(owner, GWL_STYLE, ::GetWindowLongPtrW(owner, GWL_STYLE) | WS_CLIPCHILDREN);
    if (m_dwFlags & UVRS_NOGRIP)
        return;
    RECT client{};
    ::GetClientRect(owner, &client);
    constexpr int grip = 16;
    if (!m_grip.m_hWnd && !m_grip.Create(m_pOwner, kUVSizeGripId, client.right - grip, client.bottom - grip))
        return;
    ::SetWindowPos(m_grip.m_hWnd, HWND_TOP, client.right - grip, client.bottom - grip, grip, grip, SWP_NOACTIVATE);
    SetControlAnchor(kUVSizeGripId, m_grip.m_hWnd, kUVAnchorBottomRight);
}

void CUVResizeLayout::Relayout()
{
    // A control destroyed by its owner's code drops out rather than failing every deferral.
    std::erase_if(m_items, [](const CUVResizeItem& item) { return !::IsWindow(item.m_hWnd); });
    const HWND owner = m_pOwner->m_hWnd;
    if (m_items.empty() || ::IsIconic(owner))
        return;
    RECT window{};
    ::GetWindowRect(owner, &window);
    const float growX = static_cast<float>((window.right - window.left) - (m_rcSetup.right - m_rcSetup.left));
    const float growY = static_cast<float>((window.bottom - window.top) - (m_rcSetup.bottom - m_rcSetup.top));

    struct Move {
        CUVResizeItem* item;
        float rect[4];
    };
    std::vector<Move> moves;
    HDWP defer = nullptr;  // begun at the first control that really moves
    for (CUVResizeItem& item : m_items) {
        const UVAnchor& a = item.m_anchor;
        const float target[4] = {item.m_initial[0] + growX * a.left, item.m_initial[1] + growY * a.top,
                                 item.m_initial[2] + growX * a.right, item.m_initial[3] + growY * a.bottom};
        if (item.m_bPlaced && std::equal(target, target + 4, item.m_rect))
            continue;
        const RECT applied = AppliedRect(target);
        const int x = applied.left;
        const int y = applied.top;
        const int width = applied.right - applied.left;
        const int height = applied.bottom - applied.top;
        // A placed item is where the last pass put it; asking the system would cost a server
        // round trip per control under Wine.
        const RECT present = item.m_bPlaced ? AppliedRect(item.m_rect) : ClientRectOf(owner, item.m_hWnd);
        UINT flags = SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER | SWP_DEFERERASE;
        if (x == present.left && y == present.top)
            flags |= SWP_NOMOVE;
        if (width == present.right - present.left && height == present.bottom - present.top)
            flags |= SWP_NOSIZE;
        else
            flags |= SWP_NOCOPYBITS;
        if ((flags & (SWP_NOMOVE | SWP_NOSIZE)) != (SWP_NOMOVE | SWP_NOSIZE)) {
            if (!defer)
                defer = ::BeginDeferWindowPos(static_cast<int>(m_items.size()));
            if (defer)
                defer = ::DeferWindowPos(defer, item.m_hWnd, nullptr, x, y, width, height, flags);
            if (!defer)  // the system refused: nothing of this pass is applied
                return;  // the reference stays, so the next relayout places everything again
        }
        Move move{&item, {}};
        std::copy(target, target + 4, move.rect);
        moves.push_back(move);
    }
    // An empty deferred positioning would still cost a server round trip under Wine.
    if (defer)
        ::EndDeferWindowPos(defer);
    for (Move& move : moves) {
        std::copy(move.rect, move.rect + 4, move.item->m_rect);
        move.item->m_bPlaced = TRUE;
    }
    // A transparent group box paints only its frame: the owner repaints what lies under it, or
    // the frame's old lines would stay inside the box's new rectangle. One invalidation of that
    // area, the box included, serves both (every call is a server round trip under Wine).
    for (const CUVResizeItem& item : m_items) {
        if (!IsGroupBox(item.m_hWnd))
            continue;
        if (::GetWindowLongPtrW(item.m_hWnd, GWL_EXSTYLE) & WS_EX_TRANSPARENT) {
            const RECT under = ClientRectOf(owner, item.m_hWnd);
            ::RedrawWindow(owner, &under, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
        } else {
            ::InvalidateRect(item.m_hWnd, nullptr, TRUE);
        }
    }
    m_rcReference = window;
}

void CUVResizeLayout::Reset()
{
    for (CUVResizeItem& item : m_items) {
        item.m_bPlaced = FALSE;
        std::copy(item.m_initial, item.m_initial + 4, item.m_rect);
    }
}

void CUVResizeLayout::GetMinMaxInfo(MINMAXINFO* info) const
{
    if (::IsRectEmpty(&m_rcSetup))  // asked before Init: the system's limits stand
        return;
    if (m_dwFlags & UVRS_FIXEDWIDTH)
        info->ptMaxSize.x = info->ptMaxTrackSize.x = m_rcSetup.right - m_rcSetup.left;
    if (m_dwFlags & UVRS_FIXEDHEIGHT)
        info->ptMaxSize.y = info->ptMaxTrackSize.y = m_rcSetup.bottom - m_rcSetup.top;
    if (m_minTrack.cx)
        info->ptMinTrackSize.x = m_minTrack.cx;
    if (m_minTrack.cy)
        info->ptMinTrackSize.y = m_minTrack.cy;
}

BOOL CUVResizeLayout::AutoLoadPlacement(const wchar_t* section)
{
    m_strSection = section;
    return LoadDialogPlacement(m_pOwner->m_hWnd, section, m_minTrack);
}

void CUVResizeLayout::SavePlacement() const
{
    if (!m_strSection.IsEmpty())
        SaveDialogPlacement(m_pOwner->m_hWnd, m_strSection);
}
