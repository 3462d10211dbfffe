/*
 * Adds an effect clip from `from` to `to` on the track and gives it a one-entry effect list
 * holding the test effect with fixed settings; it returns false if the track gives no clip or the
 * clip's manager rejects the list.
 */
#include "bench/common/TestEffectClip.h"

#include "engine/core/track/EfxClip.h"
#include "engine/core/track/TrackInfo.h"
#include "engine/playback/effects/EfxInfo.h"
#include "engine/playback/effects/EfxInfoCntr.h"
#include "engine/playback/effects/EfxManager.h"
#include "tests/effects-host/dmo/TestEffect.h"

namespace bench {

bool AddTestEffectClip(CTrackInfo& track, LONGLONG from, LONGLONG to)
{
    CEfxClip* clip = track.AddEffectClip(1, from, to);
    if (!clip)
        return false;
    CEfxInfoCntr list;
    CEfxInfo* info = CEfxInfo::Create();
    info->Set(CLSID_TestEffectDmo, kTestEffectName, kEfxNotInserted);
    const TestEffectSettings settings{0.5f, 0, 0};
    ULONG written = 0;
    // The settings struct's raw bytes become the effect's stored state.
    info->Write(&settings, sizeof(settings), &written);
    list.Append(info);
    // Compared with FALSE so that any nonzero result counts as success.
    return clip->Manager().SetEffectList(list) != FALSE;
}

}  // namespace bench
