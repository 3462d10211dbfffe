// A shown CUVFlatComboBox under the real mouse and keyboard: the border rises while the pointer is
// over it and falls when it leaves unless the box has the focus, and typed text completes from
// the list while Backspace never does.
#include "tests/toolkit/controls/ControlInput.h"
#include "tests/toolkit/controls/combo/ComboHost.h"
#include "toolkit/bars/look/UVColors.h"

#include <gtest/gtest.h>

namespace {

COLORREF ScreenAt(POINT point)
{
    HDC screen = GetDC(nullptr);
    const COLORREF colour = GetPixel(screen, point.x, point.y);
    ReleaseDC(nullptr, screen);
    return colour;
}

class UVFlatComboInput : public ::testing::Test {
protected:
    void SetUp() override
    {
        MouseTo(POINT{5, 1000});
        PumpInput(30);
    }
    static POINT TopLeftOf(CWnd& wnd)
    {
        RECT rect{};
        wnd.GetWindowRect(&rect);
        return POINT{rect.left + 5, rect.top};
    }
    static void Type(WORD key)
    {
        KeyInput(key, false);
        KeyInput(key, true);
        PumpInput(60);
    }
    static CString Text(CWnd& wnd)
    {
        CString text;
        wnd.GetWindowText(text);
        return text;
    }
};

TEST_F(UVFlatComboInput, BorderRisesWhileHoveredAndStaysUpWithTheFocus)
{
    ComboHost host(true);
    host.other.SetFocus();
    PumpInput(50);
    RECT rect{};
    host.combo.GetWindowRect(&rect);
    const POINT outerTop = TopLeftOf(host.combo);
    EXPECT_EQ(GetUVColor(COLOR_WINDOW), ScreenAt(outerTop));

    MouseTo(POINT{rect.left + 20, (rect.top + rect.bottom) / 2});
    // Within a few of the hover timer's 10 ms ticks.
    EXPECT_TRUE(PumpUntil([&] { return host.combo.m_bPainted; }, 200));
    EXPECT_EQ(GetUVColor(COLOR_BTNSHADOW), ScreenAt(outerTop));

    MouseTo(POINT{5, 1000});
    EXPECT_TRUE(PumpUntil([&] { return !host.combo.m_bPainted; }, 200));
    PumpInput(30);
    EXPECT_EQ(GetUVColor(COLOR_WINDOW), ScreenAt(outerTop));

    // With the focus the border stays raised after the pointer leaves.
    host.combo.SetFocus();
    PumpInput(50);
    EXPECT_TRUE(host.combo.m_bHasFocus);
    MouseTo(POINT{rect.left + 20, (rect.top + rect.bottom) / 2});
    EXPECT_TRUE(PumpUntil([&] { return host.combo.m_bPainted; }, 200));
    MouseTo(POINT{5, 1000});
    PumpInput(150);
    EXPECT_TRUE(host.combo.m_bPainted);
    EXPECT_EQ(GetUVColor(COLOR_BTNSHADOW), ScreenAt(outerTop));
    host.other.SetFocus();
    PumpInput(50);
    EXPECT_FALSE(host.combo.m_bHasFocus);
}

TEST_F(UVFlatComboInput, TypedTextCompletesAndBackspaceDoesNot)
{
    ComboHost host(true);
    host.combo.EnableAutoCompletion(TRUE);
    host.combo.SetFocus();
    PumpInput(50);
    Type('A');
    EXPECT_EQ(CString(L"abc"), Text(host.combo));
    Type('B');
    EXPECT_EQ(CString(L"abc"), Text(host.combo));
    const DWORD selection = host.combo.GetEditSel();
    EXPECT_EQ(2, LOWORD(selection));
    EXPECT_EQ(3, HIWORD(selection));

    Type(VK_BACK);  // takes the completed "c" away, and completes nothing
    EXPECT_EQ(CString(L"ab"), Text(host.combo));
    Type(VK_BACK);
    EXPECT_EQ(CString(L"a"), Text(host.combo));
    // Text that begins no item stays as typed.
    Type('Q');
    EXPECT_EQ(CString(L"aq"), Text(host.combo));
}

TEST_F(UVFlatComboInput, WithoutCompletionTypedTextStaysAsTyped)
{
    ComboHost host(true);
    host.combo.SetFocus();
    PumpInput(50);
    Type('A');
    Type('B');
    EXPECT_EQ(CString(L"ab"), Text(host.combo));
}

}  // namespace
