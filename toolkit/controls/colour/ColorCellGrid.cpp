/*
 * Implements a colour selector window made of a top button, a grid of colour cells, an optional
 * row of recent colours and an optional More Colors button. Create stores the style and colours,
 * sizes the window with CalcSize, and then calls Layout to build m_items in index order and
 * AddTools to give the items tool tips. The mouse and key handlers move m_nHot and m_nPressed, and
 * they funnel every choice into EndSelection, which reports to the listener windows through
 * Report. While the colour dialog is open, m_bDialogOpen makes every input handler return at once.
 */
#include "toolkit/controls/colour/ColorCellGrid.h"

#include "toolkit/bars/look/DrawHelpers.h"
#include "toolkit/bars/look/GlobalData.h"
#include "toolkit/bars/look/MemDC.h"
#include "toolkit/bars/look/UVColors.h"
#include "toolkit/controls/colour/ColorDialog.h"
#include "toolkit/controls/colour/ColorTables.h"
#include "toolkit/controls/res/ColourIds.h"

#include <windowsx.h>

#include <algorithm>

IMPLEMENT_DYNAMIC(CUVColorCellGrid, CWnd)

BEGIN_MESSAGE_MAP(CUVColorCellGrid, CWnd)
ON_MESSAGE(WM_PAINT, &CUVColorCellGrid::OnPaint)
ON_MESSAGE(WM_ERASEBKGND, &CUVColorCellGrid::OnEraseBkgnd)
ON_MESSAGE(WM_MOUSEMOVE, &CUVColorCellGrid::OnMouseMove)
ON_MESSAGE(WM_MOUSELEAVE, &CUVColorCellGrid::OnMouseLeave)
ON_MESSAGE(WM_LBUTTONDOWN, &CUVColorCellGrid::OnLButtonDown)
ON_MESSAGE(WM_LBUTTONUP, &CUVColorCellGrid::OnLButtonUp)
ON_MESSAGE(WM_KEYDOWN, &CUVColorCellGrid::OnKeyDown)
ON_MESSAGE(WM_GETDLGCODE, &CUVColorCellGrid::OnGetDlgCode)
ON_MESSAGE(WM_DESTROY, &CUVColorCellGrid::OnDestroy)
END_MESSAGE_MAP()

namespace {

// XP-look roles of the toolkit colour table.
constexpr int kXPHotFill = 31;
constexpr int kXPPressedFill = 33;
constexpr int kXPCheckedFill = 36;
constexpr int kXPMenuBackground = 41;

// Below the top button: the cells of 40 colours, or the caption and then 16 colours.
constexpr int kFortyCellsTop = 27;
constexpr int kSixteenCellsTop = 46;
constexpr POINT kCaptionOrigin{6, 31};
constexpr int kCustomRowGap = 4;
// The room the custom row takes, and the More Colors button's place below the cells' top.
constexpr int kCustomRowHeight = kUVRecentColorCount > 0 ? 18 + 8 : 0;
constexpr int kMoreFortyTop = 94;
constexpr int kMoreFortyBottom = 117;
constexpr int kMoreSixteenTop = 44;
constexpr int kMoreSixteenBottom = 66;

CString LoadUVString(UINT id)
{
    CString text;
    text.LoadString(uvAfxData.m_hResources, id);
    return text;
}

POINT PointOf(LPARAM lParam)
{
    return POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
}

// Paints a one-pixel frame and then fills the inset interior; for example, a 12 by 12 rect gets a
// 10 by 10 fill.
void FillFramed(CDC* dc, RECT rect, COLORREF frame, COLORREF fill)
{
    dc->FillSolidRect(&rect, frame);
    InflateRect(&rect, -1, -1);
    dc->FillSolidRect(&rect, fill);
}

}  // namespace

