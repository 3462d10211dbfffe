/*
 * Embeds the video library's output in a view: a static child window created with the view is
 * handed to the player, sized to the largest 4:3 rectangle of the client area, while the rest of
 * the pane is painted black. LayoutVideo is the single place that gives the player its window and
 * rectangle. It runs on resize, on engine readiness and on mix or video updates. ToggleFullScreen
 * and ExitFullScreen switch the target to a full-screen dialog whose window handle also serves as
 * the full-screen flag.
 */
#include "app/video/VideoPreView.h"

#include "app/document/BrennockDoc.h"
#include "app/document/UiUpdateHint.h"
#include "app/video/VideoPlayerAccess.h"
#include "classlib/core/WinApp.h"
#include "classlib/ui/FrameWnd.h"

IMPLEMENT_DYNCREATE(CVideoPreView, CView)

BEGIN_MESSAGE_MAP(CVideoPreView, CView)
ON_WM_CREATE()
ON_WM_DESTROY()
ON_WM_SIZE()
ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

namespace {

// Engine update codes after which the video is laid out again.
constexpr uint32_t kUpdateMix = 8;
constexpr uint32_t kUpdateVideo = 13;

// The engine is asked for only when the document really is a CBrennockDoc; otherwise a null engine
// is passed on.
ComPtr<IHostMedia> PlayerOf(CView* view)
{
    auto* doc = static_cast<CBrennockDoc*>(view->GetDocument());
    return QueryVideoPlayer(doc && doc->IsKindOf(RUNTIME_CLASS(CBrennockDoc)) ? doc->GetEngine() : nullptr);
}

}  // namespace

int CVideoPreView::OnCreate(LPCREATESTRUCT cs)
{
    if (CView::OnCreate(cs) == -1)
        return -1;
    m_hwndVideo = ::CreateWindowExW(0, L"STATIC", L"video", WS_CHILD | WS_VISIBLE | SS_BITMAP, 0, 0, 0, 0, m_hWnd,
                                    reinterpret_cast<HMENU>(static_cast<UINT_PTR>(kVideoStaticId)),
                                    ::GetModuleHandleW(nullptr), nullptr);
    // Creation fails when the static child cannot be made, since every layout needs it.
    return m_hwndVideo ? 0 : -1;
}

void CVideoPreView::OnDestroy()
{
    if (m_wndFullScreen.m_hWnd)
        m_wndFullScreen.DestroyWindow();
    CView::OnDestroy();
}

void CVideoPreView::OnSize(UINT, int, int)
{
    // Default runs first so the client size read by LayoutVideo is the new one.
    Default();
    LayoutVideo();
}

// Returning TRUE skips the default erase, so the area outside the 4:3 rectangle stays black.
BOOL CVideoPreView::OnEraseBkgnd(HDC dc)
{
    RECT client{};
    ::GetClientRect(m_hWnd, &client);
    ::FillRect(dc, &client, static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH)));
    return TRUE;
}

void CVideoPreView::OnUpdate(CView*, LPARAM hint, CObject* hintObject)
{
    if (hint == HINT_ENGINE_READY) {
        LayoutVideo();
        return;
    }
    if (hint != HINT_UI_UPDATE || !hintObject || !hintObject->IsKindOf(RUNTIME_CLASS(CUiUpdateHint)))
        return;
    const uint32_t code = static_cast<const CUiUpdateHint*>(hintObject)->code;
    if (code == kUpdateMix || code == kUpdateVideo)
        LayoutVideo();
}

void CVideoPreView::LayoutVideo()
{
    const ComPtr<IHostMedia> player = PlayerOf(this);
    if (IsFullScreen()) {
        const RECT& monitor = m_wndFullScreen.m_rcMonitor;
        if (player) {
            player->SetVideoWindow(m_wndFullScreen.m_hWnd);
            player->SetVideoPosition(0, 0, monitor.right - monitor.left, monitor.bottom - monitor.top);
        }
        return;
    }
    if (!m_hwndVideo)
        return;
    RECT client{};
    ::GetClientRect(m_hWnd, &client);
    // A client of 800 x 500 gives 500 * 4 / 3 = 666 < 800, so the video is 666 x 500.
    const SIZE video = LargestFourByThree(client.right, client.bottom);
    ::SetWindowPos(m_hwndVideo, nullptr, 0, 0, video.cx, video.cy, SWP_NOZORDER | SWP_NOACTIVATE);
    if (player) {
        player->SetVideoWindow(m_hwndVideo);
        player->SetVideoPosition(0, 0, video.cx, video.cy);
    }
}

void CVideoPreView::ToggleFullScreen()
{
    if (IsFullScreen()) {
        ExitFullScreen();
        return;
    }
    CWnd* frame = GetParentFrame();
    if (!m_wndFullScreen.Create(frame))
        return;
    CWinApp* app = AfxGetApp();
    const int monitor = app ? static_cast<int>(app->GetProfileInt(L"Settings", kVideoFullScreenMonitor, 0)) : 0;
    const RECT rect = FullScreenRect(PlayerOf(this).get(), monitor);
    // Stored before LayoutVideo, which reads it for the player's size.
    m_wndFullScreen.m_rcMonitor = rect;
    ::SetWindowPos(m_wndFullScreen.m_hWnd, nullptr, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
    LayoutVideo();
    // Shown without activation: the frame keeps the focus (the dialog would only hand it back), and
    // a frame activated again would be raised over its full-screen window.
    m_wndFullScreen.ShowWindow(SW_SHOWNA);
}

void CVideoPreView::ExitFullScreen()
{
    if (!IsFullScreen())
        return;
    // Destroyed first so that LayoutVideo, which checks IsFullScreen, returns the video to the
    // pane.
    m_wndFullScreen.DestroyWindow();
    LayoutVideo();
}
