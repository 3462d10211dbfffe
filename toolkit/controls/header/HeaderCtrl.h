// CUVHeaderCtrl: a header with a minimum column width, columns whose width the user cannot
// change (no sizing cursor on their dividers either; their text and format still change), and an
// optional fit of the columns to the header's width. Widths go through the parent list view when
// the header belongs to one.
#pragma once

#include "classlib/core/Array.h"
#include "classlib/ui/HeaderCtrl.h"

class CUVHeaderCtrl : public CHeaderCtrl {
    DECLARE_DYNAMIC(CUVHeaderCtrl)
public:
    CUVHeaderCtrl();

    void SetMinColumnWidth(int width) { m_nMinColWidth = width; }
    BOOL IsColumnLocked(int column) const;

    virtual BOOL IsRightToLeft() const { return m_bRTL; }
    // Gives every column that is not locked an equal share of `width`, unless the share would be
    // below the minimum column width. With every column locked there is nothing to share.
    virtual void FitColumns(int width);
    // `width` 0: the header's width less the vertical scroll bar and the locked columns.
    virtual void FitLastColumn(int width);
    virtual int GetLockedWidth() const;

    // The list view this header belongs to, or null.
    HWND GetParentList() const;

    int m_nMinColWidth = 0;
    // Indexes of the columns whose width is locked.
    CArray<int, int> m_arLockedColumns;
    BOOL m_bRTL = FALSE;
    BOOL m_bFitToWidth = FALSE;

protected:
    int GetColumnWidth(int column) const;
    void SetColumnWidth(int column, int width);

    BOOL OnItemChanging(NMHDR* header, LRESULT* result);
    BOOL OnSetCursor(HWND wnd, UINT hitTest, UINT message);
    void OnWindowPosChanging(WINDOWPOS* pos);

    DECLARE_MESSAGE_MAP()
};
