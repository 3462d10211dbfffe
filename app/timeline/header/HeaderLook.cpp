#include "app/timeline/header/HeaderLook.h"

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
        break;
    }
    return g_colorScheme.GetColor(53);
}

bool CreateHeaderFont(CDC& dc, CFont& font)
{
    LOGFONTW logFont{};
    logFont.lfHeight = -MulDiv(8, dc.GetDeviceCaps(LOGPIXELSY), 72);
    lstrcpynW(logFont.lfFaceName, L"Arial", LF_FACESIZE);
    return font.CreateFontIndirect(&logFont) != FALSE;
}
