/*
 * Opens the import and export of the catalog text list and the import of the default track
 * settings. Each opener gets its engine service, then asks for a file with AskFile, and stops if
 * either is missing. Failures are shown in a string-table message with the path formatted in.
 * After WriteCatalogTextList succeeds, the export builds one information message that can join a
 * note about a category or search narrowing the list with the list of skipped items.
 */
#include "app/dialogs/cataloglist/CatalogListOpeners.h"

#include "app/dialogs/DialogIds.h"
#include "app/dialogs/OpenerHelpers.h"
#include "app/dialogs/cataloglist/CatalogTextList.h"
#include "app/dialogs/progress/ProgressDlg.h"
#include "classlib/com/UniqueBstr.h"
#include "classlib/ui/FileDialog.h"
#include "classlib/ui/WindowedApp.h"
#include "interfaces/EngineIids.h"
#include "interfaces/ICatDisplayItemMgr.h"
#include "interfaces/ICatalog.h"
#include "interfaces/ICategoryManager.h"
#include "app/resource.h"

namespace {

// Open needs the file and its folder to exist; save needs the folder and asks before overwriting a
// file.
constexpr DWORD kOpenFlags = OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY;
constexpr DWORD kSaveFlags = OFN_EXPLORER | OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY;

// The system's Open or Save As dialog with a caption and a filter from the string table; empty
// when the user cancelled.
CString AskFile(BOOL open, UINT titleId, UINT filterId, const wchar_t* extension, const wchar_t* fileName, CWnd* parent)
{
    CString title;
    title.LoadString(titleId);
    CString filter;
    filter.LoadString(filterId);
    CFileDialog dialog(open, extension, fileName, open ? kOpenFlags : kSaveFlags, filter, parent);
    // lpstrTitle points into the local title string, which stays alive until DoModal returns.
    dialog.m_ofn.lpstrTitle = title;
    return dialog.DoModal() == IDOK ? dialog.GetPathName() : CString();
}

}  // namespace

void RunImportCatalogTextList(IUnknown* engine, CWnd* parent)
{
    const ComPtr<ICatalog> catalog = QueryEngineService<ICatalog>(engine, EngineIid::Catalog);
    if (!catalog)
        return;
    const CString path = AskFile(TRUE, IDS_IMPORT_CATALOG_TITLE, IDS_CATALOG_FILTER, L"txt", nullptr, parent);
    if (path.IsEmpty())
        return;
    UniqueBstr text(path);
    ComPtr<IProgressStatus> status;
    // A refused start, or one that returns no status object, is reported with the path; otherwise
    // the import runs under the progress dialog.
    if (FAILED(catalog->StartImportTextList(text.get(), status.put())) || !status) {
        AfxMessageBox(FormatString(IDS_CATALOG_IMPORT_REFUSED, path), MB_ICONEXCLAMATION);
        return;
    }
    RunProgressDialog(status.get(), IDS_IMPORT_TITLE, parent);
}

void RunExportCatalogTextList(IUnknown* engine, CWnd* parent, const wchar_t* searchText)
{
    const ComPtr<ICatDisplayItemMgr> items = QueryEngineService<ICatDisplayItemMgr>(engine, IID_ICatDisplayItemMgr);
    if (!items)
        return;
    const CString path = AskFile(FALSE, IDS_CATALOG_EXPORT_TITLE, IDS_CATALOG_FILTER, L"txt", nullptr, parent);
    if (path.IsEmpty())
        return;
    CatalogListCounts counts;
    // A failed write names the path and stops before any summary is built.
    if (FAILED(WriteCatalogTextList(items.get(), path, &counts))) {
        AfxMessageBox(FormatString(IDS_CATALOG_EXPORT_FAILED, path), MB_ICONEXCLAMATION);
        return;
    }
    // The engine lists only what the catalog view shows: a narrowed list is not the whole catalog.
    CString category;
    // Without the category manager, or when its call fails, the category stays empty, and only the
    // search text can mark the list as narrowed.
    if (const ComPtr<ICategoryManager> categories =
            QueryEngineService<ICategoryManager>(engine, EngineIid::CategoryManager)) {
        UniqueBstr name;
        if (SUCCEEDED(categories->GetCurrentCategory(name.put())))
            category = name.get() ? name.get() : L"";
    }
    const CString search = searchText ? searchText : L"";
    CString message;
    if (!category.IsEmpty() || !search.IsEmpty()) {
        CString format;
        format.LoadString(IDS_CATALOG_EXPORT_SHOWN);
        // When only a search narrows the list, the entire-catalog string fills the category slot.
        // The format takes the written count, then the category, then the search text.
        if (category.IsEmpty())
            category.LoadString(IDS_ENTIRE_CATALOG);
        message.Format(format, counts.written, category.GetString(), search.GetString());
    }
    if (counts.skipped > 0) {
        CString format;
        format.LoadString(IDS_CATALOG_EXPORT_SKIPPED);
        CString skipped;
        skipped.Format(format, counts.skipped);
        skipped += L"\n";
        for (const std::wstring& item : counts.skippedPaths)
            skipped += CString(L"\n") + item.c_str();
        // Only the first kCatalogListNamedSkips paths are named. For example, 25 skipped items
        // give 20 named paths and a closing line counting the other 5.
        if (counts.skipped > static_cast<int>(counts.skippedPaths.size())) {
            CString more;
            more.LoadString(IDS_LOAD_LEFT_OUT_MORE);
            CString counted;
            counted.Format(more, counts.skipped - static_cast<int>(counts.skippedPaths.size()));
            skipped += L"\n" + counted;
        }
        // A blank line separates the narrowing note from the skipped list when both appear.
        if (!message.IsEmpty())
            message += L"\n\n";
        message += skipped;
    }
    // No message appears when the whole catalog was exported with nothing skipped.
    if (!message.IsEmpty())
        AfxMessageBox(message, MB_ICONINFORMATION);
}

void RunImportDefaultTrackSettings(IUnknown* engine, CWnd* parent)
{
    const ComPtr<ICatalog> catalog = QueryEngineService<ICatalog>(engine, EngineIid::Catalog);
    if (!catalog)
        return;
    const CString path =
        AskFile(TRUE, IDS_DEFAULT_SETTINGS_TITLE, IDS_DEFAULT_SETTINGS_FILTER, L"dat", L"defaultmixes.dat", parent);
    if (path.IsEmpty())
        return;
    UniqueBstr text(path);
    // Only a failure is reported; a successful import is silent.
    if (FAILED(catalog->ImportDefaultTrackSettings(text.get())))
        AfxMessageBox(FormatString(IDS_DEFAULT_SETTINGS_FAILED, path), MB_ICONEXCLAMATION);
}
