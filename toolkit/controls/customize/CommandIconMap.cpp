/*
 * Keeps each command's normal, hot and disabled icons in a map keyed by command id. Icons are
 * either given through SetAt or drawn later from a toolbar's image lists through SetFromToolbar. A
 * toolbar entry holds the bar and an image of -1 until the first Lookup reads the button's image
 * and makes the normal icon, or drops the entry if that fails. Hot and disabled icons are made
 * only when a caller asks for them, and the bar is forgotten once both have been tried.
 */
#include "toolkit/controls/customize/CommandIconMap.h"

#include <commctrl.h>

namespace {

// The image of the bar's image list (TB_GETIMAGELIST, TB_GETHOTIMAGELIST, TB_GETDISABLEDIMAGELIST)
// as an icon; null when the bar or that image is gone.
HICON ToolbarIcon(HWND toolbar, UINT listMessage, int image)
{
    if (!::IsWindow(toolbar))
        return nullptr;
    const auto list = reinterpret_cast<HIMAGELIST>(::SendMessageW(toolbar, listMessage, 0, 0));
    // An index at or past the list's count gives null rather than an icon.
    return list && image < ImageList_GetImageCount(list) ? ImageList_GetIcon(list, image, ILD_NORMAL) : nullptr;
}

}  // namespace

void CUVCommandIconMap::SetAt(UINT id, HICON normal, HICON hot, HICON disabled)
{
    Icons& icons = m_icons[id];
    icons.normal.Reset(normal);
    icons.hot.Reset(hot);
    icons.disabled.Reset(disabled);
    icons.toolbar = nullptr;
    icons.image = -1;
}

void CUVCommandIconMap::SetFromToolbar(UINT id, HWND toolbar)
{
    // SetAt destroys the earlier icons and sets image to -1, which tells Lookup that the normal
    // icon is still to be read.
    SetAt(id, nullptr, nullptr, nullptr);
    Icons& icons = m_icons[id];
    icons.toolbar = toolbar;
    icons.hotMade = false;
    icons.disabledMade = false;
}

bool CUVCommandIconMap::MakeNormalFromToolbar(UINT id, Icons& icons)
{
    if (!::IsWindow(icons.toolbar))
        return false;
    TBBUTTONINFOW info{};
    info.cbSize = sizeof(info);
    info.dwMask = TBIF_IMAGE;
    if (::SendMessageW(icons.toolbar, TB_GETBUTTONINFOW, id, reinterpret_cast<LPARAM>(&info)) < 0 || info.iImage < 0)
        return false;
    icons.image = info.iImage;
    icons.normal.Reset(ToolbarIcon(icons.toolbar, TB_GETIMAGELIST, icons.image));
    return icons.normal.Get() != nullptr;
}

void CUVCommandIconMap::MakeRestFromToolbar(Icons& icons, bool hot, bool disabled)
{
    if (hot && !icons.hotMade) {
        icons.hot.Reset(ToolbarIcon(icons.toolbar, TB_GETHOTIMAGELIST, icons.image));
        icons.hotMade = true;
    }
    if (disabled && !icons.disabledMade) {
        icons.disabled.Reset(ToolbarIcon(icons.toolbar, TB_GETDISABLEDIMAGELIST, icons.image));
        icons.disabledMade = true;
    }
    // Clearing toolbar stops lookups from going back to the bar once every state has been tried,
    // even when a try gave null.
    if (icons.hotMade && icons.disabledMade)
        icons.toolbar = nullptr;
}

BOOL CUVCommandIconMap::Lookup(UINT id, HICON* normal, HICON* hot, HICON* disabled) const
{
    const auto it = m_icons.find(id);
    if (it == m_icons.end())
        return FALSE;
    Icons& icons = it->second;
    if (icons.toolbar) {
        if (icons.image < 0 && !MakeNormalFromToolbar(id, icons)) {
            // Erasing the entry makes every later lookup of this id return FALSE without asking
            // the bar again.
            m_icons.erase(it);
            return FALSE;
        }
        MakeRestFromToolbar(icons, hot != nullptr, disabled != nullptr);
    }
    if (normal)
        *normal = icons.normal.Get();
    if (hot)
        *hot = icons.hot.Get();
    if (disabled)
        *disabled = icons.disabled.Get();
    return TRUE;
}
