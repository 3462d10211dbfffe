// The one rule for a number a person types, in a dialog's field or in the timeline's in-place
// editors: the text is a plain decimal number or it is refused. Letters (before, after or
// instead of the digits), an exponent, a hexadecimal or "inf"/"nan", a decimal comma and an empty
// text are no numbers: reading them as 0, or as their leading digits, would store a value the
// person never typed. A number is then kept within the field's range by its caller, which shows
// the value it stored.
#pragma once

#include "classlib/core/String.h"

#include <windows.h>

#include <optional>

// Spaces around the number, one sign, digits with at most one decimal point ("5." and ".5" are
// numbers, "." is not). Digits beyond a double's range read as an infinity, which a clamp takes.
std::optional<double> ReadTypedNumber(const wchar_t* text);
// The same without a decimal point: for fields of whole units.
std::optional<double> ReadTypedWholeNumber(const wchar_t* text);
// Nothing but spaces (or nothing at all).
bool IsBlankText(const wchar_t* text);

// The message of a refused field: the string `messageId` with "%1" and "%2" replaced by the
// range's ends (as "%g" writes them).
CString TypedRangeMessage(UINT messageId, double low, double high);
// Tells the person so in a message box (the class library's way, so that a test sees it).
void TellTypedRange(UINT messageId, double low, double high);

// Called as a field that holds a refused text loses the focus: whether the focus went to another
// control of the same dialog or property sheet, other than Cancel. Only then is the person told at
// once and the focus given back; a Cancel, a closing dialog or another window taking the focus
// leave the text to the next check (OK), or to nobody.
bool FocusStayedInTheDialog(HWND field);
// The field takes the focus back with all its text selected, so that the person corrects it.
void RefocusField(HWND field);
