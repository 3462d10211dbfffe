// The master beat map's conversions between mix time (microseconds) and musical time, each on a
// freshly queried beat map released at once; none when the engine, the beat map or the conversion
// fails.
#pragma once

#include "app/timeline/time/MusicTime.h"
#include "interfaces/IBrennock.h"

#include <cstdint>
#include <optional>

std::optional<CMusicTime> TimeToMusicTime(IBrennock* engine, int64_t time);
std::optional<int64_t> MusicTimeToTime(IBrennock* engine, const CMusicTime& musicTime);
