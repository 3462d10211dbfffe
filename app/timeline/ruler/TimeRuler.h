// CTimeRuler: the time scale across the top of the tracks, in minutes and seconds or in measures
// and beats, with major marks and labels at an interval that leaves room for a label and minor
// marks at a quarter of it. During a performance it shades how far the live position has got
// (played colour, a one-minute blend, then the unplayed colour). A double click plays the mix from
// the time under the pointer.
#pragma once

#include "app/timeline/panes/TimelinePane.h"
#include "interfaces/IBrennock.h"

#include <cstdint>
#include <optional>

class CWnd;

class CTimeRuler : public CTimelinePane {
public:
    bool HitTest(int x, int y, CTimelinePane** pane) override;
    void Draw(CTimelineDrawContext& context) override;
    // The tooltip: what a double click does in the current axis mode; false in no mode.
    bool GetActionName(CString& text) override;
    // Plays the mix with the editing play manager from the time at x (0 when the beat map cannot
    // tell it on the musical axis).
    void OnDoubleClick(UINT keyFlags, int x, int y, CTimelineView* view) override;

    void SetEngine(IBrennock* engine) { m_pEngine = engine; }
    // The live performance's position (0: none); the shading's band is invalidated where it moved.
    void SetLivePosition(int64_t time, const CTimelineDrawContext& geometry, CWnd* view);
    int64_t GetLivePosition() const { return m_nLivePosition; }
    // The mix time at x as the last paint laid the ruler out.
    std::optional<int64_t> TimeAt(int x) const;

    static constexpr int64_t kLiveBlendSpan = 60000000;  // one minute of blend after the live position

private:
    // The client x of a time, on either axis, from the content's left edge.
    std::optional<int64_t> XOfTime(int64_t time) const;
    void DrawBackground(CDC& dc);
    void DrawClockMarks(CDC& dc, int labelWidth, int labelTop);
    void DrawMeasureMarks(CDC& dc, int labelWidth, int labelTop);
    void DrawClockMarksOnMusicalAxis(CDC& dc, int labelWidth, int labelTop);
    void DrawMark(CDC& dc, int64_t x, int length, const CString* label, int labelTop);

    IBrennock* m_pEngine = nullptr;
    CTimelineDrawContext m_geometry;
    int64_t m_nLivePosition = 0;
};
