/*
 * Draws and runs the description tip. SetText stores the title and body, and Show or ShowAt
 * measures them through ComputeSize, then either shows at once or arms a show timer. ShowNow saves
 * the screen under the window for the shadow, places the popup and captures the mouse. While it
 * holds the capture, WindowProc hides the tip when the cursor leaves the hot rectangle and passes
 * button presses on to the window beneath; the hide timer, loss of focus and Hide also end a show.
 * Paint draws from the lines and size that ComputeSize last left.
 */
#include "toolkit/controls/customize/sheet/DescriptionTipWnd.h"

#include "toolkit/bars/look/DrawHelpers.h"
#include "toolkit/bars/look/GlobalData.h"
#include "toolkit/bars/look/UVColors.h"

#include <windowsx.h>

#include <algorithm>

namespace {

constexpr DWORD kPatternAndDest = 0xA000C9;  // PATAND: the checker darkens every other pixel

// Measures one line in the given font; the width is 0 for empty text.
SIZE TextSize(CDC& dc, HFONT font, const CString& text)
{
    CSelectedObject selected(dc, font);
    SIZE size{};
    ::GetTextExtentPoint32W(dc, text, text.GetLength(), &size);
    // An empty string still measures a full line height from the font's metrics, so a blank body
    // line keeps its row.
    if (text.IsEmpty()) {
        TEXTMETRICW metrics{};
        ::GetTextMetricsW(dc, &metrics);
        size.cy = metrics.tmHeight;
    }
    return size;
}

// True when `window` is `tip` or one of its ancestors.
bool IsTipOrAncestor(HWND window, HWND tip)
{
    // Walks up from the tip through GetParent; for a popup window that also reaches its owner.
    for (HWND w = tip; w; w = ::GetParent(w)) {
        if (w == window)
            return true;
    }
    return false;
}

}  // namespace

BOOL CUVDescriptionTipWnd::Create(CWnd* owner)
{
    // Zero size and no WS_VISIBLE: the window stays hidden until ShowNow sizes and shows it. The
    // tool-window style keeps it off the taskbar.
    return CreateEx(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, nullptr, L"", WS_POPUP, 0, 0, 0, 0,
                    owner ? owner->m_hWnd : nullptr, nullptr);
}

void CUVDescriptionTipWnd::SetText(const wchar_t* title, const wchar_t* body, BOOL redraw)
{
    m_strTitle = title ? title : L"";
    m_strBody.Empty();
    // Carriage returns are dropped, so "\r\n" and "\n" bodies both split on the '\n' alone in
    // ComputeSize.
    for (const wchar_t* c = body ? body : L""; *c; ++c) {
        if (*c != L'\r')
            m_strBody += *c;
    }
    // Only repaints; the lines and size are rebuilt by ComputeSize, which Show calls.
    if (redraw && m_hWnd && ::IsWindowVisible(m_hWnd))
        Invalidate();
}

SIZE CUVDescriptionTipWnd::ComputeSize()
{
    // Splits at each '\n'. "a\nb" gives two lines, and "a\n" gives just "a" since nothing follows
    // the last break. Both "" and "\n" end with a single empty line that is then dropped, so an
    // empty body adds no height.
    m_lines.clear();
    int start = 0;
    for (int newline; (newline = m_strBody.Find(L'\n', start)) >= 0; start = newline + 1)
        m_lines.push_back(m_strBody.Mid(start, newline - start));
    if (start < m_strBody.GetLength() || m_lines.empty())
        m_lines.push_back(m_strBody.Mid(start));
    if (m_lines.size() == 1 && m_lines[0].IsEmpty())
        m_lines.clear();

    CClientDC dc(this);
    int width = 0;
    // Height starts with the top and bottom margins. The title adds its height plus the gap, and
    // each body line adds its own height.
    int height = 2 * m_cyMargin;
    if (!m_strTitle.IsEmpty()) {
        const SIZE title = TextSize(dc, uvAfxData.m_fonts[CUVGlobalData::fontMenuBold], m_strTitle);
        width = title.cx;
        height += title.cy + m_cyGap;
    }
    for (const CString& line : m_lines) {
        const SIZE size = TextSize(dc, uvAfxData.m_fonts[CUVGlobalData::fontMenu], line);
        width = std::max<int>(width, size.cx);
        height += size.cy;
    }
    // The extra 2 matches Paint, which sets the text one pixel in from the margin. For example, a
    // widest line of 120 with m_cxMargin 4 gives 120 + 8 + 2 = 130.
    return SIZE{width + 2 * m_cxMargin + 2, height};
}

