// The toolkit's floating frame in a toolkit frame: a toolkit bar's frame gets a close button of
// its own on the caption, drawn at the small caption-button size, hot under the mouse with the
// tooltip "Close"; pressed and released over itself it hides the bar, released elsewhere it does
// nothing. A customisable toolbar's frame also gets a toolbar-options button ("Toolbar Options")
// that opens the toolbar's chevron popup with "Customize..." and stays pushed while it is open;
// the popup sends the frame 35295 as it closes, and the button comes up.
// A bar of the class library alone gets no button; a menu bar's frame gets none and sizes at its
// ends only and clips its children.
#include "classlib/ui/DockBar.h"
#include "tests/classlib/ui/BarInput.h"
#include "tests/classlib/ui/BarTestFrame.h"
#include "tests/support/SentMessageLog.h"
#include "tests/toolkit/bars/docking/UVTestBar.h"
#include "toolkit/bars/docking/DockBar.h"
#include "toolkit/bars/docking/MiniDockFrameWnd.h"
#include "toolkit/bars/frames/FrameWnd.h"
#include "toolkit/bars/look/GlobalData.h"
#include "toolkit/bars/toolbar/ExpMenuWnd.h"
#include "toolkit/bars/toolbar/ToolBar.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// A main frame that records the commands that reach it. "Customize..." stops here: the sheet it
// opens has tests of its own.
class CRecordingFrame : public CUVFrameWnd {
public:
    // Every WM_COMMAND has its low word recorded before any filtering, so the customize command is
    // counted even though it is swallowed with a return of 0 and never reaches CUVFrameWnd.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_COMMAND)
            commands.push_back(LOWORD(wParam));
        if (message == WM_COMMAND && LOWORD(wParam) == ID_UV_CUSTOMIZE_BAR)
            return 0;
        return CUVFrameWnd::WindowProc(message, wParam, lParam);
    }
    // Ids are kept in the order they arrive and duplicates stay, so the options test can count
    // exactly one customize command after clearing the vector.
    std::vector<UINT> commands;
};

// A toolkit bar that counts as a menu bar.
class CMenuLikeBar : public CUVTestBar {
public:
    using CUVTestBar::CUVTestBar;
    // Returning TRUE sends the floating frame down its menu-bar path: no caption buttons, both
    // clip styles, and sizing only at the left and right ends.
    BOOL IsMenuBar() const override { return TRUE; }
};

// Asks the tooltip control for the text of tool id 1 on owner's window. The 32-character buffer
// starts zeroed, so the result is empty if the control writes nothing, and longer text is cut.
CString TipText(HWND tips, HWND owner)
{
    wchar_t text[32] = {};
    TOOLINFOW tool{};
    tool.cbSize = sizeof(tool);
    tool.hwnd = owner;
    tool.uId = 1;
    tool.lpszText = text;
    ::SendMessageW(tips, TTM_GETTEXTW, std::size(text), reinterpret_cast<LPARAM>(&tool));
    return CString(text);
}

