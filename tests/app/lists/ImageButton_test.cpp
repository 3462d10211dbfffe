/*
 * Tests that CImageButton::DrawItem copies its m_bitmap onto the item rectangle and combines it
 * with the brush selected in the target DC, while pixels outside rcItem stay untouched. The bitmap
 * is 40 x 20 and the item rectangle is 40 x 20, so each bitmap pixel lands on exactly one target
 * pixel.
 */
#include "app/lists/ImageButton.h"

#include <gtest/gtest.h>

namespace {

TEST(ImageButton, BitmapCoversTheWholeItemRectangleAndedWithTheBrush)
{
    // A 40 x 20 bitmap: left half red, right half white.
    CClientDC screen(nullptr);
    CImageButton button;
    button.m_bitmap.CreateCompatibleBitmap(screen.m_hDC, 40, 20);
    {
        CDC source;
        source.CreateCompatibleDC(&screen);
        CSelectedObject selected(source, button.m_bitmap);
        const RECT left{0, 0, 20, 20}, right{20, 0, 40, 20};
        source.FillSolidRect(&left, RGB(255, 0, 0));
        source.FillSolidRect(&right, RGB(255, 255, 255));
    }
    CDC target;
    target.CreateCompatibleDC(&screen);
    CBitmap canvas;
    canvas.CreateCompatibleBitmap(screen.m_hDC, 60, 40);
    CSelectedObject selectedCanvas(target, canvas);
    const RECT all{0, 0, 60, 40};
    // RGB(1, 2, 3) is a colour that neither the bitmap nor the brush produces, so any pixel
    // DrawItem touches is told apart from the background.
    target.FillSolidRect(&all, RGB(1, 2, 3));
    CBrush brush(RGB(255, 255, 0));
    CSelectedObject selectedBrush(target, brush);

    DRAWITEMSTRUCT draw{};
    draw.CtlType = ODT_BUTTON;
    draw.hDC = target.m_hDC;
    draw.rcItem = RECT{10, 10, 50, 30};
    button.DrawItem(&draw);

    struct Case {
        int x, y;
        COLORREF expected;
    };
    // Red 0xFF0000 AND yellow 0xFFFF00 gives red, and white AND yellow gives yellow. The item's
    // right edge (50) and bottom edge (30) are exclusive, so those pixels lie outside.
    const Case cases[] = {
        {10, 10, RGB(255, 0, 0)},   {29, 29, RGB(255, 0, 0)},    // red AND yellow
        {30, 10, RGB(255, 255, 0)}, {49, 29, RGB(255, 255, 0)},  // white AND yellow
        {9, 10, RGB(1, 2, 3)},      {50, 29, RGB(1, 2, 3)},      // outside the item: untouched
        {10, 9, RGB(1, 2, 3)},      {49, 30, RGB(1, 2, 3)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(target.GetPixel(c.x, c.y), c.expected) << c.x << "," << c.y;
}

}  // namespace
