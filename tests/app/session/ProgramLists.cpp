/*
 * Reads and drives the program's list views, header and tree view from the test's process.
 * Messages that take pointers need those pointers valid in the program's process, so each reader
 * builds a record here with its text pointer aimed into a RemoteMemory block, writes the record
 * across, sends the message with the block's remote address, and reads the filled record back.
 * SendTo bounds every message with a timeout. The input half sends real mouse and key events with
 * pauses, so the program's thread can take each one before the next.
 */
#include "tests/app/session/ProgramLists.h"

#include "tests/app/ProgramRun.h"
#include "tests/support/DragInput.h"

#include <commctrl.h>
#include <shlobj.h>

#include <cstddef>
#include <cstring>

namespace session {

namespace {

// How long SendTo waits for the program to answer one message.
constexpr DWORD kAnswerMs = 5000;
// Capacity in characters of every text buffer read from the program; a longer text arrives cut to
// this length.
constexpr int kTextChars = 260;

// The message's answer, or -1 when the window hangs or does not answer within kAnswerMs.
LRESULT SendTo(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    DWORD_PTR answer = 0;
    if (!SendMessageTimeoutW(window, message, wParam, lParam, SMTO_ABORTIFHUNG, kAnswerMs, &answer))
        return -1;
    return static_cast<LRESULT>(answer);
}

// A list-view item or column and the text buffer it points at, laid out together in the program.
template <class Record>
struct WithText {
    // First in the block, so offset 0 of the remote copy is the record's address, the one sent
    // with the message.
    Record record;
    // The record's pszText points at this member's remote copy, so one Write and one Read move the
    // record and its text together.
    wchar_t text[kTextChars];
};

// Needs a block of at least sizeof(WithText<LVCOLUMNW>); it is written whole, text zeroed, then
// read back whole. Empty on any failure.
std::wstring ColumnText(HWND list, RemoteMemory& memory, int column)
{
    WithText<LVCOLUMNW> block{};
    block.record.mask = LVCF_TEXT;
    block.record.pszText = static_cast<wchar_t*>(memory.At(offsetof(WithText<LVCOLUMNW>, text)));
    block.record.cchTextMax = kTextChars;
    if (!memory.Write(&block, sizeof(block)) ||
        !SendTo(list, LVM_GETCOLUMNW, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(memory.At(0))) ||
        !memory.Read(&block, sizeof(block)))
        return {};
    // Forces a terminator in case the control filled the buffer without one.
    block.text[kTextChars - 1] = L'\0';
    return block.text;
}

// Asked of the list's header control; 0 when the list has no header.
int ColumnCount(HWND list)
{
    const auto header = reinterpret_cast<HWND>(SendTo(list, LVM_GETHEADER, 0, 0));
    return header ? static_cast<int>(SendTo(header, HDM_GETITEMCOUNT, 0, 0)) : 0;
}

// The creation index of the first column whose header text equals `header` exactly; -1 when none
// does or the block could not be made.
int ColumnIndex(HWND list, const std::wstring& header)
{
    RemoteMemory memory(list, sizeof(WithText<LVCOLUMNW>));
    const int count = ColumnCount(list);
    for (int column = 0; memory.Valid() && column < count; ++column)
        if (ColumnText(list, memory, column) == header)
            return column;
    return -1;
}

// Same write, send and read round trip as ColumnText, with a tree item record in the caller's
// block.
std::wstring TreeItemText(HWND tree, RemoteMemory& memory, HTREEITEM item)
{
    WithText<TVITEMW> block{};
    block.record.mask = TVIF_TEXT;
    block.record.hItem = item;
    block.record.pszText = static_cast<wchar_t*>(memory.At(offsetof(WithText<TVITEMW>, text)));
    block.record.cchTextMax = kTextChars;
    if (!memory.Write(&block, sizeof(block)) ||
        !SendTo(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(memory.At(0))) || !memory.Read(&block, sizeof(block)))
        return {};
    block.text[kTextChars - 1] = L'\0';
    return block.text;
}

// The item related to `item` by a TVGN_ relation, null when there is none.
HTREEITEM NextItem(HWND tree, UINT relation, HTREEITEM item)
{
    return reinterpret_cast<HTREEITEM>(SendTo(tree, TVM_GETNEXTITEM, relation, reinterpret_cast<LPARAM>(item)));
}

}  // namespace

// Finds the process that owns `window`, opens it for allocating, reading and writing, and commits
// `size` read-write bytes there. On any failure m_remote stays null, so Valid() is false and Write
// and Read return false.
RemoteMemory::RemoteMemory(HWND window, SIZE_T size)
{
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    m_process = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, pid);
    if (m_process)
        m_remote = VirtualAllocEx(m_process, nullptr, size, MEM_COMMIT, PAGE_READWRITE);
}

// Size 0 with MEM_RELEASE frees the whole allocation; this needs the process handle, so it is
// closed last.
RemoteMemory::~RemoteMemory()
{
    if (m_remote)
        VirtualFreeEx(m_process, m_remote, 0, MEM_RELEASE);
    if (m_process)
        CloseHandle(m_process);
}

