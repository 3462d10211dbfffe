/*
 * Turns the engine's load report into the texts of messages. ReadLoadOutcome collects the last
 * load's kind, its left-out count and list, and the first reason; OpenFailureMessage and
 * LeftOutMessage build their texts from that outcome. The import and watch messages read their own
 * lists straight from the report. Every list goes through ListLeftOut, which shows the first 20
 * entries and writes the whole list to a UTF-8 text file in the temporary folder when there are
 * more. The report interface is queried anew for each call.
 */
#include "app/document/LoadReportMessage.h"

#include "app/document/FailureMessage.h"
#include "app/ResourceText.h"
#include "app/resource.h"
#include "classlib/com/ComPtr.h"
#include "classlib/com/UniqueBstr.h"
#include "classlib/com/UniqueHandle.h"
#include "classlib/ui/AfxIds.h"
#include "interfaces/ILoadReport.h"

#include <algorithm>
#include <string>

namespace {

// A message box holds a screenful: the rest of a long list is counted, not shown.
constexpr int kListedEntries = 20;

// These four Win32 errors all produce the same not-found reason in OpenFailureMessage.
bool IsNotFound(HRESULT hr)
{
    return hr == HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND) || hr == HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND) ||
           hr == HRESULT_FROM_WIN32(ERROR_INVALID_NAME) || hr == HRESULT_FROM_WIN32(ERROR_BAD_NETPATH);
}

// The whole report as UTF-8 text with its mark (what Notepad opens by itself), lines ended CR LF;
// FALSE when it could not be written.
bool WriteReportFile(const CString& path, const CString& text)
{
    // Line breaks become CR LF: "a\nb" becomes "a\r\nb". The first conversion call only measures
    // the size. The three-byte mark always comes first, so text that converts to nothing leaves a
    // file holding only the mark.
    CString lines = text;
    lines.Replace(L"\n", L"\r\n");
    const int size = WideCharToMultiByte(CP_UTF8, 0, lines, lines.GetLength(), nullptr, 0, nullptr, nullptr);
    std::string bytes = "\xEF\xBB\xBF";
    const size_t mark = bytes.size();
    bytes.resize(mark + static_cast<size_t>(std::max(size, 0)));
    if (size > 0)
        WideCharToMultiByte(CP_UTF8, 0, lines, lines.GetLength(), bytes.data() + mark, size, nullptr, nullptr);
    // CREATE_ALWAYS replaces an earlier report of the same name. The share mode 0 keeps others out
    // while it is written.
    UniqueFile file(CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    DWORD written = 0;
    // True only when the file opened and all bytes, mark included, were written.
    return file && WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
           written == bytes.size();
}

// The entries, one a line ("path: reason"); a message shows the first of them and then how many
// more there are, and where the whole list was written (reportName's file).
template <class GetEntry>
CString ListLeftOut(int count, GetEntry getEntry, const wchar_t* reportName)
{
    // `list` holds what the message shows; `whole` holds every entry, for the file.
    CString list;
    CString whole;
    for (int i = 0; i < count; ++i) {
        BSTR path = nullptr;
        BSTR reason = nullptr;
        // A failing entry ends the walk, and the lines read before it are kept.
        if (FAILED(getEntry(i, &path, &reason)))
            break;
        // An entry with path "x.mp3" and reason "bad" gives "x.mp3: bad". An empty path gives the
        // reason alone.
        CString line = path && *path ? CString(path) + L": " : CString();
        line += reason ? reason : L"";
        if (i < kListedEntries)
            list += line + L"\n";
        whole += line + L"\n";
        // Both strings are freed on each pass; a failed read breaks out before this point.
        SysFreeString(path);
        SysFreeString(reason);
    }
    // With 25 entries, the first 20 are listed and the added line counts 5 more. The file is
    // written only when the count exceeds 20.
    if (count > kListedEntries) {
        const CString file = LeftOutReportPath(reportName);
        CString more;
        // If the file cannot be written, the added line gives only the count of the entries not
        // shown.
        if (WriteReportFile(file, whole))
            more.Format(LoadText(IDS_LOAD_LEFT_OUT_IN_FILE), count - kListedEntries, file.GetString());
        else
            more.Format(LoadText(IDS_LOAD_LEFT_OUT_MORE), count - kListedEntries);
        list += more;
    }
    // Removes the trailing line break of the last entry or of the added line.
    list.TrimRight();
    return list;
}

// Empty when there is no engine or it answers no ILoadReport.
ComPtr<ILoadReport> Report(IBrennock* engine)
{
    ComPtr<ILoadReport> report;
    if (!engine || FAILED(engine->QueryInterface(IID_ILoadReport, report.put_void())))
        report.reset();
    return report;
}

}  // namespace

