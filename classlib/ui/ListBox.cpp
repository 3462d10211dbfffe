/*
 * Wraps the system list box: Create makes the window, OnChildNotify turns the four owner-draw
 * messages the parent hands back into calls of the virtuals, and GetText and ItemFromPoint unpack
 * the list box's replies.
 */
#include "classlib/ui/ListBox.h"

IMPLEMENT_DYNAMIC(CListBox, CWnd)

BOOL CListBox::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CWnd::Create(L"LISTBOX", nullptr, style, rect, parent, id);
}

void CListBox::DrawItem(DRAWITEMSTRUCT*) {}

void CListBox::MeasureItem(MEASUREITEMSTRUCT*) {}

int CListBox::CompareItem(COMPAREITEMSTRUCT*)
{
    return 0;
}

void CListBox::DeleteItem(DELETEITEMSTRUCT*) {}

BOOL CListBox::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    switch (message) {
    case WM_DRAWITEM:
        DrawItem(reinterpret_cast<DRAWITEMSTRUCT*>(lParam));
        *result = TRUE;
        return TRUE;
    case WM_MEASUREITEM:
        MeasureItem(reinterpret_cast<MEASUREITEMSTRUCT*>(lParam));
        *result = TRUE;
        return TRUE;
    // The comparison itself is the reply, negative, zero or positive, so it is not replaced with
    // TRUE.
    case WM_COMPAREITEM:
        *result = CompareItem(reinterpret_cast<COMPAREITEMSTRUCT*>(lParam));
        return TRUE;
    case WM_DELETEITEM:
        DeleteItem(reinterpret_cast<DELETEITEMSTRUCT*>(lParam));
        *result = TRUE;
        return TRUE;
    default:
        return CWnd::OnChildNotify(message, wParam, lParam, result);
    }
}

void CListBox::GetText(int index, CString& text) const
{
    const int length = GetTextLen(index);
    if (length == LB_ERR) {
        text.Empty();
        return;
    }
    // One extra character for the terminator LB_GETTEXT writes: a length of 5 needs 6 characters.
    std::wstring buffer(static_cast<size_t>(length) + 1, L'\0');
    const int copied = static_cast<int>(SendMessage(LB_GETTEXT, index, reinterpret_cast<LPARAM>(buffer.data())));
    text = CString(buffer.c_str(), copied == LB_ERR ? 0 : copied);
}

UINT CListBox::ItemFromPoint(POINT point, BOOL& outside) const
{
    const auto answer = static_cast<DWORD>(SendMessage(LB_ITEMFROMPOINT, 0, MAKELPARAM(point.x, point.y)));
    // The reply packs the index in the low word and the past-the-items flag in the high word.
    outside = HIWORD(answer) != 0;
    return LOWORD(answer);
}