// The caller keeps offset plus size within the size given to the constructor.
bool RemoteMemory::Write(const void* data, SIZE_T size, SIZE_T offset) const
{
    return m_remote && WriteProcessMemory(m_process, At(offset), data, size, nullptr);
}

bool RemoteMemory::Read(void* data, SIZE_T size, SIZE_T offset) const
{
    return m_remote && ReadProcessMemory(m_process, At(offset), data, size, nullptr);
}

// Builds a DROPFILES block: the header, then each name followed by a null, then one more null
// ending the list. For {"a", "b"} the names are "a\0b\0\0", five wide characters after the header.
bool PutFilesOnClipboard(const std::vector<std::wstring>& paths)
{
    std::wstring names;
    for (const auto& path : paths)
        names += path + L'\0';
    names += L'\0';
    // GMEM_ZEROINIT leaves the header's drop point and other fields zero.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(DROPFILES) + names.size() * sizeof(wchar_t));
    if (!block)
        return false;
    auto* header = static_cast<DROPFILES*>(GlobalLock(block));
    // pFiles is the names' offset from the start of the header.
    header->pFiles = sizeof(DROPFILES);
    header->fWide = TRUE;
    std::memcpy(reinterpret_cast<BYTE*>(header) + sizeof(DROPFILES), names.data(), names.size() * sizeof(wchar_t));
    GlobalUnlock(block);
    // Once SetClipboardData succeeds the clipboard owns the block, so it is freed here only when
    // opening or setting failed.
    if (!OpenClipboard(nullptr)) {
        GlobalFree(block);
        return false;
    }
    EmptyClipboard();
    const bool set = SetClipboardData(CF_HDROP, block) != nullptr;
    CloseClipboard();
    if (!set)
        GlobalFree(block);
    return set;
}

int RowCount(HWND list)
{
    return static_cast<int>(SendTo(list, LVM_GETITEMCOUNT, 0, 0));
}

// One block holds a column record with its text and, after it, the int array.
// LVM_GETCOLUMNORDERARRAY fills the array with creation indices from left to right, and each is
// looked up with ColumnText, so the texts come in display order: three columns with the second
// dragged to the front read {1, 0, 2}. Empty without columns or when the order cannot be read.
std::vector<std::wstring> HeaderTexts(HWND list)
{
    const int count = ColumnCount(list);
    std::vector<std::wstring> texts;
    if (count <= 0)
        return texts;
    RemoteMemory memory(list, sizeof(WithText<LVCOLUMNW>) + sizeof(int) * static_cast<size_t>(count));
    const SIZE_T orderAt = sizeof(WithText<LVCOLUMNW>);
    std::vector<int> order(static_cast<size_t>(count));
    if (!SendTo(list, LVM_GETCOLUMNORDERARRAY, static_cast<WPARAM>(count),
                reinterpret_cast<LPARAM>(memory.At(orderAt))) ||
        !memory.Read(order.data(), sizeof(int) * order.size(), orderAt))
        return texts;
    for (const int column : order)
        texts.push_back(ColumnText(list, memory, column));
    return texts;
}

// Two remote blocks are made, one inside ColumnIndex and one here.
std::wstring CellText(HWND list, int row, const std::wstring& header)
{
    const int column = ColumnIndex(list, header);
    if (column < 0)
        return {};
    RemoteMemory memory(list, sizeof(WithText<LVITEMW>));
    WithText<LVITEMW> block{};
    block.record.iSubItem = column;
    block.record.pszText = static_cast<wchar_t*>(memory.At(offsetof(WithText<LVITEMW>, text)));
    block.record.cchTextMax = kTextChars;
    // LVM_GETITEMTEXTW answers with the length copied, so only a negative answer counts as
    // failure; 0 is an empty cell.
    if (!memory.Write(&block, sizeof(block)) ||
        SendTo(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(memory.At(0))) < 0 ||
        !memory.Read(&block, sizeof(block)))
        return {};
    block.text[kTextChars - 1] = L'\0';
    return block.text;
}

// Only the image is asked for, so the record travels without a text buffer.
int RowImage(HWND list, int row)
{
    RemoteMemory memory(list, sizeof(LVITEMW));
    LVITEMW item{};
    item.mask = LVIF_IMAGE;
    item.iItem = row;
    if (!memory.Write(&item, sizeof(item)) || !SendTo(list, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(memory.At(0))) ||
        !memory.Read(&item, sizeof(item)))
        return -1;
    return item.iImage;
}

// Starting from -1 makes the search begin at row 0; each next search starts after the last row
// found, until -1 ends it, so rows come ascending.
std::vector<int> SelectedRows(HWND list)
{
    std::vector<int> rows;
    for (int row = static_cast<int>(SendTo(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED)); row >= 0;
         row = static_cast<int>(SendTo(list, LVM_GETNEXTITEM, static_cast<WPARAM>(row), LVNI_SELECTED)))
        rows.push_back(row);
    return rows;
}

