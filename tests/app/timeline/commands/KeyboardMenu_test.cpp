// The keyboard's context menu: Shift+F10, pressed by real input while the view has the focus, asks
// the view for a menu at the screen point (-1, -1). That point lies outside every pane, so by the
// view's rule only its mouse state is reset: no menu opens, and the selection, the time range and
// the edit cursor stay as they were. The Menu key reaches the view as a key, but Wine 8's default
// handling makes no WM_CONTEXTMENU of it (measured; Windows asks at (-1, -1) as for Shift+F10):
// nothing opens either way.
#include "app/timeline/range/SelectionRangePane.h"
#include "tests/app/ProgramRun.h"
#include "tests/app/timeline/commands/CommandFixture.h"

#include <windowsx.h>

#include <functional>

namespace commandtest {
namespace {

HWND g_view = nullptr;
int g_keyboardMenus = 0;

// Counts the view's WM_CONTEXTMENU messages that carry the keyboard's point.
LRESULT CALLBACK CountKeyboardMenus(int code, WPARAM wParam, LPARAM lParam)
{
    const auto* message = reinterpret_cast<const CWPSTRUCT*>(lParam);
    if (code == HC_ACTION && message->hwnd == g_view && message->message == WM_CONTEXTMENU &&
        GET_X_LPARAM(message->lParam) == -1 && GET_Y_LPARAM(message->lParam) == -1)
        ++g_keyboardMenus;
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

TEST_F(CommandTest, KeyboardContextMenuOpensNothingAndKeepsTheSelectionAndRange)
{
    struct Row {
        const char* name;
        std::function<void()> press;
        int leastMenus;  // the view's WM_CONTEXTMENU at (-1, -1) that must come
    };
    const Row rows[] = {
        {"Shift+F10", [] { PressShiftKeyWhereTheFocusIs(VK_F10); }, 1},
        {"the Menu key", [] { PressKey(VK_APPS); }, 0},
    };
    SelectTrackWithRange(kClick126Row);
    const CSelectionRangePane& range = view->GetSelectionRange();
    SetCursor(range.GetStart() + 1000000);
    Paint(0, 0);
    LONG trackId = 0;
    LONG objectId = 0;
    ASSERT_TRUE(view->GetSelection().GetEntry(0, &trackId, &objectId));
    const int kind = view->GetSelection().GetKind();
    const int64_t start = range.GetStart();
    const int64_t end = range.GetEnd();
    const int64_t cursor = view->GetEditCursor().GetTime();
    g_view = view->GetSafeHwnd();
    HHOOK hook = SetWindowsHookExW(WH_CALLWNDPROC, CountKeyboardMenus, nullptr, GetCurrentThreadId());
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_EQ(GetFocus(), view->GetSafeHwnd());
        g_keyboardMenus = 0;
        const std::vector<MenuItem> items = timelinetest::CaptureMenu([&] {
            row.press();
            PumpFor(300);
        });
        EXPECT_GE(g_keyboardMenus, row.leastMenus) << "the key did not ask the view for its menu";
        EXPECT_LE(g_keyboardMenus, 1);
        EXPECT_TRUE(items.empty()) << "a menu opened";
        LONG afterTrack = 0;
        LONG afterObject = 0;
        EXPECT_EQ(view->GetSelection().GetKind(), kind);
        EXPECT_EQ(view->GetSelection().GetEntryCount(), 1);
        EXPECT_TRUE(view->GetSelection().GetEntry(0, &afterTrack, &afterObject) && afterTrack == trackId &&
                    afterObject == objectId);
        EXPECT_TRUE(view->HasTimeRange());
        EXPECT_EQ(range.GetStart(), start);
        EXPECT_EQ(range.GetEnd(), end);
        EXPECT_EQ(view->GetEditCursor().GetTime(), cursor);
    }
    UnhookWindowsHookEx(hook);
    g_view = nullptr;
}

}  // namespace
}  // namespace commandtest
