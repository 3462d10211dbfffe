/*
 * Implements the track header's volume slider and its thumb pane. A drag on the thumb reaches the
 * slider. The slider maps the pointer's x through six zones of equal width to a volume offset,
 * writes that offset to the track it gets through QueryOwner, and moves the thumb. The slider
 * stores no value: the thumb's rectangle is worked out again from the track's offset on every
 * SetRect and every Draw. The groove is drawn from three pieces cut from the skin bitmap on the
 * first paint and kept in m_pieces.
 */
#include "app/timeline/header/SkinSlider.h"

#include "app/look/ColorScheme.h"
#include "app/look/TransparentBitmap.h"
#include "app/resource.h"
#include "classlib/com/ComPtr.h"
#include "interfaces/ITrackEditItem.h"

#include <algorithm>

namespace {

// Borders of the six zones, hundredths of a dB.
constexpr LONG kZones[7] = {-5000, -2400, -1000, -300, 0, 300, 1000};
constexpr int kZoneCount = 6;
constexpr int kGrooveSkin = 0;
constexpr int kThumbSkin = 1;
constexpr int kActionDragWithoutSelecting = 4;
constexpr COLORREF kTransparent = RGB(255, 255, 255);

int CellWidth(CBitmapCell* cell)
{
    int width = 0;
    int height = 0;
    // Gives 0 for a null cell or when the size cannot be read, so a missing skin makes the thumb
    // zero wide.
    return cell && GetCachedBitmapSize(cell, &width, &height) ? width : 0;
}

int CellHeight(CBitmapCell* cell)
{
    int width = 0;
    int height = 0;
    return cell && GetCachedBitmapSize(cell, &width, &height) ? height : 0;
}

// The slider's mapping over a travel of `travel` pixels (slider width less thumb width): the x
// (0 at the travel's start) of a value, 0 outside -5000..1000; and the value at x, 0 where no zone
// holds x.
int SliderValueToX(LONG value, int travel)
{
    // Example with travel 120 (zone width 20): value -650 lies in zone 2 (-1000..-300), so (350 *
    // 20 / 700) + 120 * 2 / 6 = 10 + 40 = 50. A border value such as -2400 matches the lower zone
    // first, and both zones give 20 for it.
    const int zoneWidth = travel / kZoneCount;
    for (int i = 0; i < kZoneCount; ++i) {
        if (kZones[i] <= value && value <= kZones[i + 1])
            return static_cast<int>(static_cast<LONGLONG>(value - kZones[i]) * zoneWidth / (kZones[i + 1] - kZones[i]) +
                                    travel * i / kZoneCount);
    }
    return 0;
}

LONG SliderXToValue(int x, int travel)
{
    for (int i = 0; i < kZoneCount; ++i) {
        const int from = travel * i / kZoneCount;
        const int to = travel * (i + 1) / kZoneCount;
        // from < to skips empty zones, which avoids a division by zero when travel is below 6.
        // With travel 120, x = 50 falls in zone 2 (40..60) and gives -1000 + 700 * 10 / 20 = -650,
        // which is the reverse of the example above.
        if (from < to && from <= x && x <= to)
            return static_cast<LONG>(kZones[i] +
                                     static_cast<LONGLONG>(kZones[i + 1] - kZones[i]) * (x - from) / (to - from));
    }
    return 0;
}

}  // namespace

bool CSliderThumb::HitTest(int x, int y, CTimelinePane** pane)
{
    if (!PtInRect(&m_rect, POINT{x, y}))
        return false;
    *pane = this;
    return true;
}

void CSliderThumb::Draw(CTimelineDrawContext& context)
{
    // White pixels of the thumb bitmap are left out, so the groove shows through them.
    if (CBitmapCell* cell = m_slider.GetThumbBitmap(); context.dc && cell && cell->bitmap.GetSafeHandle())
        DrawTransparentBitmap(context.dc, cell->bitmap, m_rect.left, m_rect.top, kTransparent);
}

bool CSliderThumb::GetActionName(CString& text)
{
    CString format;
    if (!format.LoadString(IDS_TRACK_VOLUME_ACTION))
        return false;
    // The value is in hundredths of a dB, so -650 is formatted as -6.5.
    text.Format(format, m_slider.GetValue() / 100.0);
    return true;
}

int CSliderThumb::OnMouseDown(UINT, int, int)
{
    return kActionDragWithoutSelecting;
}

bool CSliderThumb::QueryOwner(ITrackEditItem** owner)
{
    return m_slider.QueryOwner(owner);
}

int CSliderThumb::DragTo(int x, int)
{
    return m_slider.DragThumbTo(x) ? 1 : 0;
}