// SetUp makes a hidden popup main frame that docks on any side. Float creates a bar, docks it at
// the top and then floats it, so the bar has a dock position before it gets a mini frame. TearDown
// destroys the bar before the main frame.
class UVFloatingFrame : public ::testing::Test {
protected:
    void SetUp() override
    {
        frame = new CRecordingFrame;
        // Without WS_VISIBLE the main frame stays hidden; only the toolbar tests show it, because
        // they move the real pointer and click.
        ASSERT_TRUE(frame->Create(nullptr, L"main", WS_POPUP | WS_CLIPCHILDREN, RECT{0, 0, 400, 300}, nullptr, nullptr,
                                  0, nullptr));
        // Docking must be enabled here, before Float or FloatToolBar calls DockControlBar.
        frame->EnableDocking(CBRS_ALIGN_ANY);
    }
    void TearDown() override
    {
        // bar is null when a test floated nothing through the fixture.
        if (bar)
            bar->DestroyWindow();
        frame->DestroyWindow();
        PumpInput(10);
    }
    // The extra arguments go by value to the bar's constructor. For example,
    // Float<CUVTestBar>(CBRS_TOOLTIPS, 150, 28) constructs CUVTestBar(150, 28) and ORs
    // CBRS_TOOLTIPS into the create style.
    template <class Bar, class... Args>
    CUVMiniDockFrameWnd* Float(DWORD tips, Args... args)
    {
        bar = std::make_unique<Bar>(args...);
        // tips is either 0 or CBRS_TOOLTIPS; with 0 the close-button test expects the frame to
        // have no tooltip at all.
        EXPECT_TRUE(bar->CreateBar(nullptr, WS_VISIBLE | CBRS_TOP | tips, frame, 0xE8A0));
        bar->EnableDocking(CBRS_ALIGN_ANY);
        frame->DockControlBar(bar.get(), AFX_IDW_DOCKBAR_TOP);
        frame->FloatControlBar(bar.get(), POINT{500, 300});
        PumpInput(50);
        // After FloatControlBar, the bar's parent frame is the floating mini frame, not the main
        // frame.
        CFrameWnd* floating = bar->GetParentFrame();
        EXPECT_TRUE(floating && floating->IsKindOf(RUNTIME_CLASS(CUVMiniDockFrameWnd)));
        return static_cast<CUVMiniDockFrameWnd*>(floating);
    }
    // Packs a screen point the way non-client mouse messages carry it; MAKELPARAM keeps only 16
    // bits of each coordinate.
    static LPARAM At(POINT point) { return MAKELPARAM(point.x, point.y); }
    // Uses integer halves: a rect of {10, 4, 26, 20} gives (18, 12).
    static POINT Middle(const RECT& rect) { return POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2}; }

    CRecordingFrame* frame = nullptr;
    // Held as the base class so it can own any of the bars; assigning or resetting it destroys the
    // previous bar object.
    std::unique_ptr<CControlBar> bar;
};

// A customisable toolkit toolbar, floating.
class UVFloatingToolBar : public UVFloatingFrame {
protected:
    // Builds a flat three-button toolbar with tooltips and marks it customisable before floating
    // it. The frame needs that mark to add the options button, so the tests expect two buttons.
    CUVMiniDockFrameWnd* FloatToolBar()
    {
        auto* toolBar = new CUVToolBar;
        bar.reset(toolBar);
        EXPECT_TRUE(toolBar->CreateEx(frame, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_TOOLTIPS,
                                      RECT{0, 0, 0, 0}, 0xE8A1));
        const UINT ids[] = {1, 2, 3};
        toolBar->SetButtons(ids, 3);
        toolBar->SetCustomizable(TRUE);
        toolBar->EnableDocking(CBRS_ALIGN_ANY);
        frame->DockControlBar(toolBar, AFX_IDW_DOCKBAR_TOP);
        frame->FloatControlBar(toolBar, POINT{500, 300});
        PumpInput(50);
        // The class of the returned frame is not checked here; the options test asserts it.
        return static_cast<CUVMiniDockFrameWnd*>(toolBar->GetParentFrame());
    }
    void TearDown() override
    {
        // Parks the pointer at (5, 1000), away from the floating frame, so no hover or tip carries
        // into destruction.
        MouseTo(POINT{5, 1000});
        if (bar)
            static_cast<CUVToolBar*>(bar.get())->SetCustomizable(FALSE);
        UVFloatingFrame::TearDown();
    }
};

