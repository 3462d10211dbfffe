/*
 * Runs OLE drag and drop between a COleDataSource and a COleDropTarget registered on the fixture's
 * window. It covers the rule of one registration per window, a real drag that drops bytes,
 * cancelling with Escape, and COleDropSource's decisions on whether to continue. RecordingTarget
 * counts enter and leave calls and keeps the window, effect, point and bytes it was handed on a
 * drop. DoDragDrop holds the calling thread in the drag loop, so mouse and key input comes from a
 * second thread, which is joined after the loop returns.
 */
#include <windows.h>
#include <ole2.h>

#include <gtest/gtest.h>

#include <cstring>
#include <thread>
#include <vector>

#include "classlib/ole/GlobalLock.h"
#include "classlib/ole/OleDataSource.h"
#include "classlib/ole/OleDropSource.h"
#include "classlib/ole/OleDropTarget.h"
#include "tests/support/DragInput.h"
#include "tests/support/DragWindowsTest.h"

namespace {

CLIPFORMAT DragFormat()
{
    return static_cast<CLIPFORMAT>(RegisterClipboardFormatW(L"Carrowfold Ole Test Drag"));
}

// Accepts a copy of data offered under the test's format and keeps what it was handed.
class RecordingTarget : public COleDropTarget {
public:
    DWORD OnDragEnter(CWnd* wnd, COleDataObject* data, DWORD keyState, POINT point) override
    {
        ++enters;
        // Enter answers the same effect as Over, so the first position already decides whether the
        // drop is accepted; the enter is counted on its own.
        return OnDragOver(wnd, data, keyState, point);
    }
    DWORD OnDragOver(CWnd* wnd, COleDataObject* data, DWORD, POINT) override
    {
        seenWnd = wnd;
        // Copy is offered only when the test's format is present; DROPEFFECT_NONE refuses the
        // drop.
        return data->IsDataAvailable(DragFormat()) ? DROPEFFECT_COPY : DROPEFFECT_NONE;
    }
    void OnDragLeave(CWnd*) override { ++leaves; }
    BOOL OnDrop(CWnd*, COleDataObject* data, DWORD effect, POINT point) override
    {
        dropEffect = effect;
        dropPoint = point;
        // The lock is declared after the owning block, so it is destroyed first: the block is
        // unlocked before UniqueGlobal frees it.
        UniqueGlobal block(data->GetGlobalData(DragFormat()));
        CGlobalLock lock(block.get());
        const BYTE* bytes = static_cast<const BYTE*>(lock.Data());
        if (bytes)
            dropped.assign(bytes, bytes + lock.Size());
        // TRUE reports the drop as taken.
        return TRUE;
    }

    int enters = 0;
    int leaves = 0;
    CWnd* seenWnd = nullptr;
    DWORD dropEffect = DROPEFFECT_NONE;
    // The point (-1, -1) shows that no drop was seen.
    POINT dropPoint{-1, -1};
    std::vector<BYTE> dropped;
};

using DropTargetTest = DragWindowsTest;

TEST_F(DropTargetTest, AWindowIsRegisteredOnceUntilRevoked)
{
    RecordingTarget target;
    CWnd unattached;
    // A CWnd with no window cannot be registered.
    EXPECT_FALSE(target.Register(&unattached));
    ASSERT_TRUE(target.Register(&m_target));
    RecordingTarget second;
    // A second target on a window that is already registered is refused until the first one
    // revokes.
    EXPECT_FALSE(second.Register(&m_target));
    target.Revoke();
    EXPECT_TRUE(second.Register(&m_target));
}

TEST_F(DropTargetTest, ARealDragDropsTheSourcesBytesOnTheTarget)
{
    RecordingTarget target;
    ASSERT_TRUE(target.Register(&m_target));
    const std::vector<BYTE> bytes{1, 2, 3, 4, 5};
    COleDataSource source;
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
    {
        CGlobalLock lock(block);
        std::memcpy(lock.Data(), bytes.data(), bytes.size());
    }
    source.CacheGlobalData(DragFormat(), block);

    fixtures::PressOnSource(100, 100);
    std::thread mover = fixtures::DropFromThread(100, 100, 500, 350);
    // Copy and move are both allowed; the target answers copy, so copy is the effect the drag
    // returns.
    const DWORD effect = source.DoDragDrop(DROPEFFECT_COPY | DROPEFFECT_MOVE);
    mover.join();

    EXPECT_EQ(DROPEFFECT_COPY, effect);
    EXPECT_EQ(DROPEFFECT_COPY, target.dropEffect);
    EXPECT_EQ(&m_target, target.seenWnd);
    EXPECT_EQ(1, target.enters);
    // A drop ends the drag without a leave call.
    EXPECT_EQ(0, target.leaves);
    EXPECT_EQ(100, target.dropPoint.x);  // client coordinates of the window at 400, 300
    EXPECT_EQ(50, target.dropPoint.y);
    EXPECT_EQ(bytes, target.dropped);
}

TEST_F(DropTargetTest, EscapeCancelsTheDrag)
{
    RecordingTarget target;
    ASSERT_TRUE(target.Register(&m_target));
    COleDataSource source;
    source.CacheGlobalData(DragFormat(), GlobalAlloc(GMEM_MOVEABLE, 1));
    fixtures::PressOnSource(100, 100);
    // The thread moves over the target, presses Escape, and only then releases the button. The
    // sleeps let the drag loop read each step, so the cancel comes before any drop could happen.
    std::thread canceller([] {
        Sleep(50);
        fixtures::SendMouse(0, 500, 350);
        Sleep(100);
        fixtures::PressEscape();
        Sleep(100);
        fixtures::SendMouse(MOUSEEVENTF_LEFTUP, 500, 350);
    });
    EXPECT_EQ(static_cast<DWORD>(DROPEFFECT_NONE), source.DoDragDrop());
    canceller.join();
    // No drop ran, so the target recorded no bytes.
    EXPECT_TRUE(target.dropped.empty());
}

TEST(DropSourceTest, ContinuesWhileTheStartingButtonIsHeld)
{
    struct Case {
        const char* name;
        BOOL escape;
        DWORD firstKeys;
        DWORD keys;
        HRESULT expected;
    };
    // firstKeys is the state on the first call and fixes which button started the drag; keys is
    // the state on the second call and decides the outcome. For example, a right drag ignores
    // Shift and drops once the right button is up, and both buttons down cancels.
    const Case cases[] = {
        {"left held", FALSE, MK_LBUTTON, MK_LBUTTON, S_OK},
        {"left released", FALSE, MK_LBUTTON, 0, DRAGDROP_S_DROP},
        {"right drag, right held", FALSE, MK_RBUTTON, MK_RBUTTON | MK_SHIFT, S_OK},
        {"right drag, right released", FALSE, MK_RBUTTON, MK_SHIFT, DRAGDROP_S_DROP},
        {"escape", TRUE, MK_LBUTTON, MK_LBUTTON, DRAGDROP_S_CANCEL},
        {"both buttons", FALSE, MK_LBUTTON, MK_LBUTTON | MK_RBUTTON, DRAGDROP_S_CANCEL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        COleDropSource source;
        // The first call, made with the starting button down, must continue.
        ASSERT_EQ(S_OK, source.QueryContinueDrag(FALSE, c.firstKeys));
        EXPECT_EQ(c.expected, source.QueryContinueDrag(c.escape, c.keys));
        // The source never draws its own cursors.
        EXPECT_EQ(DRAGDROP_S_USEDEFAULTCURSORS, source.GiveFeedback(DROPEFFECT_COPY));
    }
}

}  // namespace
