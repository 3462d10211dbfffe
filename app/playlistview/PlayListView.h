// CPlayListView: the mix as an ordered list of tracks, one row per visible track of the engine's
// mix manager, under a summary strip with the play position, the total and the remaining time.
// The view keeps no copy of the mix: each row is asked of the engine as the list draws it, and
// every command is one engine call with the selection, which the view keeps as a list of track
// ids in row order. Catalog items, music files and tracks are dropped or pasted at a position;
// tracks are cut, copied, deleted, moved, sorted by tempo or shuffled, and their mixing (standard
// or beat) and role (primary or overlay) set. UI thread only.
#pragma once

#include "app/lists/TrackListView.h"
#include "app/playlistview/PlayListDropTarget.h"
#include "app/playlistview/SongTexts.h"
#include "app/playlistview/SummaryStrip.h"
#include "classlib/ui/Menu.h"
#include "interfaces/ICategoryManager.h"
#include "interfaces/IMixManager.h"
#include "interfaces/IPlayManager.h"

#include <optional>

class CCmdUI;
class CPathList;

inline constexpr wchar_t kPlayListLayoutValue[] = L"Playlist Window Settings";

// The selection list holds track ids.
class CPlayListView : public CTrackListView {
    DECLARE_DYNCREATE(CPlayListView)
public:
    int GetStripHeight() const { return m_nStripHeight; }
    // The strip's texts from the mix as it is now.
    SummaryTexts GetSummaryTexts();

    // Enables and checks the items of the context menu's popup as the selection allows.
    void PrepareContextMenu(CMenu* popup);
    // After the popup's first item, one item per category (ids from ID_CATEGORY_FIRST),
    // checked when the selected tracks' songs are all in it; every older item after the first
    // is removed first.
    void FillCategoryMenu(CMenu* popup);

    // Where a paste inserts: the first selected row, or after the last row.
    int GetPasteIndex() const { return m_wndList.GetInsertIndex(); }
    // The drop's work, shared by the drop target: each kind of data the drop offers, files first,
    // inserted (or, for this list's own tracks, moved) at `index`. TRUE when the engine was reached.
    BOOL DropData(const COleDataObject& data, int index);
    // The list's drop mark follows a point in the view's client coordinates; the insert index.
    int TrackDropPoint(POINT viewPoint);

protected:
    CPlayListView();
    int OnCreate(LPCREATESTRUCT cs);
    void OnSize(UINT type, int cx, int cy);
    BOOL OnEraseBkgnd(HDC dc);
    void OnDraw(CDC* dc) override;
    void OnUpdate(CView* sender, LPARAM hint, CObject* hintObject) override;
    LRESULT OnContextMenu(WPARAM wParam, LPARAM lParam);

    void OnGetDispInfo(NMHDR* header, LRESULT* result);
    void OnBeginDrag(NMHDR* header, LRESULT* result);
    void OnItemChanged(NMHDR* header, LRESULT* result);
    void OnRangeStateChanged(NMHDR* header, LRESULT* result);
    void OnDoubleClick(NMHDR* header, LRESULT* result);

    // Commands (app/playlistview/PlayListCommands.cpp).
    void OnCut();
    void OnCopy();
    void OnDelete();
    void OnUpdateNeedsSelection(CCmdUI* cmdUI);
    void OnPaste();
    void OnUpdatePaste(CCmdUI* cmdUI);
    void OnRestoreSavedSettings();
    void OnUpdateRestoreSavedSettings(CCmdUI* cmdUI);
    void OnApplyCatalogSettings();
    void OnInsertPause();
    void OnUpdateInsertPause(CCmdUI* cmdUI);
    void OnCueTrack();
    void OnUpdateCueTrack(CCmdUI* cmdUI);
    void OnPrimaryTrack();
    void OnUpdatePrimaryTrack(CCmdUI* cmdUI);
    void OnOverlayTrack();
    void OnUpdateOverlayTrack(CCmdUI* cmdUI);
    void OnStandardMixing();
    void OnUpdateStandardMixing(CCmdUI* cmdUI);
    void OnBeatMixing();
    void OnUpdateBeatMixing(CCmdUI* cmdUI);
    void OnSortAscending();
    void OnSortDescending();
    void OnUpdateSort(CCmdUI* cmdUI);
    void OnShuffle();
    void OnUpdateShuffle(CCmdUI* cmdUI);
    // What a performance leaves to the view, by the frame's rules for its own commands: the track
    // on air is neither deleted nor cut (its output would stop), and nothing is sorted or
    // shuffled while a performance runs.
    BOOL MayRemoveSelection();
    BOOL MayReorder();
    void OnUpdateRemoveSelection(CCmdUI* cmdUI);
    void OnLookUpBeatMaps();
    void OnNewCategory();
    void OnUpdateNewCategory(CCmdUI* cmdUI);
    void OnToggleCategory(UINT id);
    // Track Properties for the first selected track.
    void OnTrackProperties();
    void OnUpdateTrackProperties(CCmdUI* cmdUI);

    ComPtr<IMixManager> Mix() const;
    ComPtr<IPlayManager> PlayManager(REFIID iid) const;
    ComPtr<ICategoryManager> Categories() const;
    // The catalog item ids of the selected tracks' songs, in order.
    void GetSelectedCatalogIds(CItemDataSource& ids);
    // Not while updates are off.
    void RebuildSelection() override;
    // Where the track of a row begins to be heard; FALSE for no row or no track.
    BOOL GetAudibleStartOfRow(int row, LONGLONG* start);
    // The play cursor goes to the first selected track's audible start.
    void MoveCursorToSelection();
    void RefreshRows();
    void RedrawTrackRow(DWORD id, BOOL byCatalogItem);
    void RepaintStrip();
    void RepaintStripIfChanged();
    void PaintStrip(CDC* dc);
    void PaintStrip(CDC* dc, const SummaryTexts& texts);
    // Inserts the files, or the catalog items, or the engine's copied tracks on the clipboard at
    // `index`.
    void PasteAt(int index);
    // The clipboard offers catalog items, music files or the engine's copied tracks.
    BOOL CanPaste();
    void RowText(int row, int column, wchar_t* buffer, int size);
    int ImageOfRow(int row, BOOL lit);
    // The texts of the mix's songs kept, so that a song that left the catalog still shows them.
    void KeepSongTexts(IMixManager* mix, int count);
    void WidenTempoColumn();

    CPlayListDropTarget m_dropTarget;
    CSongTexts m_songTexts;
    int m_nStripHeight = 0;
    // The texts the strip shows since its last paint.
    std::optional<SummaryTexts> m_shownTexts;
    BOOL m_bNoPerformance = TRUE;

    DECLARE_MESSAGE_MAP()
};
