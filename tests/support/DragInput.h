// Real mouse input for OLE drags (SendInput; Wine 8's drag loop follows it). The press must land
// on one of the test's windows and be received before the drag starts, as in a view that starts
// the drag from its button-down handler: the drag loop reads the thread's own key state. The rest
// of the drag comes from another thread while the loop runs.
#pragma once

#include <windows.h>

#include <thread>

namespace fixtures {

inline void SendMouse(DWORD flags, int x, int y)
{
    INPUT input{};
    input.type = INPUT_MOUSE;
    input.mi.dx = (x * 65535) / (GetSystemMetrics(SM_CXSCREEN) - 1);
    input.mi.dy = (y * 65535) / (GetSystemMetrics(SM_CYSCREEN) - 1);
    input.mi.dwFlags = flags | MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_MOVE;
    SendInput(1, &input, sizeof(input));
}

// Escape pressed and released, as a person cancels a drag.
inline void PressEscape()
{
    INPUT keys[2]{};
    keys[0].type = keys[1].type = INPUT_KEYBOARD;
    keys[0].ki.wVk = keys[1].ki.wVk = VK_ESCAPE;
    keys[1].ki.dwFlags = KEYEVENTF_KEYUP;
    SendInput(2, keys, sizeof(INPUT));
}

// Presses the left button at the screen point and pumps until this thread has received it.
inline void PressOnSource(int x, int y)
{
    SendMouse(0, x, y);
    SendMouse(MOUSEEVENTF_LEFTDOWN, x, y);
    const DWORD start = GetTickCount();
    while (!(GetKeyState(VK_LBUTTON) & 0x8000) && GetTickCount() - start < 2000) {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&msg);
        Sleep(5);
    }
}

// A small window of this thread at (x, y) (screen) to press a drag's button on, away from the
// windows under test; the caller destroys it.
inline HWND CreatePressWindow(int x, int y)
{
    return CreateWindowExW(WS_EX_TOPMOST, L"STATIC", L"", WS_POPUP | WS_VISIBLE, x, y, 40, 20, nullptr, nullptr,
                           nullptr, nullptr);
}

// Pumps this thread's messages for `ms` milliseconds.
inline void PumpMessagesFor(DWORD ms)
{
    const DWORD start = GetTickCount();
    do {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        Sleep(5);
    } while (GetTickCount() - start < ms);
}

// A drag by a window that captures the mouse at the press (a header divider or item): the moves are
// sent only once the capture is taken, since Wine routes each input when it is sent, then `steps`
// moves to `to` with the release there.
inline void DragWithCapture(POINT from, POINT to, int steps)
{
    SendMouse(0, from.x, from.y);
    PumpMessagesFor(30);
    SendMouse(MOUSEEVENTF_LEFTDOWN, from.x, from.y);
    const DWORD start = GetTickCount();
    while (!GetCapture() && GetTickCount() - start < 1000)
        PumpMessagesFor(10);
    for (int step = 1; step <= steps; ++step) {
        SendMouse(0, from.x + (to.x - from.x) * step / steps, from.y + (to.y - from.y) * step / steps);
        PumpMessagesFor(20);
    }
    SendMouse(MOUSEEVENTF_LEFTUP, to.x, to.y);
}

// Moves from (fromX, fromY) to (atX, atY) in five steps, holds there for `moves` more moves of a
// pixel (each one a drag-over for the target under it), then cancels with Escape and releases.
inline std::thread HoverAndCancelFromThread(int fromX, int fromY, int atX, int atY, int moves)
{
    return std::thread([=] {
        for (int step = 1; step <= 5; ++step) {
            Sleep(30);
            SendMouse(0, fromX + (atX - fromX) * step / 5, fromY + (atY - fromY) * step / 5);
        }
        for (int move = 0; move < moves; ++move) {
            Sleep(30);
            SendMouse(0, atX - move % 2, atY);
        }
        PressEscape();
        Sleep(100);
        SendMouse(MOUSEEVENTF_LEFTUP, atX, atY);
    });
}

// Moves from (fromX, fromY) to (toX, toY) in ten steps and releases the button there.
inline std::thread DropFromThread(int fromX, int fromY, int toX, int toY)
{
    return std::thread([=] {
        for (int step = 1; step <= 10; ++step) {
            Sleep(30);
            SendMouse(0, fromX + (toX - fromX) * step / 10, fromY + (toY - fromY) * step / 10);
        }
        Sleep(100);
        SendMouse(MOUSEEVENTF_LEFTUP, toX, toY);
    });
}

}  // namespace fixtures
