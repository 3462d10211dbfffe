// Shadows of popups read from the screen over a white frame with a compositor on the display:
// the band's greys, the cut over the button a popup drops from and the open joint along it,
// following a moving owner, the screen-copy mode, and the system's own effects while popups live.
#include "toolkit/bars/menus/MenuShadow.h"

#include "tests/toolkit/bars/menus/MenuDriver.h"
#include "toolkit/bars/look/GlobalData.h"
#include "toolkit/bars/look/UVColors.h"
#include "toolkit/bars/menus/MenuState.h"
#include "toolkit/bars/menus/PopupJoint.h"

#include "tests/toolkit/bars/Canvas.h"
#include "tests/support/ToolSkip.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// The compositor is announced by the environment variable starting with '1'. Unset or any other
// value means none.
bool Composited()
{
    const char* flag = std::getenv("CARROWFOLD_COMPOSITOR");
    return flag && flag[0] == '1';
}

// Lets windows paint and the compositor blend.
void Settle(DWORD ms = 400)
{
    // Dispatches every queued message, then sleeps 10 ms, until `ms` milliseconds have passed.
    const DWORD end = GetTickCount() + ms;
    while (GetTickCount() < end) {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&msg);
        Sleep(10);
    }
}

int Grey(COLORREF c)
{
    // The shadows tested are greys over white, so the green channel alone is taken as the level.
    return GetGValue(c);
}

// The five pixels outward from `from` along x (right band) or y (bottom band), once the band has
// settled: a new translucent window reaches the screen only when the compositor has taken it up,
// which takes longer on a busy machine. Inside an open menu (`pump` false) messages are left to
// the menu loop.
std::vector<int> Band(POINT from, bool alongX, bool pump = true)
{
    std::vector<int> greys;
    // Reads again for up to 4000 ms until pixels 0 and 3 are both below 250, which lies between
    // pixel 3's expected 240 and white's 255. On timeout the last reading is returned for
    // ExpectBand to report.
    const DWORD end = GetTickCount() + 4000;
    do {
        greys.clear();
        for (int i = 0; i < 5; ++i)
            greys.push_back(Grey(ScreenPixel(from.x + (alongX ? i : 0), from.y + (alongX ? 0 : i))));
        if (greys[0] < 250 && greys[3] < 250)
            break;
        if (pump)
            Settle(50);
        else
            Sleep(50);
    } while (GetTickCount() < end);
    return greys;
}

void ExpectBand(const std::vector<int>& greys, const char* what)
{
    // A ramp of 15 per pixel, from 195 next to the window to white at the fifth pixel, with ±2
    // allowed for blending.
    const int expected[5] = {195, 210, 225, 240, 255};
    ASSERT_EQ(greys.size(), 5u);
    for (int i = 0; i < 5; ++i)
        EXPECT_NEAR(greys[i], expected[i], 2) << what << " pixel " << i;
}

class MenuShadowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!Composited())
            SKIP_FOR_MISSING_TOOL() << "needs a compositing manager on the display (tools/with-compositor)";
        GetUVMenuAnimation().kind = 5;
    }
};

TEST_F(MenuShadowTest, BandBesideAPopupOverWhiteReadsFourGreysOutward)
{
    MenuDriver driver;
    HMENU menu = CreatePopupMenu();
    for (int i = 0; i < 6; ++i)
        AppendMenuW(menu, MF_STRING, 600 + i, L"A command with a long name");
    std::vector<int> right, bottom;
    // The second callback runs with the popup up. It reads the band right of its right edge at
    // mid-height and the band below its bottom edge at mid-width, without pumping, since the menu
    // loop owns the messages.
    driver.Track(menu, POINT{40, 30}, false,
                 {[](HWND) {},
                  [&](HWND popup) {
                      RECT r{};
                      GetWindowRect(popup, &r);
                      right = Band(POINT{r.right, (r.top + r.bottom) / 2}, true, false);
                      bottom = Band(POINT{(r.left + r.right) / 2, r.bottom}, false, false);
                  }});
    DestroyMenu(menu);
    ExpectBand(right, "right shadow");
    ExpectBand(bottom, "bottom shadow");
}

