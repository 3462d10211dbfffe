#include "app/document/LoadReportMessage.h"

#include "app/document/FailureMessage.h"
#include "app/ResourceText.h"
#include "app/resource.h"
#include "classlib/com/ComPtr.h"
#include "classlib/com/UniqueBstr.h"
#include "classlib/ui/AfxIds.h"
#include "interfaces/ILoadReport.h"

namespace {

// A message box holds a screenful: the rest of a long list is counted, not shown.
constexpr int kListedEntries = 20;

bool IsNotFound(HRESULT hr)
{
    return hr == HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND) || hr == HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND) ||
           hr == HRESULT_FROM_WIN32(ERROR_INVALID_NAME) || hr == HRESULT_FROM_WIN32(ERROR_BAD_NETPATH);
}

// The first entries, one a line ("path: reason"), then how many more there are.
template <class GetEntry>
CString ListLeftOut(int count, GetEntry getEntry)
{
    CString list;
    for (int i = 0; i < count && i < kListedEntries; ++i) {
        BSTR path = nullptr;
        BSTR reason = nullptr;
        if (FAILED(getEntry(i, &path, &reason)))
            break;
        CString line = path && *path ? CString(path) + L": " : CString();
        line += reason ? reason : L"";
        list += line + L"\n";
        SysFreeString(path);
        SysFreeString(reason);
    }
    if (count > kListedEntries) {
        CString more;
        more.Format(LoadText(IDS_LOAD_LEFT_OUT_MORE), count - kListedEntries);
        list += more;
    }
    list.TrimRight();
    return list;
}

ComPtr<ILoadReport> Report(IBrennock* engine)
{
    ComPtr<ILoadReport> report;
    if (!engine || FAILED(engine->QueryInterface(IID_ILoadReport, report.put_void())))
        report.reset();
    return report;
}

}  // namespace

LoadOutcome ReadLoadOutcome(IBrennock* engine)
{
    LoadOutcome outcome;
    const ComPtr<ILoadReport> report = Report(engine);
    if (!report || FAILED(report->GetLastLoad(&outcome.kind, &outcome.leftOutCount)))
        return outcome;
    outcome.leftOutList = ListLeftOut(
        outcome.leftOutCount, [&](int i, BSTR* path, BSTR* reason) { return report->GetLeftOut(i, path, reason); });
    UniqueBstr path;
    UniqueBstr reason;
    if (outcome.leftOutCount > 0 && SUCCEEDED(report->GetLeftOut(0, path.put(), reason.put())))
        outcome.firstReason = reason.text();
    return outcome;
}

CString ImportLeftOutMessage(IBrennock* engine, const CString& statusLine)
{
    const ComPtr<ILoadReport> report = Report(engine);
    int count = 0;
    if (!report || FAILED(report->GetImportLeftOutCount(&count)) || count == 0)
        return CString();
    return statusLine + L"\n\n" + ListLeftOut(count, [&](int i, BSTR* path, BSTR* reason) {
               return report->GetImportLeftOut(i, path, reason);
           });
}

CString OpenFailureMessage(const wchar_t* path, HRESULT loaded, const LoadOutcome& outcome)
{
    CString reason;
    if (IsNotFound(loaded))
        reason = LoadText(IDS_OPEN_NOT_FOUND);
    else if (loaded == HRESULT_FROM_WIN32(ERROR_BAD_FORMAT))
        reason = LoadText(IDS_OPEN_NOT_A_LIST);
    else if (loaded == HRESULT_FROM_WIN32(ERROR_FILE_CORRUPT))
        reason = LoadText(IDS_OPEN_DAMAGED);
    else if (outcome.kind == ILoadReport::kMusicFile && (loaded == S_FALSE || loaded == S_OK))
        reason = LoadText(IDS_OPEN_MUSIC_UNREADABLE) + L" " + outcome.firstReason;
    else if (loaded == S_FALSE || loaded == S_OK)
        reason = LoadText(IDS_OPEN_NOTHING_USABLE);
    else
        reason = SystemReason(loaded);
    CString message = LoadText(AFX_IDP_FAILED_TO_OPEN_DOC);
    message += L"\n\n";
    message += path;
    message += L"\n\n" + reason;
    // A music file is its own one entry, named above; a list's entries follow.
    if (!outcome.leftOutList.IsEmpty() && outcome.kind != ILoadReport::kMusicFile)
        message += L"\n\n" + outcome.leftOutList;
    return message;
}

CString LeftOutMessage(const wchar_t* path, const LoadOutcome& outcome)
{
    if (outcome.leftOutList.IsEmpty())
        return CString();
    CString message;
    message.Format(LoadText(IDS_LOAD_LEFT_OUT), path);
    return message + L"\n\n" + outcome.leftOutList;
}
