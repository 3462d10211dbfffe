// CUVColorCellGrid: the toolkit's colour selector. A top button ("Automatic", or "No Fill"), a
// grid of named colour cells, optionally a row of recent custom colours and a "More Colors..."
// button that opens the colour dialog. It follows the mouse and the keyboard, names each cell in a
// tool tip and reports the outcome to its listener windows (WM_UV_COLOR_* of ToolBar.h, lParam =
// the command id, 0 for a plain selector).
// Not handled here: focus and capture of a popup (CUVColorPopupWnd), the mouse wheel.
#pragma once

#include "classlib/ui/Gdi.h"
#include "classlib/ui/ToolTipCtrl.h"
#include "classlib/ui/Wnd.h"
#include "toolkit/bars/toolbar/ToolBar.h"

#include <vector>

class CUVColorCellGrid : public CWnd {
    DECLARE_DYNAMIC(CUVColorCellGrid)
public:
    // Style flags.
    static constexpr DWORD styleNoFill = 0x01;
    static constexpr DWORD styleFortyColors = 0x02;
    static constexpr DWORD styleMoreColors = 0x04;   // recent colours and "More Colors..."
    static constexpr DWORD styleDialogFlags = 0x60;  // handed to the colour dialog
    static constexpr DWORD stylePopup = 0x80000000;
    // Item kinds beside the top button's (its style flags).
    static constexpr DWORD kindCell = 0x08;
    static constexpr DWORD kindMoreColors = 0x10;

    static constexpr int kColumns = 8;
    static constexpr int kCellSize = 18;
    static constexpr int kButtonHeight = 23;
    static constexpr COLORREF kNoColor = 0xFF000000;
    static constexpr COLORREF kNoFill = 0xFFFFFFFF;

    struct Item {
        UINT tipId = 0;
        int index = 0;  // 0 the top button, then the cells, the custom colours, More Colors last
        BOOL selected = FALSE;
        CRect rect;
        DWORD kind = 0;
        CString caption;
        COLORREF color = kNoColor;
    };

    CUVColorCellGrid() = default;

    // `rect`'s top left places the selector (in the parent's client area, or on the screen with
    // stylePopup); its size follows from the style. The parent becomes the first listener.
    BOOL Create(const RECT& rect, CWnd* parent, DWORD style, COLORREF current, COLORREF defaultColor);
    void AppendArrayValue(HWND listener) { m_listeners.push_back(listener); }
    // Ends the selection with item `index` (-1 cancels) and reports it.
    virtual void EndSelection(int index);

    // The window size a selector of `style` takes, margins included.
    SIZE CalcSize(DWORD style) const;
    const std::vector<Item>& GetItems() const { return m_items; }
    int GetHotIndex() const { return m_nHot; }
    COLORREF GetCurrentColor() const { return m_clrCurrent; }
    BOOL IsColorDialogOpen() const { return m_bDialogOpen; }

protected:
    // Sends `message` to every listener.
    void Report(UINT message, COLORREF color);
    void Layout();
    void AddTools();
    int HitTest(POINT point) const;
    void SetHot(int index);
    void KeyMove(UINT key);
    // Runs the colour dialog; FALSE when it was cancelled.
    BOOL ChooseMoreColors(COLORREF* chosen);
    void ReportColor(COLORREF color);
    COLORREF BackgroundColor(CDC* dc) const;
    void DrawItem(CDC* dc, const Item& item) const;

    LRESULT OnPaint(WPARAM, LPARAM);
    LRESULT OnEraseBkgnd(WPARAM, LPARAM) { return 1; }
    LRESULT OnMouseMove(WPARAM, LPARAM point);
    LRESULT OnMouseLeave(WPARAM, LPARAM);
    LRESULT OnLButtonDown(WPARAM, LPARAM point);
    LRESULT OnLButtonUp(WPARAM, LPARAM point);
    LRESULT OnKeyDown(WPARAM key, LPARAM);
    LRESULT OnGetDlgCode(WPARAM, LPARAM) { return DLGC_WANTALLKEYS; }
    LRESULT OnDestroy(WPARAM, LPARAM);

    DWORD m_dwStyle = 0;
    RECT m_margins{0, 0, 0, 0};
    int m_nHot = -1;
    int m_nPressed = -1;
    COLORREF m_clrCurrent = kNoColor;
    COLORREF m_clrDefault = kNoColor;
    UINT m_nCommand = 0;
    std::vector<HWND> m_listeners;
    std::vector<Item> m_items;
    CToolTipCtrl m_toolTip;
    BOOL m_bDialogOpen = FALSE;
    BOOL m_bTracking = FALSE;  // a WM_MOUSELEAVE is asked for
    int m_nMoreColors = -1;

    DECLARE_MESSAGE_MAP()
};
