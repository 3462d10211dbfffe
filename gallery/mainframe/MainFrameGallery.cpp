// Pictures of the program's main window for a person to look at, each in the classic and the XP
// look: as a start shows it (Main, Timeline and Play Control in one row, the video pane hidden
// as without a video library), with the Performing and Previewing bars in Play Control's place,
// narrowed to 600 and 260 px, and with the welcome dialog over it.
#include "app/frame/MainFrame.h"
#include "app/startup/SplashWindow.h"
#include "app/startup/WelcomeDlg.h"
#include "app/resource.h"
#include "gallery/common/GalleryRunner.h"
#include "toolkit/bars/look/GlobalData.h"

#include <cwchar>
#include <string>

namespace {

CMainFrame* ShowMainFrame(GalleryShots& shots)
{
    g_bShowSplash = FALSE;
    // The frame switches the XP look on as it is made; the classic pictures switch it off again.
    const bool xp = std::wstring(shots.Look()) == L"xp";
    auto* frame = new CMainFrame;
    if (!frame->LoadFrame(IDR_MAINFRAME, WS_OVERLAPPEDWINDOW)) {
        fwprintf(stderr, L"gallery_mainframe: the main frame was not created\n");
        return nullptr;
    }
    uvAfxData.m_bXPLook = xp;
    frame->GetLowerSplitter().HideColumn(1);
    ::SetWindowPos(frame->m_hWnd, nullptr, 40, 40, 820, 600, SWP_NOZORDER | SWP_SHOWWINDOW);
    frame->RecalcLayout();
    ::RedrawWindow(frame->m_hWnd, nullptr, nullptr,
                   RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    GalleryPump(300);
    return frame;
}

void Save(GalleryShots& shots, const wchar_t* name, CWnd* window)
{
    RECT rect;
    window->GetWindowRect(&rect);
    shots.Save(std::wstring(L"mainframe_") + name + L"_" + shots.Look() + L".bmp", rect);
}

void Close(CMainFrame* frame)
{
    frame->DestroyWindow();
    GalleryPump(50);
}

void MainWindow(GalleryShots& shots)
{
    if (CMainFrame* frame = ShowMainFrame(shots)) {
        Save(shots, L"window", frame);
        Close(frame);
    }
}

void PerformanceBars(GalleryShots& shots)
{
    CMainFrame* frame = ShowMainFrame(shots);
    if (!frame)
        return;
    // What a performance's start does to the bars (the frame's swap needs an engine).
    frame->ShowControlBar(&frame->GetToolBar(kPerformingBarId), TRUE, FALSE);
    frame->ShowControlBar(&frame->GetToolBar(kPreviewingBarId), TRUE, FALSE);
    frame->ShowControlBar(&frame->GetToolBar(kPlayControlBarId), FALSE, FALSE);
    frame->RecalcLayout();
    ::RedrawWindow(frame->m_hWnd, nullptr, nullptr,
                   RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    GalleryPump(300);
    Save(shots, L"performing", frame);
    Close(frame);
}

// The frame sized as a window manager sizes it, with no input after: at 600 px the bars that do
// not fit take rows of their own, at 260 px each bar shows its chevron inside the frame.
void NarrowWindows(GalleryShots& shots)
{
    CMainFrame* frame = ShowMainFrame(shots);
    if (!frame)
        return;
    for (const int width : {600, 260}) {
        ::SetWindowPos(frame->m_hWnd, nullptr, 0, 0, width, 500, SWP_NOMOVE | SWP_NOZORDER);
        ::RedrawWindow(frame->m_hWnd, nullptr, nullptr,
                       RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
        GalleryPump(300);
        Save(shots, (L"narrow" + std::to_wstring(width)).c_str(), frame);
    }
    Close(frame);
}

// The dialog is pictured from a timer of its modal loop, which then ends it.
struct WelcomeShot {
    GalleryShots* shots;
    CMainFrame* frame;
    CDialog* dialog;
};
WelcomeShot g_welcomeShot;

void WelcomeOverTheWindow(GalleryShots& shots)
{
    CMainFrame* frame = ShowMainFrame(shots);
    if (!frame)
        return;
    CWelcomeDlg welcome(frame);
    g_welcomeShot = {&shots, frame, &welcome};
    SetTimer(nullptr, 0, 500, [](HWND, UINT, UINT_PTR id, DWORD) {
        KillTimer(nullptr, id);
        Save(*g_welcomeShot.shots, L"welcome", g_welcomeShot.frame);
        g_welcomeShot.dialog->EndDialog(IDCANCEL);
    });
    welcome.DoModal();
    Close(frame);
}

}  // namespace

int main()
{
    return RunGallery("gallery_mainframe", {MainWindow, PerformanceBars, NarrowWindows, WelcomeOverTheWindow});
}
