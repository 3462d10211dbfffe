#include "tests/support/SinkGap.h"

#include <algorithm>
#include <cstdlib>

namespace fixtures {

bool HasSinkGap(const std::vector<int16_t>& capture, LONGLONG from, const std::vector<int16_t>& reference,
                LONGLONG referenceFrom, LONGLONG frames)
{
    const auto captureFrames = static_cast<LONGLONG>(capture.size() / 2);
    const LONGLONG referenceEnd = std::min(referenceFrom + frames, static_cast<LONGLONG>(reference.size() / 2));
    const auto sample = [](const std::vector<int16_t>& audio, LONGLONG frame, int channel) {
        return static_cast<int>(audio[static_cast<size_t>(frame * 2 + channel)]);
    };
    const auto silent = [&](LONGLONG frame) {
        return sample(capture, frame, 0) == 0 && sample(capture, frame, 1) == 0;
    };
    bool gap = false;
    for (LONGLONG at = from, ref = referenceFrom; at < captureFrames && ref < referenceEnd;) {
        if (std::abs(sample(capture, at, 0) - sample(reference, ref, 0)) <= 1 &&
            std::abs(sample(capture, at, 1) - sample(reference, ref, 1)) <= 1) {
            ++at;
            ++ref;
            continue;
        }
        if (!silent(at))
            return false;
        // The reference sounds where the capture is silent: the capture must take it up again,
        // from the same frame of the reference, after its silence.
        while (at < captureFrames && silent(at))
            ++at;
        if (at == captureFrames)
            return false;
        gap = true;
    }
    return gap;
}

}  // namespace fixtures
