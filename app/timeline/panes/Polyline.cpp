#include "app/timeline/panes/Polyline.h"

#include <algorithm>

#include "classlib/core/Archive.h"
#include "classlib/ui/Gdi.h"

int CPolyline::Add(POINT point)
{
    Grow();
    m_points.push_back(point);
    return GetCount() - 1;
}

void CPolyline::SetAt(int index, POINT point)
{
    if (index < 0)
        return;
    while (GetCount() <= index) {
        Grow();
        m_points.push_back(POINT{0, 0});
    }
    m_points[index] = point;
}

void CPolyline::RemoveAll()
{
    m_points.clear();
}

// A full array grows by an eighth of its size, at least 4 and at most 1024 points.
void CPolyline::Grow()
{
    if (m_points.size() < m_points.capacity())
        return;
    const size_t step = std::max<size_t>(4, std::min<size_t>(1024, m_points.size() / 8));
    m_points.reserve(m_points.size() + step);
}

void CPolyline::Serialize(CArchive& archive)
{
    if (archive.IsStoring()) {
        archive.WriteCount(m_points.size());
        if (!m_points.empty())
            archive.Write(m_points.data(), static_cast<UINT>(m_points.size() * sizeof(POINT)));
        return;
    }
    // The count is checked against the data left before anything is allocated.
    const ULONGLONG count = archive.ReadCount(sizeof(POINT));
    std::vector<POINT> points(static_cast<size_t>(count));
    if (count)
        archive.Read(points.data(), static_cast<UINT>(count * sizeof(POINT)));
    m_points = std::move(points);
}

void CPolyline::Draw(CDC& dc, bool allSegments) const
{
    if (m_points.empty())
        return;
    CPen pen;
    pen.CreatePen(PS_SOLID, 1, m_colour);
    CSelectedObject selected(dc, pen);
    const int oldRop = ::SetROP2(dc, R2_COPYPEN);
    const LONGLONG left = m_clip->left;
    const LONGLONG right = m_clip->right;
    auto segment = [&](POINT from, POINT to) -> POINT {
        const LONGLONG x0 = from.x;
        const LONGLONG y0 = from.y;
        const LONGLONG x1 = to.x;
        const LONGLONG y1 = to.y;
        if (x0 >= right || x1 <= left)
            return to;
        POINT start = from;
        POINT end = to;
        // Only reached with x0 < left < x1 or x0 < right < x1: the divisor is never 0, and the
        // products of far points (a long mix at a fine zoom) need 64 bits.
        if (x0 < left)
            start = POINT{static_cast<LONG>(left), static_cast<LONG>(y1 - (y1 - y0) * (x1 - left) / (x1 - x0))};
        if (x1 > right)
            end = POINT{static_cast<LONG>(right), static_cast<LONG>(y0 + (y1 - y0) * (right - x0) / (x1 - x0))};
        if (allSegments || end.x >= start.x) {
            ::MoveToEx(dc, start.x, start.y, nullptr);
            ::LineTo(dc, end.x, end.y);
        }
        return end;
    };
    POINT at{m_clip->left, m_points.front().y};
    for (const POINT& point : m_points)
        at = segment(at, point);
    segment(at, POINT{m_clip->right, m_points.back().y});
    ::SetROP2(dc, oldRop);
}
