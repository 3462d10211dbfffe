// CSegmentLengthPane: the measure grid between a track's sprockets. It spans the sprocket panes it
// holds (not owned), shades the measures, or the beats when a measure is wide enough, from the
// earliest to the latest of them, and gives the length text that the range and sprocket tooltips
// end with. The range panes derive from it.
#pragma once

#include <windows.h>

#include <vector>

#include "app/timeline/track/TrackBlockParts.h"

class CTrackBlock;
class CSprocketPane;

// Kinds of a measure grid or range: between intro points, outro points, the middle chain, or
// object mix points.
inline constexpr int kGridIntro = 0;
inline constexpr int kGridOutro = 1;
inline constexpr int kGridMiddle = 2;
inline constexpr int kGridObject = 3;

class CSegmentLengthPane : public CMeasureGridBase {
public:
    CSegmentLengthPane(CTrackBlock* block, int kind);

    bool HitTest(int x, int y, CTimelinePane** pane) override;
    void Draw(CTimelineDrawContext& context) override;
    WORD GetKind() override;
    int OnMouseDown(UINT keyFlags, int x, int y) override;

    void AddSprocket(CSprocketPane* sprocket);
    const std::vector<CSprocketPane*>& GetSprockets() const { return m_sprockets; }
    int GetGridKind() const { return m_kind; }
    // A range groups its sprockets for dragging; a plain measure grid does not.
    virtual bool IsRange() const { return false; }

    // "(Length = ...)" in measures between the sprockets that exist in the engine; false when the
    // track is not beat-mixed or none of them exists.
    bool GetLengthText(CString& text);

    // The rectangle from the earliest to the latest sprocket over the block's row, clipped to the
    // block; empty out of view.
    void LayOut();

protected:
    CTrackBlock* m_block;
    std::vector<CSprocketPane*> m_sprockets;
    int m_kind;

private:
    bool GetSpan(CSprocketPane** first, CSprocketPane** last) const;
    void DrawGrid(CDC& dc, const CRect& clip);
};
