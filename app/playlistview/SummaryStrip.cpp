#include "app/playlistview/SummaryStrip.h"

#include "app/look/ColorScheme.h"
#include "app/look/TransparentBitmap.h"
#include "app/ResourceText.h"
#include "app/resource.h"

#include <algorithm>

namespace {

constexpr LONGLONG kMicroseconds = 1000000;
// Where the panel and its text lie within the strip (the corner picture takes the left).
constexpr int kPanelLeft = 100;
constexpr int kPanelTop = 2;
constexpr int kPanelMargin = 3;
constexpr int kTextMargin = 5;
constexpr int kTextTop = 4;
// The strip's colours from the colour scheme: the face behind the corner picture, a dark panel
// with light text, a shadow line at the edges.
constexpr int kStripBackColor = 15;
constexpr int kPanelColor = 12;
constexpr int kTextColor = 18;
constexpr int kBorderColor = 49;
constexpr int kCornerSkin = 5;

CString FormatClock(LONGLONG microseconds)
{
    const LONGLONG seconds = microseconds / kMicroseconds;
    CString text;
    text.Format(LoadText(IDS_STRIP_TIME), static_cast<int>(seconds / 3600), static_cast<int>(seconds / 60 % 60),
                static_cast<int>(seconds % 60));
    return text;
}

int TextWidth(CDC* dc, const CString& text)
{
    SIZE size{};
    GetTextExtentPoint32W(*dc, text, text.GetLength(), &size);
    return size.cx;
}

}  // namespace

SummaryTexts FormatSummaryTexts(LONGLONG length, int count, LONGLONG position, int index)
{
    // A mix without tracks has no place to be at: the cursor may still stand where the mix before
    // it left it.
    if (count <= 0)
        position = 0;
    SummaryTexts texts;
    texts.current.Format(LoadText(IDS_STRIP_CURRENT), FormatClock(position), std::min(index + 1, count));
    texts.total.Format(LoadText(IDS_STRIP_TOTAL), FormatClock(length), count);
    texts.remain.Format(LoadText(IDS_STRIP_REMAIN), FormatClock(position < length ? length - position : 0),
                        index < count ? count - index - 1 : 0);
    return texts;
}

CString DrawSummaryStrip(CDC* dc, const CRect& rect, const SummaryTexts& texts, HFONT font)
{
    dc->FillSolidRect(&rect, g_colorScheme.GetColor(kStripBackColor));
    const CRect panel(rect.left + kPanelLeft, rect.top + kPanelTop, rect.right - kPanelMargin,
                      rect.bottom - kPanelMargin);
    if (panel.right > panel.left && panel.bottom > panel.top)
        dc->FillSolidRect(&panel, g_colorScheme.GetColor(kPanelColor));
    CBitmapCell* corner = nullptr;
    if (g_colorScheme.GetSkinBitmap(kCornerSkin, &corner))
        DrawTransparentBitmap(dc, corner->bitmap, rect.left, rect.top, RGB(255, 255, 255));
    CSelectedObject selected(*dc, font);
    const int available = panel.right - panel.left - kTextMargin;
    const CString candidates[] = {texts.remain + texts.total + texts.current, texts.total + texts.current,
                                  texts.current};
    CString shown;
    for (const CString& text : candidates) {
        if (TextWidth(dc, text) <= available) {
            shown = text;
            break;
        }
    }
    if (!shown.IsEmpty()) {
        dc->SetBkMode(TRANSPARENT);
        dc->SetTextColor(g_colorScheme.GetColor(kTextColor));
        const UINT oldAlign = SetTextAlign(*dc, TA_RIGHT | TA_TOP);
        TextOutW(*dc, rect.right - kTextMargin, rect.top + kTextTop, shown, shown.GetLength());
        SetTextAlign(*dc, oldAlign);
    }
    CPen pen;
    pen.CreatePen(PS_SOLID, 1, g_colorScheme.GetColor(kBorderColor));
    CSelectedObject selectedPen(*dc, pen);
    MoveToEx(*dc, rect.left, rect.bottom - 1, nullptr);
    LineTo(*dc, rect.right - 1, rect.bottom - 1);
    LineTo(*dc, rect.right - 1, rect.top - 1);
    return shown;
}
