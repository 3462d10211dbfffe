// The playlist view's context menu and its categories: the songs of the selected tracks are put
// into or taken out of the catalog's categories.
#include "app/playlistview/PlayListView.h"

#include "app/document/BrennockDoc.h"
#include "app/menus/CategoryMenu.h"
#include "app/transfer/ItemIdFormats.h"
#include "app/dialogs/catalog/CatalogOpeners.h"
#include "app/resource.h"
#include "classlib/com/UniqueBstr.h"
#include "classlib/ui/CmdUI.h"

#include <initializer_list>

namespace {

// The popup of the context menu that takes the category items, when the menu has one there.
constexpr int kCategoryPopupPosition = 18;

void EnableItem(CMenu* popup, UINT id, BOOL enable)
{
    popup->EnableMenuItem(id, MF_BYCOMMAND | (enable ? MF_ENABLED : MF_GRAYED));
}

void CheckItem(CMenu* popup, UINT id, BOOL check)
{
    popup->CheckMenuItem(id, MF_BYCOMMAND | (check ? MF_CHECKED : MF_UNCHECKED));
}

}  // namespace

void CPlayListView::GetSelectedCatalogIds(CItemDataSource& ids)
{
    // Emptied first, so with no mix manager the list comes back empty.
    ids.RemoveAll();
    const ComPtr<IMixManager> mix = Mix();
    if (!mix)
        return;
    DWORD trackId = 0;
    // Each selected track is mapped to its song's catalog id. A track whose lookup fails is
    // skipped, so the list can be shorter than the selection.
    for (int i = 0; m_selection.GetAt(i, &trackId) == S_OK; ++i) {
        ComPtr<ITrackEditItem> track;
        LONG catalogId = -1;
        if (SUCCEEDED(mix->GetTrackById(trackId, track.put())) && track &&
            SUCCEEDED(track->GetCatalogItemId(&catalogId)))
            ids.Add(static_cast<DWORD>(catalogId));
    }
}

void CPlayListView::OnToggleCategory(UINT id)
{
    const ComPtr<ICategoryManager> categories = Categories();
    UniqueBstr name;
    // The command id less ID_CATEGORY_FIRST is the category's index: ID_CATEGORY_FIRST + 3 names
    // category 3. An index whose name cannot be read does nothing.
    if (!categories || categories->GetCategoryName(static_cast<WORD>(id - ID_CATEGORY_FIRST), name.put()) != S_OK)
        return;
    CItemDataSource songs(kCatalogItemIdsFormat);
    GetSelectedCatalogIds(songs);
    // Any answer but S_OK, failures included, adds every selected song. Only when the manager
    // confirms they are all in the category are they removed.
    if (categories->AreItemsInCategory(&songs, name.get()) != S_OK)
        categories->AddItemsToCategory(&songs, name.get());
    else
        categories->RemoveItemsFromCategory(&songs, name.get());
}

void CPlayListView::OnNewCategory()
{
    CItemDataSource songs(kCatalogItemIdsFormat);
    GetSelectedCatalogIds(songs);
    // The selected songs' ids go with the engine to RunAddCategory. Without a document nothing
    // runs.
    if (CBrennockDoc* doc = GetDocument())
        RunAddCategory(doc->GetEngine(), this, &songs);
}

void CPlayListView::OnUpdateNewCategory(CCmdUI* cmdUI)
{
    // The item sits first in the "Manage Categories" menu, whose other items are the categories. The
    // update also comes for that menu's entry in its parent (the Edit menu), which must keep its items.
    CMenu* menu = cmdUI->m_pSubMenu ? cmdUI->m_pSubMenu : cmdUI->m_pMenu;
    // Only a menu whose first item is ID_CATEGORY_NEW is rebuilt, so the parent menu's other items
    // are never trimmed.
    if (menu && menu->GetMenuItemID(0) == ID_CATEGORY_NEW)
        FillCategoryMenu(menu);
}

void CPlayListView::FillCategoryMenu(CMenu* popup)
{
    CItemDataSource songs(kCatalogItemIdsFormat);
    GetSelectedCatalogIds(songs);
    // With no category manager the old category items are still removed, and none are appended.
    RebuildCategoryMenu(popup->GetSafeHmenu(), Categories().get(), &songs);
}

