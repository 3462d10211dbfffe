// CTrackBlock: the pane of one track of the mix, one row of the timeline view. It holds the
// track's child panes in lists (each drawn and hit-tested in its own order), the track's header
// at its left, and offers the children the conversions between pixels, mix, track and musical
// time, snapping and the per-track engine calls. A block is never updated in place: any change of
// the track makes the view build a new one.
//
// Pixel conversions are anchored at the content's left edge (content pixel 0 of the scrolled
// content), like the ruler's and the cursors', so that a partial paint puts a child at the same x
// as a full one; pixel x zoom products are 64-bit.
#pragma once

#include <windows.h>

#include <memory>
#include <optional>
#include <vector>

#include "app/timeline/panes/TimelinePane.h"
#include "app/timeline/time/MusicTime.h"
#include "app/timeline/track/TrackBlockParts.h"
#include "app/timeline/track/TrackSnapper.h"
#include "classlib/com/ComPtr.h"
#include "interfaces/IMasterBeatMap.h"
#include "interfaces/ITrackEditItem.h"

struct ITrackPlot;
class CMenu;

// The block's lists of child panes, in the order they are hit-tested after the envelope markers.
enum class TrackBlockList { Ranges, Markers, EnvelopeMarkers, SegmentLengths, EnvelopeLines, ObjectSprockets };

// The view's availability flags of the context menu.
inline constexpr UINT kMenuCanCopy = 0x1;
inline constexpr UINT kMenuCanPaste = 0x2;
inline constexpr UINT kMenuHasSavedSettings = 0x4;
inline constexpr UINT kMenuCanEditProperties = 0x8;
inline constexpr UINT kMenuCanReverse = 0x10;

class CTrackBlock : public CTimelinePane {
public:
    // Holds a reference to `track`; `title` is the display title of its catalog item, which the
    // segments show; `altDisplay` is the document's alternate display flag.
    CTrackBlock(ITrackEditItem* track, const CString& title, BOOL altDisplay);
    ~CTrackBlock() override;

    bool HitTest(int x, int y, CTimelinePane** pane) override;
    void Draw(CTimelineDrawContext& context) override;
    int OnMouseDown(UINT keyFlags, int x, int y) override;
    bool QueryOwner(ITrackEditItem** owner) override;
    void SetRect(int left, int top, int right, int bottom) override;
    bool HitTestHover(int x, int y, CTimelinePane** pane) override;
    bool OnContextMenu(int screenX, int screenY, int x, int y, CTimelineView* view, UINT flags) override;
    int GetEditFlags() override;

    // Children: the construction of the track's panes places them here.
    void AddSegment(std::unique_ptr<CTrackSegmentBase> segment);
    void AddChild(TrackBlockList list, std::unique_ptr<CTimelinePane> pane);
    void SetHeader(std::unique_ptr<CTrackHeaderBase> header);
    const CString& GetTitle() const { return m_title; }
    BOOL IsAltDisplay() const { return m_altDisplay; }
    // The track's catalog item flags as read at construction (2: a video item).
    int GetCatalogFlags() const { return m_catalogFlags; }
    ITrackPlot* GetPlot() const { return m_plot; }

    // The view's entry points: the list index (set by CTrackList::SelectVisible) and the header's
    // remaining time on the view's timer.
    int GetListIndex() const { return m_listIndex; }
    void SetListIndex(int index) { m_listIndex = index; }
    void RefreshRemaining(CWnd* view);

    // The context menu's enabled and checked items for the view's flags (menu 10012's popup).
    void PrepareContextMenu(CMenu& popup, UINT flags);

    // Time conversions for an object of the track: through its layer when it is one, else
    // through the track.
    HRESULT TrackToMixTime(IUnknown* object, LONGLONG trackTime, LONGLONG* mixTime);
    HRESULT MixToTrackTime(IUnknown* object, LONGLONG mixTime, LONGLONG* trackTime);
    HRESULT TrackTimeToMusicTime(IUnknown* object, LONGLONG trackTime, CMusicTime& musicTime);
    HRESULT MusicTimeToTrackTime(CMusicTime& musicTime, IUnknown* object, LONGLONG* trackTime);
    HRESULT TrackMusicTimeToMixTime(IUnknown* object, CMusicTime& musicTime, LONGLONG* mixTime);
    HRESULT MixTimeToTrackMusicTime(IUnknown* object, LONGLONG mixTime, CMusicTime& musicTime);
    LONGLONG SnapTime(LONGLONG time);
    // The track snapper's snaps; the time unchanged when the engine has no beat map.
    LONGLONG SnapTrackTime(LONGLONG time) const;
    LONGLONG SnapTrackLength(LONGLONG time, LONGLONG reference) const;

    // Pixels of the last paint, anchored at the content's left edge.
    bool XToTrackTime(int x, IUnknown* object, LONGLONG* trackTime);
    bool TrackTimeToX(IUnknown* object, int* x, LONGLONG trackTime);
    // S_OK inside the inner rectangle, S_FALSE outside, E_FAIL when no x can be had.
    HRESULT MixTimeToX(int* x, LONGLONG mixTime);
    LONGLONG XToMixTime(int x) const;
    CMusicTime XToMusicTime(int x) const;
    LONGLONG GetRightTime() const;
    bool IsMixTimeVisible(LONGLONG mixTime);

