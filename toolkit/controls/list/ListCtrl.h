// CUVListCtrl: the toolkit's list control. The class library's list control with a second base,
// CUVListExt, which gives report-view lists a flat header with a sort arrow, sorting by header
// click (a click on a new column sorts ascending, on the sort column toggles), minimum and maximum
// column widths, the list's own text and background colours, flicker-free painting, column widths
// kept in the toolkit profile, automatic column sizing, hit tests down to the column and moving
// rows. The owner sorts: SortList only reports the click.
// UI thread only.
#pragma once

#include "classlib/core/String.h"
#include "classlib/ui/Gdi.h"
#include "classlib/ui/ListCtrl.h"
#include "toolkit/controls/header/FlatHeaderCtrl.h"
#include "toolkit/controls/look/KeptBitmapDC.h"

class CUVListExt {
public:
    explicit CUVListExt(CListCtrl& list);
    virtual ~CUVListExt();
    CUVListExt(const CUVListExt&) = delete;
    CUVListExt& operator=(const CUVListExt&) = delete;

    virtual void SetSortImage(int column, BOOL ascending);
    // Field `column` of the stored widths (the default text when nothing is stored).
    virtual int GetSavedColumnWidth(int column);
    // The stored width, clamped to 0..the maximum column width: the text may be damaged.
    virtual void RestoreColumnWidth(int column);
    virtual void RestoreColumnWidths();
    virtual void SaveColumnWidths();
    // Column -1 sizes all.
    virtual void AutoSizeColumns(int column);
    // Null section, entry and default give "Settings", "Column Info" and "".
    virtual void SetColumnInfoKey(const wchar_t* section, const wchar_t* entry, const wchar_t* defaultValue);
    // In report view, once: the list's header becomes the flat header.
    virtual BOOL SubclassHeader();
    // After a header click; the owner sorts, so the base does nothing.
    virtual BOOL SortList(int column, BOOL ascending);
    // Adds the bits to the extended list-view style.
    virtual DWORD SetExtendedStyle(DWORD bits);
    virtual DWORD GetExtendedStyle();
    virtual void SetColumnsLocked(BOOL locked);
    // The row under `point` (client coordinates) and, in report view, the column whose span
    // holds it (display order walked, column index returned); -1 when no row holds it.
    virtual int HitTestEx(POINT point, int* column);
    virtual int AddColumn(const wchar_t* text, int format, int width, int subItem);
    virtual BOOL AddColumnsFromResources(int count, const UINT* titleIds, const int* widths);
    virtual BOOL AddColumns(int count, const int* widths, const wchar_t* const* texts);
    virtual void SetColors(COLORREF text, COLORREF background);
    virtual int GetColumnCount();
    // A copy of row `from` inserted at `to`; the new index of the source row, -1 when from = to
    // or either is negative.
    virtual int CopyRow(int from, int to);
    // CopyRow, then the original goes; 1 when it went.
    virtual BOOL MoveRow(int from, int to);
    // Before the list's own handling of its header's notifications; TRUE when it is answered.
    virtual BOOL OnHeaderNotify(NMHDR* header, LRESULT* result);
    virtual void ApplyToolkitFont();

    BOOL IsReportView() const;
    int GetSortColumn() const { return m_nSortColumn; }
    BOOL IsSortAscending() const { return m_bSortAscending; }
    void SetMinColumnWidth(int width) { m_nMinColWidth = width; }
    int GetMaxColumnWidth() const { return m_nMaxColWidth; }
    COLORREF GetTextColor() const { return m_crText; }
    COLORREF GetBackColor() const { return m_crBack; }
    CUVFlatHeaderCtrl& GetFlatHeader() { return m_header; }

protected:
    CListCtrl& m_list;
    BOOL m_bUseToolkitFont = TRUE;
    int m_nMinColWidth = 0;
    int m_nMaxColWidth;
    int m_nSortColumn = -1;
    BOOL m_bColumnsLocked = FALSE;
    BOOL m_bSortAscending = TRUE;
    BOOL m_bAutoSaveColumns = FALSE;
    CString m_strSection;
    CString m_strEntry;
    CString m_strDefault;
    COLORREF m_crText;
    COLORREF m_crBack;
    CUVFlatHeaderCtrl m_header;
};

class CUVListCtrl : public CListCtrl, public CUVListExt {
    DECLARE_DYNAMIC(CUVListCtrl)
public:
    CUVListCtrl();
    ~CUVListCtrl() override;

    using CUVListExt::GetExtendedStyle;
    using CUVListExt::SetExtendedStyle;

    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    // Keeps the vertical scroll bar shown, disabled, while the list cannot scroll: the list view
    // itself hides it then.
    void KeepVerticalBarShown();
    // Paints what is invalid now, the rows on the screen before the header repaints: the list view
    // paints an invalid header first, and Wine draws the header's themed items in 11-19 ms, which
    // would come before a new order of rows or a filtered list that a person waits for.
    void UpdateRowsBeforeHeader();

protected:
    void PreSubclassWindow() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    LRESULT OnCreateMessage(WPARAM wParam, LPARAM lParam);
    LRESULT OnDestroyMessage(WPARAM wParam, LPARAM lParam);
    LRESULT OnPaintMessage(WPARAM wParam, LPARAM lParam);
    LRESULT OnEraseBackground(WPARAM wParam, LPARAM lParam);
    LRESULT OnSettingChange(WPARAM wParam, LPARAM lParam);
    LRESULT OnInitControl(WPARAM wParam, LPARAM lParam);
    LRESULT OnKeyDownMessage(WPARAM wParam, LPARAM lParam);
    BOOL OnCustomDraw(NMHDR* header, LRESULT* result);
    // Drawn over the list's own painting before it reaches the screen; nothing in the base.
    virtual void DrawOverlay(CDC*) {}
    // The header's rectangle in client coordinates (empty outside report view).
    CRect GetHeaderRect() const;

    DECLARE_MESSAGE_MAP()

private:
    void RequestInit();
    // Shows the vertical bar disabled when the list view has hidden it and the list cannot scroll.
    void ShowVerticalBarDisabled();
    int m_nInitCount = 1;  // 0 once the deferred initialisation ran
    bool m_keepVerticalBar = false;
    bool m_showingVerticalBar = false;  // the bar's own size change re-enters
    CUVKeptBitmapDC m_picture;
};
