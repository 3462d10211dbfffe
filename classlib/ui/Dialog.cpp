#include "classlib/ui/Dialog.h"

#include "classlib/core/WinApp.h"
#include "classlib/ui/DataExchange.h"

IMPLEMENT_DYNAMIC(CDialog, CWnd)

BEGIN_MESSAGE_MAP(CDialog, CWnd)
ON_COMMAND(IDOK, &CDialog::OnOK)
ON_COMMAND(IDCANCEL, &CDialog::OnCancel)
END_MESSAGE_MAP()

INT_PTR CALLBACK AfxDlgProc(HWND hwnd, UINT message, WPARAM, LPARAM lParam)
{
    if (message != WM_INITDIALOG)
        return FALSE;
    auto* dialog = reinterpret_cast<CDialog*>(lParam);
    // From here on the dialog's messages pass its message map first (see CWnd).
    dialog->SubclassWindow(hwnd);
    try {
        RECT placed{};
        ::GetWindowRect(hwnd, &placed);
        const BOOL result = dialog->OnInitDialog();
        CenterUnplacedDialog(hwnd, placed);
        return result;
    } catch (...) {
        dialog->EndDialog(-1);
        return FALSE;
    }
}

void CenterUnplacedDialog(HWND dialog, const RECT& before)
{
    // A dialog its own initialisation did not place stands where its template's origin put it,
    // in the corner of its owner: it is centred on the owner instead, as a person looks there.
    // Child dialogs (pages, panes) belong to their parent's layout.
    // A size of its own (a sheet fitted to its pages) does not place it; a move does.
    RECT now{};
    if (!dialog || (::GetWindowLongPtrW(dialog, GWL_STYLE) & WS_CHILD) || !::GetWindowRect(dialog, &now) ||
        now.left != before.left || now.top != before.top)
        return;
    CWnd::FromHandle(dialog)->CenterWindow();
}

INT_PTR CDialog::DoModal()
{
    HWND owner = GetSafeOwner_(m_pParentWnd ? m_pParentWnd->m_hWnd : nullptr, nullptr);
    return DialogBoxParamW(AfxGetResourceHandle(), MAKEINTRESOURCEW(m_nIDHelp), owner, &AfxDlgProc,
                           reinterpret_cast<LPARAM>(this));
}

BOOL CDialog::Create(CWnd* parent)
{
    if (parent)
        m_pParentWnd = parent;
    m_bModeless = TRUE;
    return CreateDialogParamW(AfxGetResourceHandle(), MAKEINTRESOURCEW(m_nIDHelp),
                              m_pParentWnd ? m_pParentWnd->m_hWnd : nullptr, &AfxDlgProc,
                              reinterpret_cast<LPARAM>(this)) != nullptr;
}

BOOL CDialog::PreTranslateMessage(MSG* msg)
{
    return m_bModeless && m_hWnd && ::IsDialogMessageW(m_hWnd, msg);
}

void CDialog::EndDialog(int result)
{
    if (m_bModeless)
        DestroyWindow();
    else
        ::EndDialog(m_hWnd, result);
}

BOOL CDialog::OnInitDialog()
{
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    EndDialog(IDOK);
}

void CDialog::DoDataExchange(CDataExchange*) {}

BOOL CDialog::UpdateData(BOOL saveAndValidate)
{
    CDataExchange dx(this, saveAndValidate);
    try {
        DoDataExchange(&dx);
    } catch (const CUserException&) {
        return FALSE;
    }
    return TRUE;
}

void CDialog::OnCancel()
{
    EndDialog(IDCANCEL);
}