// LVM_GETITEMRECT reads the portion to measure from the rect's left field, hence the rect is
// written before the message.
RECT RowRect(HWND list, int row, int portion)
{
    RemoteMemory memory(list, sizeof(RECT));
    RECT rect{portion, 0, 0, 0};
    if (!memory.Write(&rect, sizeof(rect)) ||
        !SendTo(list, LVM_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(memory.At(0))) ||
        !memory.Read(&rect, sizeof(rect)))
        return {};
    // The two points are the rect's corners, moved from the list's client coordinates to the
    // screen's.
    MapWindowPoints(list, nullptr, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

// HDM_GETITEMRECT only fills the rect, so nothing is written first; the rect is in the header
// window's coordinates, mapped to the screen's. Empty on any failure.
RECT HeaderItemRect(HWND list, const std::wstring& header)
{
    const int column = ColumnIndex(list, header);
    const auto headerWindow = reinterpret_cast<HWND>(SendTo(list, LVM_GETHEADER, 0, 0));
    RemoteMemory memory(list, sizeof(RECT));
    RECT rect{};
    if (column < 0 || !headerWindow ||
        !SendTo(headerWindow, HDM_GETITEMRECT, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(memory.At(0))) ||
        !memory.Read(&rect, sizeof(rect)))
        return {};
    MapWindowPoints(headerWindow, nullptr, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

// Walks from the caret item up through its parents, inserting each text at the front, so the root
// comes first: a selected "b" under "a" gives {"a", "b"}.
std::vector<std::wstring> SelectedTreeItems(HWND tree)
{
    std::vector<std::wstring> items;
    RemoteMemory memory(tree, sizeof(WithText<TVITEMW>));
    for (HTREEITEM item = NextItem(tree, TVGN_CARET, nullptr); item && memory.Valid();
         item = NextItem(tree, TVGN_PARENT, item))
        items.insert(items.begin(), TreeItemText(tree, memory, item));
    return items;
}

namespace {

// One virtual-key event, down or up.
void SendKey(WORD key, bool up)
{
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = key;
    input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    SendInput(1, &input, sizeof(input));
}

}  // namespace

// Ctrl goes down before the button and up after it, making the click a Ctrl+click; the closing
// pause lets the program take the click.
void ClickAt(POINT point, bool control)
{
    MovePointerOver(point);
    if (control)
        SendKey(VK_CONTROL, false);
    fixtures::SendMouse(MOUSEEVENTF_LEFTDOWN, point.x, point.y);
    fixtures::SendMouse(MOUSEEVENTF_LEFTUP, point.x, point.y);
    if (control)
        SendKey(VK_CONTROL, true);
    Sleep(150);
}

// Four diagonal moves of 3 pixels reach 12 pixels past the press, then twelve steps follow the
// line to `to`, the last exactly on it. Integer steps: from.x 100 to 400 puts step 5 at 100 + 300
// * 5 / 12 = 225. The moves are sent even when the press failed.
bool CarryDrag(POINT from, POINT to)
{
    const bool pressed = PressForDrag(from);
    // Past the system's drag distance: the list announces the drag and the drag loop starts.
    for (int step = 1; step <= 4; ++step) {
        fixtures::SendMouse(0, from.x + 3 * step, from.y + 3 * step);
        Sleep(80);
    }
    constexpr int kSteps = 12;
    for (int step = 1; step <= kSteps; ++step) {
        fixtures::SendMouse(0, from.x + (to.x - from.x) * step / kSteps, from.y + (to.y - from.y) * step / kSteps);
        Sleep(60);
    }
    return pressed;
}

void DragBetween(POINT from, POINT to)
{
    // Its result is not checked; the release is sent either way.
    CarryDrag(from, to);
    // A last small move over the target: the drag loop asks the target about the point it rests on.
    fixtures::SendMouse(0, to.x + 1, to.y);
    Sleep(150);
    fixtures::SendMouse(0, to.x, to.y);
    Sleep(250);
    fixtures::SendMouse(MOUSEEVENTF_LEFTUP, to.x, to.y);
    Sleep(300);
}

// After the release it waits up to 2 s in 10 ms steps for the program's GUI thread to drop the
// mouse capture, so the caller reads the columns after the drop is taken.
void DragHeader(HWND list, POINT from, POINT to)
{
    const DWORD thread = GetWindowThreadProcessId(list, nullptr);
    const auto hasCapture = [thread] {
        GUITHREADINFO info{};
        info.cbSize = sizeof(info);
        return GetGUIThreadInfo(thread, &info) && info.hwndCapture != nullptr;
    };
    PressForDrag(from);
    constexpr int kSteps = 10;
    for (int step = 1; step <= kSteps; ++step) {
        fixtures::SendMouse(0, from.x + (to.x - from.x) * step / kSteps, from.y + (to.y - from.y) * step / kSteps);
        Sleep(40);
    }
    fixtures::SendMouse(MOUSEEVENTF_LEFTUP, to.x, to.y);
    for (DWORD waited = 0; waited < 2000 && hasCapture(); waited += 10)
        Sleep(10);
}

}  // namespace session
