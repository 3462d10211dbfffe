// The view's tooltip tells only what the pane under the pointer says now, driven by SendInput:
// after a volume-thumb drag and its undo, over a pane that says nothing (the tempo graph between
// its points); after Escape cancelled a thumb drag, where it was let go and over the thumb; and
// after an envelope marker was edited in place, where the marker was. Each showed the text of an earlier moment: the
// drag's "Master Track Volume: -50.00 dB" over the graph, the cancelled level over the thumb, the
// marker's old level.
#include "app/resource.h"
#include "app/timeline/header/SkinSlider.h"
#include "app/timeline/marker/SprocketPane.h"
#include "app/timeline/marker/VolumeMarkerPane.h"
#include "tests/app/ProgramRun.h"
#include "tests/app/timeline/editing/MouseFixture.h"
#include "tests/support/DragInput.h"

#include <gtest/gtest.h>

#include <commctrl.h>

#include <iterator>
#include <string>

namespace timelinetest {
namespace {

class ToolTipTest : public MouseTest {
protected:
    HWND Tip() { return shown->GetToolTip().GetSafeHwnd(); }
    // The pointer comes back into the view from below it (as from a menu or another window) and
    // rests at (x, y) (a move there and back by a pixel) until the tip could show.
    void Hover(int x, int y)
    {
        RECT client{};
        shown->GetClientRect(&client);
        Input(0, x, client.bottom + 80);
        fixtures::PumpMessagesFor(100);
        for (int i = 0; i < 3; ++i)
            Input(0, x, y + (i % 2));
        for (DWORD start = GetTickCount(); !IsWindowVisible(Tip()) && GetTickCount() - start < 1000;)
            fixtures::PumpMessagesFor(20);
    }
    // What a person reads there once the tip shows: the tool's text when its rectangle holds the
    // point (the control may keep a tip down after a click until the pointer leaves the view).
    std::wstring ReadAt(int x, int y)
    {
        Hover(x, y);
        wchar_t text[128] = {};
        TTTOOLINFOW info{};
        info.cbSize = sizeof(info);
        info.hwnd = shown->GetSafeHwnd();
        info.uId = CTimelineViewBase::kToolId;
        info.lpszText = text;
        if (!SendMessageW(Tip(), TTM_GETTOOLINFOW, 0, reinterpret_cast<LPARAM>(&info)))
            return std::wstring();
        const POINT at{x, y};
        return ::PtInRect(&info.rect, at) ? std::wstring(text) : std::wstring();
    }
    std::wstring ThumbText()
    {
        CString text;
        int x = 0;
        int y = 0;
        CSliderThumb* thumb = FindThumb(&x, &y);
        return thumb && thumb->GetActionName(text) ? std::wstring(text.GetString()) : std::wstring();
    }
    CSliderThumb* FindThumb(int* x, int* y)
    {
        FirstTrackStart();
        for (*y = block->GetRect().top; *y < block->GetRect().bottom; *y += 1)
            for (*x = 2; *x < 98; *x += 2)
                if (auto* thumb = dynamic_cast<CSliderThumb*>(shown->HitTestPane(*x, *y))) {
                    // Its middle: its top edge is level with the buttons' bottom row.
                    *y = (thumb->GetRect().top + thumb->GetRect().bottom) / 2;
                    return thumb;
                }
        return nullptr;
    }
    // The rows rebuilt from the engine's mix, as its update after a commit or an undo makes them.
    void Rebuilt()
    {
        shown->RebuildTracks(false);
        Paint();
        fixtures::PumpMessagesFor(100);
    }
};

TEST_F(ToolTipTest, AfterAThumbDragAndItsUndoTheTempoGraphTellsNothing)
{
    int x = 0;
    int y = 0;
    ASSERT_NE(FindThumb(&x, &y), nullptr);
    // Let go below the slider, over the header's times, which tell nothing.
    Input(0, x + 1, y);
    Press(x + 1, y);
    Input(0, x - 20, y);
    Input(0, x - 30, y);
    Input(0, x - 30, y + 50);
    Input(MOUSEEVENTF_LEFTUP, x - 30, y + 50);
    WaitForRelease();
    const std::wstring dragged = ThumbText();
    ASSERT_NE(dragged.find(L"Master Track Volume"), std::wstring::npos);
    ASSERT_EQ(mix->Undo(), S_OK);
    Rebuilt();
    // The graph's strip, away from its points: the graph itself tells nothing.
    RECT client{};
    shown->GetClientRect(&client);
    const CRect graph = shown->GetTempoGraph().GetRect();
    ASSERT_FALSE(graph.IsRectEmpty());
    int graphX = -1;
    for (int at = 110; at < client.right - 10 && graphX < 0; at += 4)
        if (shown->HitTestPane(at, graph.top + 3) == &shown->GetTempoGraph())
            graphX = at;
    ASSERT_GE(graphX, 0) << "no bare part of the graph";
    const std::wstring read = ReadAt(graphX, graph.top + 3);
    EXPECT_EQ(read.find(L"Master Track Volume"), std::wstring::npos) << "the graph tips \"" << read << "\"";
}

TEST_F(ToolTipTest, AThumbDragCancelledByEscapeTipsTheLevelKept)
{
    int x = 0;
    int y = 0;
    CSliderThumb* thumb = FindThumb(&x, &y);
    ASSERT_NE(thumb, nullptr);
    CString keptText;
    ASSERT_TRUE(thumb->GetActionName(keptText));
    const std::wstring kept = keptText.GetString();
    Input(0, x + 1, y);
    Press(x + 1, y);
    Input(0, x - 20, y);
    Input(0, x - 40, y);
    CString dragged;
    ASSERT_TRUE(thumb->GetActionName(dragged));
    ASSERT_NE(std::wstring(dragged.GetString()), kept) << "the drag did not move the thumb";
    fixtures::PressEscape();
    fixtures::PumpMessagesFor(100);
    Input(MOUSEEVENTF_LEFTUP, x - 40, y);
    WaitForRelease();
    Rebuilt();
    ASSERT_EQ(ThumbText(), kept) << "Escape did not cancel the drag";
    // Where the drag was let go, left of the thumb over the header, which tells nothing.
    const std::wstring read = ReadAt(x - 40, y);
    EXPECT_NE(read, std::wstring(dragged.GetString())) << "the tip tells the cancelled level";
    ASSERT_NE(FindThumb(&x, &y), nullptr);
    EXPECT_EQ(ReadAt(x + 1, y), kept);
}

TEST_F(ToolTipTest, AnEnvelopeMarkerEditedInPlaceNoLongerTipsItsOldLevel)
{
    FirstTrackStart();
    CVolumeMarkerPane* marker = nullptr;
    int x = 0;
    int y = 0;
    const CRect row = block->GetRect();
    // A marker clear of the mix points' lines, so that where it was only the segment is left.
    const auto clear = [&](CVolumeMarkerPane* pane) {
        const CRect& box = pane->GetRect();
        const int middle = (box.left + box.right) / 2;
        return !dynamic_cast<CSprocketPane*>(shown->HitTestPane(middle, box.top - 3)) &&
               !dynamic_cast<CSprocketPane*>(shown->HitTestPane(middle, box.bottom + 3));
    };
    for (y = row.top; y < row.bottom && !marker; y += 1)
        for (x = 110; x < row.right && !marker; x += 1)
            if (auto* pane = dynamic_cast<CVolumeMarkerPane*>(shown->HitTestPane(x, y)); pane && clear(pane))
                marker = pane;
    ASSERT_NE(marker, nullptr) << "no envelope marker in the first row";
    const CRect box = marker->GetRect();
    x = (box.left + box.right) / 2;
    y = (box.top + box.bottom) / 2;
    CString before;
    ASSERT_TRUE(marker->GetActionName(before));
    ASSERT_EQ(ReadAt(x, y), std::wstring(before.GetString()));

    shown->BeginInPlaceEdit(marker);
    const HWND editor = ::GetDlgItem(shown->GetSafeHwnd(), IDC_TIMELINE_INPLACE_EDIT);
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return ::GetFocus() == editor; }));
    // Far from its level, so that the marker leaves the place where it was.
    const std::wstring typed = before.Find(L"+0.00") >= 0 ? L"-40" : L"0";
    TypeText(typed);
    ASSERT_TRUE(PumpUntil([&] { return ::GetWindowTextLengthW(editor) == static_cast<int>(typed.size()); }));
    PressKey(VK_RETURN);
    ASSERT_TRUE(PumpUntil([&] { return !shown->IsInPlaceEditOpen(); }));
    Rebuilt();
    const std::wstring read = ReadAt(x, y);
    EXPECT_NE(read, std::wstring(before.GetString())) << "the tip still tells the old level";
}

}  // namespace
}  // namespace timelinetest
