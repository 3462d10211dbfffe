// The Tools popup of the user tools list: its items, the tools' icons and its place in a menu.
#include "toolkit/bars/look/CommandImages.h"
#include "toolkit/bars/look/DrawHelpers.h"
#include "toolkit/bars/look/GlobalData.h"
#include "toolkit/controls/customize/UserToolsList.h"
#include "toolkit/controls/res/CustomizeToolsIds.h"

#include <commctrl.h>
#include <shellapi.h>

#include <io.h>

namespace {

// Asks the shell for an index into its small system image list rather than for an icon handle, so
// one image list serves every tool.
constexpr UINT kIconFlags = SHGFI_SYSICONINDEX | SHGFI_SMALLICON;
constexpr int kMenuTextLength = 256;

// True only when the item exists and is a separator; a failed query counts as not a separator.
bool IsSeparator(HMENU menu, int position)
{
    MENUITEMINFOW info{};
    info.cbSize = sizeof(info);
    info.fMask = MIIM_FTYPE;
    return ::GetMenuItemInfoW(menu, static_cast<UINT>(position), TRUE, &info) && (info.fType & MFT_SEPARATOR);
}

// A position past the end or an item without text yields an empty string, because the buffer
// starts empty. Longer texts are cut to fit the buffer.
CString ItemText(HMENU menu, int position)
{
    wchar_t text[kMenuTextLength] = L"";
    ::GetMenuStringW(menu, static_cast<UINT>(position), text, kMenuTextLength, MF_BYPOSITION);
    return text;
}

}  // namespace

// Walks from the last item to the first, so deleting by position never shifts an item still to be
// visited. For example, [App, Sep, Tool1, Tool2, Sep, Customize] without deleteAll loses
// Customize, the separator before it, and both tools. The first separator and App count as others,
// and the kept trailing separator means no new one is appended.
void CUVUserToolsList::EmptyToolsMenu(bool deleteAll)
{
    bool othersRemain = false;
    for (int i = ::GetMenuItemCount(m_hMenu) - 1; i >= 0; --i) {
        const UINT id = ::GetMenuItemID(m_hMenu, i);
        if (deleteAll || (id >= ID_UV_USER_TOOL_FIRST && id <= ID_UV_USER_TOOL_LAST)) {
            ::DeleteMenu(m_hMenu, static_cast<UINT>(i), MF_BYPOSITION);
        } else if (id == ID_UV_CUSTOMIZE_BAR) {
            ::DeleteMenu(m_hMenu, static_cast<UINT>(i), MF_BYPOSITION);
            // The separator before Customize goes with it; the --i also steps past that deleted
            // position.
            if (i > 0 && IsSeparator(m_hMenu, i - 1))
                ::DeleteMenu(m_hMenu, static_cast<UINT>(--i), MF_BYPOSITION);
        } else {
            othersRemain = true;
        }
    }
    // Appends a separator only when at least two items remain and the last is not one already.
    const int count = ::GetMenuItemCount(m_hMenu);
    if (othersRemain && count >= 2 && !IsSeparator(m_hMenu, count - 1))
        ::AppendMenuW(m_hMenu, MF_SEPARATOR, 0, nullptr);
}

// An existing file gets its own system icon. A web address gets the HTML icon, looked up once and
// cached in m_nHtmlIcon. Anything else gets none. The returned icon is a new handle made by
// ImageList_GetIcon.
HICON CUVUserToolsList::ToolIcon(const CUVUserTool& tool)
{
    int index = -1;
    SHFILEINFOW info{};
    // Mode 0 of _waccess tests existence only; an empty command skips the test.
    if (tool.command[0] && _waccess(tool.command, 0) == 0) {
        if (::SHGetFileInfoW(tool.command, 0, &info, sizeof(info), kIconFlags))
            index = info.iIcon;
    } else if (UVIsWebAddress(tool.command)) {
        // The system's icon of an HTML document, asked by its type alone: no file is made for it.
        if (m_nHtmlIcon < 0 &&
            ::SHGetFileInfoW(L".htm", FILE_ATTRIBUTE_NORMAL, &info, sizeof(info), kIconFlags | SHGFI_USEFILEATTRIBUTES))
            m_nHtmlIcon = info.iIcon;
        index = m_nHtmlIcon;
    }
    // The index stays -1 when no icon was found, and the image list may be null if the shell gave
    // none.
    return index >= 0 && m_hSystemImages ? ImageList_GetIcon(m_hSystemImages, index, ILD_NORMAL) : nullptr;
}

// A tool with no icon is left out of the menu and of m_byId altogether.
void CUVUserToolsList::AppendTool(CUVUserTool& tool)
{
    HICON icon = ToolIcon(tool);
    if (!icon)
        return;
    GetUVCommandImages().SetImage(tool.id, icon);
    m_icons.SetAt(tool.id, icon, ::CopyIcon(icon), nullptr);
    // Holds the address of the record in m_records, so it is valid only while that record lives.
    m_byId[tool.id] = &tool;
    ::AppendMenuW(m_hMenu, MF_STRING, tool.id, tool.title);
}

