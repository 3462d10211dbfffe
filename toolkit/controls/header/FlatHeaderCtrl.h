// CUVFlatHeaderCtrl: the toolkit's header for list views: drawn flat in the toolkit's colours,
// with a sort arrow on the sorted column, and a right-click menu that sorts by a column (as a
// right-button item click to the list's owner) or sets the list column's alignment. A list
// subclasses its header with it.
#pragma once

#include "toolkit/controls/header/HeaderCtrl.h"
#include "toolkit/controls/look/KeptBitmapDC.h"

#include <array>

// The header menu's commands.
inline constexpr UINT ID_UV_SORT_ASCENDING = 53773;
inline constexpr UINT ID_UV_SORT_DESCENDING = 53774;
inline constexpr UINT ID_UV_ALIGN_LEFT = 53775;
inline constexpr UINT ID_UV_ALIGN_CENTER = 53776;
inline constexpr UINT ID_UV_ALIGN_RIGHT = 53777;

class CDC;

class CUVFlatHeaderCtrl : public CUVHeaderCtrl {
    DECLARE_DYNAMIC(CUVFlatHeaderCtrl)
public:
    static constexpr int kArrowSize = 6;

    // A menu of the caller's shown instead of the built-in one (menu id 0: the built-in one).
    virtual void SetMenu(UINT menuId, int subMenu);
    virtual void SetFontBold(BOOL bold);
    // Sets the toolkit's bold or normal font without redrawing.
    virtual void InitializeHeader(BOOL bold);
    // The previous sort column.
    virtual int SetSortImage(int column, BOOL ascending);
    virtual void ShowSortArrow(BOOL show);
    // The first item whose rectangle holds (x, y), -1 when none does.
    virtual int HitTestColumn(int x, int y) const;
    // The low two bits of the list column's format under the last right-click (LVCFMT_LEFT,
    // LVCFMT_RIGHT, LVCFMT_CENTER).
    virtual void SetColumnAlignment(int format);
    virtual void DrawBorders(CDC* dc, const RECT& rect);
    void DrawItem(DRAWITEMSTRUCT* draw) override;

    int GetSortColumn() const { return m_nSortCol; }
    BOOL IsSortAscending() const { return m_bSortAsc; }
    // TRUE when the header's items can be clicked: the parent list's headers are clickable, or
    // the header has the button style when it has no list.
    BOOL HasClickableItems() const;

    int m_nSortCol = -1;
    BOOL m_bSortAsc = TRUE;
    BOOL m_bShowSortArrow = TRUE;
    UINT m_nMenuId = 0;
    int m_nSubMenu = 0;
    BOOL m_bMenu = TRUE;
    BOOL m_bLButtonDown = FALSE;
    POINT m_ptLastRClick{};
    BOOL m_bFirstSubclass = TRUE;

protected:
    // What the header's picture was drawn from: a picture drawn from the same is copied, not
    // drawn again (the default painting of eight themed items takes over 10 ms under Wine).
    struct PictureKey {
        unsigned generation;
        SIZE size;
        std::array<COLORREF, 9> colours;
        int sortColumn;
        BOOL sortAscending;
        BOOL showSortArrow;
        BOOL buttonDown;
        BOOL clickable;
        bool operator==(const PictureKey& other) const;
    };

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    PictureKey CurrentPictureKey(const RECT& client) const;
    void PreSubclassWindow() override;
    int OnCreate(LPCREATESTRUCT cs);
    void OnPaint();
    void OnRButtonDown(UINT flags, POINT point);
    void OnSort(UINT id);
    void OnAlign(UINT id);
    LRESULT OnInitControl(WPARAM, LPARAM);
    // Tells the list's owner and every window below it of a right-button click on `column`.
    void ForwardItemClick(int column);
    void ShowHeaderMenu(POINT point);
    void DrawSortArrow(CDC* dc, const RECT& item);

    // Counts the messages that may change what the header draws.
    unsigned m_nPictureGeneration = 0;
    CUVKeptBitmapDC m_picture;
    PictureKey m_pictureKey{};
    BOOL m_bPictureDrawn = FALSE;

    DECLARE_MESSAGE_MAP()
};
