#include "tests/app/timeline/view/ClickMix.h"

#include "engine/core/mix/MixDocument.h"
#include "engine/core/server/Factory.h"
#include "engine/playback/effects/MixGlobals.h"
#include "tests/engine/core/mix/MixFixture.h"
#include "tests/support/Signals.h"
#include "tests/support/WavWriter.h"

bool WriteClickMix(const std::wstring& folder, const std::wstring& path, double seconds, LONGLONG pause)
{
    mixtest::Mix document;
    const auto length = static_cast<LONGLONG>(seconds * 1000000);
    for (const double bpm : {120.0, 0.0, 126.0, 100.0}) {
        if (bpm == 0.0) {
            mixtest::AddPause(document, pause);
            continue;
        }
        const std::wstring file = folder + L"\\tl" + std::to_wstring(static_cast<int>(bpm)) + L".wav";
        if (!fixtures::WriteWav16(file, fixtures::ClickTrack(bpm, seconds, 44100, 2), 44100, 2))
            return false;
        CTrackInfo* track = mixtest::AddManualTrack(document, static_cast<float>(bpm), length, {0, 4000000},
                                                    {length - 8000000, length - 4000000}, kMixingStandard);
        track->SetFilePath(file.c_str());
    }
    CFVR_RECORD record{sizeof(CFVR_RECORD), 0, kMixVersionCurrent, 0x40000};
    return WriteMixFile(nullptr, &record, path.c_str(), document.tracks, CMixGlobals(), FALSE) != FALSE;
}

ComPtr<IBrennock> CreateEngineInProcess()
{
    ComPtr<IClassFactory> factory;
    ComPtr<IBrennock> engine;
    if (FAILED(CFactory::GetClassObject(CLSID_BrennockMain, IID_IClassFactory, factory.put_void())) ||
        FAILED(factory->CreateInstance(nullptr, IID_IBrennock, engine.put_void())) ||
        FAILED(engine->Initialize(nullptr, nullptr, kMixVersionCurrent, 0x40000)))
        return {};
    return engine;
}
