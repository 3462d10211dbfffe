// CFileDialog: the system's Open or Save As dialog. The filter is given as the framework writes it,
// "Name|pattern|...||"; DoModal returns IDOK with the chosen path in GetPathName, else IDCANCEL
// (a cancel, or a dialog the system could not show).
// It opens centred on its owner (see CentreFileDialogOnOwner).
// Not handled here: hooks of the caller's and custom templates, several files at once.
#pragma once

#include "classlib/ui/Dialog.h"

#include <commdlg.h>

#include <string>

// Makes the explorer-style dialog of `ofn` open centred on its owner rather than where the system
// puts it (the owner's corner under Wine): a hook of the library's own, which does nothing else.
// For a record without a hook of the caller's.
void CentreFileDialogOnOwner(OPENFILENAMEW& ofn);

class CFileDialog : public CDialog {
    DECLARE_DYNAMIC(CFileDialog)
public:
    CFileDialog(BOOL openFileDialog, const wchar_t* defaultExtension = nullptr, const wchar_t* fileName = nullptr,
                DWORD flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, const wchar_t* filter = nullptr,
                CWnd* parent = nullptr);

    INT_PTR DoModal() override;
    CString GetPathName() const { return m_szFileName; }

    // The record handed to the system; its size is this platform's own record's.
    OPENFILENAMEW m_ofn{};
    BOOL m_bOpenFileDialog;

private:
    std::wstring m_strDefExt;
    // The filter with its "|" separators turned into the terminators the system reads.
    std::wstring m_strFilter;
    wchar_t m_szFileName[MAX_PATH] = L"";
};