TEST_F(UVFloatingFrame, AToolkitBarsFrameHasACloseButtonWithItsTip)
{
    CUVMiniDockFrameWnd* floating = Float<CUVTestBar>(CBRS_TOOLTIPS, 150, 28);
    ASSERT_EQ(floating->Buttons().size(), 1u);
    // Button rects are in screen coordinates, like GetWindowRect; the pixel reads below subtract
    // the window origin to get window-DC coordinates.
    const RECT button = floating->GetButtonRect(0);
    // Classic look: the small caption-button size less 2 on every side.
    EXPECT_EQ(button.right - button.left, uvAfxData.m_sizeSmallCaptionButton.cx - 4);
    EXPECT_EQ(button.bottom - button.top, uvAfxData.m_sizeSmallCaptionButton.cy - 4);
    RECT window;
    floating->GetWindowRect(&window);
    // The button sits 2 pixels below the sizing frame at the window's top.
    EXPECT_EQ(button.top, window.top + GetSystemMetrics(SM_CYSIZEFRAME) + 2);

    // The glyph's centre pixels are drawn in the button text colour over the face.
    floating->SendMessage(WM_NCPAINT, 1, 0);
    HDC screen = ::GetWindowDC(floating->m_hWnd);
    const POINT middle = Middle(button);
    const COLORREF ink = ::GetPixel(screen, middle.x - window.left, middle.y - window.top);
    // The button's left edge, at the glyph's height, shows the face and not the glyph.
    const COLORREF face = ::GetPixel(screen, button.left - window.left, middle.y - window.top);
    ::ReleaseDC(floating->m_hWnd, screen);
    EXPECT_EQ(ink, GetSysColor(COLOR_BTNTEXT));
    EXPECT_EQ(face, GetSysColor(COLOR_BTNFACE));

    // HTCLOSE at the button's middle makes the button hot and shows the frame's tooltip.
    floating->SendMessage(WM_NCMOUSEMOVE, HTCLOSE, At(middle));
    EXPECT_TRUE(floating->Buttons()[0].hover);
    ASSERT_NE(floating->GetToolTip(), nullptr);
    EXPECT_TRUE(::IsWindowVisible(floating->GetToolTip()));
    wchar_t text[32] = {};
    TOOLINFOW tool{};
    tool.cbSize = sizeof(tool);
    tool.hwnd = floating->m_hWnd;
    tool.uId = 1;
    tool.lpszText = text;
    ::SendMessageW(floating->GetToolTip(), TTM_GETTEXTW, std::size(text), reinterpret_cast<LPARAM>(&tool));
    EXPECT_STREQ(text, L"Close");
    // A move onto the caption, 10 pixels in from the left edge, clears hover and hides the tip.
    floating->SendMessage(WM_NCMOUSEMOVE, HTCAPTION, At(POINT{window.left + 10, middle.y}));
    EXPECT_FALSE(floating->Buttons()[0].hover);
    EXPECT_FALSE(::IsWindowVisible(floating->GetToolTip()));
}

TEST_F(UVFloatingFrame, ThePressedCloseButtonHidesTheBarOnlyWhenReleasedOverIt)
{
    CUVMiniDockFrameWnd* floating = Float<CUVTestBar>(0, 150, 28);
    ASSERT_EQ(floating->Buttons().size(), 1u);
    const POINT middle = Middle(floating->GetButtonRect(0));
    RECT window;
    floating->GetWindowRect(&window);

    floating->SendMessage(WM_NCMOUSEMOVE, HTCLOSE, At(middle));
    EXPECT_EQ(floating->GetToolTip(), nullptr) << "a bar without tips: none for its frame's buttons";
    floating->SendMessage(WM_NCLBUTTONDOWN, HTCLOSE, At(middle));
    EXPECT_TRUE(floating->Buttons()[0].pressed);
    // Releasing over the caption clears the pressed state without acting.
    floating->SendMessage(WM_NCLBUTTONUP, HTCAPTION, At(POINT{window.left + 10, middle.y}));
    EXPECT_FALSE(floating->Buttons()[0].pressed);
    EXPECT_TRUE(bar->GetStyle() & WS_VISIBLE) << "released elsewhere: nothing";

    floating->SendMessage(WM_NCLBUTTONDOWN, HTCLOSE, At(middle));
    // Only a press and a release both over the button hide the bar and its frame.
    floating->SendMessage(WM_NCLBUTTONUP, HTCLOSE, At(middle));
    EXPECT_FALSE(bar->GetStyle() & WS_VISIBLE);
    EXPECT_FALSE(floating->GetStyle() & WS_VISIBLE);
}

TEST_F(UVFloatingFrame, ActivationIsRecordedAndTheButtonsStayOverTheSystemsCaption)
{
    CUVMiniDockFrameWnd* floating = Float<CUVTestBar>(0, 150, 28);
    const RECT button = floating->GetButtonRect(0);
    RECT window;
    floating->GetWindowRect(&window);
    // Toggling active, inactive, then active checks both transitions; the glyph must keep its text
    // colour each time, so caption repainting never covers it.
    for (const BOOL active : {TRUE, FALSE, TRUE}) {
        floating->SendMessage(WM_NCACTIVATE, active);
        EXPECT_EQ(floating->IsActiveCaption(), active);
        HDC screen = ::GetWindowDC(floating->m_hWnd);
        const POINT middle = Middle(button);
        const COLORREF ink = ::GetPixel(screen, middle.x - window.left, middle.y - window.top);
        ::ReleaseDC(floating->m_hWnd, screen);
        EXPECT_EQ(ink, GetSysColor(COLOR_BTNTEXT)) << "active " << active;
    }
}

