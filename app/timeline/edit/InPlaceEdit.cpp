#include "app/timeline/edit/InPlaceEdit.h"

CInPlaceEdit::CInPlaceEdit()
{
    LOGFONTW font{};
    HDC screen = ::GetDC(nullptr);
    font.lfHeight = -MulDiv(8, ::GetDeviceCaps(screen, LOGPIXELSY), 72);
    ::ReleaseDC(nullptr, screen);
    font.lfWeight = FW_NORMAL;
    font.lfCharSet = DEFAULT_CHARSET;
    lstrcpynW(font.lfFaceName, L"Arial", LF_FACESIZE);
    m_font.CreateFontIndirect(&font);
}

BOOL CInPlaceEdit::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    if (!CEdit::Create(style, rect, parent, id))
        return FALSE;
    if (m_text.IsEmpty())
        m_text = L" ";
    SetWindowText(m_text);
    SetSel(0, -1);
    SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(static_cast<HFONT>(m_font)), TRUE);
    return TRUE;
}

BOOL CInPlaceEdit::PreTranslateMessage(MSG* msg)
{
    ::TranslateMessage(msg);
    ::DispatchMessageW(msg);
    return TRUE;
}

LRESULT CInPlaceEdit::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_KEYDOWN && wParam == VK_RETURN) {
        CommitAndClose();
        return 0;
    }
    if (message == WM_KEYDOWN && wParam == VK_ESCAPE) {
        Cancel();
        return 0;
    }
    if (message == WM_KILLFOCUS) {
        const LRESULT result = CEdit::WindowProc(message, wParam, lParam);
        CommitAndClose();
        return result;
    }
    return CEdit::WindowProc(message, wParam, lParam);
}

void CInPlaceEdit::Commit()
{
    CTimelinePane* pane = m_pane;
    m_pane = nullptr;
    if (!pane || !m_hWnd)
        return;
    CString text;
    GetWindowText(text);
    if (m_commit)
        m_commit(*pane, text);
}

void CInPlaceEdit::CommitAndClose()
{
    Commit();
    DestroyControl();
}

void CInPlaceEdit::Cancel()
{
    m_pane = nullptr;
    DestroyControl();
}

void CInPlaceEdit::DestroyControl()
{
    if (m_hWnd)
        DestroyWindow();
}
