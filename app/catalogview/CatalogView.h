// CCatalogView: the catalog's view (upper left pane). It shows the engine's display list of
// catalog items, filtered by the current category and a search text and sorted by one column, as
// an owner-data list whose rows are asked from the engine when drawn. Above the list sit the
// category box and the search box, below it the preview toolbar with the preview's progress
// strip. From here the user previews songs, adds them to the playlist (command or drag), imports
// files by drop or paste, deletes items, manages categories and edits an item's properties.
// UI thread only.
#pragma once

#include "app/lists/TrackListView.h"
#include "classlib/ole/OleDropTarget.h"
#include "classlib/ui/ComboBox.h"
#include "toolkit/controls/combo/FlatComboBox.h"
#include "classlib/ui/ImageList.h"
#include "classlib/ui/ToolTipCtrl.h"
#include "toolkit/bars/toolbar/ToolBar.h"

#include <unordered_set>

class CCmdUI;
class CMainFrame;
class CPathList;
struct ICatDisplayItemMgr;

// The selection list holds catalog item ids.
class CCatalogView : public CTrackListView {
    DECLARE_DYNCREATE(CCatalogView)
public:
    // Height of the bar with the category and search boxes above the list (0 before the first
    // layout); the playlist starts its list at the same height.
    int GetTopBarHeight() const { return m_nTopBarHeight; }
    CComboBox& GetCategoryBox() { return m_wndCategoryBox; }
    CComboBox& GetSearchBox() { return m_wndSearchBox; }
    CUVToolBar& GetPreviewBar() { return m_wndPreviewBar; }

    // The preview toolbar and its strip, shown or hidden and kept in the profile.
    void ShowPreviewBar(BOOL show);
    BOOL IsPreviewBarShown() const { return m_bPreviewBarShown; }
    // The sort the user left, applied once after start-up, whether its column is shown or not; a
    // stored column that names no entry of the column table is not applied.
    void ApplyStoredSort();
    // The files of a file list imported into the current category: each path handed to the
    // catalog (a folder stands for the music in it), then the import run under the progress
    // dialog and its end reported as the frame's imports report it. FALSE when nothing was imported.
    BOOL ImportFiles(const CPathList& paths);

    BOOL PreTranslateMessage(MSG* msg) override;

protected:
    CCatalogView();
    // The main frame the view lies in; null in any other frame.
    CMainFrame* MainFrame();

    int OnCreate(LPCREATESTRUCT cs);
    void OnDestroy();
    void OnSize(UINT type, int cx, int cy);
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnDraw(CDC* dc) override;
    void OnUpdate(CView* sender, LPARAM hint, CObject* hintObject) override;
    LRESULT OnContextMenu(WPARAM wParam, LPARAM lParam);
    BOOL CreateBoxes();
    BOOL CreatePreviewBar();
    void Layout(int width, int height);

    // Layout and drawing (catalogview/CatalogViewDraw.cpp).
    CRect GetStripRect() const;
    void DrawStrip(CDC* dc);
    void RepaintStrip();

    // Rows (catalogview/CatalogViewRows.cpp).
    void OnGetDispInfo(NMHDR* header, LRESULT* result);
    void OnItemChanged(NMHDR* header, LRESULT* result);
    void OnStateChanged(NMHDR* header, LRESULT* result);
    void OnDoubleClick(NMHDR* header, LRESULT* result);
    void OnBeginDrag(NMHDR* header, LRESULT* result);
    void RebuildSelection() override;
    void SetPreviewItemFromSelection();
    void RefreshRows(BOOL clearSearch);
    // Selects the rows (of the first `count`) whose items have these ids, the first one focused.
    void SelectRowsOfItems(ICatDisplayItemMgr* items, int count, const std::unordered_set<DWORD>& ids);
    void RedrawItemById(DWORD id);
    int GetRowImage(int row);

    // Sorting, searching and the category box (catalogview/CatalogViewSort.cpp).
    void OnColumnClick(NMHDR* header, LRESULT* result);
    void SortBySubItem(int subItem, BOOL ascending);
    void OnSearchChanged(BOOL fromList);
    void OnSearchKillFocus();
    void ShowEngineUpdatesNow();
    void OnCategoryChanged();
    void RebuildCategoryBox();
    void SelectCurrentCategory();
    // Filters the engine's rebuilt list by the search the box shows and shows its rows; FALSE
    // when the box is empty.
    BOOL ReapplySearch();
    // The category box shows the engine's current category, the search left as it is.
    void ShowCurrentCategory();

    // Commands (catalogview/CatalogViewCommands.cpp).
    void OnPreview();
    void OnUpdatePreview(CCmdUI* cmdUI);
    void OnPreviewStop();
    void OnUpdatePreviewStop(CCmdUI* cmdUI);
    void OnPreviewSeek();
    void OnUpdateAlways(CCmdUI* cmdUI);
    void OnNothing() {}
    void OnAddToPlaylist();
    void OnImportFiles();
    void OnImportFolder();
    void OnProperties();
    void OnUpdateHasSelection(CCmdUI* cmdUI);
    void OnClearTrackSettings();
    void OnUpdateClearTrackSettings(CCmdUI* cmdUI);
    void OnNewCategory();
    // The categories' menu rebuilt with the selection's memberships checked.
    void OnUpdateNewCategory(CCmdUI* cmdUI);
    void OnDeleteCategory();
    void OnToggleCategory(UINT id);

    // Clipboard, deleting and drops (catalogview/CatalogViewTransfer.cpp).
    void OnCopy();
    void OnCut();
    void OnDelete();
    void OnPaste();
    void OnUpdatePaste(CCmdUI* cmdUI);
    void DeleteSelection();

    // The view's drop target: file lists are imported, catalog ids refused.
    class CDropTarget : public COleDropTarget {
    public:
        DWORD OnDragEnter(CWnd* wnd, COleDataObject* dataObject, DWORD keyState, POINT point) override;
        DWORD OnDragOver(CWnd* wnd, COleDataObject* dataObject, DWORD keyState, POINT point) override;
        BOOL OnDrop(CWnd* wnd, COleDataObject* dataObject, DWORD dropEffect, POINT point) override;
    };

    CUVFlatComboBox m_wndCategoryBox;
    CUVFlatComboBox m_wndSearchBox;
    CUVToolBar m_wndPreviewBar;
    CImageList m_previewImages;
    CImageList m_previewHotImages;
    CImageList m_previewDisabledImages;
    CToolTipCtrl m_wndToolTip;
    CDropTarget m_dropTarget;
    int m_nTopBarHeight = 0;
    BOOL m_bPreviewBarShown = TRUE;

    DECLARE_MESSAGE_MAP()
};
