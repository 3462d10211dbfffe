#include "app/dialogs/cataloglist/CatalogTextList.h"

#include "app/document/BstrResult.h"
#include "classlib/com/ComPtr.h"
#include "classlib/com/UniqueHandle.h"

#include <algorithm>

namespace {

// The item attribute of each column.
constexpr std::array<WORD, kCatalogListColumns> kColumnAttributes = {8, 1, 4, 2, 256, 16, 32, 1024, 64, 128};
constexpr int kPathColumn = 0;
constexpr int kCategoryColumn = 9;

// The text in the code page; `exact` is false when some character had no form there.
std::string ToCodePage(const std::wstring& text, UINT codePage, bool* exact)
{
    *exact = true;
    if (text.empty())
        return std::string();
    // The UTF-8 and UTF-7 code pages hold every character and take neither flag nor default.
    const bool unicode = codePage == CP_UTF8 || codePage == CP_UTF7;
    const DWORD flags = unicode ? 0 : WC_NO_BEST_FIT_CHARS;
    BOOL usedDefault = FALSE;
    BOOL* used = unicode ? nullptr : &usedDefault;
    const int length = static_cast<int>(text.size());
    const int bytes = WideCharToMultiByte(codePage, flags, text.data(), length, nullptr, 0, nullptr, used);
    std::string out(static_cast<size_t>(bytes > 0 ? bytes : 0), '\0');
    if (bytes <= 0 ||
        WideCharToMultiByte(codePage, flags, text.data(), length, out.data(), bytes, nullptr, used) != bytes) {
        *exact = false;
        return std::string();
    }
    *exact = !usedDefault;
    return out;
}

std::string JoinLine(const std::array<std::string, kCatalogListColumns>& fields)
{
    std::string line = fields[0];
    for (int column = 1; column < kCatalogListColumns; ++column)
        line += '\t' + fields[column];
    return line + "\r\n";
}

// Makes the row shorter by a little: the last category when the categories are the longest text
// left, else the last character of the longest other text. False when only the path is left.
bool Shorten(CatalogListRow& row)
{
    int longest = -1;
    for (int column = 1; column < kCatalogListColumns; ++column)
        if (!row[column].empty() && (longest < 0 || row[column].size() > row[longest].size()))
            longest = column;
    if (longest < 0)
        return false;
    std::wstring& text = row[longest];
    if (longest == kCategoryColumn) {
        const size_t bar = text.rfind(L'|');
        text.erase(bar == std::wstring::npos ? 0 : bar);
    } else {
        // A surrogate pair goes whole.
        text.pop_back();
        if (!text.empty() && IS_HIGH_SURROGATE(text.back()))
            text.pop_back();
    }
    return true;
}

}  // namespace

CatalogListRow ReadCatalogListRow(ICatDisplayItem* item)
{
    CatalogListRow row;
    for (int column = 0; column < kCatalogListColumns; ++column) {
        BstrResult text;
        if (SUCCEEDED(item->GetAttribute(kColumnAttributes[column], text.put())))
            row[column] = text.text();
        // A TAB or a line break inside a text would move the columns or end the line.
        std::replace_if(
            row[column].begin(), row[column].end(), [](wchar_t c) { return c == L'\t' || c == L'\r' || c == L'\n'; },
            L' ');
    }
    // The item keeps its categories as a comma-separated list; the text list separates them by "|".
    std::replace(row[kCategoryColumn].begin(), row[kCategoryColumn].end(), L',', L'|');
    return row;
}

bool EncodeCatalogListLine(CatalogListRow row, UINT codePage, std::string* line)
{
    std::array<std::string, kCatalogListColumns> fields;
    bool exact = true;
    fields[kPathColumn] = ToCodePage(row[kPathColumn], codePage, &exact);
    if (!exact || fields[kPathColumn].empty())
        return false;
    for (;;) {
        for (int column = 1; column < kCatalogListColumns; ++column)
            fields[column] = ToCodePage(row[column], codePage, &exact);
        *line = JoinLine(fields);
        if (line->size() <= kCatalogListLineBytes)
            return true;
        if (!Shorten(row))
            return false;
    }
}

HRESULT WriteCatalogTextList(ICatDisplayItemMgr* items, const wchar_t* path, CatalogListCounts* counts)
{
    *counts = CatalogListCounts();
    std::wstring folder = path;
    const size_t slash = folder.find_last_of(L"\\/");
    folder = slash == std::wstring::npos ? std::wstring(L".") : folder.substr(0, slash + 1);
    wchar_t temp[MAX_PATH] = L"";
    if (!GetTempFileNameW(folder.c_str(), L"cfl", 0, temp))
        return HRESULT_FROM_WIN32(GetLastError());
    HRESULT hr = S_OK;
    {
        UniqueFile file(CreateFileW(temp, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!file)
            hr = HRESULT_FROM_WIN32(GetLastError());
        int count = 0;
        if (SUCCEEDED(hr))
            items->GetCount(&count);
        const UINT codePage = GetACP();
        for (int position = 0; SUCCEEDED(hr) && position < count; ++position) {
            ComPtr<ICatDisplayItem> item;
            if (FAILED(items->GetItemAt(position, item.put())) || !item)
                continue;
            std::string line;
            CatalogListRow row = ReadCatalogListRow(item.get());
            const std::wstring itemPath = row[0];
            if (!EncodeCatalogListLine(std::move(row), codePage, &line)) {
                ++counts->skipped;
                if (counts->skippedPaths.size() < kCatalogListNamedSkips)
                    counts->skippedPaths.push_back(itemPath);
                continue;
            }
            DWORD written = 0;
            if (!WriteFile(file.get(), line.data(), static_cast<DWORD>(line.size()), &written, nullptr) ||
                written != line.size())
                hr = HRESULT_FROM_WIN32(GetLastError());
            else
                ++counts->written;
        }
        if (SUCCEEDED(hr) && !FlushFileBuffers(file.get()))
            hr = HRESULT_FROM_WIN32(GetLastError());
    }
    if (SUCCEEDED(hr) && !MoveFileExW(temp, path, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        hr = HRESULT_FROM_WIN32(GetLastError());
    if (FAILED(hr))
        DeleteFileW(temp);
    return hr;
}
