/*
 * Runs the catalog dialogs. Each opener first gets its engine service through Query and does
 * nothing without it, then shows its modal dialog and turns the answer into engine calls. Adding a
 * category loops until the catalog takes a name or the user cancels, and each new dialog opens
 * with the last name typed. Deleting items reads two profile values under "Settings" that can skip
 * the question altogether, and it writes them back when the user asks not to be asked again.
 */
#include "app/dialogs/catalog/CatalogOpeners.h"

#include "app/dialogs/DialogIds.h"
#include "app/dialogs/catalog/AddCategoryDlg.h"
#include "app/dialogs/catalog/CatItemDelDlg.h"
#include "app/dialogs/catalog/CatalogCleanupDlg.h"
#include "app/dialogs/catalog/DeleteCategoryDlg.h"
#include "app/dialogs/progress/ProgressDlg.h"
#include "classlib/com/ComPtr.h"
#include "classlib/com/UniqueBstr.h"
#include "classlib/ui/WindowedApp.h"
#include "interfaces/EngineIids.h"
#include "interfaces/ICatalog.h"
#include "interfaces/ICategoryManager.h"

namespace {

constexpr wchar_t kSettings[] = L"Settings";
constexpr wchar_t kDeleteMusicFile[] = L"Catalog Delete Music File";
constexpr wchar_t kDeleteRepeat[] = L"Catalog Delete Repeat";

// A null engine or a failed QueryInterface gives an empty pointer, which each caller checks before
// doing anything else.
template <class T>
ComPtr<T> Query(IUnknown* engine, REFIID iid)
{
    ComPtr<T> service;
    if (engine && FAILED(engine->QueryInterface(iid, service.put_void())))
        service.reset();
    return service;
}

// The message for a name the catalog would refuse, 0 for a name it can take.
UINT CategoryNameProblem(const CString& name)
{
    if (name.IsEmpty())
        return IDS_CATEGORY_EMPTY;
    if (name.Find(L',') >= 0)
        return IDS_CATEGORY_COMMA;
    return 0;
}

}  // namespace

void RunCatalogCleanup(IUnknown* engine, CWnd* parent)
{
    const ComPtr<ICatalog> catalog = Query<ICatalog>(engine, EngineIid::Catalog);
    if (!catalog)
        return;
    CCatalogCleanupDlg dialog(parent);
    if (dialog.DoModal() != IDOK)
        return;
    ComPtr<IProgressStatus> status;
    // A failed start, or one that returns no status object, ends quietly; the progress dialog runs
    // only when there is a status to watch.
    if (FAILED(catalog->StartCleanup(dialog.m_bRemoveMissing, dialog.m_bRemoveUnused, status.put())) || !status)
        return;
    RunProgressDialog(status.get(), IDS_CLEANUP_TITLE, parent);
}

BOOL RunAddCategory(IUnknown* engine, CWnd* parent, CString* addedName)
{
    const ComPtr<ICategoryManager> categories = Query<ICategoryManager>(engine, EngineIid::CategoryManager);
    if (!categories)
        return FALSE;
    CString name;
    // Each pass builds a new dialog filled with the previous name, so a refused name comes back
    // for editing. The loop ends only when a name is added or the user cancels.
    for (;;) {
        CAddCategoryDlg dialog(parent);
        dialog.m_strName = name;
        if (dialog.DoModal() != IDOK)
            return FALSE;
        name = dialog.m_strName;
        UINT problem = CategoryNameProblem(name);
        if (problem == 0) {
            UniqueBstr text(name);
            if (SUCCEEDED(categories->AddCategory(text.get()))) {
                if (addedName)
                    *addedName = name;
                return TRUE;
            }
            // A refusal by the engine is reported like a local problem, with its own message, and
            // the dialog opens again.
            problem = IDS_CATEGORY_REFUSED;
        }
        CString format;
        format.LoadString(problem);
        CString message;
        // Every problem string is a format that takes the name as its argument.
        message.Format(format, name);
        AfxMessageBox(message, MB_ICONEXCLAMATION, 0);
    }
}

void RunDeleteCategory(IUnknown* engine, CWnd* parent)
{
    const ComPtr<ICategoryManager> categories = Query<ICategoryManager>(engine, EngineIid::CategoryManager);
    if (!categories)
        return;
    CDeleteCategoryDlg dialog(categories.get(), parent);
    dialog.DoModal();
}

void RunDeleteCatalogItems(IUnknown* engine, IItemIdList* ids, CWnd* parent)
{
    const ComPtr<ICatalog> catalog = Query<ICatalog>(engine, EngineIid::Catalog);
    CWindowedApp* app = AfxGetWindowedApp();
    if (!catalog || !app)
        return;
    // Both profile values default to 0, so files are kept and the user is asked until an answer
    // has been stored.
    const BOOL deleteFiles = app->GetProfileInt(kSettings, kDeleteMusicFile, 0) != 0;
    if (app->GetProfileInt(kSettings, kDeleteRepeat, 0) != 0) {
        catalog->DeleteItems(ids, deleteFiles);
        return;
    }
    CCatItemDelDlg dialog(parent);
    dialog.m_bDeleteFile = deleteFiles;
    // The two choices start from the stored answer, with exactly one of them set.
    dialog.m_bKeepFile = !deleteFiles;
    if (dialog.DoModal() != IDOK)
        return;
    catalog->DeleteItems(ids, dialog.m_bDeleteFile);
    // Remembering sets the repeat flag and stores this answer's file choice, so later deletes skip
    // the dialog and reuse it.
    if (dialog.m_bDontAskAgain) {
        app->WriteProfileInt(kSettings, kDeleteRepeat, 1);
        app->WriteProfileInt(kSettings, kDeleteMusicFile, dialog.m_bDeleteFile ? 1 : 0);
    }
}
