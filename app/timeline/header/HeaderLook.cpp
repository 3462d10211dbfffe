/*
 * Maps each header colour role to a colour-scheme entry and gives the header's font, an 8-point
 * ANSI Arial from PaneArialFont.
 */
#include "app/timeline/header/HeaderLook.h"

#include "app/timeline/panes/PaneFonts.h"

COLORREF HeaderColor(HeaderColorRole role)
{
    switch (role) {
    case HeaderColorRole::Background:
        return g_colorScheme.GetColor(32);
    case HeaderColorRole::Line:
        return g_colorScheme.GetColor(52);
    case HeaderColorRole::Text:
        return g_colorScheme.GetColor(35);
    case HeaderColorRole::MeterText:
        return g_colorScheme.GetColor(37);
    case HeaderColorRole::MeterFrame:
        // MeterFrame shares the fallback entry with any value outside the enum.
        break;
    }
    return g_colorScheme.GetColor(53);
}

HFONT HeaderFont(CDC& dc)
{
    return PaneArialFont(dc, 8, ANSI_CHARSET);
}
