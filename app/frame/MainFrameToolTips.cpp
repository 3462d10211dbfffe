// The main frame's tooltip texts, for tooltip controls of both character widths: the part of a
// command's string after its first newline. The tooltip's text buffer holds 80 characters, the
// terminator among them, so a longer text is cut at a character boundary.
#include "app/frame/MainFrame.h"

#include <commctrl.h>

#include <iterator>
#include <string>

namespace {

// Commands whose own string speaks of previewing; their tooltip is the play command's text.
constexpr struct {
    UINT command;
    UINT tipString;
} kTipStrings[] = {
    {153, 162}, {154, 163}, {210, 213}, {211, 215}, {224, 228}, {226, 231}, {227, 232},
};

constexpr int kMaxStringChars = 256;

UINT TipStringOf(UINT id)
{
    for (const auto& entry : kTipStrings)
        if (entry.command == id)
            return entry.tipString;
    return id;
}

// The tool's command id: the notification's id, or the control id of the window it names.
UINT ToolIdOf(const NMHDR* header, UINT flags)
{
    if (flags & TTF_IDISHWND)
        return static_cast<UINT>(::GetDlgCtrlID(reinterpret_cast<HWND>(header->idFrom)));
    return static_cast<UINT>(header->idFrom);
}

// The tooltip of a command, or false when its string does not exist; id 0 has an empty text.
bool LoadTip(UINT id, std::wstring* tip)
{
    tip->clear();
    if (id == 0)
        return true;
    CString full;
    if (!full.LoadString(TipStringOf(id)))
        return false;
    const std::wstring text = full.Left(kMaxStringChars).str();
    const size_t newline = text.find(L'\n');
    if (newline != std::wstring::npos)
        *tip = text.substr(newline + 1);
    return true;
}

// Copies at most `capacity` - 1 characters and the terminator, never half a surrogate pair.
void CopyWide(const std::wstring& tip, wchar_t* out, size_t capacity)
{
    size_t length = std::min(tip.size(), capacity - 1);
    if (length > 0 && length < tip.size() && IS_HIGH_SURROGATE(tip[length - 1]))
        --length;
    tip.copy(out, length);
    out[length] = L'\0';
}

// The text in the system code page, at most `capacity` - 1 bytes and the terminator, cut after
// the last whole character that fits (a character may take two bytes).
void CopyNarrow(const std::wstring& tip, char* out, size_t capacity)
{
    size_t bytes = 0;
    size_t chars = 0;
    while (chars < tip.size()) {
        const int step = IS_HIGH_SURROGATE(tip[chars]) && chars + 1 < tip.size() ? 2 : 1;
        const int size = ::WideCharToMultiByte(CP_ACP, 0, tip.data() + chars, step, nullptr, 0, nullptr, nullptr);
        if (size <= 0 || bytes + static_cast<size_t>(size) > capacity - 1)
            break;
        bytes += static_cast<size_t>(size);
        chars += static_cast<size_t>(step);
    }
    const int written = chars > 0 ? ::WideCharToMultiByte(CP_ACP, 0, tip.data(), static_cast<int>(chars), out,
                                                          static_cast<int>(capacity - 1), nullptr, nullptr)
                                  : 0;
    out[written > 0 ? written : 0] = '\0';
}

// Fills the notification of either width with the tool's text and raises the tooltip above every
// other window without taking the activation; a command without a string stays unanswered.
template <class Info, class Char>
void AnswerToolTip(Info* info, LRESULT* result, void (*copy)(const std::wstring&, Char*, size_t))
{
    std::wstring tip;
    if (!LoadTip(ToolIdOf(&info->hdr, info->uFlags), &tip))
        return;
    copy(tip, info->szText, std::size(info->szText));
    info->lpszText = info->szText;
    ::SetWindowPos(info->hdr.hwndFrom, HWND_TOP, 0, 0, 0, 0,
                   SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE | SWP_NOOWNERZORDER);
    *result = TRUE;
}

}  // namespace

void CMainFrame::OnToolTipTextW(UINT, NMHDR* header, LRESULT* result)
{
    AnswerToolTip(reinterpret_cast<NMTTDISPINFOW*>(header), result, &CopyWide);
}

void CMainFrame::OnToolTipTextA(UINT, NMHDR* header, LRESULT* result)
{
    AnswerToolTip(reinterpret_cast<NMTTDISPINFOA*>(header), result, &CopyNarrow);
}
