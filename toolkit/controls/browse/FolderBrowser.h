// FolderBrowser: the shell's folder browser, opened on an initial folder (the current directory
// when none is given), with a status line showing the selected path when the flags ask for one
// (BIF_STATUSTEXT). UI thread only; the shell needs COM initialised on it.
#pragma once

#include "classlib/core/String.h"

#include <windows.h>
#include <shlobj.h>

class FolderBrowser {
public:
    // `initialFolder` longer than the display-name buffer holds is not cut to another folder: the
    // browser then starts in the current directory.
    FolderBrowser(HWND owner, const wchar_t* title, const wchar_t* initialFolder);
    FolderBrowser(const FolderBrowser&) = delete;
    FolderBrowser& operator=(const FolderBrowser&) = delete;

    enum Result { chosen = 1, cancelled = 2 };
    // `chosen` with the folder's path in Path(); `cancelled` when the user cancelled or the shell
    // failed.
    int Browse();
    const wchar_t* Path() const { return m_szDisplayName; }

    BROWSEINFOW m_info{};
    CString m_strTitle;

private:
    static int CALLBACK Callback(HWND browser, UINT message, LPARAM lParam, LPARAM data);

    wchar_t m_szDisplayName[MAX_PATH] = L"";
};
