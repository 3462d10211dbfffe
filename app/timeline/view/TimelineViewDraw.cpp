// CTimelineView's paint: everything goes to one off-screen bitmap of the client's size, which
// reaches the window in one copy per part painted, so the many overlapping panes never flicker.
// Only the parts of the update region are painted: while a mix plays, the play line's two
// one-pixel strips at its left and right of the view would otherwise make one box as wide as the
// view, and every pane in it would be drawn again 40 times a second.
#include "app/timeline/TimelineView.h"

#include "app/look/ColorScheme.h"
#include "app/look/BitmapCell.h"
#include "app/look/TransparentBitmap.h"
#include "app/timeline/TimelineColors.h"
#include "app/timeline/panes/MemoryDC.h"
#include "app/timeline/panes/SolidPen.h"
#include "app/timeline/track/TrackBlock.h"
#include "interfaces/IMixManager.h"

#include <algorithm>
#include <vector>

namespace {

constexpr int kCornerSkin = 7;
constexpr int kFootSkin = 9;

bool Meets(const CRect& clip, const CRect& rect)
{
    CRect common;
    return IntersectRect(&common, clip, rect) != FALSE;
}

void DrawSkin(CDC& dc, const CRect& clip, int index, int x, int yFromBottom, int clientBottom)
{
    CBitmapCell* cell = nullptr;
    int width = 0;
    int height = 0;
    if (!g_colorScheme.GetSkinBitmap(index, &cell) || !GetCachedBitmapSize(cell, &width, &height))
        return;
    const int y = yFromBottom ? clientBottom - height : 0;
    if (Meets(clip, CRect(x, y, x + width, y + height)))
        DrawTransparentBitmap(&dc, cell->bitmap, x, y, RGB(255, 255, 255));
}

// A line drawn only where it meets the clip box.
void Line(CDC& dc, const CRect& clip, int x0, int y0, int x1, int y1)
{
    const CRect box(std::min(x0, x1), std::min(y0, y1), std::max(x0, x1) + 1, std::max(y0, y1) + 1);
    if (!Meets(clip, box))
        return;
    MoveToEx(dc, x0, y0, nullptr);
    LineTo(dc, x1, y1);
}

// More parts than this are painted as their bounding box.
constexpr size_t kMostParts = 8;
// Two parts are painted as one when their bounding box is at most this many pixels larger than
// the two together: a pass over every pane costs more than a few pixels.
constexpr int64_t kMergeSlack = 4096;

int64_t Area(const CRect& rect)
{
    return int64_t{rect.Width()} * rect.Height();
}

// The window's update region as rectangles in client coordinates.
std::vector<CRect> UpdateRectangles(HWND window)
{
    std::vector<CRect> parts;
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    if (!region)
        return parts;
    const int kind = GetUpdateRgn(window, region, FALSE);
    if (kind == SIMPLEREGION || kind == COMPLEXREGION) {
        const DWORD size = GetRegionData(region, 0, nullptr);
        std::vector<BYTE> bytes(size);
        auto* data = reinterpret_cast<RGNDATA*>(bytes.data());
        if (size >= sizeof(RGNDATAHEADER) && GetRegionData(region, size, data) == size) {
            const auto* rects = reinterpret_cast<const RECT*>(data->Buffer);
            for (DWORD i = 0; i < data->rdh.nCount; ++i)
                parts.emplace_back(rects[i]);
        }
    }
    DeleteObject(region);
    return parts;
}

// The parts to paint within `clip`: neighbours merged while their box costs little more than they
// do, and the whole box when the parts stay many.
std::vector<CRect> PaintParts(std::vector<CRect> parts, const CRect& clip)
{
    std::vector<CRect> inside;
    for (const CRect& part : parts) {
        CRect common;
        if (IntersectRect(&common, part, clip))
            inside.push_back(common);
    }
    for (bool merged = true; merged && inside.size() > 1;) {
        merged = false;
        for (size_t i = 0; i < inside.size() && !merged; ++i) {
            for (size_t j = i + 1; j < inside.size() && !merged; ++j) {
                CRect box;
                UnionRect(&box, inside[i], inside[j]);
                if (Area(box) <= Area(inside[i]) + Area(inside[j]) + kMergeSlack) {
                    inside[i] = box;
                    inside.erase(inside.begin() + static_cast<std::ptrdiff_t>(j));
                    merged = true;
                }
            }
        }
    }
    if (inside.empty() || inside.size() > kMostParts)
        return {clip};
    return inside;
}

}  // namespace

void CTimelineView::OnPaint()
{
    // BeginPaint empties the update region: its parts are read first.
    m_paintParts = UpdateRectangles(m_hWnd);
    CTimelineViewBase::OnPaint();
    m_paintParts.clear();
}

