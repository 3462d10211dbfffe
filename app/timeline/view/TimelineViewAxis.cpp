// CTimelineView's axis: mapping between client x and mix time in the frame's mode, the origin and
// content size that follow the mix, the zoom, and the layout of the fixed panes.
#include "app/timeline/TimelineView.h"

#include "app/timeline/ruler/BeatMapConversions.h"
#include "interfaces/IMasterBeatMap.h"
#include "interfaces/IMixManager.h"
#include "interfaces/IVideoMontage.h"

#include <algorithm>

// Snapshot of the current content rectangle, scroll, origin and zoom. The helpers below build it
// afresh on each call, so a result reflects the latest scroll and zoom.
TimelineAxis CTimelineView::GetAxis() const
{
    const CRect content = GetContentRect();
    TimelineAxis axis;
    axis.contentLeft = content.left;
    axis.contentRight = content.right;
    axis.scrollX = GetScrollX();
    axis.origin = m_nOrigin;
    axis.microsecondsPerPixel = m_zoom.GetMicrosecondsPerPixel();
    axis.ticksPerPixel = m_zoom.GetTicksPerPixel();
    return axis;
}

CTimelineDrawContext CTimelineView::MakeDrawContext(CDC* dc, const CRect& clipBox)
{
    const TimelineAxis axis = GetAxis();
    CTimelineDrawContext context;
    context.dc = dc;
    context.clipBox = clipBox;
    context.content = GetContentRect();
    // The left and right here are content pixels including the origin, so the visible span's times
    // follow from them directly.
    const int64_t scrolledLeft = axis.scrollX + axis.origin;
    const int64_t scrolledRight = scrolledLeft + context.content.Width();
    context.scrolledContent = CRect(static_cast<int>(scrolledLeft), context.content.top,
                                    static_cast<int>(scrolledRight), context.content.bottom);
    context.microsecondsPerPixel = axis.microsecondsPerPixel;
    context.view = this;
    context.selection = &m_selection;
    // Only a paint shows the focus; the geometry asked for on every play position tick does not
    // need the request to the window server it costs.
    context.hasFocus = dc && ::GetFocus() == m_hWnd;
    const int mode = GetTimelineMode();
    // A frame without modes (mode 0) draws as musical for both the axis and the ruler labels.
    context.timeDisplayMode = mode != 0 ? mode : kMusicalTimeMode;
    context.displayType = mode != 0 ? GetDisplayType() : kMusicalTimeMode;
    context.leftTime = scrolledLeft * static_cast<int64_t>(axis.microsecondsPerPixel);
    context.rightTime = scrolledRight * static_cast<int64_t>(axis.microsecondsPerPixel);
    context.hasBeatMap = static_cast<bool>(Query<IMasterBeatMap>(IID_IMasterBeatMap));
    if (context.hasBeatMap) {
        context.ticksPerPixel = CMusicTime(axis.ticksPerPixel);
        context.leftMusicTime = CMusicTime(scrolledLeft * axis.ticksPerPixel);
        context.rightMusicTime = CMusicTime(scrolledRight * axis.ticksPerPixel);
        // On a musical axis the clock times at the edges are converted from the music times; a
        // failed conversion leaves 0.
        if (mode == kMusicalTimeMode) {
            context.leftTime = MusicTimeToTime(m_pEngine.get(), context.leftMusicTime).value_or(0);
            context.rightTime = MusicTimeToTime(m_pEngine.get(), context.rightMusicTime).value_or(0);
        }
    }
    return context;
}

std::optional<CMusicTime> CTimelineView::PixelToMusicTime(int x) const
{
    const TimelineAxis axis = GetAxis();
    const std::optional<int64_t> contentX = axis.ContentXOf(x);
    if (!contentX)
        return std::nullopt;
    // The music ticks are the content x, origin included, times the ticks per pixel.
    return CMusicTime(*contentX * axis.ticksPerPixel);
}

std::optional<int64_t> CTimelineView::PixelToTime(int x) const
{
    // Only the two known modes map; any other mode, including 0 from a frame without modes, gives
    // none.
    switch (GetTimelineMode()) {
    case kClockTimeMode:
        return GetAxis().PixelToTime(x);
    case kMusicalTimeMode:
        if (const std::optional<CMusicTime> musicTime = PixelToMusicTime(x))
            return MusicTimeToTime(m_pEngine.get(), *musicTime);
        return std::nullopt;
    default:
        return std::nullopt;
    }
}

std::optional<int> CTimelineView::MusicTimeToPixel(const CMusicTime& musicTime) const
{
    const TimelineAxis axis = GetAxis();
    // The music time becomes a content pixel through the ticks per pixel, rounded by
    // DivideRounded, and is then clipped to the content rectangle.
    return axis.ClientXOf(CMusicTime::DivideRounded(CMusicTime(axis.ticksPerPixel), musicTime));
}

std::optional<int64_t> CTimelineView::TimeToContentX(int64_t time) const
{
    switch (GetTimelineMode()) {
    case kClockTimeMode:
        return GetAxis().TimeToContentX(time);
    case kMusicalTimeMode:
        // Musical mode goes from time to music time to content pixel; a time the engine cannot
        // convert gives none.
        if (const std::optional<CMusicTime> musicTime = TimeToMusicTime(m_pEngine.get(), time))
            return CMusicTime::DivideRounded(CMusicTime(m_zoom.GetTicksPerPixel()), *musicTime);
        return std::nullopt;
    default:
        return std::nullopt;
    }
}

std::optional<int> CTimelineView::TimeToPixel(int64_t time) const
{
    if (const std::optional<int64_t> contentX = TimeToContentX(time))
        return GetAxis().ClientXOf(*contentX);
    return std::nullopt;
}

