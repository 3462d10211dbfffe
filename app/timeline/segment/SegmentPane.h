// CSegmentPane: one segment of a track (a stretch of the music file placed on the mix) inside its
// track block: the body with the level waveform, the caption strip with the segment's name and
// the track's tempo, and the handles that crop, stretch and move it. Every drag step writes
// straight to the engine's segment; the view's edit transaction around the drag is the view's.
// Used on the user-interface thread only.
#pragma once

#include <windows.h>

#include <memory>

#include "app/timeline/time/MusicTime.h"
#include "app/timeline/track/TrackBlockParts.h"
#include "classlib/com/ComPtr.h"
#include "interfaces/ITrackRange.h"

class CTrackBlock;
class CSegmentEdgeHandle;
class CSegmentPositionHandle;
struct ITrackPlot;

// What a drag does to the segment; the waveform is mapped back onto the captured layout by it.
enum class SegmentDrag { None = 0, Move = 1, CropStart = 2, CropEnd = 3, LengthStart = 4, LengthEnd = 5 };

// The segment's values when a drag began. For a segment that is not tempo-locked the mix times
// are its converted track start and end.
struct SegmentCapture {
    LONGLONG start = 0;  // track times
    LONGLONG end = 0;
    LONGLONG source1 = 0;  // file positions at the start and the end
    LONGLONG source2 = 0;
    LONGLONG mix9 = 0;  // mix start and end
    LONGLONG mix10 = 0;
    CMusicTime musicStart;
    CMusicTime musicEnd;
};

// Construction of a track block's segments: a pane for each range of type mask 3 of each layer
// of the block's track, in layer order and within a layer in range order.
void AddSegmentPanes(CTrackBlock& block);

class CSegmentPane : public CTrackSegmentBase {
public:
    // Holds a reference to `range` and to `plot` (which may be null).
    CSegmentPane(CTrackBlock* block, ITrackRange* range, ITrackPlot* plot, const CString& title);
    ~CSegmentPane() override;

    bool HitTest(int x, int y, CTimelinePane** pane) override;
    bool HitTestEdgeHandles(int x, int y, CTimelinePane** pane) override;
    void Draw(CTimelineDrawContext& context) override;
    WORD GetKind() override;
    int OnMouseDown(UINT keyFlags, int x, int y) override;
    bool QueryOwner(ITrackEditItem** owner) override;
    int GetEditFlags() override;
    LONG GetObjectId() override;
    void EndDrag() override;
    void LayOut(const CTimelineDrawContext& context) override;

    // The handles' services.
    CTrackBlock& GetBlock() const { return *m_block; }
    ITrackRange* GetRange() const { return m_range.get(); }
    const CString& GetDisplayName() const { return m_displayName; }
    bool IsTempoLocked() const;
    bool IsReversed() const;
    // Reads the segment's values into the capture and tells the block's measure grids.
    bool Capture();
    const SegmentCapture& GetCapture() const { return m_capture; }
    // Every drag step: the segment comes to the front, is marked changed and takes the mode.
    void BeginStep(SegmentDrag mode);
    // A drag step wrote to the segment since the pane was made.
    bool IsDirty() const { return m_dirty; }
    // The axis of the last paint (kClockTimeMode or kMusicalTimeMode).
    int GetDisplayMode() const { return m_displayMode; }
    // The segment's mix start and end: its converted track times, or mix times 9 and 10 when it
    // is tempo-locked.
    bool ReadMixSpan(LONGLONG* start, LONGLONG* end) const override;
    bool IsDragged(bool* moved) const override;
    void DrawCaptionText(CTimelineDrawContext& context) override;
    // "(Speed = ...)" for the length handles' tooltip; false when the speed cannot be had.
    bool GetSpeedText(CString& text) const;
    // The time of the mouse's x during an edge drag, snapped as snapping says.
    LONGLONG EdgeDragTime(int x) const;
    // Selected and shown as such (the view has the keyboard focus).
    bool IsShownSelected() const { return IsSelected() && m_hasFocus; }
    const CRect& GetCaptionRect() const { return m_captionRect; }

private:
    void LayOutHandles();
    // A primary track's segment can run past its file's start: the engine extends a track back
    // over its intro after its music was moved later. The columns there, [left, right), hold no
    // music and are drawn without the body, so that they do not read as a quiet passage.
    void FindSilentColumns();
    void DrawWaveform(CDC& dc, int from, int to);
    // Finds the columns under the time range and fills the body's part there.
    void DrawSelection(CDC& dc, const CTimelineDrawContext& context);
    void DrawOutline(CDC& dc);
    bool HasLengthHandles();
    // The mix time a column edge of the waveform shows, mapped back onto the captured layout
    // while a tempo-locked segment is dragged.
    LONGLONG ColumnMixTime(int x) const;

    CTrackBlock* m_block;
    ComPtr<ITrackRange> m_range;
    ComPtr<ITrackPlot> m_plot;
    CString m_displayName;
    CMusicTime m_musicStart;
    CMusicTime m_musicEnd;
    SegmentDrag m_dragMode = SegmentDrag::None;
    bool m_dirty = false;
    SegmentCapture m_capture;
    bool m_startVisible = false;
    bool m_endVisible = false;
    bool m_hasFocus = false;
    // The columns under the view's time range, [left, right), while the view has the focus and its
    // selection holds this track; empty otherwise.
    int m_selectionLeft = 0;
    int m_selectionRight = 0;
    int m_silentLeft = 0;
    int m_silentRight = 0;
    bool m_lengthHandles = false;
    CRect m_captionRect;
    CRect m_bodyRect;
    int m_displayMode = 1;
    std::unique_ptr<CSegmentEdgeHandle> m_cropStart;
    std::unique_ptr<CSegmentEdgeHandle> m_cropEnd;
    std::unique_ptr<CSegmentEdgeHandle> m_lengthStart;
    std::unique_ptr<CSegmentEdgeHandle> m_lengthEnd;
    std::unique_ptr<CSegmentPositionHandle> m_position;
};
