// CSprocketPane: one marker of a track shown as a vertical line that the user drags along the
// track: an intro, outro or middle mix point, an object mix point, or a beat frame (a dotted line
// between two mix points, where dragging places a new mix point). It is the base of the label and
// envelope-marker panes and of the tempo graph's points: each stands for one ITrackMarker, or for
// none while a new marker is being placed, and writes every drag step to it at once.
#pragma once

#include <windows.h>

#include "app/timeline/panes/TimelinePane.h"
#include "app/timeline/time/MusicTime.h"
#include "classlib/com/ComPtr.h"
#include "interfaces/ITrackMarker.h"

class CTrackBlock;
class CSegmentLengthPane;

// Line styles.
inline constexpr DWORD kSprocketSolid = 0;
inline constexpr DWORD kSprocketDottedWhenZoomedIn = 1;  // shown and hit below 40,000 microseconds per pixel
inline constexpr DWORD kSprocketDottedNeverHit = 2;

class CSprocketPane : public CTimelinePane {
public:
    // `marker` is null for a marker being placed (its time then comes from SetMixTime);
    // `timeObject` is the layer the marker lies on, whose conversions between track and mix time
    // it takes (null: the track's); `group` is the range or measure grid that spans it.
    CSprocketPane(CTrackBlock* block, ITrackMarker* marker, IUnknown* timeObject = nullptr,
                  CSegmentLengthPane* group = nullptr, DWORD style = kSprocketSolid);

    bool HitTest(int x, int y, CTimelinePane** pane) override;
    void Draw(CTimelineDrawContext& context) override;
    bool GetActionName(CString& text) override;
    WORD GetKind() override;
    int OnMouseDown(UINT keyFlags, int x, int y) override;
    bool QueryOwner(ITrackEditItem** owner) override;
    bool HitTestHover(int x, int y, CTimelinePane** pane) override;
    bool OnContextMenu(int screenX, int screenY, int x, int y, CTimelineView* view, UINT flags) override;
    int GetEditFlags() override;
    LONG GetObjectId() override;
    int DragTo(int x, int y) override;
    void EndDrag() override;

    CTrackBlock* GetBlock() const { return m_block; }
    ITrackMarker* GetMarker() const { return m_marker.get(); }
    bool HasMarker() const { return static_cast<bool>(m_marker); }
    // The marker's type, 0 without a marker.
    DWORD GetMarkerType() const;
    CSegmentLengthPane* GetGroup() const { return m_group; }
    void SetGroup(CSegmentLengthPane* group) { m_group = group; }
    DWORD GetStyle() const { return m_style; }

    LONGLONG GetMixTime() const { return m_mixTime; }
    const CMusicTime& GetMusicTime() const { return m_musicTime; }
    // Places the pane at a mix time (a marker being placed); the musical time follows.
    void SetMixTime(LONGLONG mixTime);
    // Reads the marker's position again.
    void ReadPosition();
    // Conversions through the marker's layer, or the track's.
    HRESULT ToTrackTime(LONGLONG mixTime, LONGLONG* trackTime) const;
    HRESULT ToMixTime(LONGLONG trackTime, LONGLONG* mixTime) const;

    LONGLONG GetLowestTime() const { return m_lowest; }
    LONGLONG GetHighestTime() const { return m_highest; }
    void SetLimits(LONGLONG lowest, LONGLONG highest);

    // Keeps the position at the start of a drag: the marker's track position (this pane's time
    // without a marker) as mix and musical time.
    void Capture();
    LONGLONG GetCapturedMixTime() const { return m_capturedMixTime; }
    const CMusicTime& GetCapturedMusicTime() const { return m_capturedMusicTime; }
    // One drag step: limits the time, stores it, writes it to the marker (flagged as the user's)
    // and lays the pane out again.
    void MoveTo(LONGLONG mixTime);

    // The pane's x of its time in the last paint; false when the time is out of view.
    bool GetX(int* x) const;
    // Where a segment's edge handle shares the pane's zone, the part the pane keeps beyond the
    // segment's own pixels: its line.
    virtual bool KeepsOverSegmentEdge(int x, int y) const;

protected:
    // The time of the mouse x for a drag step, snapped as a sprocket snaps.
    virtual LONGLONG TimeOfX(int x);
    // Sets the rectangle for the paint: x - 6 to x + 6 over the row; empty out of view.
    virtual void LayOut();
    // Whether this drag snaps: the beat map's snapping is on for an existing marker that is no
    // object mix point.
    virtual bool SnapsWhileDragging();
    // Shows the first popup of menu `menuId` at the screen point, owned by the view.
    static void ShowMenu(UINT menuId, int screenX, int screenY, CTimelineView* view);
    LONGLONG LimitTime(LONGLONG mixTime) const;

    CTrackBlock* m_block;
    ComPtr<ITrackMarker> m_marker;
    ComPtr<IUnknown> m_timeObject;
    CSegmentLengthPane* m_group;
    DWORD m_style;
    LONGLONG m_mixTime = 0;
    CMusicTime m_musicTime;
    LONGLONG m_lowest = 0;
    LONGLONG m_highest = 0;
    LONGLONG m_capturedMixTime = 0;
    CMusicTime m_capturedMusicTime;

private:
    CSprocketPane* OtherSprocketOfRange() const;
    void DrawLine(CDC& dc, int x);
};
