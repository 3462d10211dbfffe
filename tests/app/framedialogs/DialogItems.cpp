/*
 * Reads back every entry of a dialog's combo box or list box as strings. Both public readers pass
 * the same loop the count, length and text messages of their control kind.
 */
#include "tests/app/framedialogs/DialogItems.h"

namespace {

// Every item's text through the control's own length and text messages.
std::vector<std::wstring> Items(HWND control, UINT countMessage, UINT lengthMessage, UINT textMessage)
{
    std::vector<std::wstring> items;
    // A failing count such as CB_ERR is negative, so the loop does not run and the list comes back
    // empty.
    const LRESULT count = SendMessageW(control, countMessage, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        const LRESULT length = SendMessageW(control, lengthMessage, static_cast<WPARAM>(i), 0);
        // The reported length excludes the terminator, so one more wide char is allocated; a
        // negative length gives a one-char buffer.
        std::wstring text(static_cast<size_t>(length > 0 ? length : 0) + 1, L'\0');
        SendMessageW(control, textMessage, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text.data()));
        // This trims at the first null, so the terminator slot leaves no trailing zero in the
        // item.
        text.resize(wcslen(text.c_str()));
        items.push_back(text);
    }
    return items;
}

}  // namespace

std::vector<std::wstring> ComboItems(HWND dialog, int id)
{
    return Items(GetDlgItem(dialog, id), CB_GETCOUNT, CB_GETLBTEXTLEN, CB_GETLBTEXT);
}

std::vector<std::wstring> ListBoxItems(HWND dialog, int id)
{
    return Items(GetDlgItem(dialog, id), LB_GETCOUNT, LB_GETTEXTLEN, LB_GETTEXT);
}
