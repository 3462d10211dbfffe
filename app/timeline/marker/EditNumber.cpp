#include "app/timeline/marker/EditNumber.h"

#include <windows.h>

#include <charconv>
#include <cstdlib>
#include <string>
#include <vector>

double ReadEditNumber(const CString& text, std::size_t bufferBytes)
{
    if (bufferBytes == 0)
        return 0;
    std::vector<char> buffer(bufferBytes, '\0');
    // One byte stays for the terminator; a text too long for the rest is cut by characters until
    // it fits (the conversion writes nothing useful when the whole does not fit).
    const int room = static_cast<int>(bufferBytes - 1);
    int length = text.GetLength();
    int written = 0;
    while (length > 0 && (written = ::WideCharToMultiByte(CP_ACP, 0, text.GetString(), length, buffer.data(), room,
                                                          nullptr, nullptr)) <= 0)
        --length;
    const char* first = buffer.data();
    const char* last = first + (written > 0 ? written : 0);
    // Leading blanks and a plus sign are the user's; the number itself is decimal (no hexadecimal,
    // no "inf" or "nan").
    while (first < last && (*first == ' ' || *first == '\t'))
        ++first;
    if (first < last && *first == '+')
        ++first;
    const char* digits = first < last && *first == '-' ? first + 1 : first;
    if (digits == last || !((*digits >= '0' && *digits <= '9') || *digits == '.'))
        return 0;
    double number = 0;
    const auto [end, error] = std::from_chars(first, last, number, std::chars_format::general);
    // Beyond a double's range the number reads as an infinity (or 0), so that the caller's limits
    // take it.
    if (error == std::errc::result_out_of_range)
        return std::strtod(std::string(first, end).c_str(), nullptr);
    return error == std::errc() ? number : 0;
}
