/*
 * Formats a header's time text and finds a header line in the view's window by stamping the label
 * and the time in the header's own font, ink and paper and matching those stamps against the
 * window's current pixels. The time is looked for only once the label has been found, within 3
 * pixels above or below the label's top and starting from the label's left edge.
 */
#include "tests/app/timeline/header/HeaderText.h"

#include "app/timeline/header/HeaderLook.h"
#include "tests/app/timeline/TextStamp.h"

namespace timelinetest {

CString HeaderTimeText(LONGLONG microseconds)
{
    // Integer division drops the fraction, so 3723500000 microseconds gives 3723 seconds and the
    // text "01:02:03". Hours are not wrapped, and %.2d only sets a minimum width of two digits.
    const LONGLONG seconds = microseconds / 1000000;
    CString text;
    text.Format(L"%.2d:%.2d:%.2d", static_cast<int>(seconds / 3600), static_cast<int>(seconds / 60 % 60),
                static_cast<int>(seconds % 60));
    return text;
}

std::optional<HeaderLine> FindHeaderLine(CWnd& view, const CRect& header, int top, const CString& label,
                                         const CString& time)
{
    const COLORREF ink = HeaderColor(HeaderColorRole::Text);
    const COLORREF paper = HeaderColor(HeaderColorRole::Background);
    CClientDC measure(&view);
    const HFONT font = HeaderFont(measure);
    const TextStamp labelStamp = StampText(font, ink, paper, label);
    const TextStamp timeStamp = StampText(font, ink, paper, time);
    // The pixels are read live from the window's DC, so a match reflects whatever is painted now.
    // The DC must be released on every path before returning.
    HDC window = GetDC(view.GetSafeHwnd());
    const auto pixel = [&](int x, int y) { return GetPixel(window, x, y); };
    std::optional<HeaderLine> line;
    // Taking the stamp's width and height off the right and bottom edges keeps any match wholly
    // inside the header.
    if (const std::optional<CRect> labelAt =
            FindText(pixel, ink, labelStamp,
                     RECT{header.left, top, header.right - labelStamp.width, header.bottom - labelStamp.height}))
        line = HeaderLine{*labelAt, FindText(pixel, ink, timeStamp,
                                             RECT{labelAt->left, labelAt->top - 3, header.right - timeStamp.width,
                                                  labelAt->top + 3})};
    // Reached whether or not the label was found, so the DC is never left held.
    ReleaseDC(view.GetSafeHwnd(), window);
    return line;
}

}  // namespace timelinetest
