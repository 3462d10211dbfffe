// CUVColorHex: the honeycomb of the colour dialog's standard page, a static control of the page's
// template. The cells are drawn once into a cached bitmap; a click, a drag or an arrow key selects
// a cell, outlines it and sends the page UVM_COLOR_PICKED; a double click, Enter or Space presses
// the sheet's OK button. Hit testing is exact against the pixels each cell was drawn with.
// Not handled here: the dialog's colour (the page selects it when it becomes active).
#pragma once

#include "classlib/ui/Gdi.h"
#include "classlib/ui/Static.h"
#include "toolkit/controls/colour/ColorPick.h"

class CUVColorHex : public CStatic {
    DECLARE_DYNAMIC(CUVColorHex)
public:
    CUVColorHex() = default;

    // Selects the first cell of `color` (none when no cell has it) without telling the page.
    void SelectColor(COLORREF color);
    COLORREF GetSelectedColor() const { return m_clrSelected; }
    // The selected cell, -1 when the colour is in no cell.
    int GetSelectedCell() const { return m_nSelected; }
    // The cell whose pixels hold `point` (client coordinates), -1 between cells.
    static int CellAt(POINT point);

protected:
    void Select(int cell);
    void DrawCells();
    void DrawOutline(CDC* dc, int cell) const;

    LRESULT OnInitControl(WPARAM, LPARAM);
    LRESULT OnPaint(WPARAM, LPARAM);
    LRESULT OnEraseBkgnd(WPARAM, LPARAM) { return 1; }
    LRESULT OnLButtonDown(WPARAM, LPARAM point);
    LRESULT OnLButtonUp(WPARAM, LPARAM);
    LRESULT OnMouseMove(WPARAM, LPARAM point);
    LRESULT OnLButtonDblClk(WPARAM, LPARAM point);
    LRESULT OnKeyDown(WPARAM key, LPARAM);
    LRESULT OnGetDlgCode(WPARAM, LPARAM) { return DLGC_WANTARROWS | DLGC_WANTCHARS; }

    CBitmap m_cache;
    SIZE m_cacheSize{0, 0};
    COLORREF m_clrSelected = 0xFFFFFFFF;
    int m_nSelected = -1;
    BOOL m_bTracking = FALSE;
    BOOL m_bInitPending = TRUE;

    DECLARE_MESSAGE_MAP()
};
