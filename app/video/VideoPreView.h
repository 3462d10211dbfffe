// CVideoPreView: the video montage's view (lower right pane, shown only with a video player in
// the engine). The video library draws into a static child placed on the largest 4:3 rectangle
// at the top left of the pane, the rest stays black; in full screen it draws into a dialog over
// the monitor chosen on the Options sheet's Video page ("Video Full Screen Monitor").
#pragma once

#include "app/video/VideoFullScrnDlg.h"
#include "classlib/ui/View.h"

inline constexpr wchar_t kVideoFullScreenMonitor[] = L"Video Full Screen Monitor";
inline constexpr UINT kVideoStaticId = 0xFFFF;

class CVideoPreView : public CView {
    DECLARE_DYNCREATE(CVideoPreView)
public:
    BOOL IsFullScreen() const { return m_wndFullScreen.m_hWnd != nullptr; }
    // Full screen on when it is off, off when it is on.
    void ToggleFullScreen();
    void ExitFullScreen();
    // Hands the player its window and rectangle: the full-screen dialog's whole monitor, or the
    // static child on the largest 4:3 rectangle of the pane.
    void LayoutVideo();
    HWND GetVideoWindow() const { return m_hwndVideo; }

protected:
    CVideoPreView() = default;
    int OnCreate(LPCREATESTRUCT cs);
    void OnDestroy();
    void OnSize(UINT type, int cx, int cy);
    BOOL OnEraseBkgnd(HDC dc);
    void OnDraw(CDC*) override {}
    void OnUpdate(CView* sender, LPARAM hint, CObject* hintObject) override;

    HWND m_hwndVideo = nullptr;
    CVideoFullScrnDlg m_wndFullScreen;

    DECLARE_MESSAGE_MAP()
};
