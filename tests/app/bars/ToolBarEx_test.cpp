// The main frame's toolbar class on the screen, in the classic look (no toolkit painter): the
// gripper's outline with its cut corner (in the strip left of the buttons), a disabled button's
// image drawn by the bar itself one pixel right of and below the centre, and the label picture's
// button over the first item.
#include "app/bars/ToolBarEx.h"
#include "app/resource.h"
#include "classlib/ui/AfxIds.h"
#include "toolkit/bars/docking/BarLook.h"
#include "toolkit/bars/docking/DockBar.h"
#include "toolkit/bars/frames/FrameWnd.h"
#include "tests/support/DragInput.h"
#include "toolkit/bars/look/GlobalData.h"

#include <gtest/gtest.h>

namespace {

constexpr COLORREF kImageColour = RGB(0, 0, 255);
constexpr UINT kBarId = 59501;
constexpr UINT kFirst = 1001;
constexpr UINT kDisabled = 1002;

using fixtures::PumpMessagesFor;

COLORREF ScreenPixel(int x, int y)
{
    HDC screen = GetDC(nullptr);
    const COLORREF pixel = GetPixel(screen, x, y);
    ReleaseDC(nullptr, screen);
    return pixel;
}

// A frame on the screen with one bar docked on top: a plain button first, a separator, then a
// disabled button; every image a solid 20 x 20 square.
class ToolBarEx : public ::testing::Test {
protected:
    void SetUp() override
    {
        uvAfxData.m_bXPLook = FALSE;
        frame = new CUVFrameWnd;
        ASSERT_TRUE(frame->Create(nullptr, L"bars", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, RECT{100, 100, 600, 300},
                                  nullptr, nullptr, 0, nullptr));
        frame->EnableDockingEx(CBRS_ALIGN_ANY, UVDB_KEEP_BAR_BORDERS);
        ASSERT_TRUE(bar.CreateEx(frame, TBSTYLE_FLAT, 0x50402000, RECT{}, kBarId));
        bar.SetSizes(SIZE{27, 26}, SIZE{20, 20});
        const UINT ids[] = {kFirst, 0, kDisabled};
        ASSERT_TRUE(bar.SetButtons(ids, 3));
        images.Create(20, 20, ILC_COLOR24, 2, 0);
        CClientDC screen(nullptr);
        CBitmap square;
        square.CreateCompatibleBitmap(screen.m_hDC, 40, 20);
        {
            CDC dc;
            dc.CreateCompatibleDC(&screen);
            CSelectedObject selected(dc, square);
            const RECT all{0, 0, 40, 20};
            dc.FillSolidRect(&all, kImageColour);
        }
        ImageList_Add(images, square, nullptr);
        bar.SetImageList(images, TRUE);
        bar.SetImageList(images, FALSE);
        bar.SendMessage(TB_ENABLEBUTTON, kDisabled, FALSE);
        bar.EnableDocking(CBRS_ALIGN_ANY);
        frame->DockControlBar(&bar, AFX_IDW_DOCKBAR_TOP);
        frame->RecalcLayout();
        bar.Invalidate();
        frame->UpdateWindow();
        PumpMessagesFor(200);
    }
    void TearDown() override
    {
        bar.DestroyWindow();
        frame->DestroyWindow();
        PumpMessagesFor(20);
    }
    RECT ItemOnScreen(int index)
    {
        RECT item{};
        bar.SendMessage(TB_GETITEMRECT, index, reinterpret_cast<LPARAM>(&item));
        MapWindowPoints(bar.m_hWnd, nullptr, reinterpret_cast<POINT*>(&item), 2);
        return item;
    }

    CUVFrameWnd* frame = nullptr;
    CUVToolBarEx bar;
    CImageList images;
};

TEST_F(ToolBarEx, GripperOutlinesTheBarWithItsTopLeftCornerCut)
{
    RECT window{};
    bar.GetWindowRect(&window);
    const COLORREF pen = GetUVBarColor(UVBarColor::shadow);
    ASSERT_NE(pen, bar.GetBackColor());
    const int x = window.left;
    const int y = window.top;
    // The outline shows in the non-client strip left of the buttons.
    POINT client{0, 0};
    ClientToScreen(bar.m_hWnd, &client);
    ASSERT_GT(client.x - x, 8) << "the strip holds the cut corner";
    // A docked bar starts one pixel above its dock bar's client area: its top line is not seen.
    struct Case {
        const char* name;
        int dx, dy;
        bool drawn;
    } cases[] = {
        {"triangle's diagonal", 5, 1, true},           {"triangle's diagonal further down", 3, 3, true},
        {"inside the triangle", 1, 1, false},          {"gap between triangle and cut", 6, 1, false},
        {"the cut's diagonal at its top", 7, 1, true}, {"the cut's diagonal", 4, 4, true},
        {"triangle's left side", 0, 5, true},          {"between triangle and cut, lower down", 1, 6, false},
        {"left edge below the cut", 0, 8, true},       {"outside the cut", 8, 1, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ScreenPixel(x + c.dx, y + c.dy) == pen, c.drawn) << c.name;
    EXPECT_EQ(ScreenPixel(x + 2, window.bottom - 1), pen) << "bottom edge";
}

TEST_F(ToolBarEx, WithoutAPainterADisabledButtonsImageIsCentredOnePixelRightAndDown)
{
    const RECT item = ItemOnScreen(2);
    const int left = item.left + (27 - 20) / 2 + 1;
    const int top = item.top + (26 - 20) / 2 + 1;
    struct Case {
        const char* name;
        int x, y;
        bool image;
    } cases[] = {
        {"top left of the image", left, top, true}, {"bottom right of the image", left + 19, top + 19, true},
        {"left of it", left - 1, top + 5, false},   {"above it", left + 5, top - 1, false},
        {"right of it", left + 20, top + 5, false}, {"below it", left + 5, top + 20, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ScreenPixel(c.x, c.y) == kImageColour, c.image) << c.name;
}

TEST_F(ToolBarEx, LabelPictureButtonLiesOverTheFirstItemThoughItIsNoSeparator)
{
    ASSERT_TRUE(bar.SetLabelBitmap(IDB_PERFORMING_LABEL));
    PumpMessagesFor(200);
    const HWND label = bar.GetLabelButton();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(GetDlgCtrlID(label), static_cast<int>(IDB_PERFORMING_LABEL));
    const RECT item = ItemOnScreen(0);
    RECT button{};
    GetWindowRect(label, &button);
    EXPECT_EQ(item.right - item.left, CUVToolBarEx::kLabelWidth);
    EXPECT_TRUE(EqualRect(&button, &item)) << "the button covers the first item";

    CBitmap picture;
    ASSERT_TRUE(picture.LoadBitmap(IDB_PERFORMING_LABEL));
    CClientDC screen(nullptr);
    CDC dc;
    dc.CreateCompatibleDC(&screen);
    CSelectedObject selected(dc, picture);
    int mismatches = 0;
    for (int y = 0; y < button.bottom - button.top; ++y) {
        for (int x = 0; x < CUVToolBarEx::kLabelWidth; ++x)
            mismatches += ScreenPixel(button.left + x, button.top + y) != dc.GetPixel(x, y);
    }
    EXPECT_EQ(mismatches, 0) << "the picture fills the first 27 pixels";
}

}  // namespace
