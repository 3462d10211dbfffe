/*
 * Asks the system, not the engine, for its sound device names: DirectSound's enumeration callback
 * appends each description to the vector passed as its context, and the wave-out names come from
 * each device's capabilities in index order.
 */
#include "tests/app/output/SystemDevices.h"

#include <windows.h>
#include <mmsystem.h>
#include <dsound.h>

std::vector<std::wstring> DirectSoundDeviceNames()
{
    std::vector<std::wstring> names;
    DirectSoundEnumerateW(
        [](GUID*, const wchar_t* description, const wchar_t*, void* context) -> BOOL {
            // A null description still adds an empty entry, so there is one entry per enumerated
            // device.
            static_cast<std::vector<std::wstring>*>(context)->push_back(description ? description : L"");
            return TRUE;
        },
        &names);
    return names;
}

std::vector<std::wstring> WaveOutDeviceNames()
{
    std::vector<std::wstring> names;
    const UINT count = waveOutGetNumDevs();
    for (UINT i = 0; i < count; ++i) {
        WAVEOUTCAPSW caps{};
        // The first index that fails ends the list, so only the devices before it are named.
        if (waveOutGetDevCapsW(i, &caps, sizeof(caps)) != MMSYSERR_NOERROR)
            break;
        names.push_back(caps.szPname);
    }
    return names;
}
