#include "app/timeline/marker/EditNumber.h"

#include <windows.h>

#include <cmath>
#include <cstdlib>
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
    buffer[static_cast<std::size_t>(written > 0 ? written : 0)] = '\0';
    const double number = std::strtod(buffer.data(), nullptr);
    return std::isnan(number) ? 0 : number;
}
