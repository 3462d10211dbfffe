// The main frame's catalog commands: importing files and folders, the clean-up, categories, the
// catalog view's preview toolbar, and the catalog view's own commands reached from anywhere in
// the frame (Enter previews whichever view has the focus).
#include "app/catalogview/CatalogView.h"
#include "app/menus/CategoryMenu.h"
#include "app/frame/MainFrame.h"
#include "app/catalogview/MultipleSelection.h"
#include "app/dialogs/DialogIds.h"
#include "app/dialogs/catalog/CatalogOpeners.h"
#include "app/dialogs/progress/ProgressDlg.h"
#include "app/document/LoadReportMessage.h"
#include "app/resource.h"
#include "classlib/com/UniqueBstr.h"
#include "classlib/ui/AfxIds.h"
#include "classlib/ui/CmdUI.h"
#include "classlib/ui/FileDialog.h"
#include "classlib/ui/WindowedApp.h"
#include "interfaces/ICatalog.h"
#include "interfaces/ICategoryManager.h"
#include "interfaces/EngineIids.h"
#include "toolkit/controls/browse/FolderBrowser.h"

#include <vector>

namespace {

// The profile section and value under which the folder of the last import is kept, read by
// StoredImportFolder and written by StoreImportFolder.
constexpr wchar_t kSettings[] = L"Settings";
constexpr wchar_t kImportFolder[] = L"Catalog Import Directory";
// Room for the names of a large multiple selection.
constexpr DWORD kImportBufferChars = 256000;

// Gives an empty pointer both for a null engine and for a failed query, so callers test one
// pointer; the reset drops anything a failed call may have left in it.
template <class T>
ComPtr<T> QueryService(IBrennock* engine, REFIID iid)
{
    ComPtr<T> service;
    if (!engine || FAILED(engine->QueryInterface(iid, service.put_void())))
        service.reset();
    return service;
}

// Empty when there is no engine or no category manager, and the import then gets an empty
// category.
CString CurrentCategory(IBrennock* engine)
{
    UniqueBstr name;
    if (const ComPtr<ICategoryManager> categories = QueryService<ICategoryManager>(engine, IID_ICategoryManager))
        categories->GetCurrentCategory(name.put());
    return name.text();
}

CString StoredImportFolder()
{
    CWindowedApp* app = AfxGetWindowedApp();
    return app ? app->GetProfileString(kSettings, kImportFolder) : CString();
}

// Trailing backslashes go but a root keeps its own: "D:\Music\\" becomes "D:\Music", while "C:\"
// (length 3) stays as it is.
void StoreImportFolder(CString folder)
{
    while (folder.GetLength() > 3 && folder.Right(1) == L"\\")
        folder = folder.Left(folder.GetLength() - 1);
    if (CWindowedApp* app = AfxGetWindowedApp())
        app->WriteProfileString(kSettings, kImportFolder, folder);
}

// A buffer of the system's own memory for the file dialog's answer, zeroed, freed with the object.
class CImportBuffer {
public:
    // VirtualAlloc commits zeroed pages, so the buffer starts as an empty string; if it fails,
    // m_text stays null, which ImportMusicFiles checks before opening the dialog.
    CImportBuffer()
        : m_text(static_cast<wchar_t*>(
              ::VirtualAlloc(nullptr, kImportBufferChars * sizeof(wchar_t), MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE)))
    {}
    ~CImportBuffer()
    {
        if (m_text)
            ::VirtualFree(m_text, 0, MEM_RELEASE);
    }
    // Copying is forbidden because two copies would both release the same pages.
    CImportBuffer(const CImportBuffer&) = delete;
    CImportBuffer& operator=(const CImportBuffer&) = delete;
    wchar_t* get() const { return m_text; }

private:
    wchar_t* m_text;
};

}  // namespace

