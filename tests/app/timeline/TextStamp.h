// Text as a font writes it, to be found whole in a picture: a label cut by a box drawn over it, or
// with another text written across it, is not found. UI thread.
#pragma once

#include "classlib/ui/Gdi.h"

#include <functional>
#include <optional>
#include <vector>

namespace timelinetest {

// The text's ink (pixels of the text colour) from the top left of the ink's box, row by row.
struct TextStamp {
    int width = 0;
    int height = 0;
    // The rows from the top of the text's line (where the text is written) down to the ink's top.
    int top = 0;
    std::vector<bool> ink;
    bool At(int x, int y) const { return ink[static_cast<size_t>(y * width + x)]; }
};

// `text` written in `font` and `color` on `background`.
TextStamp StampText(HFONT font, COLORREF color, COLORREF background, const CString& text);

// The box where the stamp lies whole in the picture read by `pixel` (ink of `color` exactly where
// the stamp has ink, and nowhere else in its box), its top left corner searched from the top row
// to the bottom of `corners` (both edges included), left to right; none when it lies nowhere there.
std::optional<CRect> FindText(const std::function<COLORREF(int x, int y)>& pixel, COLORREF color,
                              const TextStamp& stamp, const RECT& corners);

}  // namespace timelinetest