    HRESULT GetSnapPositionUnit(CMusicTime& unit);
    HRESULT GetSnapDurationUnit(CMusicTime& unit);
    HRESULT MusicTimeToTime(CMusicTime& musicTime, LONGLONG* time);
    HRESULT TimeToMusicTime(LONGLONG time, CMusicTime& musicTime);

    LONGLONG GetStartTime();
    LONGLONG GetEndTime();
    // The track's start and end as its header shows them: the engine's, or while one of its
    // segments is dragged, what the commit will make of the segments as they now stand.
    void GetShownSpan(LONGLONG* start, LONGLONG* end);
    LONG GetTrackId();
    bool IsPauseTrack();
    bool IsPrimaryTrack();
    bool IsBeatMixed();
    bool IsSnapEnabled();
    bool IsTrackPlaying();
    void PlayTrack();
    void StopTrack();
    void PlayTrackFromStart();
    LONGLONG GetRemainingTime();
    void TouchPlot(ITrackPlot* plot);

    bool GetSegment(WORD index, CTrackSegmentBase** segment) const;
    void BringSegmentToFront(CTrackSegmentBase* segment);
    void MarkObject(LONG objectId);
    void UnmarkObject(LONG objectId);
    int GetMarkedCount() const { return m_markedCount; }
    bool FindObject(LONG objectId, CTimelinePane** pane) const;
    // A segment drag tells the range panes (measure grids) it captured, then each step's move.
    void NotifyRangesCaptured();
    void NotifyRangesMoved(LONGLONG delta, LONGLONG start, LONGLONG end);
    // Every envelope marker pane reads its marker again.
    void RefreshEnvelopeMarkers();
    void AddTempoPoint(CTimelinePane* point);
    void RemoveTempoPoint(CTimelinePane* point);

    ITrackEditItem* GetTrack() const { return m_track.get(); }
    DWORD GetScale() const { return m_scale; }
    int GetDisplayMode() const { return m_displayMode; }
    LONGLONG GetLeftTime() const { return m_leftTime; }
    const CRect& GetInnerRect() const { return m_innerRect; }
    const CRect& GetSegmentExtent() const { return m_segmentExtent; }

private:
    using PaneList = std::vector<std::unique_ptr<CTimelinePane>>;
    PaneList& ListOf(TrackBlockList list);
    void MarkObject(LONG objectId, bool on);
    // The segments' edge handles under the point, the frontmost segment first; on a marker's line
    // (`markerLine`) only over the segment's own pixels, the marker keeping it beyond them.
    bool HitTestSegmentEdges(int x, int y, bool markerLine, CTimelinePane** pane);
    void DrawPauseLine(CDC& dc);
    // What the panes' layout depends on beside the engine's track: the row and the view's axis.
    struct LayoutGeometry {
        LONG rowLeft, rowTop, rowRight, rowBottom;
        LONG contentLeft, contentTop, contentRight, contentBottom;
        LONG scrolledLeft, scrolledRight;
        DWORD microsecondsPerPixel;
        LONGLONG ticksPerPixel, leftMusicTicks, rightMusicTicks;
        int displayMode;
        bool operator==(const LayoutGeometry&) const = default;
    };
    LayoutGeometry GeometryOf(const CTimelineDrawContext& context) const;
    // m_drawnBox after a paint that laid every pane out.
    void MeasureDrawnBox();
    void MeasureSegmentExtent(const CTimelineDrawContext& context);
    template <class T>
    ComPtr<T> QueryTrack(REFIID iid) const;

    std::vector<std::unique_ptr<CTrackSegmentBase>> m_segments;
    PaneList m_ranges;
    PaneList m_markers;
    PaneList m_envelopeMarkers;
    PaneList m_segmentLengths;
    PaneList m_envelopeLines;
    PaneList m_objectSprockets;
    std::vector<CTimelinePane*> m_tempoPoints;  // not owned
    std::unique_ptr<CTrackHeaderBase> m_header;
    ComPtr<ITrackEditItem> m_track;
    ITrackPlot* m_plot = nullptr;
    ComPtr<IMasterBeatMap> m_beatMap;
    std::unique_ptr<CTrackSnapper> m_snapper;
    CString m_title;
    BOOL m_altDisplay;

    DWORD m_scale = 1;
    LONGLONG m_leftTime = 0;
    CMusicTime m_ticksPerPixel;
    CMusicTime m_leftMusicTime;
    CMusicTime m_rightMusicTime;
    int m_displayMode = kClockTimeMode;
    int m_contentLeft = 0;
    CRect m_innerRect;
    CRect m_segmentExtent;
    int m_markedCount = 0;
    LONGLONG m_audibleStart = 0;
    LONGLONG m_audibleEnd = 0;
    int m_catalogFlags = 0;
    int m_listIndex = -1;
    // The geometry of the last paint that laid the panes out; none before the first.
    std::optional<LayoutGeometry> m_laidOutFor;
    // Where that paint could put the row's pixels: the row with its separator and what its panes
    // draw beyond it.
    CRect m_drawnBox;
};

template <class T>
ComPtr<T> CTrackBlock::QueryTrack(REFIID iid) const
{
    ComPtr<T> out;
    m_track.query(iid, out);
    return out;
}
