/*
 * Wraps the master beat map's two conversions as optional results: each call queries
 * IMasterBeatMap from the engine anew, and the ComPtr releases it when the call returns.
 */
#include "app/timeline/ruler/BeatMapConversions.h"

#include "classlib/com/ComPtr.h"
#include "interfaces/IMasterBeatMap.h"

namespace {

ComPtr<IMasterBeatMap> BeatMapOf(IBrennock* engine)
{
    ComPtr<IMasterBeatMap> beats;
    // A null engine or a failed query leaves the pointer empty, which both conversions report as
    // no result.
    if (engine)
        engine->QueryInterface(IID_IMasterBeatMap, beats.put_void());
    return beats;
}

}  // namespace

std::optional<CMusicTime> TimeToMusicTime(IBrennock* engine, int64_t time)
{
    const ComPtr<IMasterBeatMap> beats = BeatMapOf(engine);
    CMusicTime musicTime;
    if (!beats || FAILED(beats->TimeToMusicTime(time, &musicTime)))
        return std::nullopt;
    return musicTime;
}

std::optional<int64_t> MusicTimeToTime(IBrennock* engine, const CMusicTime& musicTime)
{
    const ComPtr<IMasterBeatMap> beats = BeatMapOf(engine);
    CMusicTime in(musicTime);
    LONGLONG time = 0;
    if (!beats || FAILED(beats->MusicTimeToTime(&in, &time)))
        return std::nullopt;
    return time;
}
