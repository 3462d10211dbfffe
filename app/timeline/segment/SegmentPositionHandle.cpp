// The position handle: the segment's caption strip (fill, icon, name and tempo, bracket), and the
// drag that moves the whole segment along the mix.
#include <algorithm>

#include "app/look/BitmapCell.h"
#include "app/look/ColorScheme.h"
#include "app/look/TransparentBitmap.h"
#include "app/resource.h"
#include "app/timeline/panes/PaneFonts.h"
#include "app/timeline/panes/SolidPen.h"
#include "app/timeline/segment/SegmentColors.h"
#include "app/timeline/segment/SegmentHandles.h"
#include "app/timeline/segment/SegmentPane.h"
#include "app/timeline/track/TrackBlock.h"

namespace {

constexpr int kActionDrag = 3;
constexpr WORD kPositionCursor = 5;
// The icon sits in the caption's first pixels; the text keeps clear of it.
constexpr int kIconSpace = 12;
constexpr int kCaptionFontPoints = 8;
constexpr DWORD kPrimaryType = 0x10000;
constexpr DWORD kOverlayType = 0x20000;
constexpr DWORD kStandardMixing = 1;
constexpr DWORD kBeatMixing = 2;

// The row image of the caption: primary 0 (standard) or 2 (beat), overlay 4 or 6, one more when
// the segment shows as selected; -1 for none.
int CaptionIcon(const TRACKITEM_INFO& info, bool selected)
{
    int index = -1;
    if (info.trackType & kPrimaryType)
        index = (info.mixingKind & kStandardMixing) ? 0 : (info.mixingKind & kBeatMixing) ? 2 : -1;
    else if (info.trackType & kOverlayType)
        index = (info.mixingKind & kStandardMixing) ? 4 : (info.mixingKind & kBeatMixing) ? 6 : -1;
    return index < 0 ? -1 : index + (selected ? 1 : 0);
}

}  // namespace

void CSegmentPositionHandle::Draw(CTimelineDrawContext& context)
{
    if (m_rect.IsRectEmpty())
        return;
    CDC& dc = *context.dc;
    const bool selected = m_segment->IsShownSelected();
    dc.FillSolidRect(&m_rect,
                     SegmentColor(selected ? SegmentColorRole::ActiveCaption : SegmentColorRole::InactiveCaption));
    CSolidPen pen(dc, SegmentColor(selected ? SegmentColorRole::ActiveOutline : SegmentColorRole::InactiveOutline));
    ::MoveToEx(dc, m_rect.left, m_rect.top, nullptr);
    ::LineTo(dc, m_rect.left, m_rect.bottom - 1);
    ::LineTo(dc, m_rect.right - 1, m_rect.bottom - 1);
    ::LineTo(dc, m_rect.right - 1, m_rect.top - 1);
}

void CSegmentPositionHandle::DrawText(CTimelineDrawContext& context)
{
    if (m_rect.IsRectEmpty())
        return;
    CDC& dc = *context.dc;
    TRACKITEM_INFO info{};
    info.size = sizeof(info);
    const bool hasInfo = SUCCEEDED(m_segment->GetBlock().GetTrack()->GetInfo(&info));
    DrawStart(dc, hasInfo ? CaptionIcon(info, m_segment->IsShownSelected()) : -1);
    CString format;
    CString text;
    if (hasInfo && info.tempo != 0.0f) {
        format.LoadString(IDS_SEGMENT_CAPTION_TEMPO);
        text.Format(format, m_segment->GetDisplayName(), static_cast<double>(info.tempo));
    } else {
        format.LoadString(IDS_SEGMENT_CAPTION);
        text.Format(format, m_segment->GetDisplayName());
    }
    CSelectedObject selectedFont(dc, PaneArialFont(dc, kCaptionFontPoints, DEFAULT_CHARSET));
    SIZE extent{};
    ::GetTextExtentPoint32W(dc, text, text.GetLength(), &extent);
    // The text stands where a whole caption puts it. A row lower than the caption (many tracks in
    // view) cuts the caption's bottom: centred in what is left, the letters lost their tops. Where
    // the row leaves no room down to their baseline, a slice of them would read as other words,
    // and the caption shows no text.
    const int y = m_rect.top + (kSegmentCaptionHeight - extent.cy) / 2 - 1;
    TEXTMETRICW metrics{};
    if (!::GetTextMetricsW(dc, &metrics) || y + metrics.tmAscent > m_rect.bottom - 1)
        return;
    const int room = m_rect.Width() - kIconSpace;
    const int x = extent.cx < room ? m_rect.left + kIconSpace + (room - extent.cx) / 2 : m_rect.left + kIconSpace + 1;
    // The backing covers the text's own box inside the bracket, no more: a marker's line stays
    // visible in the rest of the caption.
    const CRect textBox(x, m_rect.top, x + extent.cx, m_rect.bottom - 1);
    const CRect inside(m_rect.left + 1, m_rect.top, m_rect.right - 1, m_rect.bottom - 1);
    CRect box;
    if (!IntersectRect(&box, textBox, inside))
        return;
    const COLORREF oldBack = dc.SetBkColor(SegmentColor(
        m_segment->IsShownSelected() ? SegmentColorRole::ActiveCaption : SegmentColorRole::InactiveCaption));
    const COLORREF oldColour = dc.SetTextColor(SegmentColor(SegmentColorRole::CaptionText));
    ::ExtTextOutW(dc, x, y, ETO_CLIPPED | ETO_OPAQUE, &box, text, static_cast<UINT>(text.GetLength()), nullptr);
    dc.SetTextColor(oldColour);
    dc.SetBkColor(oldBack);
}

