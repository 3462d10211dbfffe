// The file dialog's answer with several files, read within its buffer.
#include "app/catalogview/MultipleSelection.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(MultipleSelection, NamesAreJoinedToTheirFolderWithinTheBuffer)
{
    using Paths = std::vector<std::wstring>;
    struct Case {
        const char* name;
        std::wstring buffer;  // as the dialog leaves it, nulls included
        Paths paths;
        std::wstring folder;
    } cases[] = {
        {"one file", std::wstring(L"C:\\m\\a.mp3\0\0", 12), {L"C:\\m\\a.mp3"}, L"C:\\m"},
        {"several", std::wstring(L"C:\\m\0a.mp3\0b c.wav\0\0", 21), {L"C:\\m\\a.mp3", L"C:\\m\\b c.wav"}, L"C:\\m"},
        {"a drive root", std::wstring(L"C:\\\0a.mp3\0b.wav\0\0", 18), {L"C:\\a.mp3", L"C:\\b.wav"}, L"C:\\"},
        {"nothing", std::wstring(L"\0\0", 2), {}, L""},
        // The last name runs to the buffer's end without its null: it is not taken.
        {"cut short", std::wstring(L"C:\\m\0a.mp3\0b.wa", 15), {L"C:\\m\\a.mp3"}, L"C:\\m"},
        {"one name cut short", std::wstring(L"C:\\m\\a.mp", 9), {}, L""},
    };
    for (const Case& c : cases) {
        CString folder;
        const std::vector<CString> parsed = ParseMultipleSelection(c.buffer.data(), c.buffer.size(), &folder);
        Paths paths;
        for (const CString& path : parsed)
            paths.emplace_back(path.GetString());
        EXPECT_EQ(paths, c.paths) << c.name;
        if (!c.paths.empty()) {
            EXPECT_EQ(std::wstring(folder.GetString()), c.folder) << c.name;
        }
    }
}
