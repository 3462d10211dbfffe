// The catalog view's clipboard, deleting, and the imports of file lists dropped on it or pasted;
// a drag over it scrolls the list near its edges.
#include "app/document/BrennockDoc.h"
#include "app/catalogview/CatalogView.h"
#include "app/transfer/FileListReaders.h"
#include "app/transfer/PathList.h"
#include "app/dialogs/DialogIds.h"
#include "app/dialogs/catalog/CatalogOpeners.h"
#include "app/dialogs/progress/ProgressDlg.h"
#include "classlib/com/UniqueBstr.h"
#include "classlib/ui/CmdUI.h"
#include "interfaces/ICatalog.h"
#include "interfaces/ICategoryManager.h"

#include <shellapi.h>

void CCatalogView::OnCopy()
{
    m_selection.CopyToClipboard();
}

// Items leave the catalog only once they are on the clipboard: a cut whose copy failed would
// delete items (and perhaps their files) that nothing holds any more.
void CCatalogView::OnCut()
{
    if (m_selection.CopyToClipboard())
        DeleteSelection();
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
