/*
 * Keeps a document's title, path and modified flag together with its list of views, and drives
 * saving and closing through overridable steps. SetPathName derives the title and adds the path to
 * the recent-file list. SaveModified asks the user and calls DoFileSave, which goes through DoSave
 * to the overridable OnSaveDocument. OnCloseDocument destroys the windows of the views, then
 * deletes the contents and, when m_bAutoDelete is set, the document itself. Views and document
 * point at each other: AddView and RemoveView set both sides, and the destructor clears each
 * view's back pointer and leaves its template.
 */
#include "classlib/ui/Document.h"

#include "classlib/ui/DocTemplate.h"
#include "classlib/ui/FileDialog.h"
#include "classlib/ui/FrameWnd.h"
#include "classlib/ui/View.h"
#include "classlib/ui/WindowedApp.h"

#include <algorithm>
#include <shlwapi.h>

IMPLEMENT_DYNAMIC(CDocument, CCmdTarget)

CDocument::~CDocument()
{
    // Each remaining view's back pointer is cleared so it does not refer to the deleted document.
    for (CView* view : m_viewList)
        view->m_pDocument = nullptr;
    if (m_pDocTemplate)
        m_pDocTemplate->RemoveDocument(this);
}

void CDocument::SetTitle(const wchar_t* title)
{
    m_strTitle = title;
    UpdateFrameCounts();
}

void CDocument::SetPathName(const wchar_t* path, BOOL addToMru)
{
    m_strPathName = path;
    CString fileTitle;
    wchar_t* buffer = fileTitle.GetBuffer(MAX_PATH);
    // GetFileTitleW returns 0 on success; on any failure the buffer is emptied, so the full path
    // becomes the title.
    if (GetFileTitleW(path, buffer, MAX_PATH) != 0)
        buffer[0] = L'\0';
    fileTitle.ReleaseBuffer();
    SetTitle(fileTitle.IsEmpty() ? CString(path) : fileTitle);
    if (addToMru) {
        // Without a windowed application object the path is not added.
        if (CWindowedApp* app = AfxGetWindowedApp())
            app->AddToRecentFileList(path);
    }
}

BOOL CDocument::IsModified()
{
    return m_bModified;
}

void CDocument::SetModifiedFlag(BOOL modified)
{
    m_bModified = modified;
}

BOOL CDocument::OnNewDocument()
{
    DeleteContents();
    // With the path cleared, a later DoFileSave passes an empty path and DoSave asks for a file
    // name.
    m_strPathName.Empty();
    SetModifiedFlag(FALSE);
    return TRUE;
}

BOOL CDocument::OnOpenDocument(const wchar_t*)
{
    // The base reads nothing and returns FALSE.
    return FALSE;
}

BOOL CDocument::OnSaveDocument(const wchar_t*)
{
    // The base writes nothing and returns FALSE, so DoSave fails unless this is overridden.
    return FALSE;
}

CString CDocument::GetSaveModifiedPrompt()
{
    // For the path "C:\a.txt" the prompt is "Save changes to C:\a.txt?"; a document without a path
    // is named by its title.
    const CString name = m_strPathName.IsEmpty() ? m_strTitle : m_strPathName;
    return CString(L"Save changes to ") + name + L"?";
}

BOOL CDocument::SaveModified()
{
    if (!IsModified())
        return TRUE;
    // Yes saves, Cancel keeps the document open, and No (the default case) drops the changes and
    // lets closing go on.
    switch (AfxMessageBox(GetSaveModifiedPrompt(), MB_YESNOCANCEL, 0)) {
    case IDCANCEL:
        return FALSE;
    case IDYES:
        // A failed or cancelled save returns FALSE, so closing stops.
        return DoFileSave();
    default:
        return TRUE;
    }
}

BOOL CDocument::CanCloseFrame(CFrameWnd*)
{
    // A frame may close only after the save question has been settled.
    return SaveModified();
}

