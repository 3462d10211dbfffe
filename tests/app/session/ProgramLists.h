// The program's track lists read and driven from the test's process: list and header messages
// that carry pointers go through memory made in the program's process, and rows are clicked and
// dragged with real mouse input.
#pragma once

#include <windows.h>

#include <commctrl.h>

#include <string>
#include <vector>

namespace session {

// A block of memory in the process that owns `window`, freed with the object.
class RemoteMemory {
public:
    RemoteMemory(HWND window, SIZE_T size);
    RemoteMemory(const RemoteMemory&) = delete;
    RemoteMemory& operator=(const RemoteMemory&) = delete;
    ~RemoteMemory();

    bool Valid() const { return m_remote != nullptr; }
    // The address in the program's process of the byte at `offset`.
    void* At(SIZE_T offset) const { return static_cast<BYTE*>(m_remote) + offset; }
    bool Write(const void* data, SIZE_T size, SIZE_T offset = 0) const;
    bool Read(void* data, SIZE_T size, SIZE_T offset = 0) const;

private:
    HANDLE m_process = nullptr;
    void* m_remote = nullptr;
};

// Puts a list of files on the clipboard, as the shell's copy puts it there (CF_HDROP, wide names);
// false when the clipboard refused it.
bool PutFilesOnClipboard(const std::vector<std::wstring>& paths);

// A list's row count, its column headers in display order, and a cell's text by the header text
// of its column (empty when no column has it).
int RowCount(HWND list);
std::vector<std::wstring> HeaderTexts(HWND list);
std::wstring CellText(HWND list, int row, const std::wstring& header);
// The image index of a row (-1 when it cannot be read) and the selected rows, in order.
int RowImage(HWND list, int row);
std::vector<int> SelectedRows(HWND list);
// A row's bounds (or the part of it `portion` names, LVIR_LABEL for its label) in screen coordinates.
RECT RowRect(HWND list, int row, int portion = LVIR_BOUNDS);
// A header item's bounds in screen coordinates, found by its text (empty when none has it).
RECT HeaderItemRect(HWND list, const std::wstring& header);

// The texts of a tree view's items from its root to its selected item (empty without one).
std::vector<std::wstring> SelectedTreeItems(HWND tree);

// Real mouse input: a left click at a screen point, with Ctrl held when `control`.
void ClickAt(POINT point, bool control = false);
// A left-button drag from one screen point to another, as a hand makes it: pressed, moved a little
// to start the drag, carried over in steps and released after a pause over the target. The drag
// loop runs in the program's thread, so each step waits for the input to be taken.
void DragBetween(POINT from, POINT to);
// The same drag up to its arrival over `to`, the button still held: the caller watches the target
// and lets go. False when the press did not give the window under `from` the capture.
bool CarryDrag(POINT from, POINT to);

// A drag on a list's header (a column moved): the moves are sent once the header has taken the
// capture in the program's thread, since Wine routes each input when it is sent.
void DragHeader(HWND list, POINT from, POINT to);

}  // namespace session
