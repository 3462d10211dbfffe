#include "toolkit/controls/customize/CommandIconMap.h"

#include <commctrl.h>

void CUVCommandIconMap::SetAt(UINT id, HICON normal, HICON hot, HICON disabled)
{
    Icons& icons = m_icons[id];
    icons.normal.Reset(normal);
    icons.hot.Reset(hot);
    icons.disabled.Reset(disabled);
    icons.toolbar = nullptr;
}

void CUVCommandIconMap::SetFromToolbar(UINT id, HWND toolbar)
{
    SetAt(id, nullptr, nullptr, nullptr);
    m_icons[id].toolbar = toolbar;
}

void CUVCommandIconMap::MakeFromToolbar(UINT id, Icons& icons)
{
    const HWND toolbar = icons.toolbar;
    icons.toolbar = nullptr;
    if (!::IsWindow(toolbar))
        return;
    TBBUTTONINFOW info{};
    info.cbSize = sizeof(info);
    info.dwMask = TBIF_IMAGE;
    if (::SendMessageW(toolbar, TB_GETBUTTONINFOW, id, reinterpret_cast<LPARAM>(&info)) < 0 || info.iImage < 0)
        return;
    const auto icon = [&](UINT message) -> HICON {
        const auto list = reinterpret_cast<HIMAGELIST>(::SendMessageW(toolbar, message, 0, 0));
        return list && info.iImage < ImageList_GetImageCount(list) ? ImageList_GetIcon(list, info.iImage, ILD_NORMAL)
                                                                   : nullptr;
    };
    icons.normal.Reset(icon(TB_GETIMAGELIST));
    icons.hot.Reset(icon(TB_GETHOTIMAGELIST));
    icons.disabled.Reset(icon(TB_GETDISABLEDIMAGELIST));
}

BOOL CUVCommandIconMap::Lookup(UINT id, HICON* normal, HICON* hot, HICON* disabled) const
{
    const auto it = m_icons.find(id);
    if (it == m_icons.end())
        return FALSE;
    if (it->second.toolbar) {
        MakeFromToolbar(id, it->second);
        if (!it->second.normal.Get()) {
            m_icons.erase(it);
            return FALSE;
        }
    }
    if (normal)
        *normal = it->second.normal.Get();
    if (hot)
        *hot = it->second.hot.Get();
    if (disabled)
        *disabled = it->second.disabled.Get();
    return TRUE;
}
