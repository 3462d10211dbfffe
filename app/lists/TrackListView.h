// CTrackListView: what the catalog view and the playlist view share around their track list. Both
// show an owner-data CSortListCtrl of the eight track columns whose rows are asked of the engine
// as the list draws them, keep the ids of the selected rows in row order as a CItemDataSource,
// hand the keyboard focus on to the list, select every row with Select All, light the selected
// rows' images while the focus is theirs and scroll the list when a drag nears its top or bottom
// edge. What each view shows, and how a row becomes an id, stays in the view. UI thread only.
#pragma once

#include "app/transfer/ItemDataSource.h"
#include "app/lists/SortListCtrl.h"
#include "app/lists/TrackColumns.h"
#include "classlib/com/ComPtr.h"
#include "classlib/ui/View.h"
#include "interfaces/IBrennock.h"

class CBrennockDoc;
class CCmdUI;

class CTrackListView : public CView {
    DECLARE_DYNAMIC(CTrackListView)
public:
    CBrennockDoc* GetDocument() const;
    // The list (no window before the view's creation); the frame's column commands work on it.
    CSortListCtrl& GetListCtrl() { return m_wndList; }
    // The ids of the selected rows, in row order.
    const CItemDataSource& GetSelection() const { return m_selection; }
    // A drag within this many pixels of the list's top or bottom edge scrolls it.
    static constexpr int kDragScrollZone = 30;
    // Scrolls the list when a drag at `viewPoint` (view client coordinates) nears its top edge
    // while rows lie above, or its bottom edge while rows lie below: the nearer, the further.
    void ScrollForDrag(POINT viewPoint);

protected:
    // `selectionFormat`: the clipboard format of the selection list.
    explicit CTrackListView(const wchar_t* selectionFormat);

    // The view's own class repaints only what a resize uncovered (no CS_HREDRAW / CS_VREDRAW):
    // its list and boxes are windows of their own, and what the view draws itself along its width
    // is invalidated by the view's OnSize. A whole view painted again on every step of a frame's
    // resize also repainted its list's header.
    BOOL PreCreateWindow(CREATESTRUCTW& cs) override;
    // The list's header, invalidated when this paint reached the list's area: the header paints
    // its parent's pixels itself, and the view (not clipping its children) may have painted there.
    void InvalidateHeaderUnderPaint(CDC* dc);

    IBrennock* GetEngine() const;
    // The engine's service `T` asked by `iid`; empty without engine or service.
    template <class T>
    ComPtr<T> QueryEngine(REFIID iid) const
    {
        ComPtr<T> service;
        IBrennock* engine = GetEngine();
        if (!engine || FAILED(engine->QueryInterface(iid, service.put_void())))
            service.reset();
        return service;
    }

    // The list as both views make it: a visible owner-data report list with Unicode
    // notifications, full-row select, header drag and drop and flat scroll bars, the default
    // columns and the layout kept under `layoutValue`, the flat header, 16 x 16 row images from
    // bitmap `imagesId`, and the toolkit's font and the colour scheme's list colours.
    BOOL CreateList(UINT controlId, const wchar_t* layoutValue, UINT imagesId);
    // The row is selected and the keys are the view's or its list's: its image is drawn lit.
    BOOL IsRowLit(int row) const;
    // Where a context menu opens: the message's point, or the list's top-left corner for a menu
    // asked from the keyboard (-1, -1).
    POINT ContextMenuPoint(LPARAM lParam) const;
    // Empties and refills the selection list from the selected rows.
    virtual void RebuildSelection() = 0;
    // Every row loses its selection and focus without a rebuild per row; then one rebuild.
    void ClearSelectionAndRebuild();

    void OnSetFocus(HWND lost);
    void OnSelectAll();
    void OnUpdateSelectAll(CCmdUI* cmdUI);

    CSortListCtrl m_wndList{kTrackColumns, kTrackColumnCount};
    CItemDataSource m_selection;
    // Off while the view changes many row states at once; the selection is rebuilt after.
    BOOL m_bSelectionUpdates = TRUE;

    DECLARE_MESSAGE_MAP()
};