BOOL CDocument::DoSave(const wchar_t* path, BOOL replace)
{
    // A null or empty path makes the user choose a file.
    CString target = path ? path : L"";
    if (target.IsEmpty()) {
        CString filter;
        CString ext;
        if (m_pDocTemplate) {
            m_pDocTemplate->GetDocString(filter, CDocTemplate::filterName);
            m_pDocTemplate->GetDocString(ext, CDocTemplate::filterExt);
        }
        CString filterSpec = filter + L'\0' + L'*' + ext + L'\0' + L'\0';
        wchar_t file[MAX_PATH] = L"";
        OPENFILENAMEW ofn{};
        ofn.lStructSize = sizeof(ofn);
        ofn.hwndOwner = AfxGetMainWnd() ? AfxGetMainWnd()->m_hWnd : nullptr;
        // Without a filter name the dialog gets no filter.
        ofn.lpstrFilter = filter.IsEmpty() ? nullptr : filterSpec.GetString();
        ofn.lpstrFile = file;
        ofn.nMaxFile = MAX_PATH;
        // Given without its leading dot: ".txt" becomes "txt", which the dialog appends when the
        // user types no extension.
        ofn.lpstrDefExt = ext.IsEmpty() ? nullptr : ext.GetString() + (ext[0] == L'.' ? 1 : 0);
        // The user is asked before an existing file is replaced, and a folder that does not exist
        // is refused.
        ofn.Flags = OFN_EXPLORER | OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_PATHMUSTEXIST;
        CentreFileDialogOnOwner(ofn);
        // Cancel or a dialog error returns FALSE, and nothing is saved.
        if (!GetSaveFileNameW(&ofn))
            return FALSE;
        target = file;
    }
    if (!OnSaveDocument(target))
        return FALSE;
    // With replace FALSE a copy is saved, and the current path and title are kept.
    if (replace)
        SetPathName(target);
    return TRUE;
}

BOOL CDocument::DoFileSave()
{
    return DoSave(m_strPathName);
}

void CDocument::OnCloseDocument()
{
    // Destroying a frame destroys its views, which leave this document as they go.
    const BOOL autoDelete = m_bAutoDelete;
    // Cleared while the windows are destroyed, so anything reading it during their destruction
    // sees FALSE; the saved value decides deletion at the end.
    m_bAutoDelete = FALSE;
    while (!m_viewList.empty()) {
        CView* view = m_viewList.front();
        CFrameWnd* frame = view->GetParentFrame();
        if (frame)
            frame->DestroyWindow();
        else
            view->DestroyWindow();
        // A view still listed first after its window is gone is removed here, so each pass
        // shortens the list and the loop ends.
        if (!m_viewList.empty() && m_viewList.front() == view)
            RemoveView(view);
    }
    m_bAutoDelete = autoDelete;
    DeleteContents();
    if (m_bAutoDelete)
        delete this;
}

void CDocument::AddView(CView* view)
{
    // Both sides are set together; RemoveView undoes both.
    m_viewList.push_back(view);
    view->m_pDocument = this;
}

void CDocument::RemoveView(CView* view)
{
    // Erase-remove takes out every occurrence of the view.
    m_viewList.erase(std::remove(m_viewList.begin(), m_viewList.end(), view), m_viewList.end());
    view->m_pDocument = nullptr;
}

void CDocument::UpdateAllViews(CView* sender, LPARAM hint, CObject* hintObject)
{
    // A copy: a view's update may add or remove views.
    const std::vector<CView*> views = m_viewList;
    for (CView* view : views) {
        // The view that made the change is skipped.
        if (view != sender)
            view->OnUpdate(sender, hint, hintObject);
    }
}

POSITION CDocument::GetFirstViewPosition() const
{
    // A position is a 1-based index cast to a pointer, so null can mean no more views.
    return m_viewList.empty() ? nullptr : reinterpret_cast<POSITION>(static_cast<UINT_PTR>(1));
}

CView* CDocument::GetNextView(POSITION& position) const
{
    // With two views, position 1 gives index 0 and next position 2; position 2 gives index 1 and
    // null, which ends the walk.
    const auto index = reinterpret_cast<UINT_PTR>(position) - 1;
    CView* view = index < m_viewList.size() ? m_viewList[index] : nullptr;
    position = index + 1 < m_viewList.size() ? reinterpret_cast<POSITION>(index + 2) : nullptr;
    return view;
}

void CDocument::UpdateFrameCounts()
{
    for (CView* view : m_viewList) {
        // A frame is refreshed once for each of its views on this document, so a frame holding two
        // of them updates twice.
        if (CFrameWnd* frame = view->GetParentFrame())
            frame->OnUpdateFrameTitle(TRUE);
    }
}

BOOL CDocument::OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* info)
{
    if (CCmdTarget::OnCmdMsg(id, code, extra, info))
        return TRUE;
    // Commands the document does not handle go on to its template.
    return m_pDocTemplate && m_pDocTemplate->OnCmdMsg(id, code, extra, info);
}
