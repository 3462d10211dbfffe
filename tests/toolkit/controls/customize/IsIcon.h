// Whether a handle is still a live icon (a destroyed one no longer gives its bitmaps).
#pragma once

#include <windows.h>

inline bool IsIcon(HICON icon)
{
    ICONINFO info{};
    if (!GetIconInfo(icon, &info))
        return false;
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    return true;
}
