// The catalog view's commands: previewing, adding to the playlist, the imports (the frame's),
// an item's properties, the default track settings and the categories.
#include "app/document/BstrResult.h"
#include "app/catalogview/CatalogView.h"
#include "app/menus/CategoryMenu.h"
#include "app/frame/MainFrame.h"
#include "app/dialogs/catalog/CatItemPropertiesDlg.h"
#include "app/dialogs/catalog/CatalogOpeners.h"
#include "app/resource.h"
#include "classlib/ui/CmdUI.h"
#include "interfaces/ICatDisplayItemMgr.h"
#include "interfaces/ICatPreviewer.h"
#include "interfaces/ICatalog.h"
#include "interfaces/ICategoryManager.h"
#include "interfaces/IMixManager.h"

#include <commctrl.h>

CMainFrame* CCatalogView::MainFrame()
{
    CFrameWnd* frame = GetParentFrame();
    // Callers such as OnImportFiles and OnImportFolder test for null, so those commands do nothing
    // when the view sits in another kind of frame.
    return frame && frame->IsKindOf(RUNTIME_CLASS(CMainFrame)) ? static_cast<CMainFrame*>(frame) : nullptr;
}

// Does nothing when the engine has no previewer. A hidden preview bar is shown first so that the
// strip with the title and progress is visible while the song plays.
void CCatalogView::OnPreview()
{
    const ComPtr<ICatPreviewer> previewer = QueryEngine<ICatPreviewer>(IID_ICatPreviewer);
    if (!previewer)
        return;
    if (!m_bPreviewBarShown)
        ShowPreviewBar(TRUE);
    previewer->Play();
}

void CCatalogView::OnUpdatePreview(CCmdUI* cmdUI)
{
    const ComPtr<ICatPreviewer> previewer = QueryEngine<ICatPreviewer>(IID_ICatPreviewer);
    // Only an exact S_OK from CanPreview enables the command; any other success code leaves it
    // disabled.
    cmdUI->Enable(previewer && previewer->CanPreview() == S_OK);
}

void CCatalogView::OnPreviewStop()
{
    if (const ComPtr<ICatPreviewer> previewer = QueryEngine<ICatPreviewer>(IID_ICatPreviewer))
        previewer->Stop();
}

void CCatalogView::OnUpdatePreviewStop(CCmdUI* cmdUI)
{
    const ComPtr<ICatPreviewer> previewer = QueryEngine<ICatPreviewer>(IID_ICatPreviewer);
    // Stop is enabled only while IsPlaying answers S_OK.
    cmdUI->Enable(previewer && previewer->IsPlaying() == S_OK);
}

void CCatalogView::OnPreviewSeek()
{
    if (const ComPtr<ICatPreviewer> previewer = QueryEngine<ICatPreviewer>(IID_ICatPreviewer))
        previewer->SeekAhead();
}

void CCatalogView::OnUpdateAlways(CCmdUI* cmdUI)
{
    cmdUI->Enable(TRUE);
}

// Hands the selected catalog ids to the mix together with its visible track count. If that count
// cannot be read, nothing is inserted. The wait cursor covers the insertion.
void CCatalogView::OnAddToPlaylist()
{
    const ComPtr<IMixManager> mix = QueryEngine<IMixManager>(IID_IMixManager);
    if (!mix)
        return;
    BeginWaitCursor();
    int count = 0;
    if (SUCCEEDED(mix->GetVisibleTrackCount(&count)))
        mix->InsertCatalogItems(&m_selection, count);
    EndWaitCursor();
}

void CCatalogView::OnImportFiles()
{
    if (CMainFrame* frame = MainFrame())
        frame->ImportMusicFiles();
}

void CCatalogView::OnImportFolder()
{
    if (CMainFrame* frame = MainFrame())
        frame->ImportMusicFolder();
}

void CCatalogView::OnProperties()
{
    const ComPtr<ICatDisplayItemMgr> items = QueryEngine<ICatDisplayItemMgr>(IID_ICatDisplayItemMgr);
    const ComPtr<ICatPreviewer> previewer = QueryEngine<ICatPreviewer>(IID_ICatPreviewer);
    ComPtr<ICatDisplayItem> item;
    // Only the first selected id is opened. With no selection, no engine interfaces, or an id the
    // engine no longer finds, no dialog appears.
    if (m_selection.GetCount() == 0 || !items || !previewer ||
        FAILED(items->GetItemById(m_selection.ElementAt(0), item.put())) || !item)
        return;
    CCatItemPropertiesDlg dialog(item.get(), previewer.get(), this);
    // The dialog edits the item it is given; the engine is told of the change only when the person
    // confirms with OK.
    if (dialog.DoModal() == IDOK)
        items->UpdateItem(item.get());
    // Focus goes back to the list after either OK or Cancel, so keyboard commands keep acting on
    // the rows.
    m_wndList.SetFocus();
}

void CCatalogView::OnUpdateHasSelection(CCmdUI* cmdUI)
{
    cmdUI->Enable(m_selection.GetCount() > 0);
}

void CCatalogView::OnClearTrackSettings()
{
    if (const ComPtr<ICatalog> catalog = QueryEngine<ICatalog>(EngineIid::Catalog))
        catalog->ClearDefaultTrackSettings(&m_selection);
}

void CCatalogView::OnUpdateClearTrackSettings(CCmdUI* cmdUI)
{
    const ComPtr<ICatalog> catalog = QueryEngine<ICatalog>(EngineIid::Catalog);
    cmdUI->Enable(catalog && catalog->HasDefaultTrackSettings(&m_selection) == S_OK);
}

void CCatalogView::OnNewCategory()
{
    RunAddCategory(GetEngine(), this, &m_selection);
}

void CCatalogView::OnUpdateNewCategory(CCmdUI* cmdUI)
{
    cmdUI->Enable(TRUE);
    // A command that opens a popup carries it in m_pSubMenu; otherwise the menu holding the item
    // is used. Only a menu whose first entry is New Category is rebuilt.
    CMenu* menu = cmdUI->m_pSubMenu ? cmdUI->m_pSubMenu : cmdUI->m_pMenu;
    if (menu && menu->GetMenuItemID(0) == ID_CATEGORY_NEW)
        RebuildCategoryMenu(menu->GetSafeHmenu(), QueryEngine<ICategoryManager>(IID_ICategoryManager).get(),
                            &m_selection);
}

// Deletes the engine's current category, the one the category box shows, not one chosen from a
// menu. Nothing happens if its name cannot be read.
void CCatalogView::OnDeleteCategory()
{
    const ComPtr<ICategoryManager> categories = QueryEngine<ICategoryManager>(IID_ICategoryManager);
    BstrResult name;
    if (categories && SUCCEEDED(categories->GetCurrentCategory(name.put())))
        categories->DeleteCategory(name.get());
}

void CCatalogView::OnToggleCategory(UINT id)
{
    const ComPtr<ICategoryManager> categories = QueryEngine<ICategoryManager>(IID_ICategoryManager);
    BstrResult name;
    // Menu ids count up from ID_CATEGORY_FIRST, so ID_CATEGORY_FIRST + 2 names the category at
    // index 2. An index without a name ends the command.
    if (!categories || categories->GetCategoryName(static_cast<WORD>(id - ID_CATEGORY_FIRST), name.put()) != S_OK)
        return;
    // When the engine answers S_OK, the selection is taken out of the category; any other answer
    // adds it.
    if (categories->AreItemsInCategory(&m_selection, name.get()) != S_OK)
        categories->AddItemsToCategory(&m_selection, name.get());
    else
        categories->RemoveItemsFromCategory(&m_selection, name.get());
}