BOOL CUVDescriptionTipWnd::Show(POINT screenPoint, UINT style, UINT delayMs, UINT displayMs)
{
    // A tip already showing or pending must be hidden first; ShowAt does that.
    if ((m_strTitle.IsEmpty() && m_strBody.IsEmpty()) || m_bShowPending || ::IsWindowVisible(m_hWnd))
        return FALSE;
    m_nStyle = style;
    m_ptShow = screenPoint;
    m_size = ComputeSize();
    if (delayMs == 0) {
        ShowNow();
    } else {
        m_bShowPending = TRUE;
        // When the timer fires, WindowProc calls ShowNow only if the cursor is still in the hot
        // rectangle.
        SetTimer(kShowTimer, delayMs);
    }
    if (displayMs != 0)
        SetTimer(kHideTimer, delayMs + displayMs);
    return TRUE;
}

BOOL CUVDescriptionTipWnd::ShowAt(const RECT& tool, CWnd* owner, UINT style, UINT delayMs, UINT displayMs)
{
    // Without a tool rectangle there is no hot area. The tip shows at the screen origin, and the
    // mouse checks in WindowProc are skipped.
    if (::IsRectEmpty(&tool))
        return Show(POINT{0, 0}, style, delayMs, displayMs);
    RECT screen = tool;
    ::MapWindowPoints(owner->m_hWnd, nullptr, reinterpret_cast<POINT*>(&screen), 2);
    // A repeated call for the tool already shown leaves the tip and its timers as they are.
    if (::EqualRect(&screen, &m_rcHot))
        return FALSE;
    // Clears any pending or visible tip, which Show would otherwise refuse.
    Hide();
    m_rcHot = screen;
    return Show(POINT{screen.left, screen.bottom}, style, delayMs, displayMs);
}

void CUVDescriptionTipWnd::ShowNow()
{
    m_bShowPending = FALSE;
    // The window grows by the shadow offset on the right and bottom to make room for the shadow.
    const int extra = (m_nStyle & shadow) ? kShadowOffset : 0;
    const int width = m_size.cx + extra;
    const int height = m_size.cy + extra;
    // The shadow darkens what lies under it: keep that before the window covers it.
    m_screen.DeleteObject();
    if (extra) {
        // Copies the screen area that the window and its shadow will cover, taken at the show
        // point, into m_screen.
        CClientDC screen(nullptr);
        CDC copy;
        copy.CreateCompatibleDC(&screen);
        m_screen.CreateCompatibleBitmap(screen, width, height);
        CSelectedObject selected(copy, m_screen);
        copy.BitBlt(0, 0, width, height, &screen, m_ptShow.x, m_ptShow.y, SRCCOPY);
    }
    ::SetWindowPos(m_hWnd, HWND_TOPMOST, m_ptShow.x, m_ptShow.y, width, height, SWP_NOACTIVATE | SWP_SHOWWINDOW);
    ::SetCapture(m_hWnd);
}

void CUVDescriptionTipWnd::Hide()
{
    // Hide also empties the hot rectangle, so a later ShowAt for the same tool is not refused.
    m_bShowPending = FALSE;
    KillTimer(kShowTimer);
    KillTimer(kHideTimer);
    // Capture is released only if this tip still holds it.
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
    if (::IsWindowVisible(m_hWnd))
        ShowWindow(SW_HIDE);
    ::SetRectEmpty(&m_rcHot);
}