TEST_F(UVFloatingFrame, AClassLibraryBarGetsNoButton)
{
    // A class-library bar gets no buttons even when it has tooltips.
    CUVMiniDockFrameWnd* floating = Float<CTestBar>(CBRS_TOOLTIPS, 150, 28);
    EXPECT_TRUE(floating->Buttons().empty());
}

TEST_F(UVFloatingToolBar, TheOptionsButtonOpensTheToolbarsPopupAndStaysPushedWhileItIsOpen)
{
    frame->ShowWindow(SW_SHOW);
    CUVMiniDockFrameWnd* floating = FloatToolBar();
    ASSERT_TRUE(floating && floating->IsKindOf(RUNTIME_CLASS(CUVMiniDockFrameWnd)));
    ASSERT_EQ(floating->Buttons().size(), 2u);
    EXPECT_EQ(floating->Buttons()[0].kind, CUVMiniDockFrameWnd::CaptionButton::close);
    EXPECT_EQ(floating->Buttons()[1].kind, CUVMiniDockFrameWnd::CaptionButton::toolbarOptions);
    const RECT close = floating->GetButtonRect(0);
    const RECT options = floating->GetButtonRect(1);
    // The options button sits left of the close button with a gap, at the same top and width.
    EXPECT_LT(options.right, close.left) << "left of the close button";
    EXPECT_EQ(options.top, close.top);
    EXPECT_EQ(options.right - options.left, close.right - close.left);

    // The pointer over it shows its tip.
    MouseTo(CenterOf(options));
    // Unlike the direct messages above, this waits for a tip that the real pointer brought up.
    HWND tip = WaitForToolTip(2000);
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(tip, floating->GetToolTip());
    EXPECT_STREQ(TipText(tip, floating->m_hWnd), L"Toolbar Options");

    ClickAt(CenterOf(options));
    CUVExpMenuWnd* popup = floating->GetOptionsPopup();
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(floating->Buttons()[1].drawnPressed);
    ASSERT_NE(popup->GetCustomizeToolBar(), nullptr);
    // A floating bar shows all its buttons, so the popup's hidden-buttons bar is empty.
    EXPECT_EQ(popup->GetHiddenToolBar()->GetButtonCount(), 0) << "a floating bar hides nothing";
    RECT shown;
    popup->GetWindowRect(&shown);
    // The popup's top overlaps the button's bottom by one pixel.
    EXPECT_EQ(shown.top, options.bottom - 1) << "below the button";

    RECT customize;
    popup->GetCustomizeToolBar()->GetWindowRect(&customize);
    frame->commands.clear();
    // The customize command travels through the toolbar to its owner exactly once, and the popup
    // closes with it.
    ClickAt(CenterOf(customize));
    EXPECT_EQ(std::count(frame->commands.begin(), frame->commands.end(), ID_UV_CUSTOMIZE_BAR), 1)
        << "through the toolbar to its owner";
    EXPECT_EQ(floating->GetOptionsPopup(), nullptr);
    EXPECT_FALSE(floating->Buttons()[1].drawnPressed) << "the popup closed: the button is up again";
}

