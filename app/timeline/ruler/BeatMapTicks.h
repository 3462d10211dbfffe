// The master beat map's conversions between mix time (microseconds) and musical time, with the
// musical time as a count of ticks. Each call queries the beat map from the engine object and
// releases it at once; none when the engine, the beat map or the conversion fails.
#pragma once

#include "interfaces/IBrennock.h"

#include <cstdint>
#include <optional>

std::optional<int64_t> TimeToTicks(IBrennock* engine, int64_t time);
std::optional<int64_t> TicksToTime(IBrennock* engine, int64_t ticks);