// The width is the margins plus 8 columns of 18 pixels. With zero margins, forty colours and More
// Colors with recent colours present, the result is 144 by 110+34+kCustomRowHeight, and
// kCustomRowHeight is 26 when kUVRecentColorCount is positive.
SIZE CUVColorCellGrid::CalcSize(DWORD style) const
{
    const int width = m_margins.left + m_margins.right + kColumns * kCellSize;
    int height = m_margins.top + m_margins.bottom + 110;
    if (style & styleFortyColors)
        height += 34;
    // Without More Colors the height shrinks, and the custom row's room is added only when recent
    // colours exist, which matches the moreShift that Layout applies.
    if (!(style & styleMoreColors))
        height -= 28;
    else if (!GetUVRecentColors().empty())
        height += kCustomRowHeight;
    return SIZE{width, height};
}

// Only the top left of `rect` is used; the size always comes from CalcSize. Layout must run after
// CreateEx because it reads the client rect, and AddTools must follow Layout because the tools
// take the item rects.
BOOL CUVColorCellGrid::Create(const RECT& rect, CWnd* parent, DWORD style, COLORREF current, COLORREF defaultColor)
{
    m_dwStyle = style;
    m_clrCurrent = current;
    m_clrDefault = defaultColor;
    // The parent is added only when no listener was added earlier through AppendArrayValue.
    if (parent && m_listeners.empty())
        m_listeners.push_back(parent->m_hWnd);
    const wchar_t* className = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursorW(nullptr, IDC_ARROW));
    const SIZE size = CalcSize(style);
    DWORD windowStyle = WS_CHILD;
    DWORD exStyle = 0;
    if (style & stylePopup) {
        // A popup is a tool window, and it gets a dialog frame only outside the XP look.
        windowStyle = WS_POPUP | (uvAfxData.m_bXPLook ? 0 : WS_DLGFRAME);
        exStyle = WS_EX_TOOLWINDOW;
    }
    if (!CreateEx(exStyle, className, nullptr, windowStyle, rect.left, rect.top, size.cx, size.cy,
                  parent ? parent->m_hWnd : nullptr, nullptr))
        return FALSE;
    Layout();
    // SW_SHOWNA shows the selector without activating it.
    ShowWindow(SW_SHOWNA);
    SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(uvAfxData.m_fonts[CUVGlobalData::fontMenu].m_hObject));
    AddTools();
    return TRUE;
}