// The icon's place, inside the bracket, filled anew and the icon drawn there: rows lower than a
// caption put a fade's envelope marker, its line and the intro's lines where the caption begins.
void CSegmentPositionHandle::DrawStart(CDC& dc, int icon)
{
    const bool selected = m_segment->IsShownSelected();
    CRect start(m_rect.left + 1, m_rect.top, std::min(m_rect.left + kIconSpace, m_rect.right - 1), m_rect.bottom - 1);
    if (start.IsRectEmpty())
        return;
    dc.FillSolidRect(&start,
                     SegmentColor(selected ? SegmentColorRole::ActiveCaption : SegmentColorRole::InactiveCaption));
    CBitmapCell* cell = nullptr;
    if (icon < 0 || !g_colorScheme.GetCellBitmap(icon, &cell) || !cell->bitmap.GetSafeHandle())
        return;
    // The icon's cell reaches left of the bracket, which stays as drawn.
    const int saved = ::SaveDC(dc);
    ::IntersectClipRect(dc, start.left, start.top, start.right, start.bottom);
    DrawTransparentBitmap(&dc, cell->bitmap, m_rect.left - 2, m_rect.top - 2, RGB(255, 255, 255));
    ::RestoreDC(dc, saved);
}

bool CSegmentPositionHandle::GetActionName(CString& text)
{
    return text.LoadString(IDS_SEGMENT_POSITION) != FALSE;
}

WORD CSegmentPositionHandle::GetKind()
{
    return kPositionCursor;
}

int CSegmentPositionHandle::OnMouseDown(UINT, int x, int)
{
    m_segment->Capture();
    CTrackBlock& block = m_segment->GetBlock();
    m_grabMixTime = block.XToMixTime(x);
    m_grabTrackTime = m_grabMixTime;
    block.MixToTrackTime(m_segment->GetRange(), m_grabMixTime, &m_grabTrackTime);
    m_grabMusicTime = block.XToMusicTime(x);
    return kActionDrag;
}

int CSegmentPositionHandle::DragTo(int x, int)
{
    m_segment->BeginStep(SegmentDrag::Move);
    const bool wrote = m_segment->GetDisplayMode() == kMusicalTimeMode ? MoveMusical(x) : MoveLinear(x);
    return wrote ? 1 : 0;
}

bool CSegmentPositionHandle::MoveLinear(int x)
{
    CTrackBlock& block = m_segment->GetBlock();
    ITrackRange* range = m_segment->GetRange();
    const SegmentCapture& capture = m_segment->GetCapture();
    const LONGLONG mouse = block.XToMixTime(x);
    if (m_segment->IsTempoLocked()) {
        LONGLONG start = capture.mix9 + (mouse - m_grabMixTime);
        if (block.IsSnapEnabled())
            start = block.SnapTime(start);
        return SUCCEEDED(range->SetTime(9, start)) &&
               SUCCEEDED(range->SetTime(10, start + capture.mix10 - capture.mix9));
    }
    LONGLONG mouseTrack = 0;
    if (FAILED(block.MixToTrackTime(range, mouse, &mouseTrack)))
        return false;
    LONGLONG t = capture.mix9 + (mouseTrack - m_grabTrackTime);
    if (block.IsSnapEnabled())
        t = block.SnapTrackTime(t);
    return PlaceAt(t);
}

bool CSegmentPositionHandle::MoveMusical(int x)
{
    CTrackBlock& block = m_segment->GetBlock();
    const SegmentCapture& capture = m_segment->GetCapture();
    CMusicTime start(capture.musicStart.GetTicks() + block.XToMusicTime(x).GetTicks() - m_grabMusicTime.GetTicks());
    if (block.IsSnapEnabled())
        block.GetSnapPositionUnit(start);
    LONGLONG t = 0;
    if (FAILED(block.MusicTimeToTime(start, &t)))
        return false;
    if (m_segment->IsTempoLocked()) {
        ITrackRange* range = m_segment->GetRange();
        return SUCCEEDED(range->SetTime(9, t)) && SUCCEEDED(range->SetTime(10, t + capture.mix10 - capture.mix9));
    }
    return PlaceAt(t);
}

bool CSegmentPositionHandle::PlaceAt(LONGLONG t)
{
    CTrackBlock& block = m_segment->GetBlock();
    ITrackRange* range = m_segment->GetRange();
    const SegmentCapture& capture = m_segment->GetCapture();
    LONGLONG start = 0;
    if (FAILED(block.MixToTrackTime(range, t, &start)))
        return false;
    block.NotifyRangesMoved(start - capture.start, capture.mix9, capture.mix10);
    return SUCCEEDED(range->SetStart(start)) && SUCCEEDED(range->SetEnd(start + capture.end - capture.start));
}
