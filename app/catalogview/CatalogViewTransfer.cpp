// The catalog view's clipboard, deleting, and the imports of file lists dropped on it or pasted;
// a drag over it scrolls the list near its edges.
#include "app/document/BrennockDoc.h"
#include "app/catalogview/CatalogView.h"
#include "app/document/BstrResult.h"
#include "app/frame/MainFrame.h"
#include "app/transfer/FileListReaders.h"
#include "app/transfer/FileListWriter.h"
#include "app/transfer/ItemIdFormats.h"
#include "app/transfer/PathList.h"
#include "app/dialogs/DialogIds.h"
#include "app/dialogs/catalog/CatalogOpeners.h"
#include "app/dialogs/progress/ProgressDlg.h"
#include "classlib/com/UniqueBstr.h"
#include "classlib/ui/CmdUI.h"
#include "interfaces/ICatDisplayItemMgr.h"
#include "interfaces/ICatalog.h"
#include "interfaces/ICategoryManager.h"

#include <shellapi.h>

namespace {

// The catalog item's attribute that holds its music file's path.
constexpr WORD kFilePathAttribute = 8;

}  // namespace

void CCatalogView::OnCopy()
{
    m_selection.CopyToClipboard();
}

// A cut moves songs out of the catalog, never off the disk: the clipboard gets the items' music
// files, which the catalog's and the playlist's Paste import again (the ids of deleted items
// would name nothing), and the items leave the catalog with their files kept, whatever the delete
// question was last answered. Only items whose file reached the clipboard leave.
void CCatalogView::OnCut()
{
    const ComPtr<ICatDisplayItemMgr> items = QueryEngine<ICatDisplayItemMgr>(IID_ICatDisplayItemMgr);
    const ComPtr<ICatalog> catalog = QueryEngine<ICatalog>(EngineIid::Catalog);
    if (!items || !catalog)
        return;
    CPathList files;
    CItemDataSource cut(kCatalogItemIdsFormat);
    for (INT_PTR index = 0; index < m_selection.GetCount(); ++index) {
        const DWORD id = m_selection.ElementAt(index);
        ComPtr<ICatDisplayItem> item;
        BstrResult path;
        if (FAILED(items->GetItemById(id, item.put())) || !item ||
            FAILED(item->GetAttribute(kFilePathAttribute, path.put())) || !*path.text())
            continue;
        files.m_paths.Add(path.text());
        cut.Add(id);
    }
    auto* dataSource = new COleDataSource;
    if (!CacheFileList(*dataSource, files)) {
        dataSource->Release();
        return;
    }
    if (FAILED(dataSource->SetClipboard()))
        return;
    catalog->DeleteItems(&cut, FALSE);
    ClearSelectionAndRebuild();
}

void CCatalogView::OnDelete()
{
    DeleteSelection();
}

void CCatalogView::DeleteSelection()
{
    RunDeleteCatalogItems(GetEngine(), &m_selection, this);
    ClearSelectionAndRebuild();
}

void CCatalogView::OnPaste()
{
    CPathList paths;
    if (ReadFileListFromClipboard(paths))
        ImportFiles(paths);
}

void CCatalogView::OnUpdatePaste(CCmdUI* cmdUI)
{
    cmdUI->Enable(IsFileListOnClipboard());
}

BOOL CCatalogView::ImportFiles(const CPathList& paths)
{
    const ComPtr<ICatalog> catalog = QueryEngine<ICatalog>(EngineIid::Catalog);
    const ComPtr<ICategoryManager> categories = QueryEngine<ICategoryManager>(IID_ICategoryManager);
    if (!catalog || !categories || paths.m_paths.GetCount() == 0)
        return FALSE;
    for (INT_PTR index = 0; index < paths.m_paths.GetCount(); ++index) {
        UniqueBstr path(paths.m_paths.GetAt(index));
        catalog->AddImportFile(path.get());
    }
    UniqueBstr category;
    categories->GetCurrentCategory(category.put());
    ComPtr<IProgressStatus> status;
    if (FAILED(catalog->StartImportFiles(category.get(), TRUE, status.put())) || !status)
        return FALSE;
    RunProgressDialog(status.get(), IDS_IMPORT_TITLE, this);
    if (CMainFrame* frame = MainFrame())
        frame->ReportImportEnd(status.get());
    return TRUE;
}

namespace {

// Only a file list is taken: catalog ids dragged from this list would import nothing.
DWORD ImportEffect(COleDataObject* dataObject)
{
    return dataObject->IsDataAvailable(CF_HDROP) ? DROPEFFECT_COPY : DROPEFFECT_NONE;
}

}  // namespace

DWORD CCatalogView::CDropTarget::OnDragEnter(CWnd*, COleDataObject* dataObject, DWORD, POINT)
{
    return ImportEffect(dataObject);
}

DWORD CCatalogView::CDropTarget::OnDragOver(CWnd* wnd, COleDataObject* dataObject, DWORD, POINT point)
{
    // Near the list's top or bottom edge the list scrolls, whatever the drag carries.
    static_cast<CCatalogView*>(wnd)->ScrollForDrag(point);
    return ImportEffect(dataObject);
}

BOOL CCatalogView::CDropTarget::OnDrop(CWnd* wnd, COleDataObject* dataObject, DWORD, POINT)
{
    auto* view = static_cast<CCatalogView*>(wnd);
    CPathList paths;
    if (ImportEffect(dataObject) == DROPEFFECT_NONE || !ReadDroppedFileList(*dataObject, paths))
        return FALSE;
    view->BeginWaitCursor();
    const BOOL imported = view->ImportFiles(paths);
    view->EndWaitCursor();
    return imported;
}
