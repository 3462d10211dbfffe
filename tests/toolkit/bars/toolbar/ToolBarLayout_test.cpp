// The toolkit toolbar in a frame that is never shown: its buttons, its overflow as the frame
// shrinks and grows, its drawing in both looks (read from a memory DC), the colour popup's
// messages, adjust mode and the idle update.
#include "tests/toolkit/bars/toolbar/ToolBarFixture.h"

#include "tests/toolkit/bars/Canvas.h"
#include "toolkit/bars/look/GlobalData.h"
#include "toolkit/bars/look/UVColors.h"
#include "toolkit/bars/toolbar/ToolBarPainter.h"
#include "toolkit/controls/customize/CustomizeSession.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// Keeps the ids of buttons without TBSTATE_HIDDEN, in bar order; separators appear as 0.
std::vector<UINT> VisibleIds(const CUVToolBar& bar)
{
    std::vector<UINT> ids;
    for (int i = 0; i < bar.GetButtonCount(); ++i) {
        if (!(bar.GetButtonState(i) & TBSTATE_HIDDEN))
            ids.push_back(bar.GetItemID(i));
    }
    return ids;
}

TEST(UVToolBar, ButtonsFromTheResourceWithSeparatorWidthByStyle)
{
    OffscreenToolBarFrame flat;
    // The resource gives five buttons, with the separator at index 1.
    ASSERT_EQ(flat.bar->GetButtonCount(), 5);
    const UINT expected[] = {101, 0, 102, 103, 104};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(flat.bar->GetItemID(i), expected[i]) << i;
    EXPECT_EQ(flat.bar->GetItemRect(1).Width(), 6) << "flat bar";
    // The low byte of GetButtonStyle holds the button style; the high word holds the state.
    EXPECT_EQ(flat.bar->GetButtonStyle(1) & 0xFF, static_cast<UINT>(BTNS_SEP));
    // The high word carries the enabled bit inverted: an enabled button reads 0.
    EXPECT_EQ(flat.bar->GetButtonStyle(0) >> 16, 0u) << "enabled: the disabled bit is clear";
    flat.bar->SetButtonState(0, 0);
    // After SetButtonState(0, 0) the button is disabled, and its state word reads TBSTATE_ENABLED.
    EXPECT_EQ(flat.bar->GetButtonStyle(0) >> 16, static_cast<UINT>(TBSTATE_ENABLED)) << "disabled";
    // Positions count separators, so 103 is at index 3 rather than 2.
    EXPECT_EQ(flat.bar->CommandToIndex(103), 3);

    // A second bar built without the resource. Its flat style is removed before its buttons are
    // set, so the separator is sized for the raised look.
    OffscreenToolBarFrame raised(0xE882, false);
    SetWindowLongPtrW(raised.bar->m_hWnd, GWL_STYLE, raised.bar->GetStyle() & ~TBSTYLE_FLAT);
    const UINT ids[] = {1, 0, 2};
    ASSERT_TRUE(raised.bar->SetButtons(ids, 3));
    EXPECT_EQ(raised.bar->GetItemRect(1).Width(), 8) << "not flat";
}

TEST(UVToolBar, ShrinkingTheFrameHidesButtonsFromTheEndAndGrowingShowsThemAgain)
{
    OffscreenToolBarFrame t;
    t.Dock();
    Pump();
    EXPECT_EQ(VisibleIds(*t.bar), (std::vector<UINT>{101, 0, 102, 103, 104}));
    // What the bar needs beside its buttons: gripper and borders, and the chevron once any hides.
    RECT window, client;
    t.bar->GetWindowRect(&window);
    t.bar->GetClientRect(&client);
    // Window width minus client width is what the gripper and borders take.
    const int insets = (window.right - window.left) - client.right;
    // The frame width at which the button at lastVisible still fits: its right edge, plus the
    // insets, plus the chevron when something is hidden, plus 1.
    auto fits = [&](int lastVisible, bool chevron) {
        return t.bar->GetItemRect(lastVisible).right + insets + (chevron ? CUVToolBar::kChevronWidth : 0) + 1;
    };
    // With the chevron taken into account, upTo103 is the width at which 104 hides but 103 still
    // shows, and upTo102 the width at which 103 and 104 both hide.
    const int full = fits(4, false);
    const int upTo103 = fits(3, true);
    const int upTo102 = fits(2, true);
    struct Step {
        int width;
        std::vector<UINT> visible;
    } steps[] = {
        {full + 60, {101, 0, 102, 103, 104}},
        {full, {101, 0, 102, 103, 104}},
        {full - 4, {101, 0, 102, 103}},  // neighbouring bars share their 2-pixel border line
        {upTo103, {101, 0, 102, 103}},
        {upTo103 - 4, {101, 0, 102}},
        {upTo102, {101, 0, 102}},
        {40, {101}},  // at least one button stays
        {10, {101}},
        {upTo102, {101, 0, 102}},
        {full, {101, 0, 102, 103, 104}},
    };
    // The steps shrink the frame and then grow it back. The last two steps check that hidden
    // buttons return once there is room again.
    for (const Step& step : steps) {
        t.SetWidth(step.width);
        Pump();
        EXPECT_EQ(VisibleIds(*t.bar), step.visible) << "frame width " << step.width;
        // HasHiddenButtons is true exactly when fewer than the five buttons show.
        EXPECT_EQ(t.bar->HasHiddenButtons(), step.visible.size() < 5) << "frame width " << step.width;
    }
}

