// Pictures of the video windows for a person to look at, each in the classic and the XP look: the
// Video Montage Builder with clip thumbnails and a montage of three, the preview in a wide and in a
// tall pane (the library's green on the largest 4:3 rectangle, the rest black), and full screen.
// The real engine runs with the video library's double, whose clips are described here.
#include "app/document/BrennockDoc.h"
#include "app/transfer/ItemDataSource.h"
#include "app/transfer/ItemIdFormats.h"
#include "app/video/VideoPreView.h"
#include "app/resource.h"
#include "app/video/VideoMontageDlg.h"
#include "classlib/ui/FrameWnd.h"
#include "classlib/ui/WindowedApp.h"
#include "gallery/common/GalleryRunner.h"
#include "tests/app/video/saltcombe-double/VideoLibraryDouble.h"
#include "tests/app/video/windows/PackedDib.h"

#include <cstdio>
#include <fstream>
#include <string>

namespace {

// A windowed application object built once at start, before main runs; it gives the program its
// name and sets the registry key the application's settings go under.
class GalleryApp : public CWindowedApp {
public:
    GalleryApp() : CWindowedApp(L"Carrowfold Video Gallery") { SetRegistryKey(L"Carrowfold Gallery"); }
};
GalleryApp theApp;

std::wstring ExeFolder()
{
    wchar_t path[MAX_PATH] = L"";
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder(path);
    // Keeps everything up to and including the last backslash, so "C:\g\gallery_video.exe" gives
    // "C:\g\"; a path with no backslash gives npos + 1 = 0 and so an empty folder.
    return folder.substr(0, folder.find_last_of(L'\\') + 1);
}

// Six clips of different colours, written where the double reads them.
void DescribeClips()
{
    wchar_t temp[MAX_PATH] = L"";
    GetTempPathW(MAX_PATH, temp);
    // GetTempPathW's answer ends with a backslash, so file names are appended straight onto it.
    const std::wstring folder = std::wstring(temp);
    const struct {
        DWORD id;
        const char* title;
        COLORREF left, right;
    } kClips[] = {
        {1, "Harbour at Dawn", RGB(240, 160, 60), RGB(60, 90, 170)},
        {2, "City Lights", RGB(30, 30, 80), RGB(250, 220, 90)},
        {3, "Forest Walk", RGB(40, 120, 50), RGB(90, 160, 70)},
        {4, "Beach Party", RGB(230, 200, 120), RGB(70, 160, 210)},
        {5, "Night Drive", RGB(20, 20, 30), RGB(200, 40, 40)},
        {6, "Crowd", RGB(150, 60, 140), RGB(220, 120, 40)},
    };
    const std::wstring list = folder + L"carrowfold-gallery-clips.txt";
    std::ofstream out(list.c_str(), std::ios::binary);
    for (const auto& clip : kClips) {
        const std::wstring file = folder + L"carrowfold-gallery-clip" + std::to_wstring(clip.id) + L".dib";
        // Each clip is an 80 x 60, 24-bit packed bitmap made from the clip's two colours.
        WriteBytes(file, PackedDib(80, 60, 24, clip.left, clip.right));
        char path[MAX_PATH] = "";
        // The list is a narrow text file, so the path is turned into the ANSI code page before it
        // is written.
        WideCharToMultiByte(CP_ACP, 0, file.c_str(), -1, path, MAX_PATH, nullptr, nullptr);
        // One line per clip, such as "1|Harbour at Dawn|" followed by the bitmap's path.
        out << clip.id << '|' << clip.title << '|' << path << "\n";
    }
    // The variable is set only after the list is closed and complete; main calls this before it
    // creates the engine.
    SetEnvironmentVariableW(kVideoDoubleClipsVariable, list.c_str());
}

void Save(GalleryShots& shots, const wchar_t* name, HWND window)
{
    RECT rect;
    ::GetWindowRect(window, &rect);
    // Eight pixels of margin on every side, so a 760 x 420 window gives a 776 x 436 picture.
    InflateRect(&rect, 8, 8);
    shots.Save(std::wstring(L"video_") + name + L"_" + shots.Look() + L".bmp", rect);
}

void MontageScene(GalleryShots& shots, CBrennockDoc& doc)
{
    auto* dialog = new CVideoMontageDlg(doc.GetEngine());
    if (!dialog->Create(nullptr))
        return;
    const HWND hwnd = dialog->m_hWnd;
    ::SetWindowPos(hwnd, nullptr, 60, 60, 760, 420, SWP_NOZORDER | SWP_SHOWWINDOW);
    GalleryPump(200);
    CUVListCtrl& clips = dialog->GetClipList();
    // Clips are added only to an empty montage, so that an existing montage is not added to; rows
    // 0, 2 and 4 give the montage of three.
    if (dialog->GetMontageList().GetItemCount() == 0) {
        for (int row : {0, 2, 4})
            clips.SetItemState(row, LVIS_SELECTED, LVIS_SELECTED);
        dialog->SendMessage(WM_COMMAND, ID_MONTAGE_ADD_CLIPS);
    }
    GalleryPump(300);
    Save(shots, L"montage", hwnd);
    ::DestroyWindow(hwnd);
}

void PreviewScenes(GalleryShots& shots, CBrennockDoc& doc)
{
    CWnd holder;
    if (!holder.CreateEx(0, L"STATIC", L"Preview", WS_POPUP | WS_CAPTION | WS_VISIBLE, 60, 60, 520, 260, nullptr,
                         nullptr))
        return;
    // The view is made through its runtime class, and the create context hands it the document.
    auto* view = static_cast<CVideoPreView*>(RUNTIME_CLASS(CVideoPreView)->CreateObject());
    CCreateContext context;
    context.m_pCurrentDoc = &doc;
    RECT client{};
    ::GetClientRect(holder.m_hWnd, &client);
    if (!view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, client, &holder, 1, &context))
        return;
    const struct {
        const wchar_t* name;
        int width, height;
    } kPanes[] = {{L"preview_wide", 520, 220}, {L"preview_tall", 220, 420}};
    for (const auto& pane : kPanes) {
        ::SetWindowPos(holder.m_hWnd, nullptr, 60, 60, pane.width, pane.height, SWP_NOZORDER);
        ::GetClientRect(holder.m_hWnd, &client);
        view->MoveWindow(&client);
        ::RedrawWindow(holder.m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        GalleryPump(200);
        Save(shots, pane.name, holder.m_hWnd);
    }
    view->ToggleFullScreen();
    GalleryPump(300);
    // The full-screen picture covers the primary screen from its top-left corner.
    RECT screen{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    shots.Save(std::wstring(L"video_fullscreen_") + shots.Look() + L".bmp", screen);
    view->ExitFullScreen();
    holder.DestroyWindow();
}

}  // namespace

int main()
{
    DescribeClips();
    // The DLL search looks in the app_video_saltcombe folder beside the executable, which holds
    // the video library's double.
    SetDllDirectoryW((ExeFolder() + L"app_video_saltcombe").c_str());
    CBrennockDoc doc;
    if (!doc.CreateEngine(FALSE, nullptr)) {
        fprintf(stderr, "gallery_video: the engine did not start\n");
        return 1;
    }
    // Both scenes use the same document by reference; it stays alive until main returns.
    const int result = RunGallery("gallery_video", {
                                                       [&](GalleryShots& shots) { MontageScene(shots, doc); },
                                                       [&](GalleryShots& shots) { PreviewScenes(shots, doc); },
                                                   });
    // The engine is shut down only after every scene has run.
    if (doc.GetEngine())
        doc.GetEngine()->Shutdown();
    return result;
}
