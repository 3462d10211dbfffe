// CSkinSlider: the track header's volume slider, drawn from the colour scheme's skin bitmaps (the
// groove in three parts, the thumb). Its value is the track's volume offset in hundredths of a dB,
// read from and written to the header's track at each use (the slider keeps no copy), over six
// zones of equal width whose borders are -50, -24, -10, -3, 0, +3 and +10 dB.
#pragma once

#include "app/look/BitmapCell.h"
#include "app/timeline/panes/TimelinePane.h"

#include <memory>

class CSkinSlider;

// The thumb: dragged without selecting; each drag step writes the value of its x to the track.
class CSliderThumb : public CTimelinePane {
public:
    explicit CSliderThumb(CSkinSlider& slider) : m_slider(slider) {}

    bool HitTest(int x, int y, CTimelinePane** pane) override;
    void Draw(CTimelineDrawContext& context) override;
    // "Master Track Volume: %+.2f dB" of the track's value.
    bool GetActionName(CString& text) override;
    // 4: drag without selecting.
    int OnMouseDown(UINT keyFlags, int x, int y) override;
    // The header's track.
    bool QueryOwner(ITrackEditItem** owner) override;
    // 1 when the value was written.
    int DragTo(int x, int y) override;

private:
    CSkinSlider& m_slider;
};

class CSkinSlider : public CTimelinePane {
public:
    // `header` (not owned) gives the track through its QueryOwner.
    explicit CSkinSlider(CTimelinePane* header);

    bool HitTest(int x, int y, CTimelinePane** pane) override;
    void Draw(CTimelineDrawContext& context) override;
    bool QueryOwner(ITrackEditItem** owner) override;
    void SetRect(int left, int top, int right, int bottom) override;

    // The track's volume offset; 0 dB when it cannot be read.
    LONG GetValue();
    // The value of a pointer x (the thumb's centre), limited to the slider.
    LONG ValueAtX(int x) const;
    // Places the thumb at the value of x and writes that value to the track; false when the track
    // refused it (or there is none).
    bool DragThumbTo(int x);
    CSliderThumb& GetThumb() { return m_thumb; }
    CBitmapCell* GetThumbBitmap() const { return m_thumbBitmap; }

private:
    // The thumb's rectangle for a value.
    void PlaceThumb(LONG value);
    int Travel() const;

    CTimelinePane* m_header;
    CBitmapCell* m_groove = nullptr;       // the scheme's skin 0, not owned
    CBitmapCell* m_thumbBitmap = nullptr;  // the scheme's skin 1, not owned
    CBitmap m_pieces[3];                   // the groove's left end, middle and right end
    CSliderThumb m_thumb;
};
