/*
 * Renders `text` into a 200 by 40 memory bitmap, cuts out the box of pixels that came out in
 * exactly the text colour, and then slides that box over another picture to find where it lies
 * whole. Both functions count a pixel as ink only when it equals the colour exactly, so pixels
 * blended toward the background are non-ink in the stamp and in the search alike.
 */
#include "tests/app/timeline/TextStamp.h"

#include "tests/app/look/Pixels.h"

#include <algorithm>

namespace timelinetest {

TextStamp StampText(HFONT font, COLORREF color, COLORREF background, const CString& text)
{
    looktest::PixelTarget target(200, 40, [&](int, int) { return background; });
    CDC& dc = target.DC();
    HGDIOBJ old = ::SelectObject(dc, font);
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, color);
    ::TextOutW(dc, 0, 0, text.GetString(), text.GetLength());
    ::SelectObject(dc, old);
    // The bounds start inverted (left at the width, right at 0) so the first ink pixel sets all
    // four; with no ink, right stays at or below left.
    int left = target.Width();
    int top = target.Height();
    int right = 0;
    int bottom = 0;
    for (int y = 0; y < target.Height(); ++y)
        for (int x = 0; x < target.Width(); ++x)
            if (target.Pixel(x, y) == color) {
                left = std::min(left, x);
                top = std::min(top, y);
                right = std::max(right, x + 1);
                bottom = std::max(bottom, y + 1);
            }
    TextStamp stamp;
    // No ink at all gives a stamp of width 0, which FindText reports as found nowhere.
    if (right <= left)
        return stamp;
    stamp.width = right - left;
    stamp.height = bottom - top;
    stamp.top = top;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
            stamp.ink.push_back(target.Pixel(x, y) == color);
    return stamp;
}

std::optional<CRect> FindText(const std::function<COLORREF(int x, int y)>& pixel, COLORREF color,
                              const TextStamp& stamp, const RECT& corners)
{
    if (stamp.width == 0)
        return std::nullopt;
    // The whole box is compared, non-ink included, so stray ink of the colour inside the box fails
    // the match just as missing ink does.
    const auto fits = [&](int left, int top) {
        for (int y = 0; y < stamp.height; ++y)
            for (int x = 0; x < stamp.width; ++x)
                if ((pixel(left + x, top + y) == color) != stamp.At(x, y))
                    return false;
        return true;
    };
    // The first match in row-major order wins; corners {10, 5, 12, 5} tries (10,5), (11,5) and
    // (12,5) only.
    for (int top = corners.top; top <= corners.bottom; ++top)
        for (int left = corners.left; left <= corners.right; ++left)
            if (fits(left, top))
                return CRect(left, top, left + stamp.width, top + stamp.height);
    return std::nullopt;
}

}  // namespace timelinetest