// Runs each test once in the classic look and once in the XP look, by setting the global look
// flag. TearDown restores the classic flag so later tests are not affected.
class Looks : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override { uvAfxData.m_bXPLook = GetParam(); }
    void TearDown() override { uvAfxData.m_bXPLook = FALSE; }
};

TEST_P(Looks, DroppedButtonArrowAndSwatch)
{
    OffscreenToolBarFrame t;
    t.Dock();
    CUVToolBar& bar = *t.bar;
    // Index 2 (command 102) gets a red swatch and is drawn pressed through SetButtonDropped.
    MakeDropDown(bar, 2, 0, CUVToolBarButtonInfo::hasColorSwatch, RGB(250, 0, 0));
    bar.SetButtonDropped(2, TRUE);
    Pump();
    const CRect button = bar.GetItemRect(2);
    ASSERT_GT(button.Width(), 23) << "room for the arrow part";
    RECT client;
    bar.GetClientRect(&client);
    Canvas canvas(client.right, client.bottom);
    // WM_PAINT with an HDC in wParam draws into the canvas, so pixels can be read without the bar
    // being shown.
    bar.SendMessage(WM_PAINT, reinterpret_cast<WPARAM>(canvas.dc.GetSafeHdc()));
    const bool xp = GetParam();
    if (xp) {
        EXPECT_EQ(canvas.At(button.left, button.top + 5), GetUVColor(43)) << "dropped frame";
    }
    // The glyph is 5 by 3 pixels, centred in the arrow part. For example, an arrow part from x 60
    // to 72 and y 0 to 22 gives arrowX (60+72-5)/2+2 = 65 and arrowY (0+22-3)/2+1 = 10.
    const RECT arrow{button.right - CUVToolBarPainter::kArrowPartWidth, button.top, button.right, button.bottom};
    const int arrowX = (arrow.left + arrow.right - 5) / 2 + 2;
    const int arrowY = (arrow.top + arrow.bottom - 3) / 2 + 1;
    EXPECT_EQ(canvas.At(arrowX, arrowY), xp ? GetUVColor(46) : GetSysColor(COLOR_BTNTEXT)) << "arrow glyph";
    // The swatch is read near the button's bottom-left corner.
    EXPECT_EQ(canvas.At(button.left + 4, button.bottom - 6), RGB(250, 0, 0)) << "colour swatch";
}