void CTimelineView::OnDraw(CDC* windowDc)
{
    CRect clip;
    const int region = windowDc->GetClipBox(&clip);
    if (region != SIMPLEREGION && region != COMPLEXREGION)
        return;
    CRect client;
    GetClientRect(&client);
    CMemoryDC dc(windowDc, m_paintBitmap, client.Width(), client.Height());
    if (!dc.IsValid())
        return;
    for (const CRect& part : PaintParts(m_paintParts, clip)) {
        // Every pane draws into this part alone, so a pixel is drawn as a paint of the whole view
        // draws it.
        const int saved = SaveDC(dc);
        IntersectClipRect(dc, part.left, part.top, part.right, part.bottom);
        DrawScene(dc, part);
        RestoreDC(dc, saved);
        windowDc->BitBlt(part.left, part.top, part.Width(), part.Height(), &dc, part.left, part.top, SRCCOPY);
    }
    if (m_bToolTipStale)
        RefreshToolTip();
}

void CTimelineView::DrawScene(CDC& dc, const CRect& clip)
{
    CRect client;
    GetClientRect(&client);
    dc.FillSolidRect(client, TimelineColor(TimelineColorRole::ViewBackground));
    DrawSkin(dc, clip, kCornerSkin, 0, 0, client.bottom);

    const CRect content = GetContentRect();
    CPen grid;
    grid.CreatePen(PS_SOLID, 0, TimelineColor(TimelineColorRole::Grid));
    {
        CSelectedObject pen(dc, grid);
        Line(dc, clip, 0, 0, 99, 0);
        Line(dc, clip, 99, 0, 99, 19);
    }
    CTimelineDrawContext context = MakeDrawContext(&dc, clip);
    if (const auto mix = Query<IMixManager>(IID_IMixManager); mix && context.hasBeatMap) {
        int count = 0;
        int visible = 0;
        // Performed tracks hidden from the mix's start are skipped: rows start after them.
        if (SUCCEEDED(mix->GetTrackCount(&count)) && SUCCEEDED(mix->GetVisibleTrackCount(&visible)))
            m_tracks.SelectVisible(context.leftTime, context.rightTime, std::max(0, count - visible));
    }
    {
        CSelectedObject pen(dc, grid);
        Line(dc, clip, 0, client.top + 20, content.left - 1, client.top + 20);
        Line(dc, clip, content.left - 1, client.top + 20, content.left - 1, client.bottom);
        Line(dc, clip, 0, content.bottom, content.left - 1, content.bottom);
    }
    DrawTrackRows(context);

    m_ruler.Draw(context);
    const CRect below(0, content.bottom + 1, content.left - client.left - 1, client.bottom);
    if (!below.IsRectEmpty())
        dc.FillSolidRect(below, TimelineColor(TimelineColorRole::ViewBackground));
    CPen separator;
    separator.CreatePen(PS_SOLID, 1, TimelineColor(TimelineColorRole::ContentSeparator));
    {
        CSelectedObject pen(dc, separator);
        Line(dc, clip, content.left, client.top, content.left, client.bottom);
        Line(dc, clip, 0, client.top + 19, content.left, client.top + 19);
        Line(dc, clip, client.left, content.bottom - 1, content.right, content.bottom - 1);
    }
    DrawSkin(dc, clip, kFootSkin, 0, 1, client.bottom);
    m_clipLane.DrawClips(context, m_pEngine.get());
    for (CVuMeterPane& meter : m_vuMeters)
        meter.Draw(context);
    m_tempoGraph.Draw(context);

    if (IsEditingPlaying()) {
        m_playCursor.Draw(context);
        m_bPlayCursorDrawn = true;
    }
    m_livePosition.Draw(context);
    m_editCursor.Draw(context);
    m_selectionRange.Draw(context);
    if (m_bShowEffects)
        m_effects.Draw(context);
    if (m_dropMarker.lineX >= 0) {
        CSolidPen pen(dc, TimelineColor(TimelineColorRole::DropMarker));
        Line(dc, clip, m_dropMarker.lineX, content.top, m_dropMarker.lineX, content.bottom);
    }
}

// Rows share the content's height, at least two of them, so that a single track takes half; each
// visible block is laid into its row, from the client's left edge (its header) to the content's
// right edge.
void CTimelineView::DrawTrackRows(CTimelineDrawContext& context)
{
    const CRect& content = context.content;
    const int rows = std::max(2, m_tracks.GetVisibleCount());
    const double height = static_cast<double>(content.Height()) / rows;
    for (int row = 0; row < m_tracks.GetVisibleCount(); ++row) {
        CTrackBlock* block = nullptr;
        if (!m_tracks.GetVisibleAt(row, &block))
            continue;
        const int top = content.top + static_cast<int>(row * height);
        const int bottom =
            row + 1 == rows ? content.bottom - 1 : content.top + static_cast<int>((row + 1) * height) - 1;
        block->SetRect(0, top, content.right, bottom);
        block->Draw(context);
    }
}