// Stops silently without a catalog, a buffer, an OK from the dialog or any parsed path; in each of
// those cases the stored import folder is left unchanged.
void CMainFrame::ImportMusicFiles()
{
    IBrennock* engine = GetEngine();
    const ComPtr<ICatalog> catalog = QueryService<ICatalog>(engine, EngineIid::Catalog);
    CImportBuffer buffer;
    if (!catalog || !buffer.get())
        return;
    CString title;
    title.LoadString(IDS_IMPORT_FILES_TITLE);
    CString filter;
    filter.LoadString(IDS_MUSIC_FILE_FILTER);
    const CString initialFolder = StoredImportFolder();
    CFileDialog dialog(TRUE, nullptr, nullptr,
                       OFN_EXPLORER | OFN_ALLOWMULTISELECT | OFN_FILEMUSTEXIST | OFN_HIDEREADONLY, filter, this);
    dialog.m_ofn.lpstrTitle = title;
    dialog.m_ofn.lpstrFile = buffer.get();
    // nMaxFile counts characters, not bytes, so it is the buffer's full 256000 characters.
    dialog.m_ofn.nMaxFile = kImportBufferChars;
    dialog.m_ofn.lpstrInitialDir = initialFolder.IsEmpty() ? nullptr : initialFolder.GetString();
    if (dialog.DoModal() != IDOK)
        return;
    CString folder;
    const std::vector<CString> paths = ParseMultipleSelection(buffer.get(), kImportBufferChars, &folder);
    if (paths.empty())
        return;
    // Each file is queued with AddImportFile; StartImportFiles then imports them all under the
    // current category.
    for (const CString& path : paths) {
        UniqueBstr text(path);
        catalog->AddImportFile(text.get());
    }
    UniqueBstr category(CurrentCategory(engine));
    ComPtr<IProgressStatus> status;
    // The progress dialog and the report run only when the import started and handed back a status
    // object.
    if (SUCCEEDED(catalog->StartImportFiles(category.get(), FALSE, status.put())) && status) {
        RunProgressDialog(status.get(), IDS_IMPORT_TITLE, this);
        ReportImportEnd(status.get());
    }
    // The folder is stored even when the import failed to start, so the next dialog opens there.
    StoreImportFolder(folder);
}

void CMainFrame::ReportImportEnd(IProgressStatus* status)
{
    // The import's closing line stays in the status bar; the files it left out are named once.
    // An import still running (its dialog closed early) has nothing to report yet.
    if (status->GetCompletion() != S_OK)
        return;
    UniqueBstr line;
    status->GetText(line.put());
    SetStatusText(0, line.text());
    const CString message = ImportLeftOutMessage(GetEngine(), line.text());
    if (!message.IsEmpty())
        AfxMessageBox(message, MB_OK | MB_ICONINFORMATION);
}

// Messages gather until ShowReports, separated by a blank line; an empty message adds nothing.
void CMainFrame::NoteWatchReport(const CString& message)
{
    if (message.IsEmpty())
        return;
    if (!m_strWatchReport.IsEmpty())
        m_strWatchReport += L"\n\n";
    m_strWatchReport += message;
}

void CMainFrame::NoteDamagedPlot(const CString& song)
{
    m_damagedPlotSongs.push_back(song);
}

void CMainFrame::ShowReports()
{
    // While the frame is disabled, the notes are kept and wait for a later call.
    if ((m_strWatchReport.IsEmpty() && m_damagedPlotSongs.empty()) || !IsWindowEnabled())
        return;
    // A loss is told as the start tells one; what watching left out is only information.
    const CString damage = TakeDamagedPlotReport();
    CString message = m_strWatchReport;
    // Emptied so that each note is shown only once.
    m_strWatchReport.Empty();
    if (!damage.IsEmpty())
        message += (message.IsEmpty() ? L"" : L"\n\n") + damage;
    // An exclamation icon when damage is reported, the information icon when only watch notes are.
    AfxMessageBox(message, MB_OK | (damage.IsEmpty() ? MB_ICONINFORMATION : MB_ICONEXCLAMATION));
}

void CMainFrame::ImportMusicFolder()
{
    IBrennock* engine = GetEngine();
    const ComPtr<ICatalog> catalog = QueryService<ICatalog>(engine, EngineIid::Catalog);
    if (!catalog)
        return;
    CString title;
    title.LoadString(IDS_IMPORT_FOLDER_TITLE);
    const CString initialFolder = StoredImportFolder();
    // A null start folder is passed when none is stored.
    FolderBrowser browser(m_hWnd, title, initialFolder.IsEmpty() ? nullptr : initialFolder.GetString());
    browser.m_info.ulFlags |= BIF_RETURNONLYFSDIRS;
    if (browser.Browse() != FolderBrowser::chosen)
        return;
    ImportFolder(catalog.get(), browser.Path());
}

