// CTrackHeader: the left end of a track's row: three buttons that play the track alone from its
// start or from the cursor, or stop it; the volume slider; and up to three lines of times (start,
// end, and the time that remains of the track in the playing mix). The remaining time is drawn
// again straight into the view on the view's timer whenever its whole seconds change.
#pragma once

#include "app/timeline/header/BitmapButtonPane.h"
#include "app/timeline/header/SkinSlider.h"
#include "app/timeline/track/TrackBlockParts.h"

#include <memory>
#include <vector>

class CTrackBlock;

class CTrackHeader : public CTrackHeaderBase, public IPaneCommandTarget {
public:
    // `block` (not owned) is the header's track block.
    explicit CTrackHeader(CTrackBlock* block);

    // The buttons in their order, then the slider, else the header itself.
    bool HitTest(int x, int y, CTimelinePane** pane) override;
    void Draw(CTimelineDrawContext& context) override;
    // The header's line along its bottom lies one pixel under its rectangle, the slider of a low
    // row further down.
    CRect GetDrawnBox() const override;
    void SetRect(int left, int top, int right, int bottom) override;
    bool QueryOwner(ITrackEditItem** owner) override;
    // Play from the start, play from the cursor or stop, for the block's track.
    void OnCommand(WORD commandId) override;
    void RefreshRemaining(CWnd* view) override;

    int GetButtonCount() const { return static_cast<int>(m_buttons.size()); }
    CBitmapButtonPane& GetButton(int index) { return *m_buttons.at(static_cast<size_t>(index)); }
    CSkinSlider& GetSlider() { return *m_slider; }
    // The third line (the remaining time) was shown at the last paint.
    bool ShowsRemaining() const { return m_showsRemaining; }

private:
    // The time lines below the slider, over the header's background; `clipBox` is the part of a
    // paint that reaches the window (none: all of it).
    void DrawTimeLines(CDC& dc, const CRect* clipBox);
    void RememberRemaining(const CRect& line, const CRect* clipBox, LONG seconds);

    CTrackBlock* m_block;
    std::vector<std::unique_ptr<CBitmapButtonPane>> m_buttons;
    std::unique_ptr<CSkinSlider> m_slider;
    LONG m_remainingSeconds = -1;
    bool m_showsRemaining = false;
};
