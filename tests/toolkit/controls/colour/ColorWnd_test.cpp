// The custom page's spectrum and luminance bar in a never-shown window: their pixels against
// Python's colorsys.hls_to_rgb (the expected values below were computed with it, independently of
// our conversion), their markers, and what a click or an arrow key picks.
#include "toolkit/controls/colour/ColorWnd.h"

#include "tests/toolkit/controls/colour/ColourFixture.h"
#include "toolkit/bars/look/UVColors.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Compares pixels of the spectrum and luminance controls, inside a never-shown page, against
// values that were worked out independently, with a tolerance of one step per channel. Hosted
// creates each control as a static child of a recording window, so every pick notification lands
// in that window's list. Clicks and keys are sent straight to the control, so their effects can be
// read at once. Other tests check how clicks, arrow keys and SetColor place the marker and which
// colour it reports.
struct Expected {
    int x;
    int y;
    double r, g, b;
};

void ExpectNear(COLORREF actual, const Expected& e)
{
    // The expected values are real numbers and pixels are integers, so an allowance of 1 accepts
    // either neighbour. For example, 253.938 accepts 253 or 254.
    EXPECT_LE(std::fabs(GetRValue(actual) - e.r), 1.0) << "red at " << e.x << "," << e.y;
    EXPECT_LE(std::fabs(GetGValue(actual) - e.g), 1.0) << "green at " << e.x << "," << e.y;
    EXPECT_LE(std::fabs(GetBValue(actual) - e.b), 1.0) << "blue at " << e.x << "," << e.y;
}

template <class Control>
struct Hosted {
    Hosted(int width, int height)
    {
        // Making the recording page the parent sends the control's pick notifications to the page.
        control.CreateEx(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE, 0, 0, width, height, page.m_hWnd, nullptr);
    }
    void Click(POINT at)
    {
        // SendMessage runs the handlers at once, so the marker and the page's list can be read
        // right after the click.
        control.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
        control.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
    }
    CRecordingWnd page;
    Control control;
};

TEST(ColorSpectrum, PixelsAreHueAcrossAndSaturationUpAtHalfLuminance)
{
    // colorsys.hls_to_rgb(x / 160, 0.5, (120 - 1 - y) / 120) * 255
    const Expected table[] = {
        {0, 0, 253.938, 1.062, 1.062},      {13, 7, 246.500, 124.525, 8.500},    {40, 30, 127.500, 222.062, 32.937},
        {80, 60, 64.812, 190.187, 190.188}, {100, 119, 127.5, 127.5, 127.5},     {119, 90, 125.189, 96.688, 158.312},
        {159, 0, 253.938, 1.062, 10.545},   {150, 45, 206.125, 48.875, 107.844}, {27, 110, 136.823, 137.062, 117.938},
    };
    // Worked row: at x 80 the hue is 1/2 (cyan). At y 60 the saturation is (119 - 60) / 120, about
    // 0.49, which gives about (65, 190, 190). The bottom row, y 119, has saturation 0 and is grey
    // 127.5.
    Hosted<CUVColorSpectrum> s(160, 120);
    for (const Expected& e : table)
        ExpectNear(s.control.PixelAt(POINT{e.x, e.y}), e);
}

TEST(ColorLuminance, PixelsRunFromBlackToWhiteThroughTheColoursHueAndSaturation)
{
    // h, s of RGB(200, 60, 30) by colorsys.rgb_to_hls; colorsys.hls_to_rgb(h, (123 - y) / 120, s) * 255
    const Expected table[] = {
        {2, 5, 253.891, 248.717, 247.609}, {2, 10, 251.120, 233.011, 229.130}, {2, 40, 234.489, 138.772, 118.261},
        {2, 64, 218.043, 65.413, 32.707},  {2, 100, 85.000, 25.500, 12.750},   {13, 122, 3.696, 1.109, 0.554},
    };
    // Refreshed so that GetUVColor(COLOR_3DFACE) below matches what the control paints around the
    // bar.
    RefreshUVColors();
    Hosted<CUVColorLuminance> l(40, 128);
    l.control.SetColor(RGB(200, 60, 30), TRUE);
    for (const Expected& e : table)
        ExpectNear(l.control.PixelAt(POINT{e.x, e.y}), e);
    // The ends are checked exactly, because the bar's top row (y 4) is pure white and its bottom
    // row (y 123) is pure black.
    EXPECT_EQ(l.control.PixelAt(POINT{2, 123}), RGB(0, 0, 0)) << "the bottom row";
    EXPECT_EQ(l.control.PixelAt(POINT{2, 4}), RGB(255, 255, 255)) << "the top row";
    // Pixels above the bar and at x 14 or more show the face colour, so the bar covers rows 4 to
    // 123 and columns below 14.
    EXPECT_EQ(l.control.PixelAt(POINT{2, 2}), GetUVColor(COLOR_3DFACE)) << "above the bar";
    EXPECT_EQ(l.control.PixelAt(POINT{14, 60}), GetUVColor(COLOR_3DFACE)) << "right of the bar";
}

