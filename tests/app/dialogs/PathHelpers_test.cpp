/*
 * Checks the path helpers and the file-dialog filter builder against tables of inputs and expected
 * outputs. A join adds a backslash only between a nonempty folder and the name when the folder
 * lacks one. A file name is what follows the last backslash, and a path with no text after it
 * comes back whole. A filter has each '|' turned into a NUL and is cut to fit a buffer whose size
 * is given in bytes, always ending in two NULs.
 */
#include "app/locator/PathHelpers.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(PathHelpers, AppendAndFileName)
{
    struct Case {
        const wchar_t* folder;
        const wchar_t* name;
        const wchar_t* joined;
    } joins[] = {
        {L"C:\\", L"x", L"C:\\x"},
        {L"C:\\dir", L"x", L"C:\\dir\\x"},
        {L"", L"x", L"x"},
        {L"C:\\dir\\", L"a.wav", L"C:\\dir\\a.wav"},
    };
    for (const auto& c : joins) {
        CString out;
        AppendPathComponent(c.folder, c.name, out);
        EXPECT_EQ(out.str(), c.joined) << c.folder;
    }
    struct NameCase {
        const wchar_t* path;
        const wchar_t* name;
    } names[] = {
        {L"C:\\music\\song.mp3", L"song.mp3"},
        {L"song.mp3", L"song.mp3"},
        {L"C:\\music\\", L"C:\\music\\"},
        {L"", L""},
    };
    for (const auto& c : names) {
        CString out;
        FileNameFromPath(c.path, out);
        EXPECT_EQ(out.str(), c.name) << c.path;
    }
}

TEST(PathHelpers, FilterEndsWithTwoNulsWhateverItsLength)
{
    struct Case {
        const char* name;
        const wchar_t* filter;
        size_t chars;           // buffer size in characters
        std::wstring expected;  // the buffer up to and with the two final NULs
    } cases[] = {
        {"roomy", L"Music Files|*.mp3;*.wav||", 64, std::wstring(L"Music Files\0*.mp3;*.wav\0\0", 26)},
        {"exact fit", L"A|*.a||", 9, std::wstring(L"A\0*.a\0\0\0\0", 9)},
        {"longer than the buffer", L"Music Files|*.mp3;*.wav||", 8, std::wstring(L"Music \0\0", 8)},
        {"two characters", L"abc", 2, std::wstring(L"\0\0", 2)},
    };
    for (const auto& c : cases) {
        // Four '#' guards past the stated size show whether anything is written beyond the given
        // length.
        std::wstring buffer(c.chars + 4, L'#');  // guard characters past the given size
        // The size goes in as bytes, so the "longer than the buffer" case passes 8 *
        // sizeof(wchar_t), and the output keeps six characters of text plus the two final NULs.
        MakeFileDialogFilter(c.chars * sizeof(wchar_t), buffer.data(), c.filter);
        EXPECT_EQ(buffer.substr(0, c.expected.size()), c.expected) << c.name;
        EXPECT_EQ(buffer.substr(c.chars), L"####") << c.name << ": nothing written past the buffer";
        // The last two characters are NULs even when the text is cut; with two characters nothing
        // of "abc" remains.
        EXPECT_EQ(buffer[c.chars - 1], L'\0') << c.name;
        EXPECT_EQ(buffer[c.chars - 2], L'\0') << c.name;
    }
}

}  // namespace