// Rebuilds m_items from scratch, so each item's index equals its vector position. The top button's
// kind holds the style flags, which is why the other kinds are separate bits.
void CUVColorCellGrid::Layout()
{
    m_items.clear();
    RECT client;
    GetClientRect(&client);
    const int left = m_margins.left;
    const int top = m_margins.top;
    const int buttonRight = client.right - m_margins.right;

    Item button;
    button.kind = m_dwStyle;
    button.rect = CRect(left, top, buttonRight, top + kButtonHeight);
    const bool noFill = (m_dwStyle & styleNoFill) != 0;
    button.tipId = noFill ? IDS_UV_NO_FILL_TIP : IDS_UV_AUTOMATIC_TIP;
    button.caption = LoadUVString(noFill ? IDS_UV_NO_FILL : IDS_UV_AUTOMATIC);
    button.color = noFill ? kNoFill : m_clrDefault;
    m_items.push_back(button);

    const bool forty = (m_dwStyle & styleFortyColors) != 0;
    // The sixteen-colour layout starts its cells lower to leave room for the caption that OnPaint
    // draws.
    const int cellsTop = top + (forty ? kFortyCellsTop : kSixteenCellsTop);
    auto addCell = [&](int slot, int rowTop, COLORREF color, UINT tipId) {
        Item cell;
        cell.kind = kindCell;
        cell.color = color;
        cell.tipId = tipId;
        const int x = left + (slot % kColumns) * kCellSize;
        const int y = rowTop + (slot / kColumns) * kCellSize;
        cell.rect = CRect(x, y, x + kCellSize, y + kCellSize);
        m_items.push_back(cell);
    };
    const auto table = GetUVColorTable(forty);
    for (size_t i = 0; i < table.size(); ++i)
        addCell(static_cast<int>(i), cellsTop, table[i].color, table[i].nameId);
    // Integer division counts only full rows; with a 40-entry table, rows is 5 and the custom row
    // starts at cellsTop+5*18+4.
    const int rows = static_cast<int>(table.size()) / kColumns;

    int moreShift = 0;
    if (m_dwStyle & styleMoreColors) {
        const std::vector<COLORREF>& recent = GetUVRecentColors();
        const int customTop = cellsTop + rows * kCellSize + kCustomRowGap;
        // Recent colours reuse the cell layout from slot 0 below the grid, so a ninth recent
        // colour would wrap to a second row. Their tipId of 0 means AddTools gives them no tool
        // tip.
        for (size_t i = 0; i < recent.size(); ++i)
            addCell(static_cast<int>(i), customTop, recent[i], 0);
        if (!recent.empty())
            moreShift = kCustomRowHeight;
        Item more;
        more.kind = kindMoreColors;
        more.tipId = IDS_UV_MORE_COLORS_TIP;
        more.caption = LoadUVString(IDS_UV_MORE_COLORS);
        more.color = m_clrCurrent;
        // More Colors moves down by the custom row's height only when recent colours exist.
        more.rect = CRect(left, cellsTop + (forty ? kMoreFortyTop : kMoreSixteenTop) + moreShift, buttonRight,
                          cellsTop + (forty ? kMoreFortyBottom : kMoreSixteenBottom) + moreShift);
        m_items.push_back(more);
    }
    for (size_t i = 0; i < m_items.size(); ++i)
        m_items[i].index = static_cast<int>(i);
    // More Colors is always the last item when it exists, and -1 marks its absence for
    // EndSelection, KeyMove and the selection below.
    m_nMoreColors = (m_dwStyle & styleMoreColors) ? static_cast<int>(m_items.size()) - 1 : -1;

    // One item shows the current colour: the first match, the top button when the current colour
    // is the default one (never "No Fill"), else More Colors for a colour of no cell.
    bool matched = false;
    if (!noFill && m_clrCurrent == m_clrDefault) {
        m_items[0].selected = TRUE;
        matched = true;
    }
    // Recent-colour cells take part in this match too, but the first match in index order wins.
    for (size_t i = 1; !matched && i < m_items.size(); ++i) {
        if (m_items[i].kind == kindCell && m_items[i].color == m_clrCurrent) {
            m_items[i].selected = TRUE;
            matched = true;
        }
    }
    // A current colour equal to kNoFill or kNoColor leaves every item unselected.
    if (!matched && m_nMoreColors >= 0 && m_clrCurrent != kNoFill && m_clrCurrent != kNoColor)
        m_items[static_cast<size_t>(m_nMoreColors)].selected = TRUE;
}

void CUVColorCellGrid::AddTools()
{
    // If the tool tip cannot be created, the selector works without tips.
    if (!m_toolTip.Create(this))
        return;
    // The control keeps its own copy of each text.
    for (const Item& item : m_items) {
        // Tool ids are index+1, so the top button's id is 1 rather than 0.
        if (item.tipId)
            m_toolTip.AddTool(this, LoadUVString(item.tipId).GetString(), item.rect,
                              static_cast<UINT_PTR>(item.index) + 1);
    }
    m_toolTip.Activate(TRUE);
}

LRESULT CUVColorCellGrid::OnDestroy(WPARAM, LPARAM)
{
    // The tool tip belongs to the top-level window, not to a child selector: it goes with us.
    if (m_toolTip.m_hWnd)
        m_toolTip.DestroyWindow();
    return Default();
}