TEST_P(Looks, ASeparatorOfAColumnIsARowOfItsWidthWithALineAcrossAtMidHeight)
{
    OffscreenToolBarFrame t;
    t.bar->EnableDocking(CBRS_ALIGN_ANY);
    // Docking on the left side turns the bar into a column, so each separator becomes a row.
    t.frame->DockControlBar(t.bar.get(), AFX_IDW_DOCKBAR_LEFT);
    t.frame->RecalcLayout();
    Pump();
    CUVToolBar& bar = *t.bar;
    const CRect first = bar.GetItemRect(0);
    const CRect separator = bar.GetItemRect(1);
    const CRect second = bar.GetItemRect(2);
    EXPECT_EQ(separator.top, first.bottom);
    EXPECT_EQ(separator.Height(), 6) << "a flat bar's separator is 6 wide: its row is 6 high";
    EXPECT_EQ(second.top, separator.bottom);
    RECT client;
    bar.GetClientRect(&client);
    Canvas canvas(client.right, client.bottom);
    bar.SendMessage(WM_PAINT, reinterpret_cast<WPARAM>(canvas.dc.GetSafeHdc()));
    const bool xp = GetParam();
    // With a 6-pixel row, the line is drawn 3 pixels below its top.
    const int middle = separator.top + 3;
    const COLORREF line = xp ? GetUVColor(39) : GetSysColor(COLOR_BTNSHADOW);
    const COLORREF back = xp ? bar.GetBackColor() : GetSysColor(COLOR_BTNFACE);
    // The line is checked at the left edge, the centre and the right edge of the client area, so
    // it is known to span the whole column.
    for (int x : {0, static_cast<int>(client.right) / 2, static_cast<int>(client.right) - 1}) {
        EXPECT_EQ(canvas.At(x, middle), line) << "across the bar at x " << x;
        // Two pixels above the line, the background shows.
        EXPECT_EQ(canvas.At(x, middle - 2), back) << "above the line at x " << x;
    }
    if (!xp) {
        // In the classic look the shadow line has a highlight line under it.
        EXPECT_EQ(canvas.At(client.right / 2, middle + 1), GetSysColor(COLOR_BTNHIGHLIGHT)) << "etched";
    }
}

// A command may stand on several buttons (a user's bar can hold one twice): each is drawn in its
// own place, not only the first.
TEST_P(Looks, EveryButtonOfARepeatedCommandIsDrawnInItsPlace)
{
    OffscreenToolBarFrame t;
    CUVToolBar& bar = *t.bar;
    // Command 101 stands at indexes 0 and 2.
    const UINT ids[] = {101, 102, 101};
    ASSERT_TRUE(bar.SetButtons(ids, 3));
    t.Dock();
    Pump();
    RECT client;
    bar.GetClientRect(&client);
    Canvas canvas(client.right, client.bottom);
    bar.SendMessage(WM_PAINT, reinterpret_cast<WPARAM>(canvas.dc.GetSafeHdc()));
    // Counts the distinct colours in a rectangle. More than one means something was drawn over the
    // flat background.
    const auto colours = [&](const CRect& rect) {
        std::vector<COLORREF> seen;
        for (int y = rect.top; y < rect.bottom; ++y) {
            for (int x = rect.left; x < rect.right; ++x) {
                if (std::find(seen.begin(), seen.end(), canvas.At(x, y)) == seen.end())
                    seen.push_back(canvas.At(x, y));
            }
        }
        return seen.size();
    };
    const CRect first = bar.GetItemRect(0);
    const CRect again = bar.GetItemRect(2);
    ASSERT_GT(colours(first), 1u) << "the first button shows its image";
    EXPECT_GT(colours(again), 1u) << "the second button of the command shows its image too";
    // Only the XP look is compared pixel by pixel. The classic look is checked only for drawing
    // something in each place.
    if (GetParam()) {
        // The XP look draws a command's image by command: the two buttons look alike.
        for (int y = 0; y < first.Height(); ++y) {
            for (int x = 0; x < first.Width(); ++x)
                ASSERT_EQ(canvas.At(again.left + x, again.top + y), canvas.At(first.left + x, first.top + y))
                    << "at " << x << ", " << y;
        }
    }
}

// The parameter names the instances Classic and XP.
INSTANTIATE_TEST_SUITE_P(ClassicAndXP, Looks, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "XP" : "Classic"; });

// The colour popup's stand-in: remembers what it was opened with.
struct ColourPopupDouble {
    // These static fields are shared by every test that installs the double; tests reset them when
    // they need to detect a second call.
    static inline CUVToolBar* owner = nullptr;
    static inline UINT command = 0;
    static inline RECT button{};
    // Has the factory's signature, so it can be installed with GetUVColorPopupFactory() =
    // &ColourPopupDouble::Create.
    static CWnd* Create(CUVToolBar* bar, const UVColorPopupRequest& request)
    {
        owner = bar;
        command = request.command;
        button = request.button;
        return bar;  // any window: the toolbar only remembers that one is open
    }
};

