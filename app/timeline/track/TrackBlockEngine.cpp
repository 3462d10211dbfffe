// The track block's per-track engine calls. The play and mix managers are asked of the track
// object for each call and released after it.
#include "app/timeline/track/TrackBlock.h"

#include <algorithm>

#include "interfaces/ICatalog.h"
#include "interfaces/IMixManager.h"
#include "interfaces/IPlayManager.h"

LONGLONG CTrackBlock::GetStartTime()
{
    LONGLONG time = 0;
    return m_track && SUCCEEDED(m_track->GetStartTime(&time)) ? time : 0;
}

LONGLONG CTrackBlock::GetEndTime()
{
    LONGLONG time = 0;
    return m_track && SUCCEEDED(m_track->GetEndTime(&time)) ? time : 0;
}

void CTrackBlock::GetShownSpan(LONGLONG* start, LONGLONG* end)
{
    *start = GetStartTime();
    *end = GetEndTime();
    // The engine maps the track anew only when a drag is committed; until then its start and end
    // are those from before the drag, while the segments already stand where the drag put them.
    bool dragged = false;
    bool moved = false;
    bool spanned = false;
    LONGLONG first = 0;
    LONGLONG last = 0;
    CTrackSegmentBase* segment = nullptr;
    for (WORD i = 0; GetSegment(i, &segment); ++i) {
        bool whole = false;
        if (segment->IsDragged(&whole)) {
            dragged = true;
            moved = moved || whole;
        }
        LONGLONG from = 0;
        LONGLONG to = 0;
        if (!segment->ReadMixSpan(&from, &to))
            continue;
        first = spanned ? std::min(first, from) : from;
        last = spanned ? std::max(last, to) : to;
        spanned = true;
    }
    if (!dragged || !spanned)
        return;
    *start = first;
    *end = last;
    // Music moved along a primary track leaves the track's intro where it was: the commit extends
    // the track back over it (a stretch without music where the file has none), so the track still
    // begins there. (The engine reaches 2 microseconds further; the header counts whole seconds.)
    LONGLONG introStart = 0;
    LONGLONG introEnd = 0;
    LONGLONG mix = 0;
    if (!moved || !IsPrimaryTrack() || FAILED(m_track->GetType1MarkerSpan(&introStart, &introEnd)))
        return;
    if (SUCCEEDED(TrackToMixTime(nullptr, introStart, &mix)))
        *start = std::min(*start, mix);
    if (SUCCEEDED(TrackToMixTime(nullptr, introEnd, &mix)))
        *end = std::max(*end, mix);
}

LONG CTrackBlock::GetTrackId()
{
    LONG id = -1;
    return m_track && SUCCEEDED(m_track->GetTrackId(&id)) ? id : -1;
}

bool CTrackBlock::IsPauseTrack()
{
    return m_track && m_track->IsPauseTrack() == S_OK;
}

bool CTrackBlock::IsPrimaryTrack()
{
    return m_track && m_track->IsPrimaryTrack() == S_OK;
}

bool CTrackBlock::IsBeatMixed()
{
    return m_track && m_track->IsBeatMixed() == S_OK;
}

bool CTrackBlock::IsSnapEnabled()
{
    return m_beatMap && m_beatMap->IsSnapEnabled() == S_OK;
}

bool CTrackBlock::IsTrackPlaying()
{
    const auto play = QueryTrack<IPlayManager>(IID_IPlayManager);
    return play && play->IsTrackActive(static_cast<DWORD>(GetTrackId())) == S_OK;
}

void CTrackBlock::PlayTrack()
{
    if (const auto play = QueryTrack<IPlayManager>(IID_IPlayManager))
        play->PlayTrack(static_cast<DWORD>(GetTrackId()));
}

// Stopping ends the editing stream's playback as a whole.
void CTrackBlock::StopTrack()
{
    if (const auto play = QueryTrack<IPlayManager>(IID_IPlayManager))
        play->StopTrack(static_cast<DWORD>(GetTrackId()));
}

void CTrackBlock::PlayTrackFromStart()
{
    if (const auto play = QueryTrack<IPlayManager>(IID_IPlayManager))
        play->PlayTrackFromStart(static_cast<DWORD>(GetTrackId()));
}

LONGLONG CTrackBlock::GetRemainingTime()
{
    const auto mix = QueryTrack<IMixManager>(IID_IMixManager);
    LONGLONG position = 0;
    if (!mix || FAILED(mix->GetPlayPosition(&position)) || position >= m_audibleEnd)
        return 0;
    return m_audibleEnd - position;
}

void CTrackBlock::TouchPlot(ITrackPlot* plot)
{
    if (const auto catalog = QueryTrack<ICatalog>(EngineIid::Catalog))
        catalog->TouchTrackPlot(plot);
}