TEST(ColorSpectrum, AClickAndArrowKeysPickThePixelUnderTheMarker)
{
    Hosted<CUVColorSpectrum> s(160, 120);
    s.Click(POINT{80, 60});
    EXPECT_EQ(s.control.GetMarker().x, 80);
    EXPECT_EQ(s.control.GetMarker().y, 60);
    ASSERT_EQ(s.page.messages.size(), 1u);
    EXPECT_EQ(s.page.messages[0].message, UVM_COLOR_PICKED);
    EXPECT_EQ(s.page.messages[0].wParam, s.control.PixelAt(POINT{80, 60}));
    s.control.SendMessage(WM_KEYDOWN, VK_RIGHT, 0);
    EXPECT_EQ(s.control.GetMarker().x, 81);
    EXPECT_EQ(s.page.messages.back().wParam, s.control.PixelAt(POINT{81, 60}));

    // A click outside the client area clamps to the nearest edge, here (159, 0). The arrow keys
    // then cannot move past those edges.
    s.Click(POINT{500, -20});
    EXPECT_EQ(s.control.GetMarker().x, 159) << "clamped to the client area";
    EXPECT_EQ(s.control.GetMarker().y, 0);
    s.control.SendMessage(WM_KEYDOWN, VK_UP, 0);
    s.control.SendMessage(WM_KEYDOWN, VK_RIGHT, 0);
    EXPECT_EQ(s.control.GetMarker().x, 159);
    EXPECT_EQ(s.control.GetMarker().y, 0);
}

TEST(ColorSpectrum, SetColorPutsTheMarkerOnItsHueAndSaturation)
{
    Hosted<CUVColorSpectrum> s(160, 120);
    // Red has hue 0 and saturation 1, so the marker goes to x 0 and y 0. Cyan's hue of 1/2 times
    // the width of 160 gives x 80.
    s.control.SetColor(RGB(255, 0, 0), TRUE);
    EXPECT_EQ(s.control.GetMarker().x, 0);
    EXPECT_EQ(s.control.GetMarker().y, 0);
    s.control.SetColor(RGB(0, 255, 255), TRUE);  // hue 1/2
    EXPECT_EQ(s.control.GetMarker().x, 80);
    s.control.SetColor(RGB(128, 128, 128), FALSE);
    EXPECT_EQ(s.control.GetMarker().x, 80) << "no move asked";
    // SetColor sends no pick notification in any of these calls.
    EXPECT_TRUE(s.page.messages.empty()) << "setting is not picking";
}

TEST(ColorLuminance, AClickAndUpDownPickTheRowsColour)
{
    Hosted<CUVColorLuminance> l(40, 128);
    l.control.SetColor(RGB(200, 60, 30), TRUE);
    // For RGB(200, 60, 30) the luminance is (200 + 30) / 2 / 255, about 0.451. That makes 120
    // times it 54, so the marker sits at 4 + 120 - 54 = 70.
    EXPECT_EQ(l.control.GetMarker().y, 4 + 120 - static_cast<int>(120 * l.control.GetLuminance()));
    // x 30 lies right of the bar, yet the click still picks row 40, because only the y coordinate
    // selects the colour.
    l.Click(POINT{30, 40});
    EXPECT_EQ(l.control.GetMarker().y, 40);
    ASSERT_EQ(l.page.messages.size(), 1u);
    EXPECT_EQ(l.page.messages[0].wParam, l.control.PixelAt(POINT{0, 40}));
    l.control.SendMessage(WM_KEYDOWN, VK_UP, 0);
    EXPECT_EQ(l.control.GetMarker().y, 39);
    // Clicking above the bar clamps to its top row, 4, which is white. Up from there then stays at
    // 4.
    l.Click(POINT{30, 1});
    EXPECT_EQ(l.control.GetMarker().y, 4) << "clamped to the bar";
    EXPECT_EQ(l.page.messages.back().wParam, RGB(255, 255, 255));
    l.control.SendMessage(WM_KEYDOWN, VK_UP, 0);
    EXPECT_EQ(l.control.GetMarker().y, 4);
}

}  // namespace