TEST(UVToolBar, ColourPopupReportsChoiceAndCloseThroughTheBarToItsOwner)
{
    OffscreenToolBarFrame t;
    t.Dock();
    CUVToolBar& bar = *t.bar;
    MakeDropDown(bar, 3, 0, CUVToolBarButtonInfo::hasColorSwatch);
    // The real factory is saved so it can be put back after the double is used.
    const UVColorPopupFactory real = GetUVColorPopupFactory();
    GetUVColorPopupFactory() = &ColourPopupDouble::Create;
    NMTOOLBARW notify{};
    notify.hdr.hwndFrom = bar.m_hWnd;
    notify.hdr.code = TBN_DROPDOWN;
    notify.iItem = 103;
    // TBN_DROPDOWN names the button by command (103), but IsButtonDropped takes its index, 3.
    bar.SendMessage(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&notify));
    EXPECT_EQ(ColourPopupDouble::owner, &bar);
    EXPECT_EQ(ColourPopupDouble::command, 103u);
    EXPECT_TRUE(bar.IsButtonDropped(3));
    // The owner is cleared so that a second call to Create would show up.
    ColourPopupDouble::owner = nullptr;
    bar.SendMessage(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&notify));
    EXPECT_EQ(ColourPopupDouble::owner, nullptr) << "a second drop-down while open does nothing";

    // A chosen colour travels as wParam, with the button's command in lParam.
    bar.SendMessage(WM_UV_COLOR_CHOSEN, RGB(1, 200, 3), 103);
    bar.SendMessage(WM_UV_COLOR_POPUP_CLOSED, 0, 103);
    // The real factory is restored before the ASSERT below, so a failed assertion cannot leave the
    // double installed for later tests.
    GetUVColorPopupFactory() = real;
    EXPECT_EQ(bar.FindButtonInfo(103)->selectedColor, static_cast<uint32_t>(RGB(1, 200, 3)));
    EXPECT_FALSE(bar.IsButtonDropped(3));
    // The frame receives both messages, in the order they were sent.
    ASSERT_EQ(t.frame->colourMessages.size(), 2u);
    EXPECT_EQ(t.frame->colourMessages[0].message, WM_UV_COLOR_CHOSEN);
    EXPECT_EQ(t.frame->colourMessages[0].wParam, static_cast<WPARAM>(RGB(1, 200, 3)));
    EXPECT_EQ(t.frame->colourMessages[0].lParam, 103);
    EXPECT_EQ(t.frame->colourMessages[1].message, WM_UV_COLOR_POPUP_CLOSED);
    EXPECT_EQ(t.frame->colourMessages[1].lParam, 103);
}

// Builds a notification that looks as if it came from the bar, with every other field zeroed.
NMTOOLBARW Notification(const CUVToolBar& bar, UINT code, int item)
{
    NMTOOLBARW notify{};
    notify.hdr.hwndFrom = bar.m_hWnd;
    notify.hdr.code = code;
    notify.iItem = item;
    return notify;
}

// Sends the notification to the bar itself and returns the bar's reply.
LRESULT Send(CUVToolBar& bar, NMTOOLBARW& notify)
{
    return bar.SendMessage(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&notify));
}

TEST(UVToolBar, AdjustModeShowsHiddenButtonsAndOffersTheBuiltButtonsWithTheirTexts)
{
    OffscreenToolBarFrame t;
    t.Dock();
    // At a width of 60 the later buttons do not fit and are hidden.
    t.SetWidth(60);
    Pump();
    ASSERT_TRUE(t.bar->HasHiddenButtons());
    // TBN_QUERYDELETE names a position: item 4 is 104, one of the hidden buttons.
    NMTOOLBARW query = Notification(*t.bar, TBN_QUERYDELETE, 4);
    EXPECT_EQ(Send(*t.bar, query), FALSE) << "a hidden button cannot be deleted";
    query.iItem = 0;
    EXPECT_EQ(Send(*t.bar, query), TRUE);
    // Beginning adjust mode shows every hidden button again, so the dialog sees the whole bar.
    NMTOOLBARW begin = Notification(*t.bar, TBN_BEGINADJUST, 0);
    Send(*t.bar, begin);
    Pump();
    EXPECT_FALSE(t.bar->HasHiddenButtons());
    EXPECT_EQ(VisibleIds(*t.bar).size(), 5u);

    t.bar->SetButtonText(103, L"Halt");
    struct Case {
        int item;
        UINT command;
        const wchar_t* text;
    } cases[] = {{0, 101, L"Play"}, {1, 0, L""}, {3, 103, L"Halt"}, {4, 104, L"Record"}};
    for (const Case& c : cases) {
        // The buffer starts as "x", so the separator's empty text proves the bar actually wrote an
        // empty string.
        wchar_t text[64] = L"x";
        NMTOOLBARW info = Notification(*t.bar, TBN_GETBUTTONINFOW, c.item);
        info.pszText = text;
        info.cchText = 64;
        EXPECT_EQ(Send(*t.bar, info), TRUE) << c.item;
        EXPECT_EQ(static_cast<UINT>(info.tbButton.idCommand), c.command) << c.item;
        EXPECT_STREQ(text, c.text) << c.item;
    }
    // Index 5 is one past the five buttons. The FALSE reply is what ends the dialog's list.
    NMTOOLBARW past = Notification(*t.bar, TBN_GETBUTTONINFOW, 5);
    EXPECT_EQ(Send(*t.bar, past), FALSE) << "past the end of the list";
}