TEST_F(MenuShadowTest, PopupDroppedFromAButtonCastsNoShadowOverItAndOpensItsBorderAlongIt)
{
    // The look is global, so it is saved here and restored after tracking.
    const BOOL savedLook = uvAfxData.m_bXPLook;
    uvAfxData.m_bXPLook = TRUE;
    MenuDriver driver;
    // A button on the frame, wider than the popup's left end so the joint lies along its bottom.
    const RECT button{30, 20, 230, 44};
    // The button is given in frame client coordinates. MapWindowPoints with a null target turns it
    // into screen coordinates for dropRect.
    RECT onScreen = button;
    MapWindowPoints(driver.frame->m_hWnd, nullptr, reinterpret_cast<POINT*>(&onScreen), 2);
    UVMenuState& state = GetUVMenuState();
    state.dropRect = onScreen;
    state.dropRectPending = TRUE;
    HMENU menu = CreatePopupMenu();
    AppendMenuW(menu, MF_STRING, 610, L"Short");
    AppendMenuW(menu, MF_STRING, 611, L"Items");
    RECT popupRect{};
    COLORREF joint = 0, left = 0;
    // The popup starts on the button's last row (bottom - 1), 20 pixels right of its left edge, so
    // its top row overlaps the button by one row. The button is passed along as well.
    driver.Track(menu, POINT{button.left + 20, button.bottom - 1}, false,
                 {[](HWND) {},
                  [&](HWND popup) {
                      Sleep(300);  // the compositor catches up; the menu loop keeps its messages
                      GetWindowRect(popup, &popupRect);
                      // `joint` is read at the middle of the popup's top row, along the button,
                      // and `left` on the left edge five pixels below the top.
                      joint = ScreenPixel((popupRect.left + popupRect.right) / 2, popupRect.top);
                      left = ScreenPixel(popupRect.left, popupRect.top + 5);
                  }},
                 &button);
    DestroyMenu(menu);
    uvAfxData.m_bXPLook = savedLook;
    EXPECT_EQ(joint, GetUVColor(30)) << "the border is open along the button";
    EXPECT_EQ(left, GetUVColor(43)) << "the border elsewhere";
}

TEST_F(MenuShadowTest, ShadowIsCutWhereItWouldCoverTheButton)
{
    MenuDriver driver;  // white behind
    HWND owner = CreateWindowExW(WS_EX_TOPMOST, L"STATIC", L"", WS_POPUP | WS_VISIBLE | WS_BORDER, 600, 420, 120, 80,
                                 nullptr, nullptr, nullptr, nullptr);
    Settle(100);
    // A button below the owner's right half (a popup that opened upward from it).
    GetUVMenuShadowManager().ShowShadows(owner, RECT{660, 499, 760, 530});
    Settle();
    ExpectBand(Band(POINT{630, 500}, false), "bottom band beside the button");
    for (int y = 500; y < 504; ++y)
        EXPECT_EQ(Grey(ScreenPixel(700, y)), 255) << "over the button, row " << y;
    DestroyWindow(owner);
}

