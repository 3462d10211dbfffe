// The sound sink of this process: the file that the ALSA file device of the harness writes what
// Wine plays to (CARROWFOLD_SINK, a Unix path, reached through Wine's Z: drive).
#pragma once

#include <windows.h>

#include <string>

namespace fixtures {

std::wstring SinkPath();
// The sink's size in bytes; 0 when it does not exist.
LONGLONG SinkBytes();

// ALSA's file sink writes out only what exceeds the buffer it holds (a tenth of a second): its
// file lags what was played by up to this much, and a device that is reset drops it unwritten.
inline constexpr LONGLONG kSinkHeldMicroseconds = 100000;

// Waits (at most `timeoutMs`) until the sink has written out what it held when called: until
// the file has grown by the held buffer, at `bytesPerSecond` of the device still open. False
// when it did not grow so far in time (a device that stopped feeding the sink).
bool WaitForSinkToWriteOut(LONGLONG bytesPerSecond, DWORD timeoutMs = 5000);

}  // namespace fixtures