TEST(UVToolBar, IdleUpdateDisablesButtonsWithoutHandlersUnlessCustomising)
{
    OffscreenToolBarFrame t;
    t.Dock();
    // A wParam of TRUE disables buttons whose commands have no handler, and the offscreen frame
    // has none.
    t.bar->SendMessage(WM_IDLEUPDATECMDUI, TRUE);
    EXPECT_FALSE(t.bar->GetButtonState(0) & TBSTATE_ENABLED) << "no handler anywhere";
    t.bar->SetCustomizable(TRUE);
    CUVCustomizeSession::GetInstance()->SetCustomizeMode(TRUE);
    t.bar->SendMessage(WM_IDLEUPDATECMDUI, TRUE);
    EXPECT_TRUE(t.bar->GetButtonState(0) & TBSTATE_ENABLED) << "every button stays enabled while customising";
    // The session is shared, so customise mode and the bar's customizable flag are turned off
    // again before the test ends.
    CUVCustomizeSession::GetInstance()->SetCustomizeMode(FALSE);
    t.bar->SetCustomizable(FALSE);
}

}  // namespace

// Every separator has command id 0: a separator hidden for lack of room is told apart from the
// others only by its place on the bar.
// The control's own state of a button, read by its place.
BYTE StateAt(const CUVToolBar& bar, int index)
{
    // Goes to the control with TB_GETBUTTON rather than CUVToolBar::GetButton, which hands out the
    // enabled bit inverted, so fsState is the raw state.
    TBBUTTON button{};
    bar.SendMessage(TB_GETBUTTON, index, reinterpret_cast<LPARAM>(&button));
    return button.fsState;
}

TEST(UVToolBar, ASecondSeparatorHiddenForLackOfRoomComesBackInAdjustMode)
{
    OffscreenToolBarFrame t;
    // Separators at indexes 1 and 3.
    const UINT ids[] = {101, 0, 102, 0, 103, 104};
    ASSERT_TRUE(t.bar->SetButtons(ids, 6));
    t.Dock();
    Pump();
    // Narrow enough that 103, 104 and the separator before them go.
    RECT window, client;
    t.bar->GetWindowRect(&window);
    t.bar->GetClientRect(&client);
    // The width that just fits the buttons up to index 2 plus the chevron, so the second
    // separator, 103 and 104 are hidden while the first separator stays.
    t.SetWidth(t.bar->GetItemRect(2).right + (window.right - window.left) - client.right + CUVToolBar::kChevronWidth +
               1);
    Pump();
    ASSERT_TRUE(StateAt(*t.bar, 3) & TBSTATE_HIDDEN);
    ASSERT_FALSE(StateAt(*t.bar, 1) & TBSTATE_HIDDEN);

    // Positions tell the two separators apart: index 3 is the hidden one.
    NMTOOLBARW query = Notification(*t.bar, TBN_QUERYDELETE, 3);
    EXPECT_EQ(Send(*t.bar, query), FALSE) << "the hidden separator cannot be deleted";
    query.iItem = 1;
    EXPECT_EQ(Send(*t.bar, query), TRUE) << "the visible one can";

    NMTOOLBARW begin = Notification(*t.bar, TBN_BEGINADJUST, 0);
    Send(*t.bar, begin);
    Pump();
    // In adjust mode all six come back, the hidden separator included.
    for (int i = 0; i < 6; ++i)
        EXPECT_FALSE(StateAt(*t.bar, i) & TBSTATE_HIDDEN) << i;
}
