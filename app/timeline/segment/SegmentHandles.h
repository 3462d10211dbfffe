// The handles a segment pane owns: the edge handles (crop or extend the start or the end; on a
// tempo-locked segment also stretch it by its length) and the position handle, which is the
// caption strip and moves the whole segment. Each drag step writes to the engine's segment at
// once. Used on the user-interface thread only.
#pragma once

#include <windows.h>

#include "app/timeline/panes/TimelinePane.h"
#include "app/timeline/time/MusicTime.h"

class CSegmentPane;

// The caption strip at the pane's top, where the row leaves it whole: the position handle.
inline constexpr int kSegmentCaptionHeight = 12;

// Kinds of edge handle: crop start, crop end, length start, length end.
enum : int { kCropStartHandle = 1, kCropEndHandle = 2, kLengthStartHandle = 3, kLengthEndHandle = 4 };

// What both kinds of handle are: a rectangle of their segment that stands for it (owner, object id,
// selection kind) and ends its drag.
class CSegmentHandle : public CTimelinePane {
public:
    explicit CSegmentHandle(CSegmentPane* segment) : m_segment(segment) {}

    bool HitTest(int x, int y, CTimelinePane** pane) override;
    bool QueryOwner(ITrackEditItem** owner) override;
    int GetEditFlags() override;
    LONG GetObjectId() override;
    // The view ends the drag on the handle it grabbed: the segment stops mapping its waveform.
    void EndDrag() override;

protected:
    CSegmentPane* m_segment;
};

class CSegmentEdgeHandle : public CSegmentHandle {
public:
    CSegmentEdgeHandle(CSegmentPane* segment, int kind) : CSegmentHandle(segment), m_kind(kind) {}

    bool GetActionName(CString& text) override;
    WORD GetKind() override;
    int OnMouseDown(UINT keyFlags, int x, int y) override;
    int DragTo(int x, int y) override;

private:
    bool CropStart(LONGLONG time);
    bool CropEnd(LONGLONG time);

    int m_kind;
    LONGLONG m_grabTime = 0;
};

class CSegmentPositionHandle : public CSegmentHandle {
public:
    explicit CSegmentPositionHandle(CSegmentPane* segment) : CSegmentHandle(segment) {}

    // The caption: fill and bracket; its icon and text come after the track's markers (DrawText).
    void Draw(CTimelineDrawContext& context) override;
    // The icon, and the name and tempo on a backing of the caption's colour, drawn after the
    // track's markers so that their lines and boxes, which keep their own places, never cover the
    // caption's start or cut its text.
    void DrawText(CTimelineDrawContext& context);
    bool GetActionName(CString& text) override;
    WORD GetKind() override;
    int OnMouseDown(UINT keyFlags, int x, int y) override;
    int DragTo(int x, int y) override;

private:
    // The icon's place filled and the row image `icon` drawn in it (none when -1).
    void DrawStart(CDC& dc, int icon);
    bool MoveLinear(int x);
    bool MoveMusical(int x);
    // Places a segment that is not tempo-locked at mix time `t`, telling the measure grids.
    bool PlaceAt(LONGLONG t);

    LONGLONG m_grabMixTime = 0;
    LONGLONG m_grabTrackTime = 0;
    CMusicTime m_grabMusicTime;
};
