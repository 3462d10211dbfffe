#include "app/dialogs/catalog/BpmText.h"

#include "app/dialogs/DialogIds.h"

#include <cmath>
#include <cwchar>
#include <cwctype>

double ClampBpm(double bpm)
{
    if (std::isnan(bpm) || bpm < kMinBpm)
        return kMinBpm;
    return bpm > kMaxBpm ? kMaxBpm : bpm;
}

CString FormatBpm(double bpm)
{
    CString format;
    if (!format.LoadString(IDS_BPM_FORMAT))
        format = L"%.1f";
    CString text;
    text.Format(format, bpm);
    return text;
}

CString NormalizeBpmText(const CString& text, double factor)
{
    const wchar_t* start = text.GetString();
    while (std::iswspace(*start))
        ++start;
    if (*start == L'\0')
        return CString();
    return FormatBpm(ClampBpm(std::wcstod(start, nullptr) * factor));
}
