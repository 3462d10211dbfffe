#include "toolkit/controls/browse/FolderBrowser.h"

#include "classlib/com/ComPtr.h"
#include "toolkit/bars/look/GlobalData.h"
#include "toolkit/controls/res/ControlResourceIds.h"

#include <cwchar>

FolderBrowser::FolderBrowser(HWND owner, const wchar_t* title, const wchar_t* initialFolder)
{
    if (title && *title)
        m_strTitle = title;
    else
        m_strTitle.LoadString(uvAfxData.ResourceModule(), IDS_UV_SELECT_DIRECTORY);
    if (initialFolder && std::wcslen(initialFolder) < MAX_PATH)
        std::wcscpy(m_szDisplayName, initialFolder);
    m_info.hwndOwner = owner;
    m_info.pszDisplayName = m_szDisplayName;
    m_info.lpszTitle = m_strTitle.GetString();
    m_info.ulFlags = BIF_RETURNONLYFSDIRS | BIF_RETURNFSANCESTORS;
    m_info.lpfn = &FolderBrowser::Callback;
    m_info.lParam = reinterpret_cast<LPARAM>(this);
}

int FolderBrowser::Browse()
{
    ComPtr<IMalloc> allocator;
    if (FAILED(SHGetMalloc(allocator.put())) || !allocator)
        return cancelled;
    BOOL havePath = FALSE;
    if (LPITEMIDLIST item = SHBrowseForFolderW(&m_info)) {
        havePath = SHGetPathFromIDListW(item, m_szDisplayName);
        allocator->Free(item);
    }
    return havePath ? chosen : cancelled;
}

int CALLBACK FolderBrowser::Callback(HWND browser, UINT message, LPARAM lParam, LPARAM data)
{
    auto* self = reinterpret_cast<FolderBrowser*>(data);
    if (message == BFFM_INITIALIZED) {
        wchar_t folder[MAX_PATH] = L"";
        if (self->m_szDisplayName[0])
            std::wcscpy(folder, self->m_szDisplayName);
        else if (GetCurrentDirectoryW(MAX_PATH, folder) >= MAX_PATH)
            folder[0] = L'\0';
        if (folder[0])
            SendMessageW(browser, BFFM_SETSELECTIONW, TRUE, reinterpret_cast<LPARAM>(folder));
    } else if (message == BFFM_SELCHANGED && (self->m_info.ulFlags & BIF_STATUSTEXT)) {
        wchar_t path[MAX_PATH] = L"";
        if (SHGetPathFromIDListW(reinterpret_cast<LPCITEMIDLIST>(lParam), path))
            SendMessageW(browser, BFFM_SETSTATUSTEXTW, 0, reinterpret_cast<LPARAM>(path));
    }
    return 0;
}
