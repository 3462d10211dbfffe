/*
 * Works out what a playlist row shows of its track from its TRACKITEM_INFO: the tempo cell, from a
 * format string resource, and an image index built from the track's role and mixing flags, a
 * one-step lit offset and the list's performed bit.
 */
#include "app/playlistview/RowContent.h"

#include "app/lists/SortListCtrl.h"
#include "app/resource.h"

namespace {

// The role flags of trackType; TrackImage tests primary, then overlay, then pause.
constexpr DWORD kPrimaryTrack = 0x10000;
constexpr DWORD kOverlayTrack = 0x20000;
constexpr DWORD kPauseTrack = 0x40000;
constexpr DWORD kBeatMixing = 2;

}  // namespace

CString FormatTempoCell(const TRACKITEM_INFO& info)
{
    CString text;
    // This check also keeps the percentage from dividing by a zero original tempo.
    if (info.tempo == 0.0f || info.playbackTempo == 0.0f)
        return text;
    CString format;
    format.LoadString(info.playbackTempo < 100.0f ? IDS_PLAYLIST_BPM_NARROW : IDS_PLAYLIST_BPM);
    // For example, a played tempo of 126 over an original of 120 gives 126.0 and 105.0%.
    text.Format(format, static_cast<double>(info.playbackTempo),
                static_cast<double>(info.playbackTempo) / static_cast<double>(info.tempo) * 100.0);
    return text;
}

int TrackImage(const TRACKITEM_INFO& info, BOOL lit)
{
    const bool beat = (info.mixingKind & kBeatMixing) != 0;
    // A track with no role flag keeps image 0, PrimaryStandard.
    int image = 0;
    if (info.trackType & kPrimaryTrack)
        image = beat ? PlayListImage::PrimaryBeat : PlayListImage::PrimaryStandard;
    else if (info.trackType & kOverlayTrack)
        image = beat ? PlayListImage::OverlayBeat : PlayListImage::OverlayStandard;
    else if (info.trackType & kPauseTrack)
        image = PlayListImage::Pause;
    // A lit image follows its plain one, so an overlay with beat mixing goes from 6 to 7.
    if (lit)
        ++image;
    if (info.performed)
        image += CSortListCtrl::kPerformedImageBit;
    return image;
}
