// The track block's conversions between pixels, mix time, track time and musical time. Pixels are
// anchored at the content's left edge, where the left time lies, whatever the paint's clip box;
// pixel x zoom products are 64-bit (at 390 microseconds per pixel a 32-bit product overflows
// after 26 seconds of mix).
#include <climits>

#include "app/timeline/track/TrackBlock.h"

namespace {

// Saturates a 64-bit pixel count to the int range, so a time far outside the view gives an x
// beyond any rectangle instead of a truncated value; 5,000,000,000 becomes INT_MAX.
int ClampToInt(LONGLONG value)
{
    return static_cast<int>(value < INT_MIN ? INT_MIN : value > INT_MAX ? INT_MAX : value);
}

}  // namespace

// An object that answers ITrackLayer is converted by its layer; a null object, or any other
// object, goes through the track, and E_FAIL comes back when there is no track.
HRESULT CTrackBlock::TrackToMixTime(IUnknown* object, LONGLONG trackTime, LONGLONG* mixTime)
{
    ComPtr<ITrackLayer> layer;
    if (object && SUCCEEDED(object->QueryInterface(IID_ITrackLayer, layer.put_void())) && layer)
        return layer->TrackToMixTime(trackTime, mixTime);
    return m_track ? m_track->TrackTimeToMixTime(trackTime, mixTime) : E_FAIL;
}

HRESULT CTrackBlock::MixToTrackTime(IUnknown* object, LONGLONG mixTime, LONGLONG* trackTime)
{
    ComPtr<ITrackLayer> layer;
    if (object && SUCCEEDED(object->QueryInterface(IID_ITrackLayer, layer.put_void())) && layer)
        return layer->MixToTrackTime(mixTime, trackTime);
    return m_track ? m_track->MixTimeToTrackTime(mixTime, trackTime) : E_FAIL;
}

// Track time reaches musical time through mix time, so it fails when there is no beat map before
// any conversion is tried.
HRESULT CTrackBlock::TrackTimeToMusicTime(IUnknown* object, LONGLONG trackTime, CMusicTime& musicTime)
{
    LONGLONG mixTime = 0;
    if (!m_beatMap || FAILED(TrackToMixTime(object, trackTime, &mixTime)))
        return E_FAIL;
    return m_beatMap->TimeToMusicTime(mixTime, &musicTime);
}

HRESULT CTrackBlock::MusicTimeToTrackTime(CMusicTime& musicTime, IUnknown* object, LONGLONG* trackTime)
{
    LONGLONG mixTime = 0;
    if (!m_beatMap || FAILED(m_beatMap->MusicTimeToTime(&musicTime, &mixTime)))
        return E_FAIL;
    return MixToTrackTime(object, mixTime, trackTime);
}

// Unlike the plain musical conversions, this one uses the beat map's per-track mapping, keyed by
// GetTrackId, which is -1 when the track's id cannot be read.
HRESULT CTrackBlock::TrackMusicTimeToMixTime(IUnknown* object, CMusicTime& musicTime, LONGLONG* mixTime)
{
    LONGLONG trackTime = 0;
    if (!m_beatMap || FAILED(m_beatMap->TrackMusicTimeToTime(GetTrackId(), &musicTime, &trackTime)))
        return E_FAIL;
    return TrackToMixTime(object, trackTime, mixTime);
}

HRESULT CTrackBlock::MixTimeToTrackMusicTime(IUnknown* object, LONGLONG mixTime, CMusicTime& musicTime)
{
    LONGLONG trackTime = 0;
    if (!m_beatMap || FAILED(MixToTrackTime(object, mixTime, &trackTime)))
        return E_FAIL;
    return m_beatMap->TrackTimeToMusicTime(GetTrackId(), trackTime, &musicTime);
}

// The time comes back unchanged when there is no beat map or its snap fails.
LONGLONG CTrackBlock::SnapTime(LONGLONG time)
{
    LONGLONG snapped = time;
    if (!m_beatMap || FAILED(m_beatMap->SnapTime(time, &snapped)))
        return time;
    return snapped;
}

LONGLONG CTrackBlock::SnapTrackTime(LONGLONG time) const
{
    return m_snapper ? m_snapper->SnapTime(time) : time;
}

LONGLONG CTrackBlock::SnapTrackLength(LONGLONG time, LONGLONG reference) const
{
    return m_snapper ? m_snapper->SnapDistance(time, reference) : time;
}

