#include "app/document/BrennockDoc.h"

#include "app/document/BstrResult.h"
#include "app/document/EngineBinding.h"
#include "app/document/EngineTitles.h"
#include "app/document/FailureMessage.h"
#include "app/document/LoadReportMessage.h"
#include "app/frame/MainFrame.h"
#include "app/document/UiUpdateHint.h"
#include "app/ResourceText.h"
#include "app/resource.h"
#include "classlib/com/UniqueBstr.h"
#include "classlib/ui/CmdUI.h"
#include "classlib/ui/DocTemplate.h"
#include "classlib/ui/FileDialog.h"
#include "classlib/ui/View.h"
#include "classlib/ui/WindowedApp.h"
#include "interfaces/EngineIids.h"
#include "interfaces/ICatDisplayItemMgr.h"
#include "interfaces/ILoadReport.h"
#include "interfaces/IMixManager.h"
#include "interfaces/IUiUpdateQueue.h"

#include <algorithm>
#include <cwchar>

#include <commdlg.h>
#include <shlwapi.h>

IMPLEMENT_DYNCREATE(CBrennockDoc, CDocument)

BEGIN_MESSAGE_MAP(CBrennockDoc, CDocument)
ON_COMMAND(ID_FILE_OPEN, &CBrennockDoc::OnFileOpen)
ON_COMMAND(ID_FILE_APPEND_PLAYLIST, &CBrennockDoc::OnFileAppend)
ON_COMMAND(ID_FILE_CLOSE, &CBrennockDoc::OnFileClose)
ON_COMMAND(ID_FILE_SAVE, &CBrennockDoc::OnFileSave)
ON_COMMAND(ID_FILE_SAVE_AS, &CBrennockDoc::OnFileSaveAs)
ON_COMMAND(ID_EDIT_UNDO, &CBrennockDoc::OnEditUndo)
ON_COMMAND(ID_EDIT_REDO, &CBrennockDoc::OnEditRedo)
ON_UPDATE_COMMAND_UI(ID_EDIT_UNDO, &CBrennockDoc::OnUpdateEditUndo)
ON_UPDATE_COMMAND_UI(ID_EDIT_REDO, &CBrennockDoc::OnUpdateEditRedo)
ON_COMMAND(ID_VIEW_ALT_DISPLAY, &CBrennockDoc::OnAltDisplay)
ON_UPDATE_COMMAND_UI(ID_VIEW_ALT_DISPLAY, &CBrennockDoc::OnUpdateAltDisplay)
END_MESSAGE_MAP()

namespace {

constexpr wchar_t kSettings[] = L"Settings";
constexpr wchar_t kMostRecentPlayList[] = L"Most Recent PlayList";
constexpr int kFileBufferChars = 260;
// Update codes the document acts on after the views have seen them.
constexpr uint32_t kUpdateModified = 9;
constexpr uint32_t kUpdatePlayPosition = 10;
constexpr uint32_t kUpdatePerformanceChanged = 17;
constexpr uint32_t kUpdateOutputChanged = 18;
constexpr uint32_t kUpdateAnalysisComplete = 19;
constexpr uint32_t kUpdateTracksFromCatalogItem = 21;
constexpr uint32_t kUpdateScanningFile = 22;
constexpr uint32_t kUpdateCatalogUpdateComplete = 23;
constexpr uint32_t kUpdateAnalysisWaiting = 26;          // value: the items that wait for their analysis
constexpr uint32_t kUpdatePlotFileDamaged = 25;          // value: the item whose plot file did not read
constexpr uint32_t kUpdateAnalysisProgressFirst = 1000;  // + percent done
constexpr uint32_t kUpdateAnalysisProgressLast = 1100;

// Copies an attribute text of the item into the caller's buffer of `size` characters.
BOOL CopyCatalogItemText(ICatDisplayItem* item, WORD attribute, wchar_t* buffer, int size)
{
    if (!buffer || size <= 0)
        return FALSE;
    BstrResult text;
    if (FAILED(item->GetAttribute(attribute, text.put())))
        return FALSE;
    // At most size - 1 characters, so that the terminator always fits.
    const int length = std::min(text.length(), size - 1);
    if (length > 0)
        wmemcpy(buffer, text.text(), static_cast<size_t>(length));
    buffer[length] = L'\0';
    return TRUE;
}

// The playlist file dialog of the open and append commands; an empty string when cancelled.
CString AskPlaylistPath(UINT titleId)
{
    CString title;
    title.LoadString(titleId);
    CString filter;
    filter.LoadString(IDS_PLAYLIST_FILTER);
    filter.Replace(L'|', L'\0');
    wchar_t file[kFileBufferChars] = L"";
    OPENFILENAMEW ofn{};
    ofn.lStructSize = sizeof(ofn);
    CWnd* main = AfxGetMainWnd();
    ofn.hwndOwner = main ? main->m_hWnd : nullptr;
    ofn.lpstrFilter = filter;
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = file;
    ofn.nMaxFile = kFileBufferChars;
    ofn.lpstrTitle = title;
    ofn.lpstrDefExt = L"cfp";
    ofn.Flags = OFN_EXPLORER | OFN_HIDEREADONLY;
    CentreFileDialogOnOwner(ofn);
    if (!GetOpenFileNameW(&ofn))
        return CString();
    return CString(file);
}

CWindowedApp* App()
{
    return AfxGetWindowedApp();
}

}  // namespace

