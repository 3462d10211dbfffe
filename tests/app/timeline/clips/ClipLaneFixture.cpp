/*
 * Hosts a timeline view over an engine's document in a frame of its own. Tests show a timeline,
 * zoom, then read pixels, and each step pumps messages or forces a paint so the view is current.
 */
#include "tests/app/timeline/clips/ClipLaneFixture.h"

ClipLaneView::ClipLaneView(IBrennock* engine, int width, int height)
{
    m_doc.SetEngine(engine);
    m_view = MakeTimelineView(m_frame, m_doc, width, height);
}

ClipLaneView::~ClipLaneView()
{
    // The window is destroyed only when it was created.
    if (m_frame.GetSafeHwnd())
        m_frame.DestroyWindow();
}

void ClipLaneView::ShowTimeline(VideoDoubleSetup& setup, const std::vector<DoubleTimelineClip>& clips)
{
    setup.SetTimeline(clips);
    // Pumping lets the view handle the messages that follow update code 40 before the test reads
    // anything.
    SendEngineUpdate(m_doc, 40, 0);
    PumpMessages();
}

COLORREF ClipLaneView::Pixel(int x, int y)
{
    // Invalidating without erasing and then updating forces a paint straight away, so the pixel
    // read shows the current state.
    m_view->Invalidate(FALSE);
    m_view->UpdateWindow();
    HDC dc = GetDC(m_view->GetSafeHwnd());
    const COLORREF pixel = GetPixel(dc, x, y);
    ReleaseDC(m_view->GetSafeHwnd(), dc);
    return pixel;
}

void ClipLaneView::ZoomToClipWidth()
{
    // The loop stops once the zoom is at or below 25000 microseconds per pixel.
    while (m_view->GetZoom().GetMicrosecondsPerPixel() > 25000)
        m_view->ZoomIn();
    PumpMessages();
}
