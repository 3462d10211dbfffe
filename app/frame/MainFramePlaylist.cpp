// The main frame's playlist commands (ordering the whole mix, performed tracks, cueing) and its
// column commands on the catalog's and the playlist's lists.
#include "app/catalogview/CatalogView.h"
#include "app/frame/MainFrame.h"
#include "app/playlistview/PlayListView.h"
#include "app/resource.h"
#include "classlib/ui/CmdUI.h"
#include "interfaces/IMixManager.h"

namespace {

// In the View menu, after "Catalog Columns" (position 6).
constexpr int kCatalogColumnsPosition = 6;
constexpr int kPlayListColumnsPosition = 7;

ComPtr<IMixManager> MixOf(IBrennock* engine)
{
    ComPtr<IMixManager> mix;
    if (engine)
        engine->QueryInterface(IID_IMixManager, mix.put_void());
    return mix;
}

// All items removed, then one per column of the list's table, checked while it shows.
void FillColumnMenu(CMenu* menu, CSortListCtrl& list, UINT firstId)
{
    while (menu->GetMenuItemCount() > 0)
        menu->DeleteMenu(0, MF_BYPOSITION);
    for (int i = 0; i < list.GetTableSize(); ++i)
        menu->AppendMenu(MF_STRING | (list.IsColumnShown(i) ? MF_CHECKED : MF_UNCHECKED), firstId + i,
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
    if (GetMixManager())
        cmdUI->Enable(!IsPerforming());
}

void CMainFrame::OnUpdateMainBar(CCmdUI* cmdUI)
{
    CControlBar* bar = GetControlBar(kMainBarId);
    if (bar)
        cmdUI->SetCheck((bar->GetStyle() & WS_VISIBLE) != 0);
    // The View menu that holds the item also holds the two column menus.
    if (!cmdUI->m_pMenu)
        return;
    CCatalogView* catalog = GetCatalogView();
    CMenu* catalogMenu = cmdUI->m_pMenu->GetSubMenu(kCatalogColumnsPosition);
    if (catalog && catalog->GetListCtrl().m_hWnd && catalogMenu)
        FillColumnMenu(catalogMenu, catalog->GetListCtrl(), ID_CATALOG_COLUMN_FIRST);
    CPlayListView* playlist = GetPlayListView();
    CMenu* playlistMenu = cmdUI->m_pMenu->GetSubMenu(kPlayListColumnsPosition);
    if (playlist && playlist->GetListCtrl().m_hWnd && playlistMenu)
        FillColumnMenu(playlistMenu, playlist->GetListCtrl(), ID_PLAYLIST_COLUMN_FIRST);
}

void CMainFrame::OnCatalogColumn(UINT id)
{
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
    if (CPlayListView* playlist = GetPlayListView(); playlist && playlist->GetListCtrl().m_hWnd)
        playlist->GetListCtrl().ShowAllColumns(playlist);
    if (CCatalogView* catalog = GetCatalogView(); catalog && catalog->GetListCtrl().m_hWnd)
        catalog->GetListCtrl().ShowAllColumns(catalog);
}
