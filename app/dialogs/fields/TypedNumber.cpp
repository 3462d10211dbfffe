#include "app/dialogs/fields/TypedNumber.h"

#include "classlib/ui/WindowedApp.h"

#include <cwchar>
#include <cwctype>

namespace {

const wchar_t* SkipSpaces(const wchar_t* at)
{
    while (std::iswspace(*at))
        ++at;
    return at;
}

bool IsDigit(wchar_t c)
{
    return c >= L'0' && c <= L'9';
}

std::optional<double> ReadPlain(const wchar_t* text, bool allowPoint)
{
    const wchar_t* start = SkipSpaces(text ? text : L"");
    const wchar_t* at = start;
    if (*at == L'+' || *at == L'-')
        ++at;
    int digits = 0;
    while (IsDigit(*at)) {
        ++at;
        ++digits;
    }
    if (allowPoint && *at == L'.') {
        ++at;
        while (IsDigit(*at)) {
            ++at;
            ++digits;
        }
    }
    if (digits == 0 || *SkipSpaces(at) != L'\0')
        return std::nullopt;
    // The text is checked to be plain digits, so the library's reading stops exactly at its end.
    return std::wcstod(start, nullptr);
}

CString BoundText(double bound)
{
    CString text;
    text.Format(L"%.15g", bound);
    return text;
}

}  // namespace

std::optional<double> ReadTypedNumber(const wchar_t* text)
{
    return ReadPlain(text, true);
}

std::optional<double> ReadTypedWholeNumber(const wchar_t* text)
{
    return ReadPlain(text, false);
}

bool IsBlankText(const wchar_t* text)
{
    return *SkipSpaces(text ? text : L"") == L'\0';
}

CString TypedRangeMessage(UINT messageId, double low, double high)
{
    CString message;
    message.LoadString(messageId);
    message.Replace(L"%1", BoundText(low));
    message.Replace(L"%2", BoundText(high));
    return message;
}

void TellTypedRange(UINT messageId, double low, double high)
{
    AfxMessageBox(TypedRangeMessage(messageId, low, high), MB_ICONEXCLAMATION, messageId);
}

bool FocusStayedInTheDialog(HWND field)
{
    // Read as the field hears its leaving (EN_KILLFOCUS): Wine has the new focus set by then. Where
    // the old one still shows, this answers false and OK refuses the text instead.
    const HWND focus = ::GetFocus();
    const HWND root = ::GetAncestor(field, GA_ROOT);
    return focus && root && focus != field && ::IsChild(root, focus) && ::GetDlgCtrlID(focus) != IDCANCEL &&
           ::IsWindowVisible(root);
}

void RefocusField(HWND field)
{
    if (!::IsWindow(field))
        return;
    ::SetFocus(field);
    ::SendMessageW(field, EM_SETSEL, 0, -1);
}
