// The main frame's rules for what must wait until a performance ends: a new, opened or closed
// playlist (also one handed over by a second start) or the program's exit would replace or end
// the mix the audience hears, and the play bars stand in for each other while it runs.
#include "app/frame/MainFrame.h"

#include "app/document/BrennockDoc.h"
#include "interfaces/IMixManager.h"

LRESULT CMainFrame::OnCopyData(WPARAM, LPARAM data)
{
    const auto* copy = reinterpret_cast<const COPYDATASTRUCT*>(data);
    // Only a start of this program hands a file over; the text comes from another process and is
    // read only within the size it gave, up to its first terminator.
    if (!copy || copy->dwData != m_nInstanceMsg || !copy->lpData || copy->cbData < sizeof(wchar_t))
        return FALSE;
    const auto* text = static_cast<const wchar_t*>(copy->lpData);
    const int chars = static_cast<int>(copy->cbData / sizeof(wchar_t));
    int length = 0;
    while (length < chars && text[length] != L'\0')
        ++length;
    if (length == 0)
        return FALSE;
    m_strHandedFile = CString(text, length);
    return TRUE;
}

bool CMainFrame::OpenHandedFile()
{
    if (m_strHandedFile.IsEmpty() || !IsWindowEnabled() || IsPerforming())
        return false;
    const CString path = m_strHandedFile;
    m_strHandedFile.Empty();
    CBrennockDoc* doc = GetDocument();
    if (!doc)
        return false;
    doc->OpenPlaylist(path);
    return true;
}

void CMainFrame::OnUpdateNotWhilePerforming(CCmdUI* cmdUI)
{
    cmdUI->Enable(!IsPerforming());
}

void CMainFrame::OnUpdateExportMix(CCmdUI* cmdUI)
{
    int tracks = 0;
    const auto mix = QueryEngine<IMixManager>(IID_IMixManager);
    if (mix && SUCCEEDED(mix->GetTrackCount(&tracks)) && tracks == 0) {
        cmdUI->Enable(FALSE);
        return;
    }
    OnUpdateNotWhilePerforming(cmdUI);
}

// Shown or hidden by the class library's bar command; only its enabled state is the frame's.
void CMainFrame::OnUpdatePlayControlBar(CCmdUI* cmdUI)
{
    OnUpdateControlBarMenu(cmdUI);
    if (const auto mix = QueryEngine<IMixManager>(IID_IMixManager))
        cmdUI->Enable(!mix->IsPerformanceRunning());
}

void CMainFrame::OnUpdatePerformanceBars(CCmdUI* cmdUI)
{
    OnUpdateControlBarMenu(cmdUI);
    if (const auto mix = QueryEngine<IMixManager>(IID_IMixManager))
        cmdUI->Enable(mix->IsPerformanceRunning() == TRUE);
}