CString PathFileTitle(const wchar_t* path)
{
    CString name = PathFindFileNameW(path ? path : L"");
    const int dot = name.ReverseFind(L'.');
    return dot > 0 ? name.Left(dot) : name;
}

BOOL CBrennockDoc::IsModified()
{
    return m_bModified;
}

void CBrennockDoc::SetModifiedFlag(BOOL modified)
{
    CString title = GetTitle();
    if (modified) {
        if (CWindowedApp* app = App())
            app->WriteProfileString(kSettings, kMostRecentPlayList, nullptr);
        if (!title.IsEmpty() && title.Right(1) != L"*")
            SetTitle(title + L" *");
    } else if (title.Right(1) == L"*") {
        SetTitle(title.Left(title.GetLength() - 2));
    }
    m_bModified = modified;
}

BOOL CBrennockDoc::OnNewDocument()
{
    const BOOL result = CDocument::OnNewDocument();
    if (result && m_pEngine)
        m_pEngine->NewMix();
    return result;
}

BOOL CBrennockDoc::OnOpenDocument(const wchar_t* path)
{
    if (!m_bEngineReady) {
        if (!m_bEngineCreationTried) {
            // The command line is processed before the frame has made the engine.
            m_strPendingPath = path;
            return TRUE;
        }
        // Without an engine nothing opens: the mix must not take the file's name.
        ReportNoEngine();
        return FALSE;
    }
    m_bOpenedMusicFile = FALSE;
    BeginWaitCursor();
    const HRESULT hr = m_pEngine->LoadPlaylist(UniqueBstr(path).get(), FALSE);
    EndWaitCursor();
    const LoadOutcome outcome = ReadLoadOutcome(m_pEngine.get());
    // S_FALSE means the file could not be read or held no track: opening it would leave an
    // empty mix under the file's name, which the next save would write over the file. The
    // engine has left the mix as it was.
    if (hr != S_OK) {
        ReportOpenFailure(path, hr, outcome);
        return FALSE;
    }
    // A music file opened as a document is a list of that one track with no name of its own:
    // saving must ask for one rather than write over the music file.
    m_bOpenedMusicFile = outcome.kind == ILoadReport::kMusicFile;
    m_bDocumentHeldTracks = GetTrackCount() > 0;
    // A document that lost tracks on the way is not the mix on screen: it opens marked modified,
    // as the engine marks it.
    SetModifiedFlag(outcome.kind == ILoadReport::kMixDocument && outcome.leftOutCount > 0);
    ReportLeftOut(path, outcome);
    UpdateAllViews(nullptr, HINT_MIX_OPENED, nullptr);
    return TRUE;
}

void CBrennockDoc::ReportOpenFailure(const wchar_t* path, HRESULT loaded, const LoadOutcome& outcome)
{
    AfxMessageBox(OpenFailureMessage(path, loaded, outcome), MB_OK, AFX_IDP_FAILED_TO_OPEN_DOC);
}

void CBrennockDoc::ReportLeftOut(const wchar_t* path, const LoadOutcome& outcome)
{
    const CString message = LeftOutMessage(path, outcome);
    if (!message.IsEmpty())
        AfxMessageBox(message, MB_OK | MB_ICONINFORMATION);
}

