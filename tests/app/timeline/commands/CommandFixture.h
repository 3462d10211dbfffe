// The timeline view's context menus and commands over the real engine in this process: the segment
// tests' view and mix (a burst track, click tracks at 126 and 100 BPM, a pause), driven by real
// input: right-clicks and keys through SendInput, the frame's keys translated from the program's
// accelerator table as its message loop does. What the commands did is read back from the engine's
// own copies of the mix's tracks, never from the view.
#pragma once

#include "tests/app/timeline/TimelineFixture.h"
#include "tests/app/timeline/segment/SegmentFixture.h"

#include <functional>
#include <string>
#include <vector>

namespace commandtest {

using segmenttest::kBurstRow;
using segmenttest::kClick100Row;
using segmenttest::kClick126Row;
using timelinetest::MenuItem;

// No pane shows effect clips: this one stands for a clip of a block's track, selected as the
// view selects any pane.
class EffectClipPane : public CTimelinePane {
public:
    EffectClipPane(ITrackEditItem* owner, LONG clipId) : m_owner(ComPtr<ITrackEditItem>::copy(owner)), m_clipId(clipId)
    {}
    int GetEditFlags() override { return kSelectEffectClip; }
    LONG GetObjectId() override { return m_clipId; }
    bool QueryOwner(ITrackEditItem** owner) override { return SUCCEEDED(m_owner.copy_to(owner)); }

private:
    ComPtr<ITrackEditItem> m_owner;
    LONG m_clipId;
};

class CommandTest : public segmenttest::SegmentTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // A fresh copy of the mix's track at `index`, as the engine holds it now.
    ComPtr<ITrackEditItem> EngineTrack(int index);
    // The engine track's markers of a type within `mask`.
    int MarkerCount(int index, DWORD mask);
    // The mix time of the engine track's first marker of a type within `mask` (-1 when none).
    LONGLONG FirstMarkerTime(int index, DWORD mask);
    int SegmentCount(int index);

    // A client point of the view whose right-click opens the menu of a pane that `wanted` accepts
    // with the pane a click there finds (searched over `area` in steps of 2 pixels); {-1, -1} when
    // none does.
    POINT FindContextPoint(const RECT& area,
                           const std::function<bool(CTimelinePane* menu, CTimelinePane* under)>& wanted);
    // Right-clicks the view's client point by real input and gives the menu as it opened; `key` is
    // then pressed into the open menu (Escape to close it), and the command it chose is handled.
    std::vector<MenuItem> OpenMenu(POINT client, WORD key);
    // A key (with Ctrl) pressed by real input into the focused view; the frame's keys are
    // translated by the program's accelerators, and what follows is handled.
    void Press(WORD key, bool ctrl = false);
    // Text typed by real input where the focus is, and handled.
    void Type(const std::wstring& text);
    // Pumps the thread's messages (accelerators translated) for `ms` milliseconds.
    void PumpFor(DWORD ms);
    // The view's enable and check state of a command, as a menu or key would find it.
    bool IsEnabled(UINT id);
    bool IsTicked(UINT id);
    // The engine's play cursor and the edit cursor at `time`, as the engine tells the view.
    void SetCursor(LONGLONG time);
    // The view selects the pane as a click does (`keyFlags` with 8 for Ctrl).
    void Select(CTimelinePane* pane, UINT keyFlags = 0);
    // The track at mix position `index` selected, with a time range from 4 to 8 s into its segment.
    void SelectTrackWithRange(int index);
    // Undo and the view's rebuild after the engine changed the mix.
    void Undo();
    // Commits the block's edit copy (one undo step) and rebuilds the view.
    void CommitEdit(CTrackBlock* block);
    // A volume marker of the user's added to the track at mix position `index` (committed) and its
    // pane in the rebuilt view; the engine's own envelope markers are laid anew with every rebuild.
    CTimelinePane* AddVolumeMarker(int index, LONGLONG time);
    // The test effect added as a clip over a time range of the track at mix position `index` (the
    // dialog answered by the script), the view rebuilt; the clip's id, -1 when none was added.
    LONG AddEffectClipOverRange(int index);

    HACCEL accelerators = nullptr;
};

}  // namespace commandtest
