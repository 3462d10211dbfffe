/*
 * Shows a label marker as a vertical line with a name box, and lets the user rename it in place
 * and drag it. Draw lays the pane out, draws the line and measures the box into m_box. DrawNameBox
 * later paints that box, and the hit tests, the edit rectangle and KeepsOverSegmentEdge all read
 * m_box, so they follow the latest paint. The name is read from the marker as a BSTR each time it
 * is needed.
 */
#include "app/timeline/marker/LabelMarkerPane.h"

#include "app/resource.h"
#include "app/timeline/marker/MarkerColors.h"
#include "app/timeline/marker/MarkerTypes.h"
#include "app/timeline/panes/PaneFonts.h"
#include "app/timeline/track/TrackBlock.h"
#include "classlib/com/UniqueBstr.h"

#include <algorithm>

namespace {

constexpr int kLineTopInset = 2;
constexpr int kBoxPadding = 10;
constexpr int kTextIndent = 5;
constexpr int kEditWidth = 100;
constexpr int kFontPoints = 8;

}  // namespace

CLabelMarkerPane::CLabelMarkerPane(CTrackBlock* block, ITrackMarker* marker) : CSprocketPane(block, marker) {}

CString CLabelMarkerPane::GetLabel() const
{
    UniqueBstr text;
    // With no marker or a failed read the name is empty, and the measured box is then just the
    // 10-pixel padding wide.
    if (!m_marker || FAILED(m_marker->GetLabel(kMarkerLabelName, text.put())))
        return CString();
    return CString(text.text());
}

bool CLabelMarkerPane::HitTest(int x, int y, CTimelinePane** pane)
{
    // The sprocket's own hit area is tried before the name box.
    if (CSprocketPane::HitTest(x, y, pane))
        return true;
    if (m_box.IsRectEmpty() || !PtInRect(&m_box, POINT{x, y}))
        return false;
    *pane = this;
    return true;
}

bool CLabelMarkerPane::HitTestHover(int x, int y, CTimelinePane** pane)
{
    // A pane without a marker does not hover, though HitTest alone can still hit its box.
    return m_marker && HitTest(x, y, pane);
}

bool CLabelMarkerPane::KeepsOverSegmentEdge(int x, int y) const
{
    return CSprocketPane::KeepsOverSegmentEdge(x, y) || (!m_box.IsRectEmpty() && PtInRect(&m_box, POINT{x, y}));
}

// The line from just below the row's top to just above its bottom; the name's box at the line's
// top is measured here (it is the label's hit area, so every paint measures it) and drawn by
// DrawNameBox.
void CLabelMarkerPane::Draw(CTimelineDrawContext& context)
{
    LayOut();
    // m_box is cleared first, so a pane laid out empty leaves no stale box behind for hit tests.
    m_box = CRect();
    if (m_rect.IsRectEmpty())
        return;
    CDC& dc = *context.dc;
    const int x = m_rect.left + (m_rect.Width() / 2);
    const CRect& row = m_block->GetRect();
    {
        CPen line;
        line.CreatePen(PS_SOLID, 1, MarkerColor(MarkerColorRole::LabelLine));
        CSelectedObject selected(dc, line);
        ::MoveToEx(dc, x, row.top + kLineTopInset, nullptr);
        ::LineTo(dc, x, row.bottom - 1);
    }
    // The same font is selected here and in DrawNameBox, so the measured extent matches the drawn
    // text.
    CSelectedObject selectedFont(dc, PaneArialFont(dc, kFontPoints, ANSI_CHARSET));
    const CString label = GetLabel();
    SIZE size{};
    ::GetTextExtentPoint32W(dc, label.GetString(), label.GetLength(), &size);
    // A row lower than the text (many tracks in view) cuts the box at its bottom: it never covers
    // the row below, whose caption lies there.
    m_box = CRect(x, row.top + kLineTopInset, x + size.cx + kBoxPadding,
                  std::min(static_cast<int>(row.top + kLineTopInset + size.cy), static_cast<int>(row.bottom)));
}

void CLabelMarkerPane::DrawNameBox(CTimelineDrawContext& context)
{
    CRect shown;
    // No painting happens when the box is empty or lies wholly outside the clip box.
    if (m_box.IsRectEmpty() || !::IntersectRect(&shown, &m_box, &context.clipBox))
        return;
    CDC& dc = *context.dc;
    CSelectedObject selectedFont(dc, PaneArialFont(dc, kFontPoints, ANSI_CHARSET));
    const CString label = GetLabel();
    dc.FillSolidRect(&m_box, MarkerColor(MarkerColorRole::LabelBackground));
    // The background mode and text colour are put back after the text, leaving the DC as it was
    // for later panes.
    const int oldMode = dc.SetBkMode(TRANSPARENT);
    const COLORREF oldText = dc.SetTextColor(MarkerColor(MarkerColorRole::LabelText));
    ::ExtTextOutW(dc, m_box.left + kTextIndent, m_box.top, ETO_CLIPPED, &m_box, label.GetString(),
                  static_cast<UINT>(label.GetLength()), nullptr);
    dc.SetTextColor(oldText);
    dc.SetBkMode(oldMode);
    CBrush frame(MarkerColor(MarkerColorRole::LabelFrame));
    ::FrameRect(dc, &m_box, frame);
}

bool CLabelMarkerPane::GetActionName(CString&)
{
    return false;
}

bool CLabelMarkerPane::OnContextMenu(int screenX, int screenY, int, int, CTimelineView* view, UINT)
{
    ShowMenu(IDR_TIMELINE_LABEL_MENU, screenX, screenY, view);
    return true;
}

int CLabelMarkerPane::GetEditFlags()
{
    return kSelectLabelMarker;
}

bool CLabelMarkerPane::GetEditRect(RECT* rect)
{
    *rect = RECT{m_box.left, m_box.top, m_box.left + kEditWidth, m_box.bottom};
    return true;
}

bool CLabelMarkerPane::GetEditText(CString& text)
{
    text = GetLabel();
    return true;
}

bool CLabelMarkerPane::SetEditText(const CString& text)
{
    // False when there is no marker or SetLabel fails, so the caller can tell the rename did not
    // take.
    return m_marker && SUCCEEDED(m_marker->SetLabel(kMarkerLabelName, text.GetString()));
}

bool CLabelMarkerPane::SnapsWhileDragging()
{
    return m_block->IsSnapEnabled();
}

// In musical mode a snapped label first takes the nearest snap position, then the track's grid.
LONGLONG CLabelMarkerPane::TimeOfX(int x)
{
    const bool snap = SnapsWhileDragging();
    LONGLONG time = 0;
    if (m_block->GetDisplayMode() == kMusicalTimeMode) {
        CMusicTime music = m_block->XToMusicTime(x);
        if (snap)
            m_block->GetSnapPositionUnit(music);
        // When the music time cannot be turned into a time, the label keeps its current mix time.
        if (FAILED(m_block->MusicTimeToTime(music, &time)))
            return m_mixTime;
    } else {
        time = m_block->XToMixTime(x);
    }
    return snap ? m_block->SnapTrackTime(time) : time;
}
