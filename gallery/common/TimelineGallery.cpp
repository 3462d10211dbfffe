/*
 * Builds one timeline scene in a fixed order. The engine loads the document and the document gets
 * the engine. The frame's mode and labels are set before the view is made. The frame is then moved
 * and an engine update is sent. Settle repaints everything and pumps messages, so Save captures
 * the painted window in screen coordinates.
 */
#include "gallery/common/TimelineGallery.h"

#include "classlib/com/UniqueBstr.h"

CTimelineGalleryScene::CTimelineGalleryScene(IBrennock* engine, const std::wstring& document, const wchar_t* prefix,
                                             int mode, int labels, int width, int height)
    : m_prefix(prefix)
{
    engine->LoadPlaylist(UniqueBstr(document.c_str()).get(), FALSE);
    m_doc.SetEngine(engine);
    m_frame.mode = mode;
    m_frame.labels = labels;
    view = MakeTimelineView(m_frame, m_doc, width, height);
    ::SetWindowPos(m_frame.GetSafeHwnd(), nullptr, 100, 100, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    SendEngineUpdate(m_doc, 8, 0);
    Settle();
}

CTimelineGalleryScene::~CTimelineGalleryScene()
{
    m_frame.DestroyWindow();
}

void CTimelineGalleryScene::Settle()
{
    ::RedrawWindow(m_frame.GetSafeHwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    GalleryPump(150);
}

void CTimelineGalleryScene::Save(GalleryShots& shots, const wchar_t* name)
{
    RECT rect{};
    m_frame.GetWindowRect(&rect);
    shots.Save(m_prefix + L"-" + name + L"-" + shots.Look() + L".bmp", rect);
}
