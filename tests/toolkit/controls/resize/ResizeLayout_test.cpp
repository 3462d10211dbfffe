// The resize engine on a hidden popup with a resizing border and plain child controls, resized
// by SetWindowPos (the system sends WM_SIZE and applies the tracking limits as it would for a
// user's drag). No window is shown.
#include "toolkit/controls/resize/ResizeLayout.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// A popup with a resizing border that passes its own size messages to the resize engine it owns.
// Tests create the children, call m_resize.Init(), anchor the children, then resize with Resize
// and read the child rectangles back.
class CLayoutHost : public CWnd {
public:
    explicit CLayoutHost(DWORD flags) : m_resize(this, flags) {}
    ~CLayoutHost() override
    {
        // m_hWnd is null when Make failed, so the window is destroyed only if it exists.
        if (m_hWnd)
            DestroyWindow();
    }
    BOOL Make(int width = 300, int height = 200)
    {
        // WS_THICKFRAME gives the resizing border. The window is never shown, but SetWindowPos
        // still sends it WM_GETMINMAXINFO and WM_SIZE.
        return CreateEx(0, AfxRegisterWndClass(0), L"host", WS_POPUP | WS_CAPTION | WS_THICKFRAME, 100, 100, width,
                        height, nullptr, nullptr);
    }
    HWND AddChild(int id, const RECT& rect, DWORD style = BS_PUSHBUTTON)
    {
        // The control id travels in the menu-handle argument, which is how a child window's id is
        // set, so GetDlgItem can find it by id.
        return CreateWindowExW(0, L"BUTTON", L"x", WS_CHILD | WS_VISIBLE | style, rect.left, rect.top,
                               rect.right - rect.left, rect.bottom - rect.top, m_hWnd,
                               reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
    }
    SIZE WindowSize() const
    {
        RECT rect;
        ::GetWindowRect(m_hWnd, &rect);
        return {rect.right - rect.left, rect.bottom - rect.top};
    }
    void Resize(int width, int height)
    {
        ::SetWindowPos(m_hWnd, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    // The child's screen rectangle is mapped into the host's client coordinates, the frame the
    // anchor tables use. MapWindowPoints converts both corners of the RECT as two POINTs.
    RECT ChildRect(int id) const
    {
        RECT rect{};
        ::GetWindowRect(::GetDlgItem(m_hWnd, id), &rect);
        ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&rect), 2);
        return rect;
    }

    CUVResizeLayout m_resize;

protected:
    void OnSize(UINT, int, int)
    {
        // Default lets the window finish its own size handling before the engine moves the
        // children for the new client size.
        Default();
        m_resize.Relayout();
    }
    LRESULT OnGetMinMaxInfo(WPARAM, LPARAM lParam)
    {
        // Default fills MINMAXINFO with the system's limits first, and the engine then narrows
        // them by its flags; TrackingLimitsFollowTheFlags measures the result.
        Default();
        m_resize.GetMinMaxInfo(reinterpret_cast<MINMAXINFO*>(lParam));
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CLayoutHost, CWnd)
ON_WM_SIZE()
ON_MESSAGE(WM_GETMINMAXINFO, &CLayoutHost::OnGetMinMaxInfo)
END_MESSAGE_MAP()

std::string Text(const RECT& r)
{
    // RECT has no equality or printing for gtest, so rectangles are compared as strings such as
    // "(10, 10, 60, 30)", which also read well in failure messages.
    return "(" + std::to_string(r.left) + ", " + std::to_string(r.top) + ", " + std::to_string(r.right) + ", " +
           std::to_string(r.bottom) + ")";
}

struct AnchorCase {
    const char* name;
    // Each edge moves by its fraction of the growth, in left, top, right, bottom order. For
    // "quarters" grown 40 x 20: left 10 + 0.25*40 = 20, top 10 + 0.5*20 = 20, right 60 + 0.75*40 =
    // 90, bottom 30 + 1*20 = 50.
    UVAnchor anchor;
    RECT grown;  // after the window grew by 40 x 20
};

// Every control starts at (10, 10, 60, 30).
const AnchorCase kAnchorCases[] = {
    {"fixed at the top left", {0, 0, 0, 0}, {10, 10, 60, 30}},
    {"moves with the bottom-right corner", {1, 1, 1, 1}, {50, 30, 100, 50}},
    {"stretches", {0, 0, 1, 1}, {10, 10, 100, 50}},
    {"centred horizontally", {0.5f, 0, 0.5f, 0}, {30, 10, 80, 30}},
    {"quarters", {0.25f, 0.5f, 0.75f, 1}, {20, 20, 90, 50}},
    {"a third moves, width kept", {1.0f / 3, 0, 1.0f / 3, 0}, {23, 10, 73, 30}},
    {"three tenths", {0.3f, 0.3f, 0.6f, 0.6f}, {22, 16, 84, 42}},
};
// Every control must also come back to this rectangle when the window returns to its set-up size.
constexpr RECT kStart{10, 10, 60, 30};

// One control at kStart per case, ids from 100, anchored after the engine's set-up.
void AnchorEveryCase(CLayoutHost& host)
{
    for (int id = 100; id < 100 + static_cast<int>(std::size(kAnchorCases)); ++id)
        host.AddChild(id, kStart);
    // Init runs after the children exist and before any anchor is set, the order every test here
    // keeps.
    host.m_resize.Init();
    int id = 100;
    for (const auto& c : kAnchorCases)
        ASSERT_TRUE(host.m_resize.SetControlAnchor(static_cast<UINT>(id++), nullptr, c.anchor)) << c.name;
}

TEST(ResizeLayout, AnchorsGiveTheirRectangles)
{
    CLayoutHost host(0);
    ASSERT_TRUE(host.Make());
    AnchorEveryCase(host);
    const SIZE start = host.WindowSize();
    host.Resize(start.cx + 40, start.cy + 20);
    int id = 100;
    for (const auto& c : kAnchorCases)
        EXPECT_EQ(Text(host.ChildRect(id++)), Text(c.grown)) << c.name;
}

TEST(ResizeLayout, SmallStepsOutAndBackReturnEveryControlToItsFirstPixel)
{
    CLayoutHost host(0);
    ASSERT_TRUE(host.Make());
    AnchorEveryCase(host);
    const SIZE start = host.WindowSize();
    // Each step grows the window by 3 x 1, so fractional anchors land between pixels on most
    // steps; three tenths, for example, gives 0.9 pixels per step. Rounding carried from one step
    // to the next would show both on the way back and against the single 300 x 100 step.
    for (int step = 1; step <= 100; ++step)
        host.Resize(start.cx + step * 3, start.cy + step);
    std::vector<RECT> stepped;
    int id = 100;
    for (id = 100; id < 100 + static_cast<int>(std::size(kAnchorCases)); ++id)
        stepped.push_back(host.ChildRect(id));
    for (int step = 99; step >= 0; --step)
        host.Resize(start.cx + step * 3, start.cy + step);
    id = 100;
    for (const auto& c : kAnchorCases)
        EXPECT_EQ(Text(host.ChildRect(id++)), Text(kStart)) << c.name << ": back at the set-up size";

    // The same growth in one step puts every control where the hundred steps did.
    CLayoutHost once(0);
    ASSERT_TRUE(once.Make());
    AnchorEveryCase(once);
    // start is the first host's set-up size. Both hosts come from Make with the same size, so it
    // holds for this one too.
    once.Resize(start.cx + 300, start.cy + 100);
    id = 100;
    for (size_t i = 0; i < std::size(kAnchorCases); ++i)
        EXPECT_EQ(Text(once.ChildRect(id++)), Text(stepped[i])) << kAnchorCases[i].name;
}

TEST(ResizeLayout, TrackingLimitsFollowTheFlags)
{
    struct Case {
        const char* name;
        DWORD flags;
        SIZE request;  // relative to the set-up size
        SIZE result;
    } cases[] = {
        {"no shrinking below set-up", 0, {-50, -30}, {0, 0}},
        {"no minimum: shrinks", UVRS_NOMINIMUM, {-50, -30}, {-50, -30}},
        {"grows freely", 0, {60, 40}, {60, 40}},
        {"fixed width", UVRS_FIXEDWIDTH, {60, 40}, {0, 40}},
        {"fixed height", UVRS_FIXEDHEIGHT, {60, 40}, {60, 0}},
    };
    for (const auto& c : cases) {
        // A fresh host for each case, since the flags are fixed at construction. Init with no
        // children still sets the floor the first case expects.
        CLayoutHost host(c.flags);
        ASSERT_TRUE(host.Make()) << c.name;
        host.m_resize.Init();
        const SIZE start = host.WindowSize();
        // SetWindowPos goes through WM_GETMINMAXINFO, so the size actually taken is compared, not
        // the request. With fixed width, a request of +60 gives +0.
        host.Resize(start.cx + c.request.cx, start.cy + c.request.cy);
        const SIZE now = host.WindowSize();
        EXPECT_EQ(now.cx - start.cx, c.result.cx) << c.name;
        EXPECT_EQ(now.cy - start.cy, c.result.cy) << c.name;
    }
}

TEST(ResizeLayout, GripSitsInTheCornerAndFollowsIt)
{
    CLayoutHost host(0);
    ASSERT_TRUE(host.Make());
    host.m_resize.Init();
    const HWND grip = ::GetDlgItem(host.m_hWnd, kUVSizeGripId);
    ASSERT_NE(grip, nullptr);
    EXPECT_EQ(::GetWindowLongPtrW(grip, GWL_STYLE) & (SS_TYPEMASK | SS_NOTIFY), SS_BITMAP | SS_NOTIFY);
    const SIZE start = host.WindowSize();
    // The zero growth checks the grip at the set-up size, and the second entry checks it after a
    // relayout.
    for (SIZE grow : {SIZE{0, 0}, SIZE{70, 45}}) {
        host.Resize(start.cx + grow.cx, start.cy + grow.cy);
        RECT client;
        host.GetClientRect(&client);
        // The grip is a 16 x 16 square flush with the client's bottom-right corner.
        const RECT expected{client.right - 16, client.bottom - 16, client.right, client.bottom};
        EXPECT_EQ(Text(host.ChildRect(kUVSizeGripId)), Text(expected)) << "grown by " << grow.cx;
    }
    EXPECT_TRUE(host.GetStyle() & WS_CLIPCHILDREN);

    // With both flags there is no grip child, and the host's style is left without
    // WS_CLIPCHILDREN.
    CLayoutHost bare(UVRS_NOGRIP | UVRS_NOCLIPCHILDREN);
    ASSERT_TRUE(bare.Make());
    bare.m_resize.Init();
    EXPECT_EQ(::GetDlgItem(bare.m_hWnd, kUVSizeGripId), nullptr);
    EXPECT_FALSE(bare.GetStyle() & WS_CLIPCHILDREN);
}

TEST(ResizeLayout, GroupBoxesBecomeTransparentUnlessAskedNot)
{
    // Only the group box gets WS_EX_TRANSPARENT, and only without UVRS_OPAQUEGROUPS; the push
    // button never does.
    for (DWORD flags : {DWORD{0}, UVRS_OPAQUEGROUPS}) {
        CLayoutHost host(flags);
        ASSERT_TRUE(host.Make());
        const HWND group = host.AddChild(100, {5, 5, 200, 100}, BS_GROUPBOX);
        const HWND button = host.AddChild(101, kStart);
        host.m_resize.Init();
        host.m_resize.SetControlAnchor(100, nullptr, kUVAnchorStretch);
        host.m_resize.SetControlAnchor(101, nullptr, kUVAnchorStretch);
        const bool transparent = (::GetWindowLongPtrW(group, GWL_EXSTYLE) & WS_EX_TRANSPARENT) != 0;
        EXPECT_EQ(transparent, flags == 0) << "flags " << flags;
        EXPECT_FALSE(::GetWindowLongPtrW(button, GWL_EXSTYLE) & WS_EX_TRANSPARENT);
    }
}

TEST(ResizeLayout, AnchoringAgainChangesOnlyTheAnchorsAndDestroyedControlsDropOut)
{
    CLayoutHost host(UVRS_NOGRIP);
    ASSERT_TRUE(host.Make());
    host.AddChild(100, kStart);
    const HWND doomed = host.AddChild(101, kStart);
    host.AddChild(102, kStart);
    host.m_resize.Init();
    host.m_resize.SetControlAnchor(100, nullptr, kUVAnchorTopLeft);
    host.m_resize.SetControlAnchor(101, nullptr, kUVAnchorStretch);
    host.m_resize.SetControlAnchor(102, nullptr, kUVAnchorStretch);
    // Anchoring id 100 a second time replaces its anchor instead of adding an entry, so the count
    // stays 3 and the control now follows the bottom-right corner.
    host.m_resize.SetControlAnchor(100, nullptr, kUVAnchorBottomRight);
    EXPECT_EQ(host.m_resize.GetItems().size(), 3u);
    EXPECT_FALSE(host.m_resize.SetControlAnchor(999, nullptr, kUVAnchorStretch)) << "no such control";
    ::DestroyWindow(doomed);
    const SIZE start = host.WindowSize();
    // The relayout for this resize runs with one control destroyed, and afterwards the engine
    // lists only two items.
    host.Resize(start.cx + 40, start.cy + 20);
    EXPECT_EQ(Text(host.ChildRect(100)), Text({50, 30, 100, 50}));
    EXPECT_EQ(Text(host.ChildRect(102)), Text({10, 10, 100, 50}));
    EXPECT_EQ(host.m_resize.GetItems().size(), 2u);
}

}  // namespace
