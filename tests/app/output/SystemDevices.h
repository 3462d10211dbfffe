// The sound devices as the system lists them, asked here and not of the engine: DirectSound's
// enumeration and the wave-out devices' names.
#pragma once

#include <string>
#include <vector>

std::vector<std::wstring> DirectSoundDeviceNames();
std::vector<std::wstring> WaveOutDeviceNames();
