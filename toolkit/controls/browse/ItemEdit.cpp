#include "toolkit/controls/browse/ItemEdit.h"

#include "toolkit/bars/look/GlobalData.h"

IMPLEMENT_DYNAMIC(CUVItemEdit, CUVBrowseEdit)

BEGIN_MESSAGE_MAP(CUVItemEdit, CUVBrowseEdit)
ON_MESSAGE(WM_KEYDOWN, &CUVItemEdit::OnKey)
ON_MESSAGE(WM_KEYUP, &CUVItemEdit::OnKey)
ON_MESSAGE(WM_CHAR, &CUVItemEdit::OnKey)
ON_MESSAGE(WM_KILLFOCUS, &CUVItemEdit::OnKillFocus)
ON_MESSAGE(WM_GETDLGCODE, &CUVItemEdit::OnGetDlgCode)
END_MESSAGE_MAP()

CUVItemEdit::CUVItemEdit(CWnd* listBox, const RECT& rect, CString* text, UINT browseMode, BOOL autoDelete)
    : m_pText(text), m_bAutoDelete(autoDelete)
{
    SetBrowseStyle(browseMode);
    if (!Create(WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, rect, listBox, kUVItemEditId))
        return;
    SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(uvAfxData.m_fonts[CUVGlobalData::fontMenu].m_hObject), TRUE);
    SetWindowText(text ? text->GetString() : L"");
    SetSel(0, -1);
    SetFocus();
}

BOOL CUVItemEdit::EndOnKey(WPARAM key)
{
    if (key != VK_RETURN && key != VK_ESCAPE)
        return FALSE;
    if (key == VK_ESCAPE)
        m_bCancel = TRUE;
    EndEdit();
    return TRUE;
}

// The keys are taken before translation so that neither the edit's beep nor a dialog's default
// button sees them.
BOOL CUVItemEdit::PreTranslateMessage(MSG* msg)
{
    if (msg->hwnd == m_hWnd && (msg->message == WM_KEYDOWN || msg->message == WM_KEYUP) && EndOnKey(msg->wParam))
        return TRUE;
    return CUVBrowseEdit::PreTranslateMessage(msg);
}

// Inside a dialog's own loop (a property page) no pre-translation runs: the keys and their
// characters arrive here.
LRESULT CUVItemEdit::OnKey(WPARAM wParam, LPARAM)
{
    // WM_CHAR carries Enter and Escape as their characters, which equal the key codes.
    if (EndOnKey(wParam))
        return 0;
    return Default();
}

LRESULT CUVItemEdit::OnKillFocus(WPARAM wParam, LPARAM)
{
    const LRESULT result = Default();
    const HWND to = reinterpret_cast<HWND>(wParam);
    const CUVBrowseBtn* button = GetBrowseButton();
    if (!m_bBrowsing && !(button && to && to == button->m_hWnd))
        EndEdit();
    return result;
}

// The dialog manager hands Enter and Escape to the editor instead of pressing its buttons.
LRESULT CUVItemEdit::OnGetDlgCode(WPARAM, LPARAM)
{
    return Default() | DLGC_WANTALLKEYS;
}

void CUVItemEdit::EndEdit()
{
    if (m_bEnded)
        return;
    if (const CUVBrowseBtn* button = GetBrowseButton(); button && button->m_hWnd)
        button->PostMessage(WM_CLOSE);
    PostMessage(WM_CLOSE);
    m_bEnded = TRUE;
    if (m_bSaved)
        return;
    const HWND parent = ::GetParent(m_hWnd);
    if (m_bCancel) {
        ::SendMessageW(parent, WM_COMMAND, MAKEWPARAM(kUVItemEditId, UVN_ITEMEDIT_CANCELLED),
                       reinterpret_cast<LPARAM>(m_hWnd));
        return;
    }
    if (m_pText)
        GetWindowText(*m_pText);
    m_bSaved = TRUE;
    ::SendMessageW(parent, WM_COMMAND, MAKEWPARAM(kUVItemEditId, UVN_ITEMEDIT_SAVED), reinterpret_cast<LPARAM>(m_hWnd));
}

void CUVItemEdit::PostNcDestroy()
{
    CUVBrowseEdit::PostNcDestroy();
    if (m_bAutoDelete)
        delete this;
}
