// CPolyline: a line graph through an ordered array of points, clipped to the left and right edges
// of a rectangle owned by the pane that draws it. The clipping products are 64-bit: points far
// outside the view (a long mix at a fine zoom) would overflow 32 bits.
#pragma once

#include <windows.h>

#include <vector>

class CArchive;
class CDC;

class CPolyline {
public:
    CPolyline(COLORREF colour, const RECT& clip) : m_colour(colour), m_clip(&clip) {}

    int Add(POINT point);
    // Grows the array to index + 1 when needed; new points are (0, 0).
    void SetAt(int index, POINT point);
    void RemoveAll();
    int GetCount() const { return static_cast<int>(m_points.size()); }
    POINT GetAt(int index) const { return m_points[index]; }
    void SetColor(COLORREF colour) { m_colour = colour; }
    void SetClip(const RECT& clip) { m_clip = &clip; }

    // The archive's count, then the raw 8-byte points.
    void Serialize(CArchive& archive);
    // From the clip's left edge at the first point's height to its right edge at the last's.
    // Without `allSegments` a segment that runs right to left after clipping is left out.
    void Draw(CDC& dc, bool allSegments) const;

private:
    void Grow();

    std::vector<POINT> m_points;
    COLORREF m_colour;
    const RECT* m_clip;
};
