/*
 * Maps CARROWFOLD_SINK to a Windows path and polls the sink file's size until it has grown by the
 * buffer the sink holds; a sink file not made yet reads as 0 bytes.
 */
#include "tests/support/SoundSink.h"

#include <algorithm>

namespace fixtures {

std::wstring SinkPath()
{
    wchar_t unixPath[MAX_PATH] = {};
    if (!GetEnvironmentVariableW(L"CARROWFOLD_SINK", unixPath, MAX_PATH))
        return {};
    std::wstring path = std::wstring(L"Z:") + unixPath;
    std::replace(path.begin(), path.end(), L'/', L'\\');
    return path;
}

LONGLONG SinkBytes()
{
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(SinkPath().c_str(), GetFileExInfoStandard, &data))
        return 0;
    return (static_cast<LONGLONG>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

bool WaitForSinkToWriteOut(LONGLONG bytesPerSecond, DWORD timeoutMs)
{
    // Multiplying before dividing keeps whole bytes: at 176400 bytes a second the target is 176400
    // * 100000 / 1000000 = 17640 bytes past the size now.
    const LONGLONG target = SinkBytes() + bytesPerSecond * kSinkHeldMicroseconds / 1000000;
    const ULONGLONG until = GetTickCount64() + timeoutMs;
    while (SinkBytes() < target) {
        if (GetTickCount64() > until)
            return false;
        Sleep(10);
    }
    return true;
}

}  // namespace fixtures