TEST_F(UVFloatingToolBar, TheOptionsPopupIsTheFirstToolBarsAndSendsItsFrame35295AsItCloses)
{
    frame->ShowWindow(SW_SHOW);
    CUVMiniDockFrameWnd* floating = FloatToolBar();
    ASSERT_EQ(floating->Buttons().size(), 2u);
    const RECT options = floating->GetButtonRect(1);
    // The log must be hooked before the click, so every message sent to the floating frame while
    // the popup closes is counted.
    SentMessageLog sent;
    ASSERT_TRUE(sent.IsHooked());

    ClickAt(CenterOf(options));
    CUVExpMenuWnd* popup = floating->GetOptionsPopup();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->GetSourceToolBar(), bar.get());
    EXPECT_TRUE(floating->Buttons()[1].drawnPressed);
    // Zero while the popup is open and one after it closes, so the message marks the closing only.
    EXPECT_EQ(sent.Count(floating->m_hWnd, 35295), 0);

    // A click in the main frame takes the activation from the popup, which closes.
    RECT main;
    frame->GetWindowRect(&main);
    ClickAt(CenterOf(main));
    PumpInput(50);
    EXPECT_EQ(sent.Count(floating->m_hWnd, 35295), 1);
    EXPECT_EQ(floating->GetOptionsPopup(), nullptr);
    EXPECT_FALSE(floating->Buttons()[1].drawnPressed) << "the button is up again";
}

TEST_F(UVFloatingToolBar, AtIdleAButtonLeftHotWithThePointerGoneComesBackUp)
{
    frame->ShowWindow(SW_SHOW);
    CUVMiniDockFrameWnd* floating = FloatToolBar();
    const RECT close = floating->GetButtonRect(0);
    // Hover is set by a direct message, without moving the real pointer.
    floating->SendMessage(WM_NCMOUSEMOVE, HTCLOSE, MAKELPARAM(CenterOf(close).x, CenterOf(close).y));
    ASSERT_TRUE(floating->Buttons()[0].hover);
    MouseTo(POINT{5, 1000});
    PumpInput(30);
    // Once the pointer is gone, the idle update is what clears the hover state.
    floating->SendMessage(WM_IDLEUPDATECMDUI, TRUE);
    EXPECT_FALSE(floating->Buttons()[0].hover);
}

TEST_F(UVFloatingFrame, AMenuBarsFrameHasNoButtonsAndSizesAtItsEndsOnly)
{
    CUVMiniDockFrameWnd* floating = Float<CMenuLikeBar>(CBRS_TOOLTIPS, 150, 28);
    EXPECT_TRUE(floating->Buttons().empty());
    // A menu bar's frame clips both its siblings and its children.
    EXPECT_EQ(floating->GetStyle() & (WS_CLIPSIBLINGS | WS_CLIPCHILDREN),
              static_cast<DWORD>(WS_CLIPSIBLINGS | WS_CLIPCHILDREN));
    RECT window;
    floating->GetWindowRect(&window);
    // The top-left and bottom-right corners size only horizontally (HTLEFT and HTRIGHT), and the
    // top edge gives HTBORDER, so nothing sizes vertically.
    struct Case {
        const char* name;
        POINT at;
        LRESULT hit;
    } cases[] = {
        {"top-left corner", {window.left + 1, window.top + 1}, HTLEFT},
        {"bottom-right corner", {window.right - 2, window.bottom - 2}, HTRIGHT},
        {"top edge", {(window.left + window.right) / 2, window.top + 1}, HTBORDER},
        {"right edge", {window.right - 2, (window.top + window.bottom) / 2}, HTRIGHT},
    };
    for (const Case& c : cases)
        EXPECT_EQ(floating->SendMessage(WM_NCHITTEST, 0, At(c.at)), c.hit) << c.name;

    // Other bars' frames size at every border.
    {
        // A second bar with its own id and owner, destroyed inside this block, so TearDown handles
        // only the menu-like bar.
        auto plain = std::make_unique<CUVTestBar>(150, 28);
        plain->CreateBar(nullptr, WS_VISIBLE | CBRS_TOP, frame, 0xE8A2);
        plain->EnableDocking(CBRS_ALIGN_ANY);
        frame->DockControlBar(plain.get(), AFX_IDW_DOCKBAR_TOP);
        frame->FloatControlBar(plain.get(), POINT{300, 500});
        PumpInput(50);
        CFrameWnd* other = plain->GetParentFrame();
        RECT rect;
        other->GetWindowRect(&rect);
        // The same top-left point that gives HTLEFT on the menu bar's frame gives HTTOPLEFT here.
        EXPECT_EQ(other->SendMessage(WM_NCHITTEST, 0, At(POINT{rect.left + 1, rect.top + 1})), HTTOPLEFT);
        plain->DestroyWindow();
    }
}

}  // namespace
