/*
 * Returns a cached Arial font for a point size, character set and DC resolution. The cache is per
 * thread and never freed, so callers must not delete the handle.
 */
#include "app/timeline/panes/PaneFonts.h"

#include <memory>
#include <vector>

namespace {

struct KeptFont {
    int height;
    BYTE charSet;
    std::unique_ptr<CFont> font;
};

}  // namespace

HFONT PaneArialFont(CDC& dc, int points, BYTE charSet)
{
    thread_local std::vector<KeptFont> kept;
    // A negative height requests character height. Example: 10 points at 96 dpi gives -MulDiv(10,
    // 96, 72) = -13.
    const int height = -MulDiv(points, dc.GetDeviceCaps(LOGPIXELSY), 72);
    for (const KeptFont& font : kept)
        if (font.height == height && font.charSet == charSet)
            return static_cast<HFONT>(font.font->GetSafeHandle());
    LOGFONTW logFont{};
    logFont.lfHeight = height;
    logFont.lfCharSet = charSet;
    lstrcpynW(logFont.lfFaceName, L"Arial", LF_FACESIZE);
    auto font = std::make_unique<CFont>();
    if (!font->CreateFontIndirect(&logFont))
        return nullptr;
    kept.push_back({height, charSet, std::move(font)});
    return static_cast<HFONT>(kept.back().font->GetSafeHandle());
}
