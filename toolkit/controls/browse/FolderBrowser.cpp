#include "toolkit/controls/browse/FolderBrowser.h"

#include "classlib/com/ComPtr.h"
#include "toolkit/bars/look/GlobalData.h"
#include "toolkit/controls/res/ControlResourceIds.h"

#include <cwchar>
#include <string>

namespace {

// Wine's browser finds the initial folder by comparing each folder of the path, as its parse saw
// it, byte for byte with the tree's item for it, last-access time included. A folder changed since
// it was last read gets a new access time when it is next read (relatime), and the browser's own
// parse and tree fill read the folders between taking their two copies: a freshly written folder
// was never selected. Reading each folder of the path once first settles those times.
void SettleAccessTimes(const wchar_t* folder)
{
    const std::wstring path(folder);
    for (size_t end = path.find(L'\\');; end = path.find(L'\\', end + 1)) {
        const std::wstring prefix = path.substr(0, end);
        if (!prefix.empty()) {
            WIN32_FIND_DATAW data;
            const HANDLE find = FindFirstFileW((prefix + L"\\*").c_str(), &data);
            if (find != INVALID_HANDLE_VALUE)
                FindClose(find);
        }
        if (end == std::wstring::npos)
            break;
    }
}

}  // namespace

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
        // The system places its browser at its owner's corner: it opens centred on the window
        // that owns it, as every other window of the program does.
        CWnd::FromHandle(browser)->CenterWindow(
            self->m_info.hwndOwner ? CWnd::FromHandle(::GetAncestor(self->m_info.hwndOwner, GA_ROOT)) : nullptr);
        wchar_t folder[MAX_PATH] = L"";
        if (self->m_szDisplayName[0])
            std::wcscpy(folder, self->m_szDisplayName);
        else if (GetCurrentDirectoryW(MAX_PATH, folder) >= MAX_PATH)
            folder[0] = L'\0';
        if (folder[0]) {
            SettleAccessTimes(folder);
            SendMessageW(browser, BFFM_SETSELECTIONW, TRUE, reinterpret_cast<LPARAM>(folder));
        }
    } else if (message == BFFM_SELCHANGED && (self->m_info.ulFlags & BIF_STATUSTEXT)) {
        wchar_t path[MAX_PATH] = L"";
        if (SHGetPathFromIDListW(reinterpret_cast<LPCITEMIDLIST>(lParam), path))
            SendMessageW(browser, BFFM_SETSTATUSTEXTW, 0, reinterpret_cast<LPARAM>(path));
    }
    return 0;
}