void CUVColorCellGrid::Report(UINT message, COLORREF color)
{
    // A listener may close the selector: the list is copied first.
    const std::vector<HWND> listeners = m_listeners;
    for (HWND listener : listeners) {
        // Handles of windows that were destroyed are skipped; wParam carries the colour and lParam
        // carries m_nCommand.
        if (::IsWindow(listener))
            ::SendMessageW(listener, message, color, static_cast<LPARAM>(m_nCommand));
    }
}

void CUVColorCellGrid::ReportColor(COLORREF color)
{
    // Choosing the colour that is already current is reported as unchanged, not as chosen.
    Report(color == m_clrCurrent ? WM_UV_COLOR_UNCHANGED : WM_UV_COLOR_CHOSEN, color);
}

void CUVColorCellGrid::EndSelection(int index)
{
    // Any index outside m_items, including the -1 from Escape, cancels and reports the current
    // colour.
    if (index < 0 || static_cast<size_t>(index) >= m_items.size()) {
        Report(WM_UV_COLOR_CANCELLED, m_clrCurrent);
        return;
    }
    const Item& item = m_items[static_cast<size_t>(index)];
    if (index == m_nMoreColors) {
        COLORREF chosen = m_clrCurrent;
        // The dialog starts at the current colour. An accepted colour is added to the recent
        // colours before it is reported, and the next Layout will show it in the custom row.
        if (ChooseMoreColors(&chosen)) {
            AppendUVRecentColor(chosen);
            ReportColor(chosen);
        } else {
            Report(WM_UV_COLOR_CANCELLED, m_clrCurrent);
        }
    } else if (index == 0 && (m_dwStyle & styleNoFill)) {
        // The No Fill button reports kNoFill; a plain top button falls through and reports
        // m_clrDefault, so it reads as unchanged when the default colour is already current.
        Report(WM_UV_COLOR_NO_FILL, kNoFill);
    } else {
        ReportColor(item.color);
    }
}

int CUVColorCellGrid::HitTest(POINT point) const
{
    // Returns the first item in index order whose rect contains the point, or -1 for margins and
    // gaps.
    for (const Item& item : m_items) {
        if (PtInRect(&item.rect, point))
            return item.index;
    }
    return -1;
}

void CUVColorCellGrid::SetHot(int index)
{
    // Repaints only when the hot item actually changes.
    if (index == m_nHot)
        return;
    m_nHot = index;
    Invalidate(FALSE);
}

LRESULT CUVColorCellGrid::OnMouseMove(WPARAM, LPARAM point)
{
    if (m_bDialogOpen)
        return 0;
    const int hit = HitTest(PointOf(point));
    // Leave tracking is requested once, and OnMouseLeave clears it so that the next move asks
    // again.
    if (hit != m_nHot && !m_bTracking) {
        TRACKMOUSEEVENT track{sizeof(track), TME_LEAVE, m_hWnd, 0};
        m_bTracking = ::TrackMouseEvent(&track);
    }
    SetHot(hit);
    return 0;
}

LRESULT CUVColorCellGrid::OnMouseLeave(WPARAM, LPARAM)
{
    m_bTracking = FALSE;
    if (m_bDialogOpen)
        return 0;
    // Leaving drops a pending press, so a release back inside selects nothing.
    m_nPressed = -1;
    SetHot(-1);
    return 0;
}

LRESULT CUVColorCellGrid::OnLButtonDown(WPARAM, LPARAM point)
{
    if (m_bDialogOpen)
        return 0;
    // The pressed item is the item under the button at press time, which may be -1.
    m_nHot = HitTest(PointOf(point));
    m_nPressed = m_nHot;
    Invalidate(FALSE);
    return 0;
}

LRESULT CUVColorCellGrid::OnLButtonUp(WPARAM, LPARAM point)
{
    if (m_bDialogOpen)
        return 0;
    const int hit = HitTest(PointOf(point));
    const int pressed = m_nPressed;
    m_nPressed = -1;
    Invalidate(FALSE);
    // A choice happens only when the release lands on the same item as the press.
    if (hit >= 0 && hit == pressed)
        EndSelection(hit);
    return 0;
}