void CUVDescriptionTipWnd::PaintShadow(CDC& dc, const RECT& box)
{
    // For a 100x40 box the window is 105x45, and the shade rectangle runs from (5,5) to (105,45).
    const RECT window{0, 0, box.right + kShadowOffset, box.bottom + kShadowOffset};
    const RECT shade{kShadowOffset, kShadowOffset, window.right, window.bottom};
    // The saved screen goes down first, so both kinds of shadow darken what lay beneath the
    // window.
    if (m_screen.GetSafeHandle()) {
        CDC copy;
        copy.CreateCompatibleDC(&dc);
        CSelectedObject selected(copy, m_screen);
        dc.BitBlt(0, 0, window.right, window.bottom, &copy, 0, 0, SRCCOPY);
    }
    if (m_nStyle & softShadow) {
        // Five rings of the shadow rectangle, from the outside in, darker each time.
        for (int ring = 0; ring < 5; ++ring) {
            // Ring 0, the outermost, darkens each channel by 15 and ring 4 by 75, clamped at 0.
            // Each ring lies one pixel inside the last, so no pixel is darkened twice.
            const int darken = 15 * (ring + 1);
            const RECT r{shade.left + ring, shade.top + ring, shade.right - ring, shade.bottom - ring};
            auto shadePixel = [&](int x, int y) {
                if (x < box.right && y < box.bottom)
                    return;  // under the box itself
                const COLORREF c = dc.GetPixel(x, y);
                ::SetPixelV(dc, x, y,
                            RGB(std::max(GetRValue(c) - darken, 0), std::max(GetGValue(c) - darken, 0),
                                std::max(GetBValue(c) - darken, 0)));
            };
            // The top and bottom rows take the corners, and the columns skip them, so each pixel
            // is visited once.
            for (int x = r.left; x < r.right; ++x) {
                shadePixel(x, r.top);
                shadePixel(x, r.bottom - 1);
            }
            for (int y = r.top + 1; y < r.bottom - 1; ++y) {
                shadePixel(r.left, y);
                shadePixel(r.right - 1, y);
            }
        }
        return;
    }
    static const WORD kChecker[8] = {0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA};
    CBitmap pattern;
    pattern.CreateBitmap(8, 8, 1, 1, kChecker);
    CBrush brush;
    brush.CreatePatternBrush(&pattern);
    CSelectedObject selected(dc, brush);
    // The 0 bits of the monochrome pattern paint in the text colour and the 1 bits in the
    // background colour. ANDed with the screen, black clears a pixel and white keeps it.
    dc.SetTextColor(RGB(0, 0, 0));
    dc.SetBkColor(RGB(255, 255, 255));
    // First the strip right of the box down to the shade's bottom, then the strip under the box
    // from the shade's left edge, so the two meet without overlap. With the 100x40 box these are x
    // 100-105, y 5-45 and x 5-100, y 40-45.
    dc.PatBlt(box.right, shade.top, shade.right - box.right, shade.bottom - shade.top, kPatternAndDest);
    dc.PatBlt(shade.left, box.bottom, box.right - shade.left, shade.bottom - box.bottom, kPatternAndDest);
}

