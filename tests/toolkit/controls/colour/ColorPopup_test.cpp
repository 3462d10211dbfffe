// The colour popup dropped from a real toolkit toolbar's colour button in a shown frame, driven by
// the display's keyboard and mouse: its keys, a mouse choice that recolours the button's swatch, a
// click outside, the order of its messages to the frame, the bar destroyed under it, and with the
// XP look (read from the screen with a compositor) its shadow and the open joint along the button.
#include "toolkit/controls/colour/ColorPopupWnd.h"

#include "tests/toolkit/bars/toolbar/ToolBarFixture.h"
#include "tests/support/ToolSkip.h"
#include "toolkit/bars/look/GlobalData.h"
#include "toolkit/bars/look/UVColors.h"
#include "toolkit/bars/menus/MenuState.h"
#include "toolkit/controls/colour/ColorTables.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Drives a real popup dropped from a toolbar button in a shown frame, using synthesized keyboard
// and mouse input that is pumped through the same pretranslate path as the message loop. PopupBar
// builds the frame and docks the bar, then makes button 3 (command 103) a colour drop-down that
// starts at blue. Open clicks the button's arrow and finds the popup as the window that holds the
// mouse capture. Each test then reads the popup's hot cell, the frame's recorded messages, the
// button record or the screen's pixels. Every test closes or destroys the popup before PopupBar's
// destructor tears down the bar and the frame.
constexpr UINT kCommand = 103;  // the fixture bar's fourth button
constexpr int kIndex = 3;
constexpr COLORREF kStart = RGB(0, 0, 255);

// Runs at least one pass even when ms is 0, and sleeps 5 ms between passes so the wait does not
// spin.
void PumpFor(DWORD ms)
{
    const DWORD end = GetTickCount() + ms;
    do {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            // A message that some window's PreTranslateMessage claims is not dispatched, as in the
            // class library's own loop, so the popup's key handling sees the synthesized keys.
            if (!CWnd::WalkPreTranslateTree(nullptr, &msg))
                DispatchMessageW(&msg);
        }
        Sleep(5);
    } while (GetTickCount() < end);
}

void PressKey(UINT key)
{
    // keybd_event goes into the system input queue and reaches whichever window has the focus, so
    // the popup must hold the focus for the key to reach it.
    keybd_event(static_cast<BYTE>(key), 0, 0, 0);
    keybd_event(static_cast<BYTE>(key), 0, KEYEVENTF_KEYUP, 0);
    PumpFor(80);
}

void ClickAt(POINT screen)
{
    INPUT inputs[3] = {MouseAt(screen), MouseAt(screen, MOUSEEVENTF_LEFTDOWN), MouseAt(screen, MOUSEEVENTF_LEFTUP)};
    // Each event is sent and pumped on its own, so the windows handle the move before the button
    // goes down and the press before the release.
    for (INPUT& input : inputs) {
        SendInput(1, &input, sizeof(INPUT));
        PumpFor(80);
    }
}

COLORREF ScreenPixel(POINT at)
{
    // Reads what is actually on the display, so the result depends on the window being shown and
    // not covered.
    HDC screen = GetDC(nullptr);
    const COLORREF pixel = GetPixel(screen, at.x, at.y);
    ReleaseDC(nullptr, screen);
    return pixel;
}

// Keeps only the message numbers from the base frame's own record. A test below expects that
// record to hold the chosen and closed messages but not the opened one.
std::vector<UINT> Sequence(const CToolBarFrame& frame)
{
    std::vector<UINT> sequence;
    for (const auto& m : frame.colourMessages)
        sequence.push_back(m.message);
    return sequence;
}

// The frame records the closed and chosen messages with their arguments, the others by number;
// this one records them all in order.
class CColourFrame : public CToolBarFrame {
public:
    // Records every message in the popup range, including opened and cancelled, before passing it
    // on, so the base frame's own recording still happens.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message >= WM_UV_COLOR_POPUP_FIRST && message <= WM_UV_COLOR_POPUP_LAST)
            all.push_back({message, wParam, lParam});
        return CToolBarFrame::WindowProc(message, wParam, lParam);
    }
    std::vector<Message> all;
};