int64_t CTimelineView::GetCenterTime() const
{
    const CRect content = GetContentRect();
    // Maps the middle of the content rectangle, giving 0 when it cannot be mapped.
    return PixelToTime((content.left + content.right) / 2).value_or(0);
}

void CTimelineView::ScrollToTime(bool keepCentre, int64_t time)
{
    const auto mix = Query<IMixManager>(IID_IMixManager);
    // Needs the mix, a beat map and a mode; without any of them the view stays as it is.
    if (!mix || !Query<IMasterBeatMap>(IID_IMasterBeatMap) || GetTimelineMode() == 0)
        return;
    LONGLONG start = 0;
    LONGLONG length = 0;
    // A failed question keeps the previous origin and size: the picture stays as it was.
    if (FAILED(mix->GetFirstVisibleTrackStart(&start)) || FAILED(mix->GetMixLength(&length)))
        return;
    const std::optional<int64_t> origin = TimeToContentX(start);
    const std::optional<int64_t> end = TimeToContentX(length);
    if (!origin || !end)
        return;
    // Positive when the first visible track's start moved right in content pixels.
    const int64_t grown = *origin - m_nOrigin;
    m_nOrigin = *origin;
    const int visible = GetScroll().GetVisibleWidth();
    // The content is the mix up to its end plus room after it of two thirds of the visible width.
    // For example, visible 900, origin 50 and end 2050 give 2600.
    SetContentSize(keepCentre, int64_t{visible} * 2 / 3 + *end - m_nOrigin, GetContentRect().Height());
    if (!keepCentre) {
        if (grown > 0)
            SetScrollX(GetScrollX() - grown);
        return;
    }
    // A stopped play cursor keeps the place where playback ended (an export's too, the mix's end),
    // hidden: following it then would take the view away from what the person works on.
    if (m_playCursor.GetRect().IsRectEmpty() || !m_bAutoScroll || !IsEditingPlaying()) {
        // Centres on the edit cursor when it is shown, otherwise on the requested time;
        // subtracting the origin turns the content x into a scroll position.
        const int64_t target = m_editCursor.GetRect().IsRectEmpty() ? time : m_editCursor.GetTime();
        if (const std::optional<int64_t> x = TimeToContentX(target))
            SetScrollX(std::max<int64_t>(0, *x - visible / 2 - m_nOrigin));
    } else if (const std::optional<int64_t> x = TimeToContentX(m_playCursor.GetTime())) {
        // While playing with auto scroll on and the play cursor shown, the view scrolls only when
        // the cursor leaves view, keeping 100 pixels of lead.
        EnsureVisible(*x - m_nOrigin, true);
    }
}

void CTimelineView::ZoomIn()
{
    // Read before the zoom changes, since it maps through the current zoom; a zoom that does not
    // change returns before any repaint.
    const int64_t centre = GetCenterTime();
    if (!m_zoom.ZoomIn())
        return;
    // The bar is held while the content size and position change, the view is painted, and only
    // then is the bar updated.
    PaintBeforeBar([&] {
        ScrollToTime(true, centre);
        Invalidate(FALSE);
    });
}

void CTimelineView::ZoomOut()
{
    const int64_t centre = GetCenterTime();
    if (!m_zoom.ZoomOut())
        return;
    PaintBeforeBar([&] {
        ScrollToTime(true, centre);
        Invalidate(FALSE);
    });
}

bool CTimelineView::HasVideoClips() const
{
    const auto montage = Query<IVideoMontage>(IID_IVideoMontage);
    ComPtr<IVideoTimelineClip> clip;
    // Video clips count as present when the montage has a clip at index 0.
    return montage && SUCCEEDED(montage->GetTimelineClip(0, clip.put())) && clip;
}

// The clip lane and the meters' contents belong to the timeline's panes; their rectangles are kept
// here so that the content leaves them their room.
void CTimelineView::RecalcLayout()
{
    if (!m_hWnd)
        return;
    // An in-place edit is closed before the panes it may lie over are moved.
    CloseInPlaceEdit();
    TimelineLayoutInput input;
    GetClientRect(&input.client);
    input.showEffects = m_bShowEffects;
    input.stripWidth = m_effects.GetContainer().GetPreferredWidth();
    input.showVuMeters = m_bShowVuMeters;
    input.performing = IsPerforming();
    input.clipLane = HasVideoClips();
    m_layout = ComputeTimelineLayout(input);
    SetMargins(m_layout.margins.left, m_layout.margins.top, m_layout.margins.right, m_layout.margins.bottom);
    const CRect& ruler = m_layout.ruler;
    m_ruler.SetRect(ruler.left, ruler.top, ruler.right, ruler.bottom);
    const CRect& strip = m_layout.effectsStrip;
    m_effects.SetRect(strip.left, strip.top, strip.right, strip.bottom);
    // Both meters are set each time; the second one takes the layout's rectangle for it even when
    // not performing.
    for (int i = 0; i < 2; ++i) {
        const CRect& meter = m_layout.vuMeters[i];
        m_vuMeters[i].SetRect(meter.left, meter.top, meter.right, meter.bottom);
    }
    const CRect& graph = m_layout.tempoGraph;
    m_tempoGraph.SetRect(graph.left, graph.top, graph.right, graph.bottom);
    const CRect& lane = m_layout.clipLane;
    m_clipLane.SetRect(lane.left, lane.top, lane.right, lane.bottom);
    // Called after the new margins are set, because the visible width is read from the content
    // rectangle that they shape.
    UpdateVisibleWidth();
    Invalidate(FALSE);
}
