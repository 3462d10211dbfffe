// Telling a capture that the loaded sound system spoilt from one that differs from what was played.
#pragma once

#include <windows.h>

#include <cstdint>
#include <vector>

namespace fixtures {

// Whether `capture` from frame `from` is `reference` from frame `referenceFrom` (over `frames`
// frames, to 1 LSB) with runs of silence inserted into it. When the sound system's own threads
// below the player fall behind the sink, it writes silence and then goes on with the stream where
// it was, shifting everything after: a gap of the load, not of the product. Any other difference
// (a sample that is not silence where the reference differs, silence that never gives way to the
// reference again) is not explained this way: false.
bool HasSinkGap(const std::vector<int16_t>& capture, LONGLONG from, const std::vector<int16_t>& reference,
                LONGLONG referenceFrom, LONGLONG frames);

}  // namespace fixtures
