// The colour-scheme entries that the track lists draw with, one per role (g_colorScheme's
// colours, app/look/SchemeColors.cpp).
#pragma once

#include "app/look/ColorScheme.h"

enum class ListColorRole { SelectedText, SelectedBack, ListBack, ListText, PerformedText };

// Selected rows follow the system's highlight pair; the list is white with black text; tracks
// already performed in a live mix are grey.
inline int SchemeIndexOf(ListColorRole role)
{
    switch (role) {
    case ListColorRole::SelectedText:
        return 20;  // COLOR_HIGHLIGHTTEXT
    case ListColorRole::SelectedBack:
        return 73;  // COLOR_HIGHLIGHT
    case ListColorRole::ListBack:
        return 16;  // white
    case ListColorRole::ListText:
        return 21;  // black
    case ListColorRole::PerformedText:
        return 40;  // grey 0x888888
    }
    return 21;
}

inline COLORREF ListColor(ListColorRole role)
{
    return g_colorScheme.GetColor(SchemeIndexOf(role));
}