void CBrennockDoc::ReportNoEngine()
{
    // An engine object that is there has failed its initialisation.
    AfxMessageBox(m_pEngine ? IDS_ENGINE_INIT_FAILED : IDS_ENGINE_LOAD_FAILED, MB_OK);
}

BOOL CBrennockDoc::IsEngineReadyOrReported()
{
    if (!m_bEngineReady)
        ReportNoEngine();
    return m_bEngineReady;
}

void CBrennockDoc::SetPathName(const wchar_t* path, BOOL addToMru)
{
    // A playlist named before the engine exists is only remembered: it becomes the document's
    // path (and a recent file) once it has opened.
    if (!m_bEngineReady && !m_strPendingPath.IsEmpty())
        return;
    const CString name = path ? path : L"";
    // Once, after the open that made the mix from a music file: a later Save As names it.
    if (m_bOpenedMusicFile) {
        m_bOpenedMusicFile = FALSE;
        ForgetPath();
        return;
    }
    if (name.GetLength() >= 4 && name.Right(4).CompareNoCase(L".cfp") == 0) {
        CDocument::SetPathName(path, addToMru);
    } else {
        m_strPathName.Empty();
        SetTitle(PathFileTitle(name));
        if (CWindowedApp* app = addToMru ? AfxGetWindowedApp() : nullptr)
            app->AddToRecentFileList(name);
    }
    // The new title keeps the modified mark of the mix it names.
    if (m_bModified)
        SetModifiedFlag(TRUE);
}

