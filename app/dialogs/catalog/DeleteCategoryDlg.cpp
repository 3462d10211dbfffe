/*
 * Fills the combo box with category names, read by index from the category manager, and on OK
 * deletes the name selected there. OK always closes the dialog with IDOK, whether or not anything
 * was deleted.
 */
#include "app/dialogs/catalog/DeleteCategoryDlg.h"

#include "app/document/BstrResult.h"
#include "app/dialogs/DialogIds.h"

CDeleteCategoryDlg::CDeleteCategoryDlg(ICategoryManager* categories, CWnd* parent)
    : CDialog(IDD_DELETE_CATEGORY, parent), m_pCategories(categories)
{}

BOOL CDeleteCategoryDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    HWND list = ::GetDlgItem(m_hWnd, IDC_CATEGORY_LIST);
    if (m_pCategories) {
        // The engine's index is a WORD: it cannot list more categories than that.
        for (WORD index = 0; index < 0xFFFF; ++index) {
            BstrResult name;
            // Any result other than S_OK ends the list, including other success codes; until then
            // names are added in index order.
            if (m_pCategories->GetCategoryName(index, name.put()) != S_OK)
                break;
            ::SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.text()));
        }
    }
    ::SendMessageW(list, CB_SETCURSEL, 0, 0);
    return TRUE;
}

void CDeleteCategoryDlg::OnOK()
{
    HWND list = ::GetDlgItem(m_hWnd, IDC_CATEGORY_LIST);
    const LRESULT selected = ::SendMessageW(list, CB_GETCURSEL, 0, 0);
    if (selected != CB_ERR && m_pCategories) {
        // The length does not count the terminating null, and CString::GetBuffer reserves room for
        // it. On CB_ERR the text is left empty.
        const LRESULT length = ::SendMessageW(list, CB_GETLBTEXTLEN, static_cast<WPARAM>(selected), 0);
        CString text;
        if (length >= 0) {
            ::SendMessageW(list, CB_GETLBTEXT, static_cast<WPARAM>(selected),
                           reinterpret_cast<LPARAM>(text.GetBuffer(static_cast<int>(length))));
            text.ReleaseBuffer();
        }
        UniqueBstr name(text);
        m_pCategories->DeleteCategory(name.get());
    }
    // The dialog ends with IDOK even when nothing was selected, because the result of
    // DeleteCategory is not checked.
    EndDialog(IDOK);
}
