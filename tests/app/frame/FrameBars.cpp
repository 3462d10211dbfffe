/*
 * Checks from outside the program whether a person can reach every button on the visible bars of
 * the frame's top dock, and returns each fault as text. The frame's client rectangle is turned
 * into screen coordinates so that it can be compared with the rectangles of bars, chevrons and
 * buttons. Each visible child of the dock is walked, and its toolbar is found: either the child
 * itself or a toolbar inside it. Each command button on that toolbar must lie wholly within the
 * client area, and a hidden button needs a chevron shown inside that area. A bar that hides
 * buttons and starts away from the dock's left edge counts as cut.
 */
#include "tests/app/frame/FrameBars.h"

#include "tests/app/ProgramRun.h"
#include "tests/app/frame/FramePanes.h"

#include <commctrl.h>

namespace {

constexpr int kChevron = 53782;

// Edges count as inside, so a rectangle exactly equal to `outer` passes.
bool Inside(const RECT& inner, const RECT& outer)
{
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

}  // namespace

std::string UnreachableBarButtons(HWND frame)
{
    RECT client{};
    GetClientRect(frame, &client);
    // The two corners of the client rectangle become screen coordinates, the same space that
    // GetWindowRect and the button rectangles use.
    MapWindowPoints(frame, nullptr, reinterpret_cast<POINT*>(&client), 2);
    const HWND dock = GetDlgItem(frame, kDockTop);
    RECT row{};
    GetWindowRect(dock, &row);
    std::string faults;
    // Only direct children of the dock are walked, in z-order, and each is taken as one bar.
    for (HWND bar = GetWindow(dock, GW_CHILD); bar; bar = GetWindow(bar, GW_HWNDNEXT)) {
        if (!Visible(bar))
            continue;
        const std::string name = std::to_string(GetDlgCtrlID(bar));
        RECT place{};
        GetWindowRect(bar, &place);
        HWND toolbar = bar;
        wchar_t cls[64] = L"";
        GetClassNameW(bar, cls, 64);
        // A bar that is not itself a toolbar is searched for a toolbar among its own children;
        // when none is found, the bar itself is asked for its buttons.
        if (std::wstring(cls) != TOOLBARCLASSNAMEW)
            toolbar = FindWindowExW(bar, nullptr, TOOLBARCLASSNAMEW, nullptr);
        if (!toolbar)
            toolbar = bar;
        const HWND chevron = GetDlgItem(bar, kChevron);
        RECT chevronRect{};
        // A chevron counts only if it exists, is visible, its rectangle was read, and it lies
        // wholly inside the client area.
        const bool chevronShown =
            chevron && Visible(chevron) && GetWindowRect(chevron, &chevronRect) && Inside(chevronRect, client);
        bool hides = false;
        const auto count = static_cast<int>(SendMessageW(toolbar, TB_BUTTONCOUNT, 0, 0));
        for (int i = 0; i < count; ++i) {
            TBBUTTON button{};
            // A button whose data cannot be read is skipped, and so are separators and buttons
            // with command 0.
            if (!SendWithRemoteBuffer(toolbar, TB_GETBUTTON, static_cast<WPARAM>(i), &button, sizeof(button)) ||
                (button.fsStyle & BTNS_SEP) || button.idCommand == 0)
                continue;
            RECT rect{};
            const bool shown = !(button.fsState & TBSTATE_HIDDEN) &&
                               ToolbarButtonRect(toolbar, static_cast<UINT>(button.idCommand), &rect) &&
                               Inside(rect, client);
            // A button that is not hidden but whose rectangle is unreadable or reaches past the
            // client area is a fault.
            if (!(button.fsState & TBSTATE_HIDDEN) && !shown)
                faults += "bar " + name + ": button " + std::to_string(button.idCommand) + " off the frame; ";
            if (button.fsState & TBSTATE_HIDDEN) {
                hides = true;
                if (!chevronShown)
                    faults += "bar " + name + ": button " + std::to_string(button.idCommand) +
                              " hidden without a chevron in the frame; ";
            }
        }
        // A bar that starts more than 2 px right of the dock's left edge is taken as sharing its
        // row. With a row at 0, a bar at 3 is reported and a bar at 2 is not.
        if (hides && place.left > row.left + 2)
            faults += "bar " + name + " is cut in a row it shares; ";
    }
    return faults;
}