// Moves the hot item in index order, so rows run across the top button, the cells, the recent
// colours and More Colors as one list. Keys other than the four arrows leave it unchanged.
void CUVColorCellGrid::KeyMove(UINT key)
{
    const int last = static_cast<int>(m_items.size()) - 1;
    const int hot = m_nHot;
    int next = hot;
    switch (key) {
    case VK_LEFT:
        // Left and Right wrap; from -1, Left goes to the last item and Right goes to the top
        // button.
        next = hot <= 0 ? last : hot - 1;
        break;
    case VK_RIGHT:
        next = hot >= last ? 0 : hot + 1;
        break;
    case VK_UP:
        // From More Colors, Up goes to the start of the last cell row. With 40 cells and no recent
        // colours, last is 41, so (41-2)/8*8+1 is 33. From any other item, Up steps back 8 and
        // stops at the top button.
        if (hot <= 0)
            next = last;
        else if (hot == m_nMoreColors)
            next = 1 + ((last - 2) / kColumns) * kColumns;  // the first cell of the bottom cell row
        else
            next = std::max(hot - kColumns, 0);
        break;
    case VK_DOWN:
        // Down goes from nothing to the top button, from the top button to the first cell, from
        // the last item back to the top, and otherwise steps forward 8, stopping at the last item.
        if (hot < 0)
            next = 0;
        else if (hot == 0)
            next = 1;
        else if (hot == last)
            next = 0;
        else
            next = std::min(hot + kColumns, last);
        break;
    default:
        return;
    }
    SetHot(next);
}

LRESULT CUVColorCellGrid::OnKeyDown(WPARAM key, LPARAM)
{
    if (m_bDialogOpen)
        return 0;
    switch (key) {
    case VK_RETURN:
    case VK_SPACE:
        // Enter and Space choose the hot item only; with nothing hot they do nothing.
        if (m_nHot >= 0)
            EndSelection(m_nHot);
        break;
    case VK_ESCAPE:
        EndSelection(-1);
        break;
    default:
        KeyMove(static_cast<UINT>(key));
        break;
    }
    return 0;
}

COLORREF CUVColorCellGrid::BackgroundColor(CDC* dc) const
{
    // The XP look always uses the menu background role of the colour table.
    if (uvAfxData.m_bXPLook)
        return GetUVColor(kXPMenuBackground);
    // A child selector takes its parent's static background when the parent gives one.
    if ((GetStyle() & WS_CHILD) && ::GetParent(m_hWnd)) {
        const LRESULT brush = ::SendMessageW(::GetParent(m_hWnd), WM_CTLCOLORSTATIC,
                                             reinterpret_cast<WPARAM>(dc->m_hDC), reinterpret_cast<LPARAM>(m_hWnd));
        // A non-zero brush means the parent handled WM_CTLCOLORSTATIC and set the DC's background
        // colour, which is then read back.
        if (brush)
            return dc->GetBkColor();
    }
    return GetUVColor(COLOR_3DFACE);
}