BOOL CBrennockDoc::OnSaveDocument(const wchar_t* path)
{
    // Without an engine nothing can be written: a save answered as done would title the mix
    // with a file that does not exist.
    if (!IsEngineReadyOrReported())
        return FALSE;
    const BOOL empty = GetTrackCount() == 0;
    if (empty && !ConfirmEmptySave(path))
        return FALSE;
    const HRESULT hr = m_pEngine->SavePlaylist(UniqueBstr(path).get());
    if (FAILED(hr)) {
        AfxMessageBox(FileFailureMessage(IDS_SAVE_PLAYLIST_FAILED, path, hr), MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    // A text export writes the file but does not save the document.
    const CString target = path;
    if (target.Right(3) == L"txt")
        return FALSE;
    m_bDocumentHeldTracks = !empty;
    SetModifiedFlag(FALSE);
    return TRUE;
}

BOOL CBrennockDoc::ConfirmEmptySave(const wchar_t* path)
{
    // Another file is asked about by the save dialog before it is replaced; the document's own
    // file is not, and an empty mix (everything deleted, or a mix left empty by accident) would
    // take its tracks for good.
    if (!m_bDocumentHeldTracks || GetPathName().IsEmpty() || GetPathName().CompareNoCase(path) != 0)
        return TRUE;
    CString question;
    question.Format(LoadText(IDS_ASK_SAVE_EMPTY_MIX), PathFindFileNameW(path));
    return AfxMessageBox(question, MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON2) == IDYES;
}

CString CBrennockDoc::GetSaveModifiedPrompt()
{
    return SaveQuestion();
}

BOOL CBrennockDoc::CanCloseFrame(CFrameWnd*)
{
    return TRUE;
}

BOOL CBrennockDoc::OpenPlaylist(const wchar_t* path)
{
    if (!SaveModified())
        return FALSE;
    // The engine replaces the mix only with a playlist it has read: a failed open leaves the
    // mix, its title and its modified mark as they were.
    if (!OnOpenDocument(path))
        return FALSE;
    SetPathName(path);
    return TRUE;
}

BOOL CBrennockDoc::CreateEngine(BOOL reopenLastPlaylist, HWND mainWindow, IUnknown* fileLocator)
{
    m_bEngineCreationTried = TRUE;
    const BOOL ready = BindEngine(mainWindow, fileLocator);
    if (ready)
        OpenStartPlaylist(reopenLastPlaylist);
    // A playlist named on the command line that did not open leaves a new document.
    if (!m_strPendingPath.IsEmpty()) {
        m_strPendingPath.Empty();
        ForgetPath();
    }
    return ready;
}

BOOL CBrennockDoc::BindEngine(HWND mainWindow, IUnknown* fileLocator)
{
    // The video montage library is installed apart from the program: when its library is missing
    // or does not create its object, the engine runs without video and nothing is reported.
    if (!m_pOuterObject && FAILED(CreateLocalInstance(CLSID_SaltcombeMontage, IID_IUnknown, m_pOuterObject.put_void())))
        m_pOuterObject.reset();
    HRESULT hr = CreateLocalInstance(CLSID_BrennockMain, IID_IBrennock, m_pEngine.put_void());
    DWORD versionMS = 0;
    DWORD versionLS = 0;
    GetEngineVersion(&versionMS, &versionLS);
    if (FAILED(hr) || !m_pEngine) {
        m_pEngine.reset();
        AfxMessageBox(IDS_ENGINE_LOAD_FAILED, MB_OK);
        return FALSE;
    }
    hr = m_pEngine->Initialize(mainWindow, m_pOuterObject.get(), versionMS, versionLS);
    if (FAILED(hr)) {
        AfxMessageBox(IDS_ENGINE_INIT_FAILED, MB_OK);
        return FALSE;
    }
    if (fileLocator)
        m_pEngine->SetFileMapperCallback(fileLocator);
    m_bEngineReady = TRUE;
    UpdateAllViews(nullptr, HINT_ENGINE_READY, nullptr);
    return TRUE;
}

void CBrennockDoc::OpenStartPlaylist(BOOL reopenLastPlaylist)
{
    // A playlist the user named is always opened. The last playlist is not reopened after starts
    // that did not end cleanly (it may be what brought the program down), and the user is told.
    CString path = m_strPendingPath;
    if (path.IsEmpty()) {
        path = App() ? App()->GetProfileString(kSettings, kMostRecentPlayList) : CString();
        if (!reopenLastPlaylist) {
            if (!path.IsEmpty())
                AfxMessageBox(IDS_LAST_PLAYLIST_NOT_REOPENED, MB_OK | MB_ICONINFORMATION);
            return;
        }
    }
    // Nothing remembered is nothing to open (and no failure to report). An open that succeeds
    // (S_OK) has brought at least one track.
    if (path.IsEmpty() || !OnOpenDocument(path))
        return;
    m_strPendingPath.Empty();
    const BOOL musicFile = m_bOpenedMusicFile;
    SetPathName(path, TRUE);
    const CString title = PathFileTitle(path);
    if (!title.IsEmpty() && !musicFile)
        SetTitle(title);
    if (m_bModified)
        SetModifiedFlag(TRUE);
}

CBrennockDoc::PumpedUpdates CBrennockDoc::PumpUiUpdates()
{
    if (!m_pEngine)
        return PumpedUpdates::None;
    ComPtr<IUnknown> displayItems;
    if (FAILED(m_pEngine->QueryInterface(EngineIid::CatDisplayItemMgr, displayItems.put_void())) || !displayItems)
        return PumpedUpdates::None;
    ComPtr<IUiUpdateQueue> queue;
    if (FAILED(displayItems->QueryInterface(IID_IUiUpdateQueue, queue.put_void())) || !queue)
        return PumpedUpdates::None;
    PumpedUpdates carried = PumpedUpdates::None;
    int code = 0;
    int value = 0;
    while (queue->PopUpdate(&code, &value) == S_OK) {
        CUiUpdateHint hint(static_cast<uint32_t>(code), static_cast<uint32_t>(value));
        UpdateAllViews(nullptr, HINT_UI_UPDATE, &hint);
        ActOnUiUpdate(hint.code, hint.value);
        if (hint.code != kUpdatePlayPosition)
            carried = PumpedUpdates::Others;
        else if (carried == PumpedUpdates::None)
            carried = PumpedUpdates::PositionOnly;
    }
    return carried;
}

void CBrennockDoc::ActOnUiUpdate(uint32_t code, uint32_t value)
{
    if (code == kUpdateModified) {
        SetModifiedFlag(value != 0);
        return;
    }
    if (code == kUpdateAnalysisWaiting) {
        m_nAnalysisWaiting = static_cast<int>(value);
        // The progress line on show takes the new count at once: one drawn before the last songs
        // of an import were counted would otherwise stand until the next progress, and the count
        // would be seen to rise after the import.
        CMainFrame* frame = nullptr;
        if (!m_strAnalysisLineShown.IsEmpty() && GetMainFrame(&frame) &&
            frame->GetStatusText(0) == m_strAnalysisLineShown) {
            m_strAnalysisLineShown = AnalysisLine();
            frame->SetStatusText(0, m_strAnalysisLineShown);
        }
        return;
    }
    if (code == kUpdateTracksFromCatalogItem) {
        const ComPtr<IMixManager> mix = QueryEngine<IMixManager>(IID_IMixManager);
        if (mix)
            mix->UpdateTracksFromCatalogItem(value);
        return;
    }
    CMainFrame* frame = nullptr;
    if (!GetMainFrame(&frame))
        return;
    if (code == kUpdatePerformanceChanged) {
        frame->UpdatePlayBars();
        return;
    }
    if (code == kUpdateOutputChanged) {
        frame->ShowOutputStatus();
        return;
    }
    CString text;
    CString item;
    if (code == kUpdatePlotFileDamaged) {
        if (FormatCatalogItemTitle(value, &item))
            frame->NoteDamagedPlot(item);
        return;
    }
    if (code == kUpdateAnalysisComplete) {
        text = LoadText(IDS_ANALYSIS_COMPLETE);
    } else if (code == kUpdateCatalogUpdateComplete) {
        text = LoadText(IDS_CATALOG_UPDATE_COMPLETE);
        frame->NoteWatchReport(WatchLeftOutMessage(m_pEngine.get(), &text));
    } else if (code == kUpdateScanningFile) {
        if (!FormatCatalogItemTitle(value, &item))
            return;
        text.Format(LoadText(IDS_SCANNING_FILE), item.GetString());
    } else if (code >= kUpdateAnalysisProgressFirst && code <= kUpdateAnalysisProgressLast) {
        if (!FormatCatalogItemTitle(value, &item))
            return;
        m_strAnalysisProgress.Format(LoadText(IDS_ANALYSIS_PROGRESS),
                                     static_cast<int>(code - kUpdateAnalysisProgressFirst), item.GetString());
        m_strAnalysisLineShown = AnalysisLine();
        text = m_strAnalysisLineShown;
    } else {
        return;
    }
    frame->SetStatusText(0, text);
}

CString CBrennockDoc::AnalysisLine() const
{
    // After an import the closing line gives way to the analysis: how much of it is left is what
    // tells the user when the new items' tempos will all be there.
    if (m_nAnalysisWaiting <= 0)
        return m_strAnalysisProgress;
    CString line;
    line.Format(LoadText(IDS_ANALYSIS_WAITING), m_strAnalysisProgress.GetString(), m_nAnalysisWaiting,
                CountNoun(m_nAnalysisWaiting, IDS_NOUN_SONG, IDS_NOUN_SONGS).GetString());
    return line;
}

BOOL CBrennockDoc::ConfirmSaveOnClose()
{
    CWindowedApp* app = App();
    // A modified mix is asked about also when it has no path (built from scratch, or opened from
    // a playlist of file names): closing would lose it for good. Yes without a path is Save As.
    if (IsModified()) {
        switch (AfxMessageBox(SaveQuestion(), MB_YESNOCANCEL | MB_ICONQUESTION, 0)) {
        case IDCANCEL:
            return FALSE;
        case IDYES:
            // A failed or cancelled save keeps the program open, with the changes still there.
            if (!DoFileSave())
                return FALSE;
            break;
        default:
            if (app)
                app->WriteProfileString(kSettings, kMostRecentPlayList, nullptr);
            SetModifiedFlag(FALSE);
            return TRUE;
        }
    }
    if (GetPathName().IsEmpty()) {
        if (app)
            app->WriteProfileString(kSettings, kMostRecentPlayList, nullptr);
        SetModifiedFlag(FALSE);
        return TRUE;
    }
    if (app)
        app->WriteProfileString(kSettings, kMostRecentPlayList, GetPathName());
    return TRUE;
}

CString CBrennockDoc::SaveQuestion()
{
    // The playlist's name: the file title of its path, or the title the mix shows (without the
    // modified mark) when it has none.
    CString name = PathFileTitle(GetPathName());
    if (GetPathName().IsEmpty()) {
        name = GetTitle();
        if (name.Right(2) == L" *")
            name = name.Left(name.GetLength() - 2);
    }
    CString prompt;
    prompt.Format(LoadText(IDS_ASK_SAVE_PLAYLIST), name.GetString());
    return prompt;
}

BOOL CBrennockDoc::GetMainFrame(CMainFrame** out)
{
    *out = nullptr;
    POSITION position = GetFirstViewPosition();
    CView* view = position ? GetNextView(position) : nullptr;
    CFrameWnd* frame = view ? view->GetParentFrame() : nullptr;
    if (!frame || !frame->IsKindOf(RUNTIME_CLASS(CMainFrame)))
        return FALSE;
    *out = static_cast<CMainFrame*>(frame);
    return TRUE;
}

void CBrennockDoc::OnFileOpen()
{
    const CString path = AskPlaylistPath(IDS_OPEN_PLAYLIST_TITLE);
    if (!path.IsEmpty())
        OpenPlaylist(path);
}

void CBrennockDoc::ForgetPath()
{
    m_strPathName.Empty();
    m_bDocumentHeldTracks = FALSE;
    if (CDocTemplate* docTemplate = GetDocTemplate())
        docTemplate->SetDefaultTitle(this);
}

void CBrennockDoc::OnFileAppend()
{
    const CString path = AskPlaylistPath(IDS_APPEND_PLAYLIST_TITLE);
    if (path.IsEmpty() || !m_bEngineReady)
        return;
    // A list that brought no track (unreadable, empty, every file missing) is reported as a failed
    // open is; the mix stays as it was.
    const HRESULT hr = m_pEngine->LoadPlaylist(UniqueBstr(path).get(), TRUE);
    const LoadOutcome outcome = ReadLoadOutcome(m_pEngine.get());
    if (hr != S_OK)
        ReportOpenFailure(path, hr, outcome);
    else
        ReportLeftOut(path, outcome);
}

void CBrennockDoc::OnFileClose()
{
    if (!SaveModified())
        return;
    // The mix is emptied under no file's name: the frame must not go on showing the closed
    // playlist's title.
    OnNewDocument();
    ForgetPath();
}

void CBrennockDoc::OnFileSave()
{
    // Told before a save dialog asks for a name that could not be written.
    if (IsEngineReadyOrReported())
        DoFileSave();
}

void CBrennockDoc::OnFileSaveAs()
{
    // The path changes only when the mix was really saved under it (not for a text export).
    if (IsEngineReadyOrReported())
        DoSave(nullptr, TRUE);
}

void CBrennockDoc::OnAltDisplay()
{
    m_bAltDisplay = !m_bAltDisplay;
    UpdateAllViews(nullptr, HINT_ALT_DISPLAY, nullptr);
}

void CBrennockDoc::OnUpdateAltDisplay(CCmdUI* cmdUI)
{
    cmdUI->SetCheck(m_bAltDisplay ? 1 : 0);
}

void CBrennockDoc::OnEditUndo()
{
    const ComPtr<IMixManager> mix = QueryEngine<IMixManager>(IID_IMixManager);
    if (mix)
        mix->Undo();
}

void CBrennockDoc::OnEditRedo()
{
    const ComPtr<IMixManager> mix = QueryEngine<IMixManager>(IID_IMixManager);
    if (mix)
        mix->Redo();
}

void CBrennockDoc::OnUpdateEditUndo(CCmdUI* cmdUI)
{
    const ComPtr<IMixManager> mix = QueryEngine<IMixManager>(IID_IMixManager);
    cmdUI->Enable(mix && mix->CanUndo() == S_OK);
}

void CBrennockDoc::OnUpdateEditRedo(CCmdUI* cmdUI)
{
    const ComPtr<IMixManager> mix = QueryEngine<IMixManager>(IID_IMixManager);
    cmdUI->Enable(mix && mix->CanRedo() == S_OK);
}

template <class T>
ComPtr<T> CBrennockDoc::QueryEngine(REFIID iid)
{
    ComPtr<T> out;
    m_pEngine.query(iid, out);
    return out;
}

int CBrennockDoc::GetTrackCount()
{
    const ComPtr<IMixManager> mix = QueryEngine<IMixManager>(IID_IMixManager);
    int count = 0;
    if (!mix || FAILED(mix->GetTrackCount(&count)))
        return 0;
    return count;
}

int CBrennockDoc::GetCatalogItemCount()
{
    const ComPtr<ICatDisplayItemMgr> items = QueryEngine<ICatDisplayItemMgr>(IID_ICatDisplayItemMgr);
    int count = 0;
    if (!items || FAILED(items->GetCount(&count)))
        return 0;
    return count;
}

BOOL CBrennockDoc::GetCatalogItemTextAt(int index, WORD attribute, wchar_t* buffer, int size)
{
    const ComPtr<ICatDisplayItemMgr> items = QueryEngine<ICatDisplayItemMgr>(IID_ICatDisplayItemMgr);
    ComPtr<ICatDisplayItem> item;
    if (!items || FAILED(items->GetItemAt(index, item.put())) || !item)
        return FALSE;
    return CopyCatalogItemText(item.get(), attribute, buffer, size);
}

BOOL CBrennockDoc::GetCatalogItemText(DWORD id, WORD attribute, wchar_t* buffer, int size)
{
    const ComPtr<ICatDisplayItemMgr> items = QueryEngine<ICatDisplayItemMgr>(IID_ICatDisplayItemMgr);
    ComPtr<ICatDisplayItem> item;
    if (!items || FAILED(items->GetItemById(id, item.put())) || !item)
        return FALSE;
    return CopyCatalogItemText(item.get(), attribute, buffer, size);
}

BOOL CBrennockDoc::FindCatalogItemIndex(DWORD id, int* index)
{
    const ComPtr<ICatDisplayItemMgr> items = QueryEngine<ICatDisplayItemMgr>(IID_ICatDisplayItemMgr);
    if (!items)
        return FALSE;
    ComPtr<ICatDisplayItem> item;
    for (int i = 0; SUCCEEDED(items->GetItemAt(i, item.put())) && item; ++i) {
        DWORD itemId = 0;
        if (SUCCEEDED(item->GetId(&itemId)) && itemId == id) {
            *index = i;
            return TRUE;
        }
    }
    return FALSE;
}

BOOL CBrennockDoc::FindTrackIndex(DWORD id, BOOL byCatalogItem, int* index)
{
    const ComPtr<IMixManager> mix = QueryEngine<IMixManager>(IID_IMixManager);
    if (!mix)
        return FALSE;
    ComPtr<ITrackEditItem> track;
    for (int i = 0; SUCCEEDED(mix->GetVisibleTrack(i, track.put())) && track; ++i) {
        LONG trackValue = -1;
        const HRESULT hr = byCatalogItem ? track->GetCatalogItemId(&trackValue) : track->GetTrackId(&trackValue);
        if (SUCCEEDED(hr) && static_cast<DWORD>(trackValue) == id) {
            *index = i;
            return TRUE;
        }
    }
    return FALSE;
}

BOOL CBrennockDoc::FindTrackIndexByCatalogItem(DWORD catalogItemId, int* index)
{
    return FindTrackIndex(catalogItemId, TRUE, index);
}

BOOL CBrennockDoc::FindTrackIndexByTrackId(DWORD trackId, int* index)
{
    return FindTrackIndex(trackId, FALSE, index);
}

BOOL CBrennockDoc::SortCatalogItems(WORD column, BOOL order)
{
    const ComPtr<ICatDisplayItemMgr> items = QueryEngine<ICatDisplayItemMgr>(IID_ICatDisplayItemMgr);
    if (!items)
        return FALSE;
    items->Sort(column, order);
    return TRUE;
}

BOOL CBrennockDoc::GetCatalogItemDuration(DWORD id, LONGLONG* duration)
{
    const ComPtr<ICatDisplayItemMgr> items = QueryEngine<ICatDisplayItemMgr>(IID_ICatDisplayItemMgr);
    ComPtr<ICatDisplayItem> item;
    if (!items || FAILED(items->GetItemById(id, item.put())) || !item)
        return FALSE;
    return SUCCEEDED(item->GetDuration(duration));
}

BOOL CBrennockDoc::FormatCatalogItemTitle(DWORD id, CString* text)
{
    return ::FormatCatalogItemTitle(m_pEngine.get(), id, text);
}

BOOL CBrennockDoc::FormatMixTrackTitle(DWORD trackId, CString* text)
{
    return ::FormatMixTrackTitle(m_pEngine.get(), trackId, text);
}