// Shared by the folder command and OfferLostCatalogItems; like ImportMusicFiles, it stores the
// folder whether or not the import starts.
void CMainFrame::ImportFolder(ICatalog* catalog, const CString& folder)
{
    UniqueBstr path(folder);
    UniqueBstr category(CurrentCategory(GetEngine()));
    ComPtr<IProgressStatus> status;
    if (SUCCEEDED(catalog->StartImportDirectory(path.get(), category.get(), status.put())) && status) {
        RunProgressDialog(status.get(), IDS_IMPORT_TITLE, this);
        ReportImportEnd(status.get());
    }
    StoreImportFolder(folder);
}

void CMainFrame::OfferLostCatalogItems(const CString& told, const CString& lost, UINT withFolder, UINT withoutFolder)
{
    // Only the items' files can bring them back: neither the kept analysis nor what is left of the
    // catalog names the files lost. The folder imported last is the likeliest home of the music,
    // and offered when there is one.
    const CString folder = StoredImportFolder();
    const ComPtr<ICatalog> catalog = QueryService<ICatalog>(GetEngine(), EngineIid::Catalog);
    // Built as told, a blank line, lost, then a blank line when lost is empty or a space
    // otherwise. With told "A" and lost "B" this gives "A\n\nB " plus the offer; with lost empty,
    // "A\n\n" plus the offer.
    CString message = told;
    if (!message.IsEmpty() && !lost.IsEmpty())
        message += L"\n\n";
    message += lost;
    message += lost.IsEmpty() ? L"\n\n" : L" ";
    CString format;
    // With no stored folder or no catalog, only the plain text is shown, with an OK button.
    if (folder.IsEmpty() || !catalog) {
        format.LoadString(withoutFolder);
        AfxMessageBox(message + format, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    format.LoadString(withFolder);
    CString offer;
    // The withFolder string takes the folder through its single format argument.
    offer.Format(format, folder.GetString());
    if (AfxMessageBox(message + offer, MB_YESNO | MB_ICONEXCLAMATION) == IDYES)
        ImportFolder(catalog.get(), folder);
}

void CMainFrame::OnCatalogCleanup()
{
    RunCatalogCleanup(GetEngine(), this);
}

void CMainFrame::OnNewCategory()
{
    RunAddCategory(GetEngine(), this);
}

// Rebuilds the category list only when the updated menu begins with the New Category item, so the
// list shows the current categories each time that menu is updated; m_pSubMenu is used when the
// item opens a popup.
void CMainFrame::OnUpdateNewCategory(CCmdUI* cmdUI)
{
    cmdUI->Enable(TRUE);
    CMenu* menu = cmdUI->m_pSubMenu ? cmdUI->m_pSubMenu : cmdUI->m_pMenu;
    if (menu && menu->GetMenuItemID(0) == ID_CATEGORY_NEW)
        RebuildCategoryMenu(menu->GetSafeHmenu(), nullptr, nullptr);
}

void CMainFrame::OnManageCategories()
{
    RunDeleteCategory(GetEngine(), this);
}

void CMainFrame::OnCatalogPreviewBar()
{
    // Toggles the catalog view's preview bar; does nothing when there is no catalog view.
    if (CCatalogView* view = GetCatalogView())
        view->ShowPreviewBar(!view->IsPreviewBarShown());
}

void CMainFrame::OnUpdateCatalogPreviewBar(CCmdUI* cmdUI)
{
    CCatalogView* view = GetCatalogView();
    cmdUI->Enable(view != nullptr);
    // The check mark follows the bar's shown state and is cleared when there is no catalog view.
    cmdUI->SetCheck(view && view->IsPreviewBarShown() ? 1 : 0);
}

void CMainFrame::OnCatalogViewCommand(UINT id)
{
    // Hands the command straight to the catalog view's own handlers, so its commands work
    // whichever pane has the focus.
    if (CCatalogView* view = GetCatalogView())
        view->OnCmdMsg(id, CN_COMMAND, nullptr, nullptr);
}

void CMainFrame::OnUpdateCatalogViewCommand(CCmdUI* cmdUI)
{
    // With no catalog view, cmdUI is not touched here.
    if (CCatalogView* view = GetCatalogView())
        view->OnCmdMsg(cmdUI->m_nID, CN_UPDATE_COMMAND_UI, cmdUI, nullptr);
}

void CMainFrame::ApplyStoredCatalogSort()
{
    // Applies the catalog view's stored sort order, when there is a catalog view.
    if (CCatalogView* view = GetCatalogView())
        view->ApplyStoredSort();
}