void CUVColorCellGrid::DrawItem(CDC* dc, const Item& item) const
{
    const BOOL hot = item.index == m_nHot;
    // An item shows as pressed only while the mouse is still over it.
    const BOOL pressed = item.index == m_nPressed && hot;
    RECT rect = item.rect;
    if (uvAfxData.m_bXPLook) {
        int fill = 0;
        // The XP look fills by priority: pressed, then hot, then selected, each inside a highlight
        // frame.
        if (pressed)
            fill = kXPPressedFill;
        else if (hot)
            fill = kXPHotFill;
        else if (item.selected)
            fill = kXPCheckedFill;
        if (fill)
            FillFramed(dc, rect, GetUVColor(COLOR_HIGHLIGHT), GetUVColor(fill));
    } else {
        const COLORREF light = GetUVColor(COLOR_BTNHIGHLIGHT);
        const COLORREF dark = GetUVColor(COLOR_BTNSHADOW);
        // The classic look dithers a selected item only while it is not hot, draws a sunken frame
        // when the item is pressed or selected, and draws a raised frame when it is only hot.
        if (item.selected && !hot && !pressed) {
            RECT inside = rect;
            InflateRect(&inside, -1, -1);
            FillDitheredRect(dc, &inside);
        }
        if (pressed || item.selected)
            DrawFrame3d(dc, rect, dark, light);
        else if (hot)
            DrawFrame3d(dc, rect, light, dark);
    }

    if (item.kind == kindCell) {
        // An 18-pixel cell leaves a 12-pixel framed swatch, which holds a 10 by 10 area of the
        // colour.
        InflateRect(&rect, -3, -3);
        FillFramed(dc, rect, GetUVColor(COLOR_BTNSHADOW), item.color);
        return;
    }
    dc->SetBkMode(TRANSPARENT);
    dc->SetTextColor(GetUVColor(COLOR_BTNTEXT));
    RECT text = rect;
    dc->DrawText(item.caption, &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    // With a 23-pixel button, the 11-pixel swatch starts 6 pixels below the top.
    if (item.index == 0 && !(m_dwStyle & styleNoFill) && m_clrDefault != kNoColor) {
        // The default colour's swatch at the left.
        const int top = rect.top + (rect.bottom - rect.top - 11) / 2;
        const RECT swatch{rect.left + 4, top, rect.left + 4 + 12, top + 11};
        FillFramed(dc, swatch, GetUVColor(COLOR_BTNSHADOW), m_clrDefault);
    } else if (item.kind == kindMoreColors && item.selected) {
        RECT inner = rect;
        // In the forty-colour layout the button is 23 high, so this 12-pixel-wide swatch is 11
        // pixels tall.
        InflateRect(&inner, -5, -6);
        const RECT swatch{inner.right - 12, inner.top, inner.right, inner.bottom};
        FillFramed(dc, swatch, GetUVColor(COLOR_BTNSHADOW), m_clrCurrent);
    }
}

LRESULT CUVColorCellGrid::OnPaint(WPARAM, LPARAM)
{
    CPaintDC paint(this);
    RECT client;
    GetClientRect(&client);
    CUVMemDC dc(&paint, &client, 0xFFFFFFFF);
    // Everything is drawn off screen into the memory DC over one background fill; WM_ERASEBKGND
    // returning 1 avoids a second erase.
    dc.FillSolidRect(&client, BackgroundColor(&dc));
    CSelectedObject font(dc, uvAfxData.m_fonts[CUVGlobalData::fontMenu]);
    // The caption is drawn only in the sixteen-colour layout, above the cells that start at offset
    // 46.
    if (!(m_dwStyle & styleFortyColors)) {
        dc.SetBkMode(TRANSPARENT);
        dc.SetTextColor(GetUVColor(COLOR_BTNTEXT));
        RECT caption{kCaptionOrigin.x, kCaptionOrigin.y, client.right, kCaptionOrigin.y + 14};
        dc.DrawText(LoadUVString(IDS_UV_STANDARD_COLORS), &caption, DT_LEFT | DT_SINGLELINE | DT_NOPREFIX);
    }
    for (const Item& item : m_items)
        DrawItem(&dc, item);
    return 0;
}

BOOL CUVColorCellGrid::ChooseMoreColors(COLORREF* chosen)
{
    // While the dialog is up the selector ignores the mouse and keys, and a popup stays open.
    CUVColorDialog dialog(m_clrCurrent, m_dwStyle & styleDialogFlags, this);
    // Only bits 0x20 and 0x40 of the style reach the dialog, and they match its styleHexLabel and
    // styleFrame3D.
    m_bDialogOpen = TRUE;
    const INT_PTR result = dialog.DoModal();
    m_bDialogOpen = FALSE;
    if (result != IDOK)
        return FALSE;
    *chosen = dialog.GetNewColor();
    return TRUE;
}
