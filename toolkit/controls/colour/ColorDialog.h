// CUVColorDialog: the toolkit's "Colors" sheet, opened by the colour selector's "More Colors...":
// a standard page (the honeycomb) and a custom page (spectrum, luminance bar and six values), the
// "New" and "Current" swatch beside them and, with style 0x20, a read-only hexadecimal label. The
// pages and the sheet share one new colour, which the caller reads after DoModal returned IDOK.
// Not handled here: Help and Apply (the sheet has neither).
#pragma once

#include "classlib/ui/PropertySheet.h"
#include "toolkit/controls/colour/ColorPages.h"

class CUVColorDialog : public CPropertySheet {
    DECLARE_DYNAMIC(CUVColorDialog)
public:
    static constexpr DWORD styleHexLabel = 0x20;
    static constexpr DWORD styleFrame3D = 0x40;

    CUVColorDialog(COLORREF color, DWORD style, CWnd* parent);

    COLORREF GetNewColor() const { return m_clrNew; }
    COLORREF GetCurrentColor() const { return m_clrCurrent; }
    // Stores the new colour, repaints its swatch and the hex label; `notify` also sends the pages
    // UVM_COLOR_PICKED.
    void SetNewColor(COLORREF color, BOOL notify);
    // The pages' place inside the tab control.
    void PlacePage(CWnd* page);

protected:
    BOOL OnInitDialog() override;
    void LayOut();
    void UpdateHexLabel();
    LRESULT OnPaint(WPARAM, LPARAM);

    COLORREF m_clrNew;
    COLORREF m_clrCurrent;
    DWORD m_dwStyle;
    CWnd m_hexLabel;
    RECT m_rectSwatch{};
    RECT m_rectNew{};
    RECT m_rectCurrent{};
    CUVColorPageStandard m_pageStandard;
    CUVColorPageCustom m_pageCustom;

    DECLARE_MESSAGE_MAP()
};
