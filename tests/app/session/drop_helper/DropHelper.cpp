// A second program that drags data onto a point of the screen, as a file window of the shell does:
//   files X Y PATH...  a list of files (CF_HDROP, wide names)
//   ids X Y            the catalog's own list of item ids, with one id
// The press lands on a window of its own (the drag loop reads this thread's key state); another
// thread carries the pointer to the point and releases it there. Exit code: the effect the target
// chose (0 none, 1 copy), 10 on bad arguments, 11 when the press was not received.
#include <windows.h>
#include <ole2.h>
#include <shlobj.h>

#include <cstring>
#include <cwchar>
#include <string>
#include <thread>

#include "app/transfer/ItemIdFormats.h"
#include "classlib/ole/OleDataSource.h"
#include "tests/support/DragInput.h"

namespace {

constexpr int kSourceX = 20;
constexpr int kSourceY = 20;
constexpr int kSourceSize = 80;

HGLOBAL FileList(int count, wchar_t** paths)
{
    std::wstring names;
    for (int i = 0; i < count; ++i)
        names += std::wstring(paths[i]) + L'\0';
    names += L'\0';
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(DROPFILES) + names.size() * sizeof(wchar_t));
    if (!block)
        return nullptr;
    auto* header = static_cast<DROPFILES*>(GlobalLock(block));
    header->pFiles = sizeof(DROPFILES);
    header->fWide = TRUE;
    std::memcpy(reinterpret_cast<BYTE*>(header) + sizeof(DROPFILES), names.data(), names.size() * sizeof(wchar_t));
    GlobalUnlock(block);
    return block;
}

// A count and one id, as the catalog's list of ids travels.
HGLOBAL CatalogIds()
{
    const DWORD ids[2] = {1, 1};
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, sizeof(ids));
    if (!block)
        return nullptr;
    std::memcpy(GlobalLock(block), ids, sizeof(ids));
    GlobalUnlock(block);
    return block;
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc < 4)
        return 10;
    const bool files = std::wcscmp(argv[1], L"files") == 0;
    const int x = _wtoi(argv[2]);
    const int y = _wtoi(argv[3]);
    if (OleInitialize(nullptr) != S_OK)
        return 10;
    int result = 10;
    {
        COleDataSource source;
        if (files && argc > 4)
            source.CacheGlobalData(CF_HDROP, FileList(argc - 4, argv + 4));
        else if (!files)
            source.CacheGlobalData(static_cast<CLIPFORMAT>(RegisterClipboardFormatW(kCatalogItemIdsFormat)),
                                   CatalogIds());
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = DefWindowProcW;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = L"DropHelperSource";
        RegisterClassW(&windowClass);
        const HWND window =
            CreateWindowExW(WS_EX_TOPMOST, windowClass.lpszClassName, L"", WS_POPUP | WS_VISIBLE, kSourceX, kSourceY,
                            kSourceSize, kSourceSize, nullptr, nullptr, windowClass.hInstance, nullptr);
        SetForegroundWindow(window);
        fixtures::PumpMessagesFor(200);
        const int pressX = kSourceX + kSourceSize / 2;
        const int pressY = kSourceY + kSourceSize / 2;
        fixtures::PressOnSource(pressX, pressY);
        if (!(GetKeyState(VK_LBUTTON) & 0x8000)) {
            result = 11;
        } else {
            std::thread mover = fixtures::DropFromThread(pressX, pressY, x, y);
            result = static_cast<int>(source.DoDragDrop(DROPEFFECT_COPY));
            mover.join();
        }
        DestroyWindow(window);
    }
    OleUninitialize();
    return result;
}
