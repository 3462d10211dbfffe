// CVuMeterPane: the output levels of the playing mix as two bars (left, right) on a dB scale from
// -36 to +3, with the hold level as a line and in figures. The bars' colours come from two
// bitmaps (lit and dim) built for the pane's height. The view feeds it on the play-position tick
// and has it repaint at once, without a full paint of the view, when what it shows changed.
#pragma once

#include "app/timeline/panes/TimelinePane.h"

#include <optional>

class CWnd;

// The bottom and top of the scale, dB.
inline constexpr float kVuFloor = -36.0f;
inline constexpr float kVuRange = 39.0f;

class CVuMeterPane : public CTimelinePane {
public:
    void Draw(CTimelineDrawContext& context) override;
    // Stores the rectangle; the bitmaps are rebuilt at the next draw.
    void SetRect(int left, int top, int right, int bottom) override;
    // Levels in dB; below -36 counts as -36.
    void SetLevels(float left, float right, float leftHold, float rightHold);
    // Every level and hold back at the floor; true when any was above it.
    bool Rest();
    // Whether the levels set since the last paint would show differently: bars and hold lines moved
    // by a pixel or hold figures changed.
    bool NeedsRepaint() const;
    // Paints the pane into the view window at once.
    void Repaint(CWnd* view);

    float GetLevel(int index) const { return m_levels[index]; }

private:
    void DrawInto(CDC& dc);
    void RebuildBitmaps(CDC& dc);
    void DrawBar(CDC& dc, CDC& bitmaps, int barLeft, int barTop, int barBottom, float level, float hold);
    void DrawScale(CDC& dc, int barTop, int barBottom);

    // What a paint shows of the levels: the heights of the bars and hold lines over a bar of
    // `barHeight` pixels, and the hold figures in tenths of a dB.
    struct Shown {
        int heights[4];
        long tenths[2];
        bool operator==(const Shown&) const = default;
    };
    Shown ShownFor(int barHeight) const;

    float m_levels[4] = {kVuFloor, kVuFloor, kVuFloor, kVuFloor};  // left, right, left hold, right hold
    CBitmap m_lit;
    CBitmap m_dim;
    int m_bitmapHeight = 0;
    bool m_rebuild = true;
    // What the last paint showed, over bars of m_barHeight pixels; nothing before the first paint.
    std::optional<Shown> m_shown;
    int m_barHeight = 0;
};