CSkinSlider::CSkinSlider(CTimelinePane* header) : m_header(header), m_thumb(*this)
{
    // On failure the pointer is set to null, so CellWidth and CellHeight give 0 and Draw skips the
    // part.
    if (!g_colorScheme.GetSkinBitmap(kGrooveSkin, &m_groove))
        m_groove = nullptr;
    if (!g_colorScheme.GetSkinBitmap(kThumbSkin, &m_thumbBitmap))
        m_thumbBitmap = nullptr;
}

bool CSkinSlider::HitTest(int x, int y, CTimelinePane** pane)
{
    // The thumb is tested first, so it wins over the groove where the two overlap.
    if (m_thumb.HitTest(x, y, pane))
        return true;
    if (!PtInRect(&m_rect, POINT{x, y}))
        return false;
    *pane = this;
    return true;
}

bool CSkinSlider::QueryOwner(ITrackEditItem** owner)
{
    return m_header && m_header->QueryOwner(owner);
}

void CSkinSlider::SetRect(int left, int top, int right, int bottom)
{
    CTimelinePane::SetRect(left, top, right, bottom);
    PlaceThumb(GetValue());
}

LONG CSkinSlider::GetValue()
{
    ComPtr<ITrackEditItem> track;
    LONG value = 0;
    if (!QueryOwner(track.put()) || !track || FAILED(track->GetVolumeOffset(&value)))
        return 0;
    return value;
}

int CSkinSlider::Travel() const
{
    // The result is zero or negative when the slider is no wider than the thumb. SliderXToValue
    // then finds no zone and gives 0.
    return m_rect.Width() - CellWidth(m_thumbBitmap);
}

LONG CSkinSlider::ValueAtX(int x) const
{
    const int half = CellWidth(m_thumbBitmap) / 2;
    // The pointer is taken as the thumb's centre and limited to half a thumb inside each end.
    // std::max keeps clamp's low bound at or below its high bound on a slider narrower than the
    // thumb. Example: left 10, thumb 10 wide, x = 3 becomes 15, which is travel x 0, which is
    // -5000.
    const int limited =
        std::clamp(x, static_cast<int>(m_rect.left) + half,
                   std::max(static_cast<int>(m_rect.left) + half, static_cast<int>(m_rect.right) - half));
    return SliderXToValue(limited - (m_rect.left + half), Travel());
}

bool CSkinSlider::DragThumbTo(int x)
{
    const LONG value = ValueAtX(x);
    // The thumb moves even when the track refuses the value or there is no track.
    PlaceThumb(value);
    ComPtr<ITrackEditItem> track;
    return QueryOwner(track.put()) && track && SUCCEEDED(track->SetVolumeOffset(value));
}

void CSkinSlider::PlaceThumb(LONG value)
{
    const int width = CellWidth(m_thumbBitmap);
    const int height = CellHeight(m_thumbBitmap);
    const int left = m_rect.left + SliderValueToX(value, Travel());
    // The thumb's bottom sits one pixel below the slider's vertical centre, and its size is cut
    // down to even numbers. Example: a thumb of 11 x 9 on rows 20..28 gets bottom 25, top 17 and
    // width 10.
    const int bottom = (m_rect.top + m_rect.bottom) / 2 + 1;
    m_thumb.SetRect(left, bottom - (height / 2) * 2, left + (width / 2) * 2, bottom);
}

// The groove's three parts: the left end, the middle repeated, the right end.
void CSkinSlider::Draw(CTimelineDrawContext& context)
{
    const int part = CellWidth(m_groove) / 3;
    if (part > 0 && context.dc) {
        CDC& dc = *context.dc;
        // Cut once: making a bitmap costs a tenth of a millisecond under Wine.
        CBitmap* pieces = m_pieces;
        // A piece is cut only while it has no handle, so each piece is cut once for the slider's
        // lifetime.
        for (int i = 0; i < 3; ++i)
            if (!pieces[i].GetSafeHandle())
                ExtractBitmapCell(m_groove->bitmap, 3, i, &pieces[i], &dc);
        DrawTransparentBitmap(&dc, pieces[0], m_rect.left + 2, m_rect.top, kTransparent);
        // Middle pieces repeat up to where the right end starts. The right end is drawn last, over
        // any middle piece that reaches into it.
        for (int x = m_rect.left + part; x < m_rect.right - part - 2; x += part)
            DrawTransparentBitmap(&dc, pieces[1], x, m_rect.top, kTransparent);
        DrawTransparentBitmap(&dc, pieces[2], m_rect.right - part - 2, m_rect.top, kTransparent);
    }
    // Placing the thumb from the track's value at each paint shows volume changes made outside the
    // slider.
    PlaceThumb(GetValue());
    m_thumb.Draw(context);
}
