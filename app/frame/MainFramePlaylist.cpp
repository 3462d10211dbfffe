// The main frame's playlist commands (ordering the whole mix, performed tracks, cueing) and its
// column commands on the catalog's and the playlist's lists.
#include "app/catalogview/CatalogView.h"
#include "app/frame/MainFrame.h"
#include "app/playlistview/PlayListView.h"
#include "app/resource.h"
#include "classlib/ui/CmdUI.h"
#include "interfaces/IMixManager.h"

namespace {

// The View menu (the third of the bar) holds "Catalog Columns" (position 6) and "Playlist
// Columns" after it.
constexpr int kViewMenuPosition = 2;
constexpr int kCatalogColumnsPosition = 6;
constexpr int kPlayListColumnsPosition = 7;

// Returns an empty pointer when there is no engine or the query fails, so each caller's if-test is
// also its engine check.
ComPtr<IMixManager> MixOf(IBrennock* engine)
{
    ComPtr<IMixManager> mix;
    if (engine)
        engine->QueryInterface(IID_IMixManager, mix.put_void());
    return mix;
}

// All items removed, then one per column of the list's table, checked while it shows.
void FillColumnItems(HMENU menu, CSortListCtrl& list, UINT firstId)
{
    // Deleting position 0 until the count reaches zero clears whatever the menu held, so items
    // from an earlier opening never pile up.
    while (::GetMenuItemCount(menu) > 0)
        ::DeleteMenu(menu, 0, MF_BYPOSITION);
    // Column i gets id firstId + i, and the column handlers subtract the same first id to get i
    // back; for example, the catalog's third column (i = 2) is ID_CATALOG_COLUMN_FIRST + 2.
    for (int i = 0; i < list.GetTableSize(); ++i)
        ::AppendMenuW(menu, MF_STRING | (list.IsColumnShown(i) ? MF_CHECKED : MF_UNCHECKED), firstId + i,
                      list.GetTitle(i));
}

}  // namespace

ComPtr<IMixManager> CMainFrame::GetMixManager()
{
    return MixOf(GetEngine());
}

void CMainFrame::OnSortAllAscending()
{
    if (const ComPtr<IMixManager> mix = GetMixManager())
        mix->SortTracksByBpm(TRUE, nullptr);
}

void CMainFrame::OnSortAllDescending()
{
    if (const ComPtr<IMixManager> mix = GetMixManager())
        mix->SortTracksByBpm(FALSE, nullptr);
}

void CMainFrame::OnUpdateSortAll(CCmdUI* cmdUI)
{
    // Only S_OK counts as yes, and a running performance disables sorting even when the mix
    // manager allows it; shuffling below follows the same rule.
    if (const ComPtr<IMixManager> mix = GetMixManager())
        cmdUI->Enable(mix->CanSortTracks(nullptr) == S_OK && !IsPerforming());
}

void CMainFrame::OnShuffleAll()
{
    if (const ComPtr<IMixManager> mix = GetMixManager())
        mix->ShuffleTracks(nullptr);
}

void CMainFrame::OnUpdateShuffleAll(CCmdUI* cmdUI)
{
    if (const ComPtr<IMixManager> mix = GetMixManager())
        cmdUI->Enable(mix->CanShuffleTracks(nullptr) == S_OK && !IsPerforming());
}

void CMainFrame::OnAlignOverlayTracks()
{
    if (const ComPtr<IMixManager> mix = GetMixManager())
        mix->AlignOverlayTracks();
}

void CMainFrame::OnUpdateAlignOverlayTracks(CCmdUI* cmdUI)
{
    if (const ComPtr<IMixManager> mix = GetMixManager())
        cmdUI->Enable(mix->CanAlignOverlayTracks() == S_OK);
}

void CMainFrame::OnShowPerformedTracks()
{
    // A read that does not return S_OK counts as hidden, so the toggle then turns showing on.
    if (const ComPtr<IMixManager> mix = GetMixManager())
        mix->SetShowPerformedTracks(mix->GetShowPerformedTracks() != S_OK);
}

