/*
 * Takes pictures of modal dialogs and message boxes from a timer that fires inside their own
 * message loop. The callback gets no context, so the shots, the dialog and the file name go into
 * one global before SetTimer. Only one shot can be pending at a time. The callback saves the
 * window grown by a margin, then posts Cancel, which ends the loop and lets DoModal or open
 * return.
 */
#include "gallery/common/GalleryModal.h"

#include "gallery/common/GalleryFrame.h"

namespace {

constexpr int kMargin = 10;

struct ModalShot {
    GalleryShots* shots;
    CDialog* dialog;
    std::wstring file;
};
ModalShot g_modalShot;

void CALLBACK TakeModalShot(HWND, UINT, UINT_PTR id, DWORD)
{
    // Killed first so that a second tick during the save cannot take another picture.
    KillTimer(nullptr, id);
    RECT rect;
    GetWindowRect(g_modalShot.dialog->m_hWnd, &rect);
    InflateRect(&rect, kMargin, kMargin);
    g_modalShot.shots->Save(g_modalShot.file, rect);
    PostMessageW(g_modalShot.dialog->m_hWnd, WM_COMMAND, IDCANCEL, 0);
}

// The thread's shown dialog-class window: the message box its loop runs.
HWND ShownDialogOfThread()
{
    HWND found = nullptr;
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND window, LPARAM result) {
            wchar_t name[16] = L"";
            GetClassNameW(window, name, 16);
            // Skips hidden windows and every other class. Returning FALSE stops the enumeration at
            // the first match.
            if (!IsWindowVisible(window) || lstrcmpW(name, L"#32770") != 0)
                return TRUE;
            *reinterpret_cast<HWND*>(result) = window;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
}

void CALLBACK TakeMessageShot(HWND, UINT, UINT_PTR id, DWORD)
{
    const HWND box = ShownDialogOfThread();
    if (!box)
        return;  // not shown yet: the timer comes again
    // The timer is killed only once a box is found, so it retries every 500 ms until the box
    // shows.
    KillTimer(nullptr, id);
    RECT rect;
    GetWindowRect(box, &rect);
    InflateRect(&rect, kMargin, kMargin);
    g_modalShot.shots->Save(g_modalShot.file, rect);
    PostMessageW(box, WM_COMMAND, IDCANCEL, 0);
}

}  // namespace

void ShowMessageShot(GalleryShots& shots, const std::wstring& prefix, const std::wstring& name,
                     const std::function<void()>& open)
{
    // There is no dialog object here: the box is found by enumeration when the timer fires.
    g_modalShot = {&shots, nullptr, prefix + L"_" + name + L"_" + shots.Look() + L".bmp"};
    SetTimer(nullptr, 0, 500, &TakeMessageShot);
    open();
}

void ShowModalShot(GalleryShots& shots, CDialog& dialog, const std::wstring& prefix, const std::wstring& name)
{
    g_modalShot = {&shots, &dialog, prefix + L"_" + name + L"_" + shots.Look() + L".bmp"};
    SetTimer(nullptr, 0, 500, &TakeModalShot);
    dialog.DoModal();
}

void OverGalleryFrame(const std::function<void(CWnd*)>& show)
{
    CFrameWnd* owner = CreateGalleryFrame(new CFrameWnd, RECT{40, 40, 840, 640});
    owner->ShowWindow(SW_SHOW);
    // The frame exists for the whole of show, so it can own each modal dialog opened inside it.
    show(owner);
    owner->DestroyWindow();
    GalleryPump(50);
}