TEST_F(MenuShadowTest, ShadowsFollowTheirOwnerAndGoWithIt)
{
    // Runs once with layered shadow windows and once in screen-copy mode, each with its own
    // manager.
    for (bool layered : {true, false}) {
        SCOPED_TRACE(layered ? "layered windows" : "screen-copy mode");
        CUVMenuShadowManager manager(layered);
        MenuDriver driver;  // white behind
        HWND owner = CreateWindowExW(WS_EX_TOPMOST, L"STATIC", L"", WS_POPUP | WS_VISIBLE | WS_BORDER, 600, 420, 120,
                                     80, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(owner, nullptr);
        Settle(100);
        // An empty rectangle means there is no button to cut around, leaving two shadows: right
        // and bottom.
        manager.ShowShadows(owner, RECT{});
        ASSERT_EQ(manager.VisibleShadows().size(), 2u);
        Settle();
        // The right band starts at x 720 (600 + 120) and the bottom band at y 500 (420 + 80).
        ExpectBand(Band(POINT{720, 460}, true), "right band");
        ExpectBand(Band(POINT{660, 500}, false), "bottom band");
        // After the move to 640,450, each shadow must sit where PlaceFor puts it for the new
        // rectangle 640,450 to 760,530, and the right band now starts at x 760.
        SetWindowPos(owner, nullptr, 640, 450, 120, 80, SWP_NOZORDER | SWP_NOACTIVATE);
        Settle();
        for (CUVMenuShadowWnd* shadow : manager.VisibleShadows()) {
            RECT r{};
            GetWindowRect(shadow->m_hWnd, &r);
            const RECT expected = shadow->PlaceFor(RECT{640, 450, 760, 530});
            EXPECT_TRUE(EqualRect(&r, &expected)) << "side " << shadow->m_side;
        }
        ExpectBand(Band(POINT{760, 490}, true), "right band after the move");
        DestroyWindow(owner);
        // The list empties as soon as the owner is destroyed. The screen may repaint later, so the
        // pixel is then polled for up to 4000 ms.
        EXPECT_TRUE(manager.VisibleShadows().empty());
        const DWORD end = GetTickCount() + 4000;
        while (Grey(ScreenPixel(760, 490)) != 255 && GetTickCount() < end)
            Settle(50);
        EXPECT_EQ(Grey(ScreenPixel(760, 490)), 255) << "hidden with its owner";
    }
}

TEST(MenuShadowDrawing, AnExclusionLastsAsLongAsTheWindowItBelongsTo)
{
    CUVMenuShadowManager manager;
    HWND owner = CreateWindowExW(WS_EX_TOPMOST, L"STATIC", L"", WS_POPUP | WS_VISIBLE, 600, 420, 120, 80, nullptr,
                                 nullptr, nullptr, nullptr);
    HWND bar = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 660, 499, 100, 31, nullptr, nullptr, nullptr, nullptr);
    // The bottom band is cut over 660 to 760 for as long as `bar` exists.
    manager.ShowShadowsExcluding(owner, 660, 499, 760, 530, bar);
    ASSERT_EQ(manager.VisibleShadows().size(), 2u);
    const CUVMenuShadowWnd* bottom = manager.VisibleShadows()[0];
    ASSERT_EQ(bottom->m_side, CUVMenuShadowWnd::bottom);
    // Whether the bottom shadow's window covers screen point `at`.
    const auto covers = [&](POINT at) {
        RECT window{};
        GetWindowRect(bottom->m_hWnd, &window);
        HRGN region = CreateRectRgn(0, 0, 0, 0);
        // GetWindowRgn returns ERROR when the window has no region, and then its whole rectangle
        // counts.
        const bool whole = GetWindowRgn(bottom->m_hWnd, region) == ERROR;
        // Region coordinates are relative to the window's top-left corner, hence the subtraction.
        const bool inside = whole || PtInRegion(region, at.x - window.left, at.y - window.top);
        DeleteObject(region);
        return inside && PtInRect(&window, at);
    };
    EXPECT_TRUE(covers(POINT{620, 501})) << "beside the button";
    EXPECT_FALSE(covers(POINT{700, 501})) << "over the button";
    DestroyWindow(bar);
    // With `bar` destroyed, a one-pixel move of the owner gives the manager cause to place the
    // shadow again, now without the cut.
    SetWindowPos(owner, nullptr, 601, 420, 120, 80, SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_TRUE(covers(POINT{700, 501})) << "the button went with its window";
    DestroyWindow(owner);
}

TEST(MenuShadowDrawing, SubmenuShadowGivesUpTheEndOverItsParentsShadow)
{
    CUVMenuShadowManager manager;
    auto popupAt = [](int l, int t, int r, int b) {
        return CreateWindowExW(WS_EX_TOPMOST, L"STATIC", L"", WS_POPUP | WS_VISIBLE, l, t, r - l, b - t, nullptr,
                               nullptr, nullptr, nullptr);
    };
    // The parent spans x 400 to 500, and the submenu starts at 498, overlapping it by two pixels.
    HWND parent = popupAt(400, 300, 500, 500);
    HWND submenu = popupAt(498, 320, 600, 420);  // overlaps its parent's right edge
    manager.ShowShadows(parent, RECT{});
    manager.ShowShadows(submenu, RECT{});
    const auto& shadows = manager.VisibleShadows();
    ASSERT_EQ(shadows.size(), 4u);
    RECT rects[4];
    for (int i = 0; i < 4; ++i)
        GetWindowRect(shadows[i]->m_hWnd, &rects[i]);
    // The parent's two shadows come first, so index 2 is the submenu's bottom shadow. It must
    // start at 504, past the parent's right shadow, and end at 604.
    EXPECT_EQ(rects[2].left, 504) << "the submenu's bottom shadow starts after the parent's right shadow";
    EXPECT_EQ(rects[2].right, 604);
    // No two of the four shadow windows may overlap anywhere.
    for (int i = 0; i < 4; ++i) {
        for (int j = i + 1; j < 4; ++j) {
            RECT overlap{};
            EXPECT_FALSE(IntersectRect(&overlap, &rects[i], &rects[j])) << i << " and " << j;
        }
    }
    DestroyWindow(submenu);
    DestroyWindow(parent);
    EXPECT_TRUE(manager.VisibleShadows().empty());
}

TEST(MenuShadowDrawing, NoLayeredWindowsAndNoScreenCopyGiveAPlainTwoPixelShadow)
{
    // The flag is global, so it is saved here and restored at the end.
    const BOOL saved = uvAfxData.m_bNoScreenCopyShadows;
    uvAfxData.m_bNoScreenCopyShadows = TRUE;
    // false means no layered windows. With screen copies also turned off, each shadow is 2 pixels
    // deep, and the first one, the bottom band, is 2 pixels tall.
    CUVMenuShadowManager manager(false);
    HWND owner =
        CreateWindowExW(0, L"STATIC", L"", WS_POPUP | WS_VISIBLE, 300, 300, 50, 40, nullptr, nullptr, nullptr, nullptr);
    manager.ShowShadows(owner, RECT{});
    ASSERT_EQ(manager.VisibleShadows().size(), 2u);
    for (CUVMenuShadowWnd* shadow : manager.VisibleShadows()) {
        EXPECT_EQ(shadow->m_nDepth, 2);
        EXPECT_FALSE(shadow->m_bScreenCopy);
    }
    RECT r{};
    GetWindowRect(manager.VisibleShadows()[0]->m_hWnd, &r);
    EXPECT_EQ(r.bottom - r.top, 2);
    DestroyWindow(owner);
    uvAfxData.m_bNoScreenCopyShadows = saved;
}

TEST(PopupJoint, FillsAOnePixelOverlapShortenedAtBothEnds)
{
    struct Case {
        const char* name;
        RECT button;
        bool filled;
        RECT expected;  // popup coordinates
    } cases[] = {
        {"button above, one-row overlap", {100, 80, 160, 101}, true, {1, 0, 59, 1}},
        {"button left, one-column overlap", {60, 110, 101, 150}, true, {0, 11, 1, 49}},
        {"two rows deep", {100, 80, 160, 102}, false, {}},
        {"apart", {0, 0, 10, 10}, false, {}},
    };
    // Popup 100,100 to 200,300. The first case overlaps its top row over x 100 to 160, which in
    // popup coordinates is 0 to 60, filled as 1 to 59 with one pixel dropped at each end. The
    // second case overlaps column 100 over y 110 to 150, filled as 11 to 49.
    const RECT popup{100, 100, 200, 300};
    for (const Case& c : cases) {
        // A white canvas the popup's size, because the expected rectangles are in popup
        // coordinates.
        Canvas canvas(100, 200, RGB(255, 255, 255));
        FillPopupJoint(canvas.dc, RGB(9, 9, 9), c.button, popup);
        int count = 0;
        // Starts inverted, so the first matching pixel sets it. It then grows into the bounding
        // box of every pixel in the fill colour.
        RECT found{1000, 1000, -1, -1};
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 100; ++x)
                if (canvas.At(x, y) == RGB(9, 9, 9)) {
                    ++count;
                    found = RECT{std::min<LONG>(found.left, x), std::min<LONG>(found.top, y),
                                 std::max<LONG>(found.right, x + 1), std::max<LONG>(found.bottom, y + 1)};
                }
        if (!c.filled) {
            EXPECT_EQ(count, 0) << c.name;
            continue;
        }
        EXPECT_TRUE(EqualRect(&found, &c.expected))
            << c.name << ": " << found.left << "," << found.top << "," << found.right << "," << found.bottom;
    }
}

