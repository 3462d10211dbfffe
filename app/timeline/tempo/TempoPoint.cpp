/*
 * A tempo marker drawn as a box on the tempo graph, dragged, edited in place and reset from a
 * menu. The constructor registers the point with its block and reads the track's own tempo. Every
 * tempo read and write goes through the marker's value 2, which holds BPM in thousandths. LayOut
 * places the box from the graph's TimeToX and TempoToY as of its last paint. Draw, HitTestHover
 * and the graph's label pass all rely on that layout, so each of them either calls LayOut first or
 * reads its result.
 */
#include "app/timeline/panes/SolidPen.h"
#include "app/timeline/tempo/TempoPoint.h"

#include "app/dialogs/DialogIds.h"
#include "app/dialogs/catalog/BpmText.h"
#include "app/resource.h"
#include "app/timeline/TimelineColors.h"
#include "app/timeline/TimelineView.h"
#include "app/timeline/edit/InPlaceEdit.h"
#include "app/timeline/marker/MarkerTypes.h"
#include "app/timeline/tempo/TempoGraph.h"
#include "app/timeline/track/TrackBlock.h"
#include "classlib/ui/Menu.h"

#include <algorithm>
#include <cmath>

namespace {

// With kBoxSideRoom the box is 32 pixels wide. A centre at x = 100 gives left 100 - 14 - 2 = 84
// and right 116, and the box spans 12 pixels of height around the centre.
constexpr int kBoxWidth = 28;
constexpr int kBoxHeight = 12;
// The box reaches two pixels past its half width on each side.
constexpr int kBoxSideRoom = 2;
// The editor gets six extra pixels on each side of the point's box before CInPlaceEdit::BoxAround
// sizes it for the widest tempo.
constexpr int kEditRoom = 6;
// The action code OnMouseDown hands to the view for any press on the box.
constexpr int kActionDrag = 1;
// A tempo dragged this close to the track's own (strictly) lands on it.
constexpr float kCatchTrackTempo = 1.5f;
// The engine keeps a tempo marker's tempo as BPM x 1000 in value 2.
constexpr int kTempoValue = 2;

// Loads the format string from the resources and formats the tempo as a double, the type a
// variadic format reads for a floating value.
CString FormatTempo(UINT formatId, float tempo)
{
    CString format;
    format.LoadString(formatId);
    CString text;
    text.Format(format, static_cast<double>(tempo));
    return text;
}

}  // namespace

// If the owner cannot be queried or GetInfo fails, m_trackTempo stays 0. DragTo's catch then pulls
// only tempos below 1.5 BPM to 0.
CTempoPoint::CTempoPoint(ITrackMarker* marker, CTrackBlock* block, CTempoGraph* graph)
    : CSprocketPane(block, marker), m_graph(graph)
{
    // The block keeps a raw pointer to this point for MarkObject and FindObject, and the
    // destructor takes it out again. The block must therefore outlive every point registered with
    // it.
    block->AddTempoPoint(this);
    ComPtr<ITrackEditItem> track;
    TRACKITEM_INFO info{};
    info.size = sizeof(info);
    if (QueryOwner(track.put()) && track && SUCCEEDED(track->GetInfo(&info)))
        m_trackTempo = info.tempo;
}

CTempoPoint::~CTempoPoint()
{
    GetBlock()->RemoveTempoPoint(this);
}

// A stored value of 125500 reads as 125.5 BPM. A missing marker or a failed read gives 0.
float CTempoPoint::GetTempo() const
{
    LONG value = 0;
    ITrackMarker* marker = GetMarker();
    if (!marker || FAILED(marker->GetValue(kTempoValue, &value)))
        return 0;
    return static_cast<float>(value) * 0.001f;
}

void CTempoPoint::SetTempo(float bpm)
{
    ITrackMarker* marker = GetMarker();
    if (!marker)
        return;
    // The product is truncated toward zero, so 120.0007 BPM is written as 120000.
    marker->SetValue(kTempoValue, static_cast<LONG>(bpm * 1000));
    // This flag is what PrepareContextMenu reads to enable Use Automatic Settings.
    marker->SetValue(kMarkerValueUserAdjusted, 1);
}

// The centre is kept, with HasCentre true, even when x lies outside the content. Only the box is
// emptied, so Draw draws nothing and HitTestHover never answers there.
void CTempoPoint::LayOut()
{
    const std::optional<int> x = m_graph->TimeToX(GetMixTime());
    m_hasCentre = x.has_value();
    if (!x) {
        m_rect = CRect();
        return;
    }
    m_centre = POINT{*x, m_graph->TempoToY(GetTempo())};
    if (!m_graph->IsInsideContent(*x)) {
        m_rect = CRect();
        return;
    }
    m_rect = CRect(m_centre.x - kBoxWidth / 2 - kBoxSideRoom, m_centre.y - kBoxHeight / 2,
                   m_centre.x + kBoxWidth / 2 + kBoxSideRoom, m_centre.y + kBoxHeight / 2);
}

void CTempoPoint::Draw(CTimelineDrawContext& context)
{
    // The layout is redone first because the graph's geometry may have changed since the last
    // paint.
    LayOut();
    CRect common;
    // Nothing is drawn without a device context or when the box misses the graph's rectangle. An
    // empty box always misses.
    if (!context.dc || !::IntersectRect(&common, &m_rect, &m_graph->GetRect()))
        return;
    CDC& dc = *context.dc;
    dc.FillSolidRect(&m_rect, TimelineColor(TimelineColorRole::TempoPointFill));
    CSolidPen pen(dc, TimelineColor(TimelineColorRole::TempoPointFrame));
    // The frame is drawn with a copy pen, and the previous raster operation is restored so later
    // drawing in this dc is unaffected.
    const int oldRop = ::SetROP2(dc, R2_COPYPEN);
    ::MoveToEx(dc, m_rect.left, m_rect.top, nullptr);
    ::LineTo(dc, m_rect.right, m_rect.top);
    ::LineTo(dc, m_rect.right, m_rect.bottom);
    ::LineTo(dc, m_rect.left, m_rect.bottom);
    ::LineTo(dc, m_rect.left, m_rect.top);
    ::SetROP2(dc, oldRop);
}