void CUVUserToolsList::RebuildToolsMenu(bool deleteAll)
{
    // A menu destroyed with the menu that held it is made anew.
    if (m_hMenu && !::IsMenu(m_hMenu))
        m_hMenu = nullptr;
    // Cleared before the tools are appended again, so removed tools leave no stale icons or ids
    // behind.
    m_icons.RemoveAll();
    m_byId.clear();
    if (m_hMenu)
        EmptyToolsMenu(deleteAll);
    else
        m_hMenu = ::CreatePopupMenu();
    // Fetched once: asking the shell for a system icon index also returns the handle of its shared
    // small image list.
    if (!m_hSystemImages) {
        SHFILEINFOW info{};
        m_hSystemImages = reinterpret_cast<HIMAGELIST>(::SHGetFileInfoW(L"C:\\", 0, &info, sizeof(info), kIconFlags));
    }
    // Walked from last to first, so the menu lists the tools in reverse record order.
    for (auto it = m_records.rbegin(); it != m_records.rend(); ++it)
        AppendTool(**it);
    // This depends on the record count, not on how many tools got an icon and were appended.
    if (!m_records.empty())
        ::AppendMenuW(m_hMenu, MF_SEPARATOR, 0, nullptr);
    // Customize always ends the popup; EmptyToolsMenu finds it by its id.
    CString customize;
    customize.LoadString(uvAfxData.ResourceModule(), IDS_UV_CUSTOMIZE_ITEM);
    ::AppendMenuW(m_hMenu, MF_STRING, ID_UV_CUSTOMIZE_BAR, customize);
}

// Each item is inserted at position 0, walking from the last, so the items keep their order above
// the new separator. For example, A and B become A, B, separator.
void CUVUserToolsList::InsertApplicationItems(HMENU applicationMenu)
{
    ::InsertMenuW(m_hMenu, 0, MF_BYPOSITION | MF_SEPARATOR, 0, nullptr);
    for (int i = ::GetMenuItemCount(applicationMenu) - 1; i >= 0; --i) {
        wchar_t text[kMenuTextLength] = L"";
        MENUITEMINFOW info{};
        info.cbSize = sizeof(info);
        // The submenu handle itself is inserted, so a copied popup item refers to the same submenu
        // as the application menu.
        info.fMask = MIIM_STATE | MIIM_ID | MIIM_SUBMENU | MIIM_FTYPE | MIIM_DATA | MIIM_STRING;
        info.dwTypeData = text;
        info.cch = kMenuTextLength;
        if (::GetMenuItemInfoW(applicationMenu, static_cast<UINT>(i), TRUE, &info)) {
            info.dwTypeData = text;
            ::InsertMenuItemW(m_hMenu, 0, TRUE, &info);
        }
    }
}

// Returns false only for an invalid menu. The first item whose text without ampersands matches the
// title, ignoring case, is taken out. Its submenu is remembered, and its position is given to the
// tools popup. For example, in &File, &Tools, &Help with the title &Tools, the popup goes to
// position 1.
bool CUVUserToolsList::InsertToolsMenu(HMENU menu, int position)
{
    if (!menu || !::IsMenu(menu))
        return false;
    // Empties the whole popup, because application items inserted on an earlier call have other
    // ids and would otherwise be inserted twice.
    RebuildToolsMenu(true);
    const CString title = GetMenuTitle();
    const CString plainTitle = StripMenuAmpersands(title);
    const int count = ::GetMenuItemCount(menu);
    bool present = false;
    bool matched = false;
    for (int i = 0; i < count; ++i) {
        HMENU sub = ::GetSubMenu(menu, i);
        if (sub && sub == m_hMenu) {
            present = true;
            continue;
        }
        if (!matched && StripMenuAmpersands(ItemText(menu, i)).CompareNoCase(plainTitle) == 0) {
            matched = true;
            // The item is removed with RemoveMenu rather than DeleteMenu, so the remembered
            // submenu is not destroyed.
            m_applicationMenus[menu] = sub;
            ::RemoveMenu(menu, static_cast<UINT>(i), MF_BYPOSITION);
            position = i;
            break;
        }
    }
    if (!matched && (position < 0 || position >= count))
        position = 0;
    const auto application = m_applicationMenus.find(menu);
    // Also finds a submenu remembered on an earlier call, so its items come back after the rebuild
    // even when nothing matched this time.
    if (application != m_applicationMenus.end() && application->second && ::IsMenu(application->second))
        InsertApplicationItems(application->second);
    if (!present)
        ::InsertMenuW(menu, static_cast<UINT>(position), MF_BYPOSITION | MF_POPUP | MF_STRING,
                      reinterpret_cast<UINT_PTR>(m_hMenu), title);
    return true;
}
