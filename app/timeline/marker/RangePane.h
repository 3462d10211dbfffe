// CRangePane: the intro or outro range (or an object-marker range) over its sprockets, drawn as a
// 7-pixel band and dragged as a whole. An outro range's sprockets follow a segment that moves
// under them.
#pragma once

#include "app/timeline/marker/SegmentLengthPane.h"
#include "app/timeline/time/MusicTime.h"

class CRangePane : public CSegmentLengthPane {
public:
    CRangePane(CTrackBlock* block, int kind);

    bool HitTest(int x, int y, CTimelinePane** pane) override;
    void Draw(CTimelineDrawContext& context) override;
    // The band's seven lines, which in a row lower than them reach past the row's edge.
    CRect GetDrawnBox() const override;
    bool GetActionName(CString& text) override;
    WORD GetKind() override;
    int OnMouseDown(UINT keyFlags, int x, int y) override;
    bool QueryOwner(ITrackEditItem** owner) override;
    int DragTo(int x, int y) override;
    void CancelDrag() override;
    bool IsRange() const override { return true; }

    void OnObjectsCaptured() override;
    void OnObjectsMoved(LONGLONG delta, LONGLONG start, LONGLONG end) override;

    // The band the range is drawn as and grabbed by: the bottom 7 pixels of an intro range, the
    // top 7 of the others.
    CRect GetBand() const;

private:
    void DragLinear(int x);
    void DragMusical(int x);
    // `shift` held so that no point passes its drag limits; `measure` gives a mix time in the
    // measure the shift is counted in (track time or the track's musical ticks).
    template <class Measure>
    LONGLONG HoldShift(LONGLONG shift, Measure measure) const;

    LONGLONG m_grabTime = 0;
    CMusicTime m_grabMusicTime;
};