CRect CTempoPoint::MeasureLabel(CDC& dc)
{
    // The text and extent are rebuilt only when the tempo changes. m_labelTempo starts at -1,
    // below any tempo GetTempo returns, so the first call always measures. The cache is keyed on
    // the tempo alone, so it relies on dc holding the same font on every call.
    if (const float tempo = GetTempo(); tempo != m_labelTempo) {
        m_label = FormatTempo(IDS_BPM_FORMAT, tempo);
        m_labelSize = SIZE{};
        GetTextExtentPoint32W(dc, m_label.GetString(), m_label.GetLength(), &m_labelSize);
        m_labelTempo = tempo;
    }
    // The label is centred on the box: an extent of 40 x 14 around (100, 50) gives (80, 43) to
    // (120, 57).
    const POINT corner{m_centre.x - m_labelSize.cx / 2, m_centre.y - m_labelSize.cy / 2};
    return CRect(corner.x, corner.y, corner.x + m_labelSize.cx, corner.y + m_labelSize.cy);
}

void CTempoPoint::DrawLabel(CDC& dc, const CRect& label)
{
    TextOutW(dc, label.left, label.top, m_label.GetString(), m_label.GetLength());
}

bool CTempoPoint::GetActionName(CString& text)
{
    text = FormatTempo(IDS_TEMPO_POINT_ACTION, GetTempo());
    return true;
}

WORD CTempoPoint::GetKind()
{
    return kCursorMove;
}

// Any press on the box starts a drag, whatever the keys or position.
int CTempoPoint::OnMouseDown(UINT, int, int)
{
    return kActionDrag;
}

bool CTempoPoint::HitTestHover(int x, int y, CTimelinePane** pane)
{
    if (!PtInRect(&m_rect, POINT{x, y}))
        return false;
    *pane = this;
    return true;
}

// The call returns true even when the menu cannot be loaded, so the click counts as handled. The
// chosen command goes as a message to the view's window.
bool CTempoPoint::OnContextMenu(int screenX, int screenY, int, int, CTimelineView* view, UINT)
{
    CMenu menu;
    if (!menu.LoadMenu(IDR_TEMPO_POINT_MENU))
        return true;
    CMenu* popup = menu.GetSubMenu(0);
    if (!popup)
        return true;
    PrepareContextMenu(*popup);
    ::TrackPopupMenu(*popup, TPM_RIGHTBUTTON, screenX, screenY, 0, view ? view->GetSafeHwnd() : nullptr, nullptr);
    return true;
}

void CTempoPoint::PrepareContextMenu(CMenu& popup)
{
    LONG adjusted = 0;
    ITrackMarker* marker = GetMarker();
    const bool userSet = marker && SUCCEEDED(marker->GetValue(kMarkerValueUserAdjusted, &adjusted)) && adjusted != 0;
    popup.EnableMenuItem(ID_TEMPO_AUTOMATIC, MF_BYCOMMAND | (userSet ? MF_ENABLED : MF_GRAYED));
}

int CTempoPoint::GetEditFlags()
{
    return kSelectTempoPoint;
}

// x moves the time through the sprocket's TimeOfX and MoveTo. y changes the tempo only when the
// graph can convert it. With a track tempo of 128, a drag to 129.2 lands on 128, while 129.6 stays
// and is then clamped. Laying out again right away lets the box follow the mouse before the next
// paint.
int CTempoPoint::DragTo(int x, int y)
{
    MoveTo(TimeOfX(x));
    if (std::optional<float> tempo = m_graph->YToTempo(x, y)) {
        if (std::fabs(*tempo - m_trackTempo) < kCatchTrackTempo)
            *tempo = m_trackTempo;
        SetTempo(static_cast<float>(ClampBpm(*tempo)));
    }
    LayOut();
    return 0;
}

// The point's box widened by the room the editor is given, and at least as large as the widest
// tempo needs, centred on the point.
bool CTempoPoint::GetEditRect(RECT* rect)
{
    if (!rect)
        return false;
    CRect box = m_rect;
    ::InflateRect(&box, kEditRoom, 0);
    *rect = CInPlaceEdit::BoxAround(box, FormatTempo(IDS_BPM_FORMAT, static_cast<float>(kMaxBpm)));
    return true;
}

bool CTempoPoint::GetEditText(CString& text)
{
    text = FormatTempo(IDS_BPM_FORMAT, GetTempo());
    return true;
}

// A typed number within 40..250 BPM; a text that is no number changes nothing (reading it as 0
// would make the point 40 BPM and bend the ramps around it).
bool CTempoPoint::SetEditText(const CString& text)
{
    // A text that is no number returns false and leaves the marker as it was. A number outside the
    // range is clamped rather than refused.
    const std::optional<double> typed = ReadBpmText(text);
    if (!typed)
        return false;
    SetTempo(static_cast<float>(ClampBpm(*typed)));
    return true;
}

// Only a text that is no number is refused with the range message. An out-of-range number passes
// here and is clamped by SetEditText.
bool CTempoPoint::RefusesEditText(const CString& text, CString& message)
{
    if (ReadBpmText(text))
        return false;
    message = BpmRangeMessage();
    return true;
}