// A GetTempPathW length of 0, or one above MAX_PATH, gives no folder, so the answer is just
// "<name>.txt". A folder without a final backslash gets one.
CString LeftOutReportPath(const wchar_t* name)
{
    wchar_t folder[MAX_PATH + 1] = {};
    const DWORD length = GetTempPathW(MAX_PATH + 1, folder);
    CString path = length > 0 && length <= MAX_PATH ? CString(folder) : CString();
    if (!path.IsEmpty() && path[path.GetLength() - 1] != L'\\')
        path += L"\\";
    return path + name + L".txt";
}

// Without a report, or when GetLastLoad fails, the outcome keeps its defaults: kind 0, count 0 and
// empty texts.
LoadOutcome ReadLoadOutcome(IBrennock* engine)
{
    LoadOutcome outcome;
    const ComPtr<ILoadReport> report = Report(engine);
    if (!report || FAILED(report->GetLastLoad(&outcome.kind, &outcome.leftOutCount)))
        return outcome;
    outcome.leftOutList = ListLeftOut(
        outcome.leftOutCount, [&](int i, BSTR* path, BSTR* reason) { return report->GetLeftOut(i, path, reason); },
        L"Carrowfold load report");
    UniqueBstr path;
    UniqueBstr reason;
    // The first entry is read again so that its reason can stand alone in a music file's failure
    // message.
    if (outcome.leftOutCount > 0 && SUCCEEDED(report->GetLeftOut(0, path.put(), reason.put())))
        outcome.firstReason = reason.text();
    return outcome;
}

// Empty when there is no report, the count cannot be read or it is 0. Otherwise the result is the
// status line, a blank line and the list.
CString ImportLeftOutMessage(IBrennock* engine, const CString& statusLine)
{
    const ComPtr<ILoadReport> report = Report(engine);
    int count = 0;
    if (!report || FAILED(report->GetImportLeftOutCount(&count)) || count == 0)
        return CString();
    const CString list = ListLeftOut(
        count, [&](int i, BSTR* path, BSTR* reason) { return report->GetImportLeftOut(i, path, reason); },
        L"Carrowfold import report");
    return statusLine + L"\n\n" + list;
}

// `statusLine` is rewritten only when entries were taken; with none it keeps its old text.
CString WatchLeftOutMessage(IBrennock* engine, CString* statusLine)
{
    const ComPtr<ILoadReport> report = Report(engine);
    int count = 0;
    if (!report || FAILED(report->TakeWatchLeftOut(&count)) || count == 0)
        return CString();
    const CString list = ListLeftOut(
        count, [&](int i, BSTR* path, BSTR* reason) { return report->GetWatchLeftOut(i, path, reason); },
        L"Carrowfold import report");
    statusLine->Format(LoadText(IDS_CATALOG_UPDATE_LEFT_OUT), count);
    return *statusLine + L"\n\n" + list;
}

// The checks run in order: not found, bad format, damaged, then a music file load that answered
// S_OK or S_FALSE (the unreadable text plus the first entry's reason), then any other S_OK or
// S_FALSE (nothing usable). Every other result takes the system's own text.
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
    // Layout: the failure heading, a blank line, the path, a blank line, then the reason.
    CString message = LoadText(AFX_IDP_FAILED_TO_OPEN_DOC);
    message += L"\n\n";
    message += path;
    message += L"\n\n" + reason;
    // A music file is its own one entry, named above; a list's entries follow.
    if (!outcome.leftOutList.IsEmpty() && outcome.kind != ILoadReport::kMusicFile)
        message += L"\n\n" + outcome.leftOutList;
    return message;
}

// Empty when the outcome lists nothing, so a load that left nothing out shows no message.
CString LeftOutMessage(const wchar_t* path, const LoadOutcome& outcome)
{
    if (outcome.leftOutList.IsEmpty())
        return CString();
    CString message;
    message.Format(LoadText(IDS_LOAD_LEFT_OUT), path);
    return message + L"\n\n" + outcome.leftOutList;
}