TEST(PopupHooks, SystemMenuAnimationAndDropShadowAreOffWhilePopupsLive)
{
    // Both settings are read, forced on, and restored before the checks, so a failing check leaves
    // the system as it was.
    BOOL originalAnimation = FALSE, originalShadow = FALSE;
    SystemParametersInfoW(SPI_GETMENUANIMATION, 0, &originalAnimation, 0);
    SystemParametersInfoW(SPI_GETDROPSHADOW, 0, &originalShadow, 0);
    // For these SET actions the BOOL value itself travels in the pointer argument.
    SystemParametersInfoW(SPI_SETMENUANIMATION, 0, reinterpret_cast<void*>(TRUE), 0);
    SystemParametersInfoW(SPI_SETDROPSHADOW, 0, reinterpret_cast<void*>(TRUE), 0);
    BOOL animationWhileOpen = TRUE, shadowWhileOpen = TRUE;
    {
        MenuDriver driver;
        HMENU menu = CreatePopupMenu();
        AppendMenuW(menu, MF_STRING, 620, L"Item");
        // The callback runs while the popup is up and reads both settings then.
        driver.Track(menu, POINT{10, 10}, false, {[&](HWND) {
                         SystemParametersInfoW(SPI_GETMENUANIMATION, 0, &animationWhileOpen, 0);
                         SystemParametersInfoW(SPI_GETDROPSHADOW, 0, &shadowWhileOpen, 0);
                     }});
        DestroyMenu(menu);
    }
    // Read after the driver's scope has ended. Both settings must be back on.
    BOOL animationAfter = FALSE, shadowAfter = FALSE;
    SystemParametersInfoW(SPI_GETMENUANIMATION, 0, &animationAfter, 0);
    SystemParametersInfoW(SPI_GETDROPSHADOW, 0, &shadowAfter, 0);
    SystemParametersInfoW(SPI_SETMENUANIMATION, 0, reinterpret_cast<void*>(static_cast<UINT_PTR>(originalAnimation)),
                          0);
    SystemParametersInfoW(SPI_SETDROPSHADOW, 0, reinterpret_cast<void*>(static_cast<UINT_PTR>(originalShadow)), 0);
    EXPECT_FALSE(animationWhileOpen);
    EXPECT_FALSE(shadowWhileOpen);
    EXPECT_TRUE(animationAfter);
    EXPECT_TRUE(shadowAfter);
}

}  // namespace
