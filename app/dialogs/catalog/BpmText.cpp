/*
 * Keeps tempos within kMinBpm..kMaxBpm and turns them to and from dialog text on top of the
 * typed-number readers; NormalizeBpmText reads, scales, clamps and formats in one pass.
 */
#include "app/dialogs/catalog/BpmText.h"

#include "app/dialogs/DialogIds.h"
#include "app/dialogs/fields/TypedNumber.h"

#include <cmath>

double ClampBpm(double bpm)
{
    // NaN compares false with everything, so it is caught first and mapped to the minimum.
    if (std::isnan(bpm) || bpm < kMinBpm)
        return kMinBpm;
    return bpm > kMaxBpm ? kMaxBpm : bpm;
}

std::optional<double> ReadBpmText(const wchar_t* text)
{
    return ReadTypedNumber(text);
}

CString BpmRangeMessage()
{
    return TypedRangeMessage(IDS_TEMPO_RANGE, kMinBpm, kMaxBpm);
}

void TellBpmRange()
{
    TellTypedRange(IDS_TEMPO_RANGE, kMinBpm, kMaxBpm);
}

CString FormatBpm(double bpm)
{
    CString format;
    // Falls back to one decimal when the string table has no format.
    if (!format.LoadString(IDS_BPM_FORMAT))
        format = L"%.1f";
    CString text;
    text.Format(format, bpm);
    return text;
}

std::optional<CString> NormalizeBpmText(const CString& text, double factor)
{
    if (IsBlankText(text))
        return CString();
    const std::optional<double> typed = ReadTypedNumber(text);
    if (!typed)
        return std::nullopt;
    // Example: "130" with factor 2 gives 260, which is clamped to 250 and shown as "250.0".
    return FormatBpm(ClampBpm(*typed * factor));
}