void CUVDescriptionTipWnd::Paint(CDC& dc)
{
    const RECT box{0, 0, m_size.cx, m_size.cy};
    // Shadow first, because PaintShadow blits the saved screen over the whole window and would
    // cover the box.
    if (m_nStyle & shadow)
        PaintShadow(dc, box);
    dc.FillSolidRect(&box, GetUVColor(COLOR_INFOBK));
    DrawFrame3d(&dc, box, GetUVColor(COLOR_BTNHIGHLIGHT), GetUVColor(COLOR_BTNSHADOW));
    if (m_nStyle & innerBorder) {
        const RECT inner{1, 1, box.right - 1, box.bottom - 1};
        DrawFrame3d(&dc, inner, GetUVColor(COLOR_BTNSHADOW), GetUVColor(COLOR_BTNHIGHLIGHT));
    }
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(GetUVColor(COLOR_INFOTEXT));
    int y = m_cyMargin;
    const int x = m_cxMargin + 1;
    if (!m_strTitle.IsEmpty()) {
        CSelectedObject font(dc, uvAfxData.m_fonts[CUVGlobalData::fontMenuBold]);
        RECT line{x, y, box.right, box.bottom};
        // DrawText returns the height of the line it drew, which advances y.
        y += dc.DrawText(m_strTitle, &line, DT_SINGLELINE | DT_NOPREFIX) + m_cyGap;
    }
    CSelectedObject font(dc, uvAfxData.m_fonts[CUVGlobalData::fontMenu]);
    for (const CString& text : m_lines) {
        RECT line{x, y, box.right, box.bottom};
        y += dc.DrawText(text, &line, DT_SINGLELINE | DT_NOPREFIX);
    }
}

void CUVDescriptionTipWnd::ForwardPress(UINT message, WPARAM keys)
{
    POINT cursor;
    ::GetCursorPos(&cursor);
    // Hidden before the lookup, so WindowFromPoint finds the window beneath rather than the tip.
    Hide();
    const HWND target = ::WindowFromPoint(cursor);
    // The press is dropped when the window under the cursor is the tip itself or lies up its
    // parent chain.
    if (!target || IsTipOrAncestor(target, m_hWnd))
        return;
    // Sends the hit test and mouse activation as the system would for a click. Then it posts the
    // press itself in the target's client coordinates, with the original key state.
    const LRESULT hit = ::SendMessageW(target, WM_NCHITTEST, 0, MAKELPARAM(cursor.x, cursor.y));
    ::SendMessageW(target, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(::GetAncestor(target, GA_ROOT)),
                   MAKELPARAM(hit, message));
    POINT client = cursor;
    ::ScreenToClient(target, &client);
    ::PostMessageW(target, message, keys, MAKELPARAM(client.x, client.y));
}

LRESULT CUVDescriptionTipWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PAINT: {
        CPaintDC dc(this);
        Paint(dc);
        return 0;
    }
    case WM_ERASEBKGND:
        // Paint fills the whole window, so erasing is skipped.
        return 1;
    case WM_TIMER:
        if (wParam == kShowTimer) {
            KillTimer(kShowTimer);
            POINT cursor;
            ::GetCursorPos(&cursor);
            // An empty hot rectangle, from a plain Show, always shows. Otherwise a cursor that
            // left during the delay cancels the show.
            if (::IsRectEmpty(&m_rcHot) || ::PtInRect(&m_rcHot, cursor))
                ShowNow();
            else
                m_bShowPending = FALSE;
        } else if (wParam == kHideTimer) {
            Hide();
        }
        return 0;
    case WM_MOUSEMOVE:
        if (!::IsRectEmpty(&m_rcHot)) {
            // Under capture, moves anywhere on screen arrive here in the tip's client coordinates.
            POINT cursor{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            ::ClientToScreen(m_hWnd, &cursor);
            if (!::PtInRect(&m_rcHot, cursor))
                Hide();
        }
        return 0;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
        ForwardPress(message, wParam);
        return 0;
    case WM_KILLFOCUS:
        Hide();
        // Repaints the owner and all its children at once.
        if (HWND owner = ::GetWindow(m_hWnd, GW_OWNER))
            ::RedrawWindow(owner, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        return 0;
    case WM_MOUSEACTIVATE:
        // The tip never takes activation, so the focus stays where it was.
        return MA_NOACTIVATE;
    default:
        return CWnd::WindowProc(message, wParam, lParam);
    }
}
