/*
 * Shows an envelope marker as a small box whose height stands for its level, and lets the level be
 * dragged or typed. The level is kept in hundredths of a dB in m_level. ReadLevel fills it from
 * the marker; DragTo and WriteLevel write it back with the user-adjusted flag, and each path that
 * changes time or level ends in LayOut. LayOut turns the mix time and level into the box centre,
 * and leaves the hit and draw rectangles empty when that x lies more than 4 pixels outside the
 * block's inner rectangle.
 */
#include "app/timeline/marker/VolumeMarkerPane.h"

#include <algorithm>
#include <cmath>

#include "app/resource.h"
#include "app/timeline/TimelineColors.h"
#include "app/dialogs/fields/TypedNumber.h"
#include "app/timeline/edit/InPlaceEdit.h"
#include "app/timeline/marker/EnvelopeLevel.h"
#include "app/timeline/marker/MarkerColors.h"
#include "app/timeline/marker/MarkerTypes.h"
#include "app/timeline/track/TrackBlock.h"

namespace {

constexpr int kHalfWidth = 6;
constexpr int kHalfBox = 4;
// Shown while the view shows the time this many pixels either side of it.
constexpr int kShowReach = 4;
constexpr int kEditWiden = 10;
// The editor's box holds the longest level text whole in the editor's font, or it scrolls and
// shows the end of it ("8.0" of "-18.0").
constexpr const wchar_t* kWidestLevel = L"-100.00 dB";
constexpr double kLowestDb = -50.0;
constexpr double kHighestDb = 10.0;

}  // namespace

CVolumeMarkerPane::CVolumeMarkerPane(CTrackBlock* block, ITrackMarker* marker, IUnknown* layer)
    : CSprocketPane(block, marker, layer)
{
    ReadLevel();
}

void CVolumeMarkerPane::ReadLevel()
{
    LONG level = 0;
    // 0 without a marker or when the value cannot be read.
    m_level = m_marker && SUCCEEDED(m_marker->GetValue(kMarkerValueLevel, &level)) ? level : 0;
}

void CVolumeMarkerPane::Refresh()
{
    ReadPosition();
    ReadLevel();
    LayOut();
}

void CVolumeMarkerPane::LayOut()
{
    m_box = CRect();
    m_rect = CRect();
    int x = 0;
    // A failed conversion leaves both rectangles empty and keeps m_x and m_y from the last layout.
    if (FAILED(m_block->MixTimeToX(&x, m_mixTime)))
        return;
    const CRect& row = m_block->GetRect();
    // The centre is stored before the visibility test, so GetPoint gives a point even for a marker
    // out of view.
    m_x = x;
    m_y = EnvelopeLevelToY(m_level, row.top, row.bottom);
    const CRect& inner = m_block->GetInnerRect();
    if (x < inner.left - kShowReach || x > inner.right + kShowReach)
        return;
    // A 12-pixel hit square around the 8-pixel drawn box, so the marker can be grabbed a little
    // outside what is drawn.
    m_rect = CRect(x - kHalfWidth, m_y - kHalfWidth, x + kHalfWidth, m_y + kHalfWidth);
    m_box = CRect(x - kHalfBox, m_y - kHalfBox, x + kHalfBox, m_y + kHalfBox);
}

bool CVolumeMarkerPane::HitTest(int x, int y, CTimelinePane** pane)
{
    if (m_rect.IsRectEmpty() || !PtInRect(&m_rect, POINT{x, y}))
        return false;
    *pane = this;
    return true;
}

bool CVolumeMarkerPane::HitTestHover(int x, int y, CTimelinePane** pane)
{
    return HitTest(x, y, pane);
}

void CVolumeMarkerPane::Draw(CTimelineDrawContext& context)
{
    LayOut();
    if (m_box.IsRectEmpty())
        return;
    const DWORD type = GetMarkerType();
    // Treble is tested first, so a type with both the treble and bass bits is drawn in the treble
    // colour.
    const TimelineColorRole fill = (type & kEnvelopeTreble) ? TimelineColorRole::TrebleEnvelope
                                   : (type & kEnvelopeBass) ? TimelineColorRole::BassEnvelope
                                                            : TimelineColorRole::VolumeEnvelope;
    CDC& dc = *context.dc;
    dc.FillSolidRect(&m_box, TimelineColor(fill));
    CBrush frame;
    frame.CreateSolidBrush(MarkerColor(MarkerColorRole::MarkerFrame));
    ::FrameRect(dc, &m_box, frame);
}