void CMainFrame::OnUpdateShowPerformedTracks(CCmdUI* cmdUI)
{
    if (const ComPtr<IMixManager> mix = GetMixManager())
        cmdUI->SetCheck(mix->GetShowPerformedTracks() == S_OK);
}

void CMainFrame::OnCueFirstTrack()
{
    if (const ComPtr<IMixManager> mix = GetMixManager())
        mix->CueTrack(nullptr);
}

void CMainFrame::OnUpdateCueFirstTrack(CCmdUI* cmdUI)
{
    // Cueing is asked of no engine check beyond the mix manager being there; only a running
    // performance disables it.
    if (GetMixManager())
        cmdUI->Enable(!IsPerforming());
}

void CMainFrame::OnUpdateMainBar(CCmdUI* cmdUI)
{
    CControlBar* bar = GetControlBar(kMainBarId);
    // Without the bar the item is left as the class library set it.
    if (bar)
        cmdUI->SetCheck((bar->GetStyle() & WS_VISIBLE) != 0);
}

BOOL CMainFrame::FillColumnMenu(HMENU popup)
{
    // These are positions, not ids, so reordering the bar or the View menu stops the column
    // submenus from being recognised.
    HMENU view = ::GetSubMenu(GetMenuBar().GetMenu(), kViewMenuPosition);
    if (!popup || !view)
        return FALSE;
    // TRUE is returned even when the list window does not exist yet, so the caller never takes a
    // column submenu for the preset submenu; the submenu then keeps its earlier items.
    if (popup == ::GetSubMenu(view, kCatalogColumnsPosition)) {
        if (CCatalogView* catalog = GetCatalogView(); catalog && catalog->GetListCtrl().m_hWnd)
            FillColumnItems(popup, catalog->GetListCtrl(), ID_CATALOG_COLUMN_FIRST);
        return TRUE;
    }
    if (popup == ::GetSubMenu(view, kPlayListColumnsPosition)) {
        if (CPlayListView* playlist = GetPlayListView(); playlist && playlist->GetListCtrl().m_hWnd)
            FillColumnItems(popup, playlist->GetListCtrl(), ID_PLAYLIST_COLUMN_FIRST);
        return TRUE;
    }
    // FALSE for any other popup lets the caller try it as the preset submenu.
    return FALSE;
}

void CMainFrame::OnInitMenuPopup(HMENU popup, UINT index, BOOL sysMenu)
{
    // The system menu is skipped; any other popup is tried as a column submenu first and as the
    // preset submenu only if that fails.
    if (!sysMenu && !FillColumnMenu(popup))
        FillPresetMenu(popup);
    // The base class runs after the rebuild, so it works on the new items.
    CUVFrameWnd::OnInitMenuPopup(popup, index, sysMenu);
}

void CMainFrame::OnCatalogColumn(UINT id)
{
    // The m_hWnd test skips a view whose list control has no window yet.
    if (CCatalogView* catalog = GetCatalogView(); catalog && catalog->GetListCtrl().m_hWnd)
        catalog->GetListCtrl().ToggleColumn(static_cast<int>(id - ID_CATALOG_COLUMN_FIRST));
}

void CMainFrame::OnPlayListColumn(UINT id)
{
    if (CPlayListView* playlist = GetPlayListView(); playlist && playlist->GetListCtrl().m_hWnd)
        playlist->GetListCtrl().ToggleColumn(static_cast<int>(id - ID_PLAYLIST_COLUMN_FIRST));
}

void CMainFrame::OnShowAllColumns()
{
    // Each list is handed its own view, and either view may be missing without stopping the other.
    if (CPlayListView* playlist = GetPlayListView(); playlist && playlist->GetListCtrl().m_hWnd)
        playlist->GetListCtrl().ShowAllColumns(playlist);
    if (CCatalogView* catalog = GetCatalogView(); catalog && catalog->GetListCtrl().m_hWnd)
        catalog->GetListCtrl().ShowAllColumns(catalog);
}
