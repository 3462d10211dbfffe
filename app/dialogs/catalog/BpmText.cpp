#include "app/dialogs/catalog/BpmText.h"

#include "app/dialogs/DialogIds.h"
#include "classlib/ui/AfxIds.h"
#include "classlib/ui/DataExchange.h"

#include <cmath>
#include <cwchar>
#include <cwctype>

namespace {

CString FormatBpmBound(double bpm)
{
    CString text;
    text.Format(L"%g", bpm);
    return text;
}

}  // namespace

double ClampBpm(double bpm)
{
    if (std::isnan(bpm) || bpm < kMinBpm)
        return kMinBpm;
    return bpm > kMaxBpm ? kMaxBpm : bpm;
}

bool ReadBpmText(const wchar_t* text, double* bpm)
{
    const wchar_t* start = text ? text : L"";
    wchar_t* end = nullptr;
    const double value = std::wcstod(start, &end);
    if (end == start || std::isnan(value))
        return false;
    *bpm = value;
    return true;
}

void TellBpmRange()
{
    AfxRangeMessage(AFX_IDP_PARSE_REAL_RANGE, FormatBpmBound(kMinBpm), FormatBpmBound(kMaxBpm));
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
