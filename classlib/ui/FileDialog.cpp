#include "classlib/ui/FileDialog.h"

#include <cwchar>

IMPLEMENT_DYNAMIC(CFileDialog, CDialog)

namespace {

// The explorer dialog's hook: its window is a child of the dialog, which is laid out and placed
// once the dialog has finished its initialisation.
UINT_PTR CALLBACK CentreOnOwnerHook(HWND hook, UINT message, WPARAM, LPARAM lParam)
{
    if (message == WM_NOTIFY && reinterpret_cast<const NMHDR*>(lParam)->code == CDN_INITDONE) {
        if (HWND dialog = ::GetParent(hook))
            CWnd::FromHandle(dialog)->CenterWindow();
    }
    return 0;
}

}  // namespace

void CentreFileDialogOnOwner(OPENFILENAMEW& ofn)
{
    if (!(ofn.Flags & OFN_EXPLORER) || (ofn.Flags & OFN_ENABLEHOOK))
        return;
    ofn.Flags |= OFN_ENABLEHOOK;
    ofn.lpfnHook = &CentreOnOwnerHook;
}

CFileDialog::CFileDialog(BOOL openFileDialog, const wchar_t* defaultExtension, const wchar_t* fileName, DWORD flags,
                         const wchar_t* filter, CWnd* parent)
    : CDialog(0, parent), m_bOpenFileDialog(openFileDialog)
{
    m_ofn.lStructSize = sizeof(m_ofn);
    m_ofn.Flags = flags;
    m_ofn.lpstrFile = m_szFileName;
    m_ofn.nMaxFile = MAX_PATH;
    // A name longer than the buffer is not cut to a different file: the dialog opens without one.
    if (fileName && std::wcslen(fileName) < MAX_PATH)
        std::wcscpy(m_szFileName, fileName);
    if (defaultExtension && *defaultExtension) {
        m_strDefExt = defaultExtension;
        m_ofn.lpstrDefExt = m_strDefExt.c_str();
    }
    if (filter && *filter) {
        m_strFilter = filter;
        for (wchar_t& c : m_strFilter) {
            if (c == L'|')
                c = L'\0';
        }
        // Two terminators end the list even when the caller left off the closing "||".
        m_strFilter.append(2, L'\0');
        m_ofn.lpstrFilter = m_strFilter.c_str();
        m_ofn.nFilterIndex = 1;
    }
}

INT_PTR CFileDialog::DoModal()
{
    m_ofn.hwndOwner = GetSafeOwner_(m_pParentWnd ? m_pParentWnd->m_hWnd : nullptr, nullptr);
    CentreFileDialogOnOwner(m_ofn);
    const BOOL chosen = m_bOpenFileDialog ? GetOpenFileNameW(&m_ofn) : GetSaveFileNameW(&m_ofn);
    return chosen ? IDOK : IDCANCEL;
}
