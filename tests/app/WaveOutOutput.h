// The engine's player switched to wave-out with the largest buffer for as long as this lives, so
// that the sound sink holds the final mix's own samples (16-bit stereo at 44100 Hz, the file made
// anew when the device opens); the stored configuration comes back at the end.
#pragma once

#include "classlib/com/ComPtr.h"
#include "interfaces/IPlayer.h"

class CWaveOutOutput {
public:
    explicit CWaveOutOutput(IUnknown* engine)
    {
        if (!engine || FAILED(engine->QueryInterface(IID_IPlayer, m_player.put_void())))
            return;
        m_stored.size = sizeof(PLAYER_OUTPUTCONFIG);
        if (FAILED(m_player->GetOutputConfig(&m_stored)))
            return;
        PLAYER_OUTPUTCONFIG waveOut = m_stored;
        waveOut.outputMode = 1;
        waveOut.deviceKind = 2;
        waveOut.bufferBytes = 176400;
        m_set = SUCCEEDED(m_player->SetOutputConfig(&waveOut));
    }
    ~CWaveOutOutput()
    {
        if (m_set)
            m_player->SetOutputConfig(&m_stored);
    }
    CWaveOutOutput(const CWaveOutOutput&) = delete;
    CWaveOutOutput& operator=(const CWaveOutOutput&) = delete;

    bool IsSet() const { return m_set; }

private:
    ComPtr<IPlayer> m_player;
    PLAYER_OUTPUTCONFIG m_stored{};
    bool m_set = false;
};
