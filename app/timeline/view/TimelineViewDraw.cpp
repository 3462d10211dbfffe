// CTimelineView's paint: everything goes to one off-screen bitmap of the client's size, which
// reaches the window in one copy, so the many overlapping panes never flicker.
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
#include <memory>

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

class SavedDCState {
public:
    explicit SavedDCState(CDC& dc) : m_dc(dc), m_saved(SaveDC(dc)) {}
    ~SavedDCState()
    {
        if (m_saved)
            RestoreDC(m_dc, m_saved);
    }
    SavedDCState(const SavedDCState&) = delete;
    SavedDCState& operator=(const SavedDCState&) = delete;

private:
    CDC& m_dc;
    int m_saved;
};

}  // namespace

void CTimelineView::OnDraw(CDC* windowDc)
{
    CRect clip;
    const int region = windowDc->GetClipBox(&clip);
    if (region != SIMPLEREGION && region != COMPLEXREGION)
        return;
    CRect client;
    GetClientRect(&client);
    if (!m_offscreen || m_offscreenWidth != client.Width() || m_offscreenHeight != client.Height()) {
        m_offscreen.reset();
        m_offscreen = std::make_unique<CMemoryDC>(windowDc, client.Width(), client.Height());
        m_offscreenWidth = client.Width();
        m_offscreenHeight = client.Height();
    }
    if (!m_offscreen->IsValid()) {
        m_offscreen.reset();
        return;
    }
    CMemoryDC& dc = *m_offscreen;
    // Each paint starts from the DC's state as made: what the panes set is put back afterwards.
    const SavedDCState saved(dc);
    // Only the clip box reaches the window: the picture is drawn there alone (a play-position tick
    // invalidates two narrow strips), the panes' calls outside it cost no pixels. Inside it every
    // pixel is drawn as in a whole paint; outside it the kept picture is not shown.
    ::IntersectClipRect(dc, clip.left, clip.top, clip.right, clip.bottom);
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

    windowDc->BitBlt(clip.left, clip.top, clip.Width(), clip.Height(), &dc, clip.left, clip.top, SRCCOPY);
    if (m_bToolTipStale)
        RefreshToolTip();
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
