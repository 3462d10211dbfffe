// The expand button's glyphs at their places in both looks, and the frame of its open chevron popup
// read from the screen.
#include "tests/toolkit/bars/toolbar/ShortBar.h"

#include "tests/classlib/ui/BarInput.h"
#include "toolkit/bars/look/GlobalData.h"
#include "toolkit/bars/look/UVColors.h"
#include "toolkit/bars/toolbar/ExpMenuWnd.h"

#include <gtest/gtest.h>

namespace {

// Each test runs once per look: the parameter sets the global XP flag before the test, and
// TearDown puts back the classic look so the tests that follow start from it.
class ExpLooks : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override
    {
        uvAfxData.m_bXPLook = GetParam();
        // The colours are refreshed after the flag changes so that GetUVColor answers for the look
        // just chosen.
        RefreshUVColors();
    }
    void TearDown() override
    {
        uvAfxData.m_bXPLook = FALSE;
        RefreshUVColors();
    }
};

TEST_P(ExpLooks, TheGlyphsAndTheOpenFrameAtTheirPixels)
{
    ShortBar t(2, true);
    CUVExpButton* button = t.Button();
    RECT client;
    button->GetClientRect(&client);
    const SIZE size{client.right, client.bottom};
    const POINT chevron = CUVExpButton::ChevronOrigin(size, TRUE);
    const POINT arrow = CUVExpButton::ArrowOrigin(size, TRUE);
    EXPECT_EQ(chevron.y, 2);
    // The arrow's top row is 2 pixels plus 3 rows above the bottom edge; a button 22 pixels high
    // puts it at row 17.
    EXPECT_EQ(arrow.y, size.cy - 2 - 3);
    // Every reading invalidates the button and repaints it at once, so the pixel shows its current
    // state (pressed or framed after the click), not an older paint.
    auto pixel = [&](int x, int y) {
        button->Invalidate();
        button->UpdateWindow();
        HDC dc = GetDC(button->m_hWnd);
        const COLORREF colour = GetPixel(dc, x, y);
        ReleaseDC(button->m_hWnd, dc);
        return colour;
    };
    const COLORREF ink = GetUVColor(COLOR_BTNTEXT);
    EXPECT_EQ(pixel(chevron.x, chevron.y), ink) << "the chevron's first stroke";
    EXPECT_NE(pixel(chevron.x + 2, chevron.y), ink) << "the gap between the strokes";
    EXPECT_EQ(pixel(arrow.x, arrow.y), ink) << "the arrow's top row";
    EXPECT_EQ(pixel(arrow.x + 2, arrow.y + 2), ink) << "the arrow's tip";
    // Two rows down, the arrow has narrowed to its tip at x + 2, so its left column is empty
    // there.
    EXPECT_NE(pixel(arrow.x, arrow.y + 2), ink);

    ClickAt(CenterOf(ScreenRectOf(button->m_hWnd)));
    ASSERT_NE(button->GetPopup(), nullptr);
    // The popup's frame stands out from the bar: the XP border, or a raised edge.
    {
        HWND popup = button->GetPopup()->m_hWnd;
        // The border is non-client, so RDW_FRAME repaints it and the pixels are read from the
        // screen DC rather than the popup's client DC.
        RedrawWindow(popup, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
        PumpInput(50);
        const RECT window = ScreenRectOf(popup);
        // The middle row keeps the readings off the corners of the border.
        const int middle = (window.top + window.bottom) / 2;
        HDC screen = GetDC(nullptr);
        const COLORREF left = GetPixel(screen, window.left, middle);
        const COLORREF right = GetPixel(screen, window.right - 1, middle);
        const COLORREF rightInner = GetPixel(screen, window.right - 2, middle);
        ReleaseDC(nullptr, screen);
        if (GetParam()) {
            EXPECT_EQ(left, GetUVColor(43)) << "XP border";
            EXPECT_EQ(right, GetUVColor(43)) << "XP border";
        } else {
            EXPECT_EQ(left, GetSysColor(COLOR_3DLIGHT)) << "raised edge, outer light line";
            EXPECT_EQ(right, GetSysColor(COLOR_3DDKSHADOW)) << "raised edge, outer dark line";
            EXPECT_EQ(rightInner, GetSysColor(COLOR_BTNSHADOW)) << "raised edge, inner dark line";
        }
    }
    // While the popup is open, the XP look frames the button and leaves the glyphs where they
    // were; the classic look draws them pressed, shifted one pixel right and down.
    if (GetParam()) {
        EXPECT_EQ(pixel(0, size.cy / 2), GetUVColor(43)) << "framed while open";
        EXPECT_EQ(pixel(chevron.x, chevron.y), ink) << "the glyphs stay in place";
    } else {
        EXPECT_NE(pixel(chevron.x, chevron.y), ink) << "pressed: one pixel right and down";
        EXPECT_EQ(pixel(chevron.x + 1, chevron.y + 1), ink);
    }
    button->GetPopup()->Close();
    PumpInput(30);
    // Undoes the SetCustomizable(TRUE) that ShortBar(2, true) made.
    t.bar->SetCustomizable(FALSE);
}

INSTANTIATE_TEST_SUITE_P(ClassicAndXP, ExpLooks, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "XP" : "Classic"; });

}  // namespace