struct PopupBar {
    explicit PopupBar(DWORD settings = CUVColorCellGrid::styleFortyColors)
    {
        // The colours are refreshed before anything is drawn, so the pixel checks compare against
        // current values.
        RefreshUVColors();
        colourFrame = new CColourFrame;
        colourFrame->Create(nullptr, L"colours", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, kFrameRect, nullptr, nullptr,
                            0, nullptr);
        colourFrame->EnableDocking(CBRS_ALIGN_ANY);
        bar = std::make_unique<CUVToolBar>();
        bar->CreateEx(colourFrame, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_TOP, RECT{0, 0, 0, 0}, 0xE881);
        bar->LoadToolBar(320);
        bar->EnableDocking(CBRS_ALIGN_ANY);
        colourFrame->DockControlBar(bar.get(), AFX_IDW_DOCKBAR_TOP);
        colourFrame->RecalcLayout();
        // The default colour and popup settings are written into the button record after it
        // becomes a drop-down. The popup reads them when it opens, which is why the No Fill test
        // changes only this argument.
        MakeDropDown(*bar, kIndex, 0, CUVToolBarButtonInfo::hasColorSwatch, kStart);
        CUVToolBarButtonInfo* info = bar->FindButtonInfo(kCommand);
        info->defaultColor = RGB(0, 0, 0);
        info->popupSettings = settings;
        colourFrame->RecalcLayout();
        // The layout is recalculated and the queue is pumped, so the bar is painted and placed
        // before a test reads positions or pixels.
        PumpFor(150);
    }
    ~PopupBar()
    {
        // The bar is destroyed while the frame still exists. The IsWindow check covers a frame
        // that is already gone.
        bar.reset();
        if (IsWindow(colourFrame->m_hWnd))
            colourFrame->DestroyWindow();
        PumpFor(50);
    }
    RECT Button() const
    {
        RECT rect = bar->GetItemRect(kIndex);
        // GetItemRect gives bar client coordinates, and mapping the rect's two corners to the
        // screen gives the coordinates that ClickAt and ScreenPixel need.
        MapWindowPoints(bar->m_hWnd, nullptr, reinterpret_cast<POINT*>(&rect), 2);
        return rect;
    }
    // Opens the popup as a click on the button's arrow does.
    void Open()
    {
        const RECT button = Button();
        // Clicks 4 px inside the button's right edge at mid height, which is where the drop-down
        // arrow is.
        ClickAt(POINT{button.right - 4, (button.top + button.bottom) / 2});
        // If no permanent class-library window holds the capture, or if it is not a colour popup,
        // popup stays null, which is why each test asserts on it first.
        popup = dynamic_cast<CUVColorPopupWnd*>(CWnd::FromHandlePermanent(GetCapture()));
    }
    POINT CellCentre(int index) const
    {
        const RECT cell = popup->GetItems()[static_cast<size_t>(index)].rect;
        POINT centre{(cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2};
        // The item rect is in popup client coordinates and is converted to the screen so it can be
        // clicked.
        ClientToScreen(popup->m_hWnd, &centre);
        return centre;
    }

    CColourFrame* colourFrame = nullptr;
    std::unique_ptr<CUVToolBar> bar;
    CUVColorPopupWnd* popup = nullptr;
};

TEST(ColourPopup, OpensFromTheButtonsArrowBelowTheButton)
{
    PopupBar t;
    t.Open();
    ASSERT_NE(t.popup, nullptr) << "the popup holds the mouse";
    RECT window;
    t.popup->GetWindowRect(&window);
    const RECT button = t.Button();
    EXPECT_EQ(window.left, button.left);
    // With the classic look the popup overlaps the button's bottom row by one pixel, while the XP
    // test below expects it flush.
    EXPECT_EQ(window.top, button.bottom - 1) << "classic: over the button's last line";
    EXPECT_EQ(GetFocus(), t.popup->m_hWnd) << "the keyboard comes to the popup";
    EXPECT_TRUE(t.bar->IsButtonDropped(kIndex));
    EXPECT_TRUE(GetUVMenuState().dropRectPending);
    ASSERT_EQ(t.colourFrame->all.size(), 1u);
    EXPECT_EQ(t.colourFrame->all[0].message, WM_UV_COLOR_POPUP_OPENED);
    // The opened message carries the starting colour in wParam and the button's command in lParam.
    EXPECT_EQ(t.colourFrame->all[0].wParam, kStart);
    EXPECT_EQ(t.colourFrame->all[0].lParam, static_cast<LPARAM>(kCommand));
    EXPECT_EQ(t.popup->GetItems()[14].selected, TRUE) << "Blue, the current colour";
    // Escape closes the popup, so the fixture never destroys it while it is open.
    PressKey(VK_ESCAPE);
}

TEST(ColourPopup, KeysMoveByTheTableAndEnterChoosesTheHotCell)
{
    PopupBar t;
    t.Open();
    ASSERT_NE(t.popup, nullptr);
    struct Step {
        UINT key;
        int hot;
    };
    // 40 colours, no More Colors: items 0 (Automatic) and 1..40.
    const Step steps[] = {{VK_DOWN, 0},  {VK_DOWN, 1},  {VK_RIGHT, 2}, {VK_DOWN, 10}, {VK_UP, 2},    {VK_UP, 0},
                          {VK_LEFT, 40}, {VK_RIGHT, 0}, {VK_UP, 40},   {VK_UP, 32},   {VK_LEFT, 31}, {VK_DOWN, 39}};
    // On the 8-wide grid of 40 colours, Down from item 1 adds 8 (2 becomes 10). Up from the top
    // row returns to Automatic (0). Left from 0 wraps to 40, and Right from 40 wraps to 0.
    for (const Step& step : steps) {
        PressKey(step.key);
        EXPECT_EQ(t.popup->GetHotIndex(), step.hot) << "key " << step.key;
    }
    const HWND popup = t.popup->m_hWnd;
    PressKey(VK_RETURN);  // item 39: Lavender
    PumpFor(100);
    EXPECT_FALSE(IsWindow(popup)) << "a choice closes the popup";
    // The messages arrive in the order opened, chosen, closed, so the choice is reported before
    // the popup says it closed.
    ASSERT_EQ(t.colourFrame->all.size(), 3u);
    EXPECT_EQ(t.colourFrame->all[1].message, WM_UV_COLOR_CHOSEN);
    EXPECT_EQ(t.colourFrame->all[1].wParam, static_cast<WPARAM>(0xFF99CC));
    EXPECT_EQ(t.colourFrame->all[1].lParam, static_cast<LPARAM>(kCommand));
    EXPECT_EQ(t.colourFrame->all[2].message, WM_UV_COLOR_POPUP_CLOSED);
    EXPECT_EQ(t.bar->FindButtonInfo(kCommand)->selectedColor, 0xFF99CCu);
    EXPECT_FALSE(t.bar->IsButtonDropped(kIndex));
    EXPECT_FALSE(GetUVMenuState().dropRectPending) << "cleared when the popup went";
}

TEST(ColourPopup, AMouseChoiceReportsTheColourAndRecoloursTheSwatch)
{
    PopupBar t;
    t.Open();
    ASSERT_NE(t.popup, nullptr);
    // Items 9 to 16 make up the second colour row, and 13 is its fifth cell.
    const POINT teal = t.CellCentre(13);  // row 2: Teal 0x808000
    ClickAt(teal);
    PumpFor(150);
    ASSERT_EQ(t.colourFrame->all.size(), 3u);
    EXPECT_EQ(t.colourFrame->all[0].message, WM_UV_COLOR_POPUP_OPENED);
    EXPECT_EQ(t.colourFrame->all[1].message, WM_UV_COLOR_CHOSEN);
    EXPECT_EQ(t.colourFrame->all[1].wParam, static_cast<WPARAM>(0x808000));
    EXPECT_EQ(t.colourFrame->all[1].lParam, static_cast<LPARAM>(kCommand));
    EXPECT_EQ(t.colourFrame->all[2].message, WM_UV_COLOR_POPUP_CLOSED);
    // The frame's own record holds only the chosen and closed messages, in that order.
    EXPECT_EQ(Sequence(*t.colourFrame), (std::vector<UINT>{WM_UV_COLOR_CHOSEN, WM_UV_COLOR_POPUP_CLOSED}));
    // The swatch on the button now shows the colour.
    t.bar->UpdateWindow();
    PumpFor(100);
    const RECT button = t.Button();
    bool found = false;
    // Scans every pixel of the button for an exact teal, so any swatch position inside the button
    // passes.
    for (int y = button.top; y < button.bottom && !found; ++y) {
        for (int x = button.left; x < button.right && !found; ++x)
            found = ScreenPixel(POINT{x, y}) == 0x808000;
    }
    EXPECT_TRUE(found) << "the button's swatch is teal";
}

TEST(ColourPopup, AClickOutsideCancels)
{
    PopupBar t;
    t.Open();
    ASSERT_NE(t.popup, nullptr);
    const HWND popup = t.popup->m_hWnd;
    RECT window;
    t.popup->GetWindowRect(&window);
    // This point is 40 px right of and 20 px below the popup's corner, so it lies outside the
    // popup but on the screen.
    ClickAt(POINT{window.right + 40, window.bottom + 20});
    PumpFor(100);
    EXPECT_FALSE(IsWindow(popup));
    ASSERT_EQ(t.colourFrame->all.size(), 3u);
    EXPECT_EQ(t.colourFrame->all[0].message, WM_UV_COLOR_POPUP_OPENED);
    EXPECT_EQ(t.colourFrame->all[1].message, WM_UV_COLOR_CANCELLED);
    // A cancel reports the colour the button started with, not a hot cell's colour.
    EXPECT_EQ(t.colourFrame->all[1].wParam, kStart);
    EXPECT_EQ(t.colourFrame->all[2].message, WM_UV_COLOR_POPUP_CLOSED);
    EXPECT_EQ(t.bar->FindButtonInfo(kCommand)->selectedColor, kStart) << "the swatch keeps its colour";
}

TEST(ColourPopup, TheBarDestroyedWhileItsPopupIsOpenTakesThePopupAlong)
{
    PopupBar t;
    t.Open();
    ASSERT_NE(t.popup, nullptr);
    const HWND popup = t.popup->m_hWnd;
    // Destroying the bar while the popup is open must still close the popup and send closed, and
    // it must clear the pending drop rect.
    t.bar.reset();
    PumpFor(50);
    EXPECT_FALSE(IsWindow(popup));
    ASSERT_FALSE(t.colourFrame->all.empty());
    EXPECT_EQ(t.colourFrame->all.back().message, WM_UV_COLOR_POPUP_CLOSED);
    EXPECT_FALSE(GetUVMenuState().dropRectPending);
}

TEST(ColourPopup, NoFillAndMoreColorsSettingsComeFromTheButtonRecord)
{
    PopupBar t(CUVColorCellGrid::styleNoFill);
    t.Open();
    ASSERT_NE(t.popup, nullptr);
    // The No Fill style gives 16 colours plus a No Fill item at index 0.
    ASSERT_EQ(t.popup->GetItems().size(), 17u) << "16 colours";
    EXPECT_EQ(t.popup->GetItems()[0].caption, CString(L"No Fill"));
    // As in the key test, the first Down makes item 0 hot, so Enter chooses No Fill, which is
    // reported with a wParam of all ones.
    PressKey(VK_DOWN);
    PressKey(VK_RETURN);
    PumpFor(100);
    ASSERT_EQ(t.colourFrame->all.size(), 3u);
    EXPECT_EQ(t.colourFrame->all[1].message, WM_UV_COLOR_NO_FILL);
    EXPECT_EQ(t.colourFrame->all[1].wParam, static_cast<WPARAM>(0xFFFFFFFF));
}

bool Composited()
{
    const char* flag = std::getenv("CARROWFOLD_COMPOSITOR");
    // Only a value that starts with '1' counts as set.
    return flag && flag[0] == '1';
}

TEST(ColourPopupXP, CastsAShadowAndOpensItsBorderAlongTheButton)
{
    if (!Composited())
        SKIP_FOR_MISSING_TOOL() << "needs a compositing manager on the display (tools/with-compositor)";
    // The global look is saved and restored after the inner scope closes, so the popup and the bar
    // are built and torn down under the XP look.
    const BOOL savedLook = uvAfxData.m_bXPLook;
    uvAfxData.m_bXPLook = TRUE;
    {
        PopupBar t;
        const RECT button = t.Button();
        // Where the popup's right shadow will fall, before it opens.
        t.Open();
        ASSERT_NE(t.popup, nullptr);
        RECT window;
        t.popup->GetWindowRect(&window);
        EXPECT_EQ(window.top, button.bottom) << "XP: right below the button";
        // Samples 1 px and 12 px right of the popup at mid height. The shadow should make the
        // nearer pixel darker.
        const POINT shadow{window.right + 1, (window.top + window.bottom) / 2};
        const POINT beside{window.right + 12, (window.top + window.bottom) / 2};
        COLORREF shadowPixel = 0;
        const DWORD end = GetTickCount() + 3000;
        // The compositor may draw the shadow late, so the pixels are polled for up to 3 seconds
        // until the green channel drops by more than 10.
        do {
            PumpFor(50);
            shadowPixel = ScreenPixel(shadow);
        } while (GetGValue(shadowPixel) + 10 >= GetGValue(ScreenPixel(beside)) && GetTickCount() < end);
        EXPECT_LT(GetGValue(shadowPixel) + 10, GetGValue(ScreenPixel(beside))) << "the shadow darkens what is beside";
        // If the two colours were equal, the joint check below would pass whether or not the
        // border were open.
        ASSERT_NE(GetUVColor(30), GetUVColor(43)) << "the joint tells from the border";
        // On the popup's top row, above the button's middle, the joint colour should show.
        // Elsewhere on the top row and on the left edge, the border colour should show.
        EXPECT_EQ(ScreenPixel(POINT{(button.left + button.right) / 2, window.top}), GetUVColor(30))
            << "the border is open along the button";
        EXPECT_EQ(ScreenPixel(POINT{window.right - 20, window.top}), GetUVColor(43)) << "the border elsewhere";
        EXPECT_EQ(ScreenPixel(POINT{window.left, window.top + 30}), GetUVColor(43));
        PressKey(VK_ESCAPE);
    }
    uvAfxData.m_bXPLook = savedLook;
}

}  // namespace