bool CVolumeMarkerPane::GetActionName(CString& text)
{
    const DWORD type = GetMarkerType();
    // Hundredths to dB: a level of -1850 reads as -18.5.
    const double db = m_level / 100.0;
    CString format;
    if (type & kEnvelopeTreble)
        format.LoadString(IDS_TREBLE_VOLUME);
    else if (type & kEnvelopeBass)
        format.LoadString(IDS_BASS_VOLUME);
    else if (m_level < kLevelMuted + 1) {
        text.LoadString(IDS_VOLUME_MUTED);
        return true;
    } else
        format.LoadString(IDS_TRACK_VOLUME);
    text.Format(format, db);
    return true;
}

WORD CVolumeMarkerPane::GetKind()
{
    return kCursorMove;
}

bool CVolumeMarkerPane::OnContextMenu(int screenX, int screenY, int, int, CTimelineView* view, UINT)
{
    ShowMenu(IDR_TIMELINE_ENVELOPE_MENU, screenX, screenY, view);
    return true;
}

int CVolumeMarkerPane::GetEditFlags()
{
    return kSelectEnvelopeMarker;
}

// Envelope markers never snap.
LONGLONG CVolumeMarkerPane::TimeOfX(int x)
{
    // An unconvertible musical time keeps the pane where it is.
    if (m_block->GetDisplayMode() != kMusicalTimeMode)
        return m_block->XToMixTime(x);
    CMusicTime music = m_block->XToMusicTime(x);
    LONGLONG time = 0;
    return SUCCEEDED(m_block->MusicTimeToTime(music, &time)) ? time : m_mixTime;
}

int CVolumeMarkerPane::DragTo(int x, int y)
{
    // The time is clamped to the inherited limits, and the level comes from the mouse's y through
    // EnvelopeYToLevel over the row, so one step changes both.
    SetMixTime(LimitTime(TimeOfX(x)));
    const CRect& row = m_block->GetRect();
    m_level = EnvelopeYToLevel(y, row.top, row.bottom);
    LONGLONG trackTime = 0;
    // With a marker, the position, the level and the user-adjusted flag are all written in the
    // same step; without one only the pane changes.
    if (m_marker && SUCCEEDED(ToTrackTime(m_mixTime, &trackTime))) {
        m_marker->SetPosition(trackTime);
        m_marker->SetValue(kMarkerValueLevel, m_level);
        m_marker->SetValue(kMarkerValueUserAdjusted, 1);
    }
    LayOut();
    return 0;
}

bool CVolumeMarkerPane::GetEditRect(RECT* rect)
{
    if (!rect)
        return false;
    // The edit box is built around the hit square widened by 10 pixels on each side.
    CRect box = m_rect;
    box.left -= kEditWiden;
    box.right += kEditWiden;
    *rect = CInPlaceEdit::BoxAround(box, kWidestLevel);
    return true;
}

bool CVolumeMarkerPane::GetEditText(CString& text)
{
    CString format;
    format.LoadString(IDS_LEVEL_FORMAT);
    text.Format(format, m_level / 100.0);
    return true;
}

// The typed dB, limited to -50..+10 dB, stored in hundredths truncated toward zero. A text that is
// no number changes nothing (reading it as 0 dB would take away the dip the person made).
bool CVolumeMarkerPane::SetEditText(const CString& text)
{
    const std::optional<double> typed = ReadTypedNumber(text);
    if (!typed)
        return false;
    const double db = std::clamp(*typed, kLowestDb, kHighestDb);
    // Example: typed -18.456 gives trunc(-1845.6) = -1845; typed -60 is held at -50 and gives
    // -5000.
    WriteLevel(static_cast<int>(std::trunc(db * 100.0)));
    return true;
}

bool CVolumeMarkerPane::RefusesEditText(const CString& text, CString& message)
{
    // Only a text that is no number is refused; a number out of range passes here and is clamped
    // by SetEditText.
    if (ReadTypedNumber(text))
        return false;
    message = TypedRangeMessage(IDS_LEVEL_RANGE, kLowestDb, kHighestDb);
    return true;
}

void CVolumeMarkerPane::WriteLevel(int level)
{
    m_level = level;
    // Without a marker only the pane's level and layout change.
    if (m_marker) {
        m_marker->SetValue(kMarkerValueLevel, level);
        m_marker->SetValue(kMarkerValueUserAdjusted, 1);
    }
    LayOut();
}