// Only pixels inside the pane's rectangle convert, with the right edge excluded. In musical mode
// the pixel is read as ticks and the beat map gives the mix time; otherwise the conversion is
// linear.
bool CTrackBlock::XToTrackTime(int x, IUnknown* object, LONGLONG* trackTime)
{
    if (x < m_rect.left || x >= m_rect.right)
        return false;
    if (m_displayMode == kMusicalTimeMode) {
        CMusicTime music = XToMusicTime(x);
        return SUCCEEDED(MusicTimeToTrackTime(music, object, trackTime));
    }
    return SUCCEEDED(MixToTrackTime(object, XToMixTime(x), trackTime));
}

bool CTrackBlock::TrackTimeToX(IUnknown* object, int* x, LONGLONG trackTime)
{
    LONGLONG mixTime = 0;
    if (m_scale == 0 || FAILED(TrackToMixTime(object, trackTime, &mixTime)))
        return false;
    return SUCCEEDED(MixTimeToX(x, mixTime));
}

// In clock mode, with 390 microseconds per pixel, a left time of 1,000,000 and a mix time of
// 1,390,000, the result is 1,000 pixels past the content's left edge. The division truncates
// toward zero. In musical mode the tick distance from the left musical time is divided by ticks
// per pixel, rounded.
HRESULT CTrackBlock::MixTimeToX(int* x, LONGLONG mixTime)
{
    LONGLONG pixels = 0;
    if (m_displayMode == kMusicalTimeMode) {
        CMusicTime music;
        if (!m_beatMap || FAILED(m_beatMap->TimeToMusicTime(mixTime, &music)))
            return E_FAIL;
        pixels = CMusicTime::DivideRounded(m_ticksPerPixel, CMusicTime(music.GetTicks() - m_leftMusicTime.GetTicks()));
    } else {
        if (m_scale == 0)
            return E_FAIL;
        pixels = (mixTime - m_leftTime) / m_scale;
    }
    *x = ClampToInt(m_contentLeft + pixels);
    // x is written even when S_FALSE is returned. Both edges of the inner rectangle count as
    // inside.
    return *x < m_innerRect.left || *x > m_innerRect.right ? S_FALSE : S_OK;
}

LONGLONG CTrackBlock::XToMixTime(int x) const
{
    // This is the inverse of MixTimeToX in clock mode. It is not limited to the rectangle.
    return m_leftTime + static_cast<LONGLONG>(x - m_contentLeft) * m_scale;
}

CMusicTime CTrackBlock::XToMusicTime(int x) const
{
    CMusicTime music;
    // Pixels times ticks per pixel, offset by the left musical time.
    CMusicTime::MultiplyBy(x - m_contentLeft, m_ticksPerPixel, music);
    return CMusicTime(music.GetTicks() + m_leftMusicTime.GetTicks());
}

// The time at the inner rectangle's right edge, counted from the content's left edge like every
// other conversion.
LONGLONG CTrackBlock::GetRightTime() const
{
    return m_leftTime + static_cast<LONGLONG>(m_innerRect.right - m_contentLeft) * m_scale;
}

bool CTrackBlock::IsMixTimeVisible(LONGLONG mixTime)
{
    // The two modes test visibility differently. Musical mode relies on MixTimeToX's S_OK. Clock
    // mode compares against the left and right times, both inclusive, like the S_FALSE test.
    if (m_displayMode == kMusicalTimeMode) {
        int x = 0;
        return MixTimeToX(&x, mixTime) == S_OK;
    }
    return m_leftTime <= mixTime && mixTime <= GetRightTime();
}

// This and the next three pass straight to the beat map, returning E_FAIL when there is none.
HRESULT CTrackBlock::GetSnapPositionUnit(CMusicTime& unit)
{
    return m_beatMap ? m_beatMap->GetSnapPositionUnit(&unit) : E_FAIL;
}

HRESULT CTrackBlock::GetSnapDurationUnit(CMusicTime& unit)
{
    return m_beatMap ? m_beatMap->GetSnapDurationUnit(&unit) : E_FAIL;
}

HRESULT CTrackBlock::MusicTimeToTime(CMusicTime& musicTime, LONGLONG* time)
{
    return m_beatMap ? m_beatMap->MusicTimeToTime(&musicTime, time) : E_FAIL;
}

HRESULT CTrackBlock::TimeToMusicTime(LONGLONG time, CMusicTime& musicTime)
{
    return m_beatMap ? m_beatMap->TimeToMusicTime(time, &musicTime) : E_FAIL;
}
