/*
 * Asks the user for a missing music file: LocateFile follows the answer kept for the batch or
 * shows the question, and a browse answer opens the file dialog. That dialog returns the path only
 * when the file exists and remembers its folder for the next one; ResetAnswer makes the next call
 * ask again.
 */
#include "app/locator/MissingFileLocator.h"

#include "app/dialogs/DialogIds.h"
#include "app/locator/MissingFileDlg.h"
#include "app/locator/PathHelpers.h"

#include <commdlg.h>

namespace {

constexpr int kFileBufferLength = 260;
constexpr int kFilterBufferLength = 256;

}  // namespace

HRESULT STDMETHODCALLTYPE CMissingFileLocator::LocateFile(BSTR missingPath, int, BSTR* newPath)
{
    if (!newPath)
        return E_POINTER;
    const CString missing(missingPath, static_cast<int>(SysStringLen(missingPath)));
    if (m_nKeptAnswer == IDC_MISSING_SKIP)
        return S_FALSE;
    // No kept answer: ask. A kept browse answer skips the question and goes straight to the file
    // dialog.
    if (m_nKeptAnswer == 0) {
        CMissingFileDlg dialog(m_pParent);
        dialog.m_strFileName = missing;
        // Cancel skips, whatever radio was set.
        if (dialog.DoModal() != IDOK)
            return S_FALSE;
        // Kept before the branch below, so a kept skip answers later files without asking.
        if (dialog.m_bKeepAnswer)
            m_nKeptAnswer = dialog.m_nChoice;
        if (dialog.m_nChoice != IDC_MISSING_BROWSE)
            return S_FALSE;
    }
    return Browse(missing, newPath);
}

HRESULT STDMETHODCALLTYPE CMissingFileLocator::ResetAnswer()
{
    m_nKeptAnswer = 0;
    return S_OK;
}

HRESULT CMissingFileLocator::Browse(const CString& missingPath, BSTR* newPath)
{
    CString name;
    FileNameFromPath(missingPath, name);
    CString title;
    title.LoadString(IDS_FIND_FILE_TITLE);
    title += name;
    CString filterText;
    filterText.LoadString(IDS_MUSIC_FILE_FILTER);
    wchar_t filter[kFilterBufferLength];
    MakeFileDialogFilter(sizeof(filter), filter, filterText);
    wchar_t file[kFileBufferLength] = L"";
    // The missing file's name, cut to fit the buffer, is the dialog's proposed file.
    lstrcpynW(file, name, kFileBufferLength);

    // The whole structure of this platform: Wine refuses the old short size in a 64-bit program.
    OPENFILENAMEW ofn{};
    ofn.lStructSize = sizeof(ofn);
    ofn.lpstrFilter = filter;
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = file;
    ofn.nMaxFile = kFileBufferLength;
    ofn.lpstrInitialDir = m_strLastFolder.IsEmpty() ? nullptr : m_strLastFolder.GetString();
    ofn.lpstrTitle = title;
    ofn.Flags = OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_HIDEREADONLY;
    if (!GetOpenFileNameW(&ofn))
        return S_FALSE;
    WIN32_FIND_DATAW found;
    // The chosen file is checked to exist once more; the search handle serves only that.
    HANDLE search = FindFirstFileW(file, &found);
    if (search == INVALID_HANDLE_VALUE)
        return S_FALSE;
    FindClose(search);
    const CString path(file);
    const int lastSlash = path.ReverseFind(L'\\');
    // A path whose only backslash is its first character leaves the folder unchanged.
    if (lastSlash > 0)
        m_strLastFolder = path.Left(lastSlash);
    BSTR result = path.AllocSysString();
    if (!result)
        return E_OUTOFMEMORY;
    *newPath = result;
    return S_OK;
}