void CPlayListView::PrepareContextMenu(CMenu* popup)
{
    const ComPtr<IMixManager> mix = Mix();
    if (!mix)
        return;
    // Paste does not depend on the selection, so it is set first.
    EnableItem(popup, ID_EDIT_PASTE, CanPaste());
    IItemIdList* sel = &m_selection;
    // With no selection, the selection-dependent items keep the state the menu resource gives
    // them.
    if (m_selection.GetCount() > 0) {
        for (UINT id : std::initializer_list<UINT>{ID_EDIT_COPY, ID_DEFAULT_TRACK_SETTINGS, ID_PLAYLIST_PRIMARY_TRACK,
                                                   ID_PLAYLIST_OVERLAY_TRACK})
            EnableItem(popup, id, TRUE);
        // Clear and cut share one answer, so they are grayed together while a selected track plays
        // live.
        const BOOL removable = MayRemoveSelection();
        EnableItem(popup, ID_EDIT_CLEAR, removable);
        EnableItem(popup, ID_EDIT_CUT, removable);
        EnableItem(popup, ID_PLAYLIST_RESTORE_SAVED_SETTINGS, mix->HasSavedTrackSettings(sel) == S_OK);
        EnableItem(popup, ID_PLAYLIST_INSERT_PAUSE, mix->CanInsertPauseAfterTrack(sel) == S_OK);
        EnableItem(popup, ID_PLAYLIST_CUE_TRACK, mix->CanCueTrack(sel) == S_OK);
        EnableItem(popup, ID_PLAYLIST_BEAT_MIXING, mix->CanSetBeatMixing(sel) == S_OK);
        CheckItem(popup, ID_PLAYLIST_BEAT_MIXING, mix->IsBeatMixed(sel) == S_OK);
        EnableItem(popup, ID_PLAYLIST_STANDARD_MIXING, mix->CanSetStandardMixing(sel) == S_OK);
        CheckItem(popup, ID_PLAYLIST_STANDARD_MIXING, mix->IsStandardMixed(sel) == S_OK);
        // Reorder permission is asked once and shared by both sorts and shuffle.
        const BOOL reorder = MayReorder();
        const BOOL sortable = mix->CanSortTracks(sel) == S_OK && reorder;
        EnableItem(popup, ID_PLAYLIST_SORT_ASCENDING, sortable);
        EnableItem(popup, ID_PLAYLIST_SORT_DESCENDING, sortable);
        EnableItem(popup, ID_PLAYLIST_SHUFFLE, mix->CanShuffleTracks(sel) == S_OK && reorder);
        CheckItem(popup, ID_PLAYLIST_PRIMARY_TRACK, mix->HasPrimaryTrack(sel) == S_OK);
        CheckItem(popup, ID_PLAYLIST_OVERLAY_TRACK, mix->HasOverlayTrack(sel) == S_OK);
        EnableItem(popup, ID_PLAYLIST_LOOK_UP_BEAT_MAPS, TRUE);
        EnableItem(popup, ID_ITEM_PROPERTIES, mix->CanEditTrackProperties(sel) == S_OK);
    }
    // The category submenu is filled whether or not tracks are selected; an empty selection leaves
    // every category unchecked.
    if (CMenu* categories = popup->GetSubMenu(kCategoryPopupPosition))
        FillCategoryMenu(categories);
    // Select All needs at least one row in the list.
    EnableItem(popup, ID_EDIT_SELECT_ALL, m_wndList.GetItemCount() > 0);
}

LRESULT CPlayListView::OnContextMenu(WPARAM, LPARAM lParam)
{
    const POINT point = ContextMenuPoint(lParam);
    CMenu menu;
    if (!menu.LoadMenu(IDR_PLAYLIST_MENU))
        return 0;
    // Only the resource's first popup is shown. A failed load or a missing popup shows nothing.
    CMenu* popup = menu.GetSubMenu(0);
    if (!popup)
        return 0;
    PrepareContextMenu(popup);
    ::TrackPopupMenu(*popup, TPM_RIGHTBUTTON, point.x, point.y, 0, m_hWnd, nullptr);
    // Commands from the popup reach the view as WM_COMMAND through the message map.
    return 0;
}
