// The application object's profile functions, read back with the registry API and once with
// Wine's own reg.exe as independent readers. Each run works under a key of its own,
// HKEY_CURRENT_USER\Software\Carrowfold Test <pid>, deleted afterwards.
#include "classlib/core/RegKey.h"
#include "classlib/core/WinApp.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// The application name; SectionPath puts it as a subkey between the test's company key and each
// section.
const wchar_t kAppName[] = L"Profile Test App";
// Mixes ASCII with characters both below and above U+00FF. A round trip through 8-bit text would
// not come back equal.
const wchar_t kUnicodeText[] = L"Caf\u00e9 \u00dcn\u00efc\u00f8d\u00e9 \u2014 \u65e5\u672c\u8a9e \u266b";

std::string AsciiOf(const std::wstring& text)
{
    std::string out;
    for (wchar_t ch : text)
        out += ch < 0x80 ? static_cast<char>(ch) : '?';
    return out;
}

// Deleter for the Win32 handles below. HANDLE is a void pointer, so unique_ptr<void, HandleCloser>
// can hold it and close it on every exit from a test, including an early return from a failed
// ASSERT.
struct HandleCloser {
    void operator()(HANDLE handle) const { CloseHandle(handle); }
};
using ScopedHandle = std::unique_ptr<void, HandleCloser>;

// Each test gets a fresh application object named kAppName whose profile lives under a key unique
// to this process.
class Profile : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps test runs that happen at the same time from sharing or deleting
        // each other's key.
        m_company.Format(L"Carrowfold Test %lu", GetCurrentProcessId());
        m_companyPath = CString(L"Software\\") + m_company;
        // Must come before any profile call; the profile functions then read and write under
        // HKCU\Software\<m_company>\<kAppName>\<section>.
        m_app.SetRegistryKey(m_company);
    }

    void TearDown() override
    {
        // Removes the company key with all its subkeys. The check that follows tries to open it,
        // so a leftover key shows up as a failure.
        RegDeleteTreeW(HKEY_CURRENT_USER, m_companyPath);
        RegKey left;
        EXPECT_NE(RegOpenKeyExW(HKEY_CURRENT_USER, m_companyPath, 0, KEY_READ, left.put()), ERROR_SUCCESS)
            << "the test's key is still there";
    }

    // With process id 123 and section L"Settings" this gives "Software\\Carrowfold Test
    // 123\\Profile Test App\\Settings", relative to HKEY_CURRENT_USER.
    CString SectionPath(const wchar_t* section) const { return m_companyPath + L"\\" + kAppName + L"\\" + section; }

    // Writes a value of any type behind the profile functions' back.
    void WriteRaw(const wchar_t* section, const wchar_t* entry, DWORD type, const void* data, DWORD bytes)
    {
        RegKey key;
        // RegCreateKeyExW also creates any missing keys along the path, so a value can be planted
        // before the profile functions have made the section. An ASSERT here only leaves WriteRaw;
        // the test goes on, already marked failed.
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, SectionPath(section), 0, nullptr, 0, KEY_WRITE, nullptr, key.put(),
                                  nullptr),
                  ERROR_SUCCESS);
        ASSERT_EQ(RegSetValueExW(key.get(), entry, 0, type, static_cast<const BYTE*>(data), bytes), ERROR_SUCCESS);
    }

    struct Raw {
        // Overwritten by the first call; the initial value only matters if nothing is read.
        LSTATUS status = ERROR_FILE_NOT_FOUND;
        DWORD type = REG_NONE;
        std::vector<BYTE> bytes;
    };

    // The stored bytes exactly as they are (RegGetValue would add terminators to texts).
    Raw ReadRaw(const wchar_t* section, const wchar_t* entry) const
    {
        Raw raw;
        RegKey key;
        raw.status = RegOpenKeyExW(HKEY_CURRENT_USER, SectionPath(section), 0, KEY_READ, key.put());
        if (raw.status != ERROR_SUCCESS)
            return raw;
        DWORD size = 0;
        // A first query with no buffer returns only the type and the size in bytes.
        raw.status = RegQueryValueExW(key.get(), entry, nullptr, &raw.type, nullptr, &size);
        if (raw.status != ERROR_SUCCESS)
            return raw;
        raw.bytes.resize(size);
        raw.status = RegQueryValueExW(key.get(), entry, nullptr, &raw.type, raw.bytes.data(), &size);
        // Trims to the size the second query actually wrote.
        raw.bytes.resize(size);
        return raw;
    }

    bool SectionExists(const wchar_t* section) const
    {
        RegKey key;
        return RegOpenKeyExW(HKEY_CURRENT_USER, SectionPath(section), 0, KEY_READ, key.put()) == ERROR_SUCCESS;
    }

    // Declared first, so it is constructed before the strings; SetUp gives it its registry key
    // afterwards.
    CWinApp m_app{kAppName};
    CString m_company;
    CString m_companyPath;
};

TEST_F(Profile, WriteProfileIntStoresDword)
{
    // Covers both ends of int. -1 must come back from the registry as 0xFFFFFFFF and from
    // GetProfileInt as -1 once cast to int.
    for (int value : {0, 42, -1, INT_MIN, INT_MAX}) {
        SCOPED_TRACE(value);
        ASSERT_TRUE(m_app.WriteProfileInt(L"Settings", L"Count", value));
        DWORD stored = 0;
        DWORD size = sizeof(stored);
        // RRF_RT_REG_DWORD makes RegGetValueW fail for any other type, so this call also checks
        // that the value is a REG_DWORD.
        ASSERT_EQ(RegGetValueW(HKEY_CURRENT_USER, SectionPath(L"Settings"), L"Count", RRF_RT_REG_DWORD, nullptr,
                               &stored, &size),
                  ERROR_SUCCESS)
            << "a REG_DWORD under HKCU\\Software\\<key>\\<application name>\\<section>";
        EXPECT_EQ(stored, static_cast<DWORD>(value));
        // The default 7 is none of the values tried, so a fallback to the default would show.
        EXPECT_EQ(static_cast<int>(m_app.GetProfileInt(L"Settings", L"Count", 7)), value);
    }
}

TEST_F(Profile, GetProfileIntDefaultsForMissingOrOtherTypes)
{
    // Values of 42 and up, each stored under a different type. Only a REG_DWORD gives its number;
    // every other row expects the default 7.
    const DWORD dword = 42;
    const ULONGLONG qword = 43;
    const wchar_t text[] = L"44";
    // Little-endian 45 in exactly DWORD size, so only the type tells it apart from a REG_DWORD.
    const BYTE four[4] = {45, 0, 0, 0};
    struct Row {
        const char* name;
        std::function<void()> store;
        UINT expected;
    };
    const Row rows[] = {
        {"missing section", [] {}, 7},
        {"missing value", [&] { WriteRaw(L"Settings", L"Other", REG_DWORD, &dword, sizeof(dword)); }, 7},
        {"REG_DWORD", [&] { WriteRaw(L"Settings", L"Count", REG_DWORD, &dword, sizeof(dword)); }, 42},
        {"REG_QWORD", [&] { WriteRaw(L"Settings", L"Count", REG_QWORD, &qword, sizeof(qword)); }, 7},
        {"REG_SZ digits", [&] { WriteRaw(L"Settings", L"Count", REG_SZ, text, sizeof(text)); }, 7},
        {"REG_BINARY of 4 bytes", [&] { WriteRaw(L"Settings", L"Count", REG_BINARY, four, sizeof(four)); }, 7},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row starts from an empty profile. The "missing section" row depends on this to have
        // no section at all.
        RegDeleteTreeW(HKEY_CURRENT_USER, m_companyPath);
        row.store();
        EXPECT_EQ(m_app.GetProfileInt(L"Settings", L"Count", 7), row.expected);
    }
}

TEST_F(Profile, WriteProfileStringStoresTerminatedRegSz)
{
    // 5000 UTF-16 units, so 10002 bytes with the terminator.
    const std::wstring longText(5000, L'\u00e9');
    for (const wchar_t* text : {L"", L"plain", kUnicodeText, longText.c_str()}) {
        SCOPED_TRACE(AsciiOf(std::wstring(text).substr(0, 20)));
        ASSERT_TRUE(m_app.WriteProfileString(L"Settings", L"Name", text));
        const Raw raw = ReadRaw(L"Settings", L"Name");
        ASSERT_EQ(raw.status, ERROR_SUCCESS);
        EXPECT_EQ(raw.type, static_cast<DWORD>(REG_SZ));
        const size_t chars = wcslen(text);
        // For L"plain", 5 characters give (5 + 1) * 2 = 12 bytes; the empty string gives 2.
        ASSERT_EQ(raw.bytes.size(), (chars + 1) * sizeof(wchar_t)) << "the terminator is stored";
        // The compared length includes the terminator, so its zero bytes are checked too.
        EXPECT_EQ(memcmp(raw.bytes.data(), text, raw.bytes.size()), 0);
        EXPECT_TRUE(m_app.GetProfileString(L"Settings", L"Name", L"default") == text);
    }
}

TEST_F(Profile, GetProfileStringReadsWhatOthersStored)
{
    // Three characters with no terminator: 6 bytes stored, read back as "abc".
    const wchar_t unterminated[] = {L'a', L'b', L'c'};
    const wchar_t expandable[] = L"%SystemRoot%\\x";
    // The literal holds explicit nulls plus its own terminator, giving a double-null-terminated
    // list. The row expects the default, because only REG_SZ and REG_EXPAND_SZ are taken as text.
    const wchar_t multi[] = L"one\0two\0";
    const DWORD dword = 1;
    const BYTE binary[] = {'a', 0, 'b', 0};
    struct Row {
        const char* name;
        std::function<void()> store;
        // A null default must give an empty string, as in the second row.
        const wchar_t* defaultValue;
        const wchar_t* expected;
    };
    const Row rows[] = {
        {"missing", [] {}, L"default", L"default"},
        {"missing, no default", [] {}, nullptr, L""},
        {"unterminated REG_SZ", [&] { WriteRaw(L"S", L"E", REG_SZ, unterminated, sizeof(unterminated)); }, L"d",
         L"abc"},
        {"empty REG_SZ without terminator", [&] { WriteRaw(L"S", L"E", REG_SZ, L"", 0); }, L"d", L""},
        {"REG_EXPAND_SZ is not expanded", [&] { WriteRaw(L"S", L"E", REG_EXPAND_SZ, expandable, sizeof(expandable)); },
         L"d", expandable},
        {"REG_MULTI_SZ", [&] { WriteRaw(L"S", L"E", REG_MULTI_SZ, multi, sizeof(multi)); }, L"d", L"d"},
        {"REG_DWORD", [&] { WriteRaw(L"S", L"E", REG_DWORD, &dword, sizeof(dword)); }, L"d", L"d"},
        {"REG_BINARY", [&] { WriteRaw(L"S", L"E", REG_BINARY, binary, sizeof(binary)); }, L"d", L"d"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        RegDeleteTreeW(HKEY_CURRENT_USER, m_companyPath);
        row.store();
        // Both sides go through AsciiOf, so gtest can print a failed comparison.
        EXPECT_EQ(AsciiOf(m_app.GetProfileString(L"S", L"E", row.defaultValue).str()), AsciiOf(row.expected));
    }
}

TEST_F(Profile, NullTextDeletesValueAndNullEntryDeletesSection)
{
    ASSERT_TRUE(m_app.WriteProfileString(L"Keep", L"Value", L"kept"));
    ASSERT_TRUE(m_app.WriteProfileString(L"Drop", L"A", L"a"));
    ASSERT_TRUE(m_app.WriteProfileString(L"Drop", L"B", L"b"));

    // A null text deletes just that value; B in the same section stays.
    EXPECT_TRUE(m_app.WriteProfileString(L"Drop", L"A", nullptr));
    EXPECT_EQ(ReadRaw(L"Drop", L"A").status, ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(ReadRaw(L"Drop", L"B").status, ERROR_SUCCESS);
    // Deleting a value that is already gone reports failure.
    EXPECT_FALSE(m_app.WriteProfileString(L"Drop", L"A", nullptr)) << "the value is already gone";

    // A null entry deletes the whole section, and only that section.
    EXPECT_TRUE(m_app.WriteProfileString(L"Drop", nullptr, nullptr));
    EXPECT_FALSE(SectionExists(L"Drop"));
    EXPECT_TRUE(SectionExists(L"Keep"));

    // A null section is refused, and the next line checks that the profile is untouched.
    EXPECT_FALSE(m_app.WriteProfileString(nullptr, nullptr, nullptr)) << "must not wipe the whole profile";
    EXPECT_TRUE(m_app.GetProfileString(L"Keep", L"Value") == L"kept");
}

TEST_F(Profile, BinaryRoundTripsThroughANewArray)
{
    std::vector<BYTE> bytes = {0x00, 0xFF, 0x3C};
    // Adds 45 bytes for 48 in all; i * 37 wraps mod 256, e.g. i = 7 gives 259, stored as 3.
    for (int i = 0; i < 45; ++i)
        bytes.push_back(static_cast<BYTE>(i * 37));
    ASSERT_TRUE(
        m_app.WriteProfileBinary(L"Settings", L"Window Position", bytes.data(), static_cast<UINT>(bytes.size())));
    const Raw raw = ReadRaw(L"Settings", L"Window Position");
    ASSERT_EQ(raw.status, ERROR_SUCCESS);
    EXPECT_EQ(raw.type, static_cast<DWORD>(REG_BINARY));
    EXPECT_EQ(raw.bytes, bytes);

    // Both outputs are seeded with junk so the test shows GetProfileBinary overwrites them. If the
    // call fails, the ASSERT returns before the pointer is used.
    BYTE* data = reinterpret_cast<BYTE*>(1);
    UINT size = 1;
    ASSERT_TRUE(m_app.GetProfileBinary(L"Settings", L"Window Position", &data, &size));
    // The caller owns the returned array and frees it with delete[].
    const std::unique_ptr<BYTE[]> owned(data);
    ASSERT_EQ(size, bytes.size());
    EXPECT_EQ(std::vector<BYTE>(data, data + size), bytes);
}

TEST_F(Profile, GetProfileBinaryEdgeCases)
{
    const wchar_t text[] = L"text";
    const DWORD dword = 1;
    struct Row {
        const char* name;
        std::function<void()> store;
        BOOL found;
        UINT bytes;
    };
    const Row rows[] = {
        {"missing", [] {}, FALSE, 0},
        {"empty REG_BINARY", [&] { ASSERT_TRUE(m_app.WriteProfileBinary(L"S", L"E", nullptr, 0)); }, TRUE, 0},
        {"REG_SZ", [&] { WriteRaw(L"S", L"E", REG_SZ, text, sizeof(text)); }, FALSE, 0},
        {"REG_DWORD", [&] { WriteRaw(L"S", L"E", REG_DWORD, &dword, sizeof(dword)); }, FALSE, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        RegDeleteTreeW(HKEY_CURRENT_USER, m_companyPath);
        row.store();
        // Seeded so that each row proves both outputs are set, to nullptr and 0 when nothing is
        // found.
        BYTE* data = reinterpret_cast<BYTE*>(1);
        UINT size = 99;
        EXPECT_EQ(m_app.GetProfileBinary(L"S", L"E", &data, &size), row.found);
        EXPECT_EQ(size, row.bytes);
        if (row.found)
            EXPECT_NE(data, nullptr) << "a new[] array, even when empty";
        else
            EXPECT_EQ(data, nullptr);
        // A no-op for the rows that got nullptr; frees the array for the found rows.
        delete[] data;
    }
    // Null output pointers make the call fail rather than write through them.
    EXPECT_FALSE(m_app.GetProfileBinary(L"S", L"E", nullptr, nullptr));
}

TEST_F(Profile, WriteProfileBinaryRefusesMissingData)
{
    // A nonzero size with null data is refused, and no value is created.
    EXPECT_FALSE(m_app.WriteProfileBinary(L"S", L"E", nullptr, 4));
    EXPECT_EQ(ReadRaw(L"S", L"E").status, ERROR_FILE_NOT_FOUND);
}

// Wine's reg.exe, run in the same prefix, reads back what the profile functions wrote.
TEST_F(Profile, RegQueryShowsTheValues)
{
    ASSERT_TRUE(m_app.WriteProfileInt(L"Settings", L"Application Start Count", 42));
    ASSERT_TRUE(m_app.WriteProfileString(L"Settings", L"Last Folder", L"C:\\Music"));
    const BYTE bytes[] = {0x00, 0xFF, 0x3C};
    ASSERT_TRUE(m_app.WriteProfileBinary(L"Settings", L"Options", bytes, sizeof(bytes)));

    // An inheritable pipe, so the child can get the write end as its standard output and error.
    SECURITY_ATTRIBUTES inherit{sizeof(inherit), nullptr, TRUE};
    HANDLE readHandle = nullptr;
    HANDLE writeHandle = nullptr;
    ASSERT_TRUE(CreatePipe(&readHandle, &writeHandle, &inherit, 0));
    const ScopedHandle readEnd(readHandle);
    ScopedHandle writeEnd(writeHandle);
    // Only the write end should reach the child; the read end stays with this process.
    SetHandleInformation(readEnd.get(), HANDLE_FLAG_INHERIT, 0);
    wchar_t system[MAX_PATH];
    GetSystemDirectoryW(system, MAX_PATH);
    CString command;
    // Quoted because the path has spaces. The full system directory path picks the reg.exe in the
    // same prefix.
    command.Format(L"\"%s\\reg.exe\" query \"HKCU\\%s\"", system, SectionPath(L"Settings"));
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = writeEnd.get();
    startup.hStdError = writeEnd.get();
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    PROCESS_INFORMATION info{};
    // CreateProcessW may write into its command line, so it gets a writable buffer.
    // bInheritHandles TRUE is needed for the pipe to reach the child.
    const BOOL started = CreateProcessW(nullptr, command.GetBuffer(0), nullptr, nullptr, TRUE, CREATE_NO_WINDOW,
                                        nullptr, nullptr, &startup, &info);
    // Saved before the reset below, whose CloseHandle could change the last error.
    const DWORD startError = GetLastError();
    // Our copy of the write end must go, or the read below never sees the end of the output.
    writeEnd.reset();
    ASSERT_TRUE(started) << "reg.exe did not start: " << startError;
    const ScopedHandle process(info.hProcess);
    const ScopedHandle thread(info.hThread);
    std::string output;
    char chunk[512];
    DWORD got = 0;
    // Once every copy of the write end is closed and the output is drained, ReadFile fails or
    // reads 0 bytes and the loop ends.
    while (ReadFile(readEnd.get(), chunk, sizeof(chunk), &got, nullptr) && got > 0)
        output.append(chunk, got);
    WaitForSingleObject(process.get(), 10000);
    // Starts nonzero, so a failed GetExitCodeProcess reads as a failure. A child still running
    // after the 10 s wait reports STILL_ACTIVE, also nonzero.
    DWORD exitCode = 1;
    GetExitCodeProcess(process.get(), &exitCode);

    EXPECT_EQ(exitCode, 0u) << output;
    // The lines are in reg.exe's output layout: 42 appears as 0x2a and the bytes as uppercase hex
    // pairs. A substring search ignores indentation and order.
    const char* expected[] = {
        "Application Start Count    REG_DWORD    0x2a",
        "Last Folder    REG_SZ    C:\\Music",
        "Options    REG_BINARY    00FF3C",
    };
    for (const char* line : expected)
        EXPECT_NE(output.find(line), std::string::npos) << "missing \"" << line << "\" in:\n" << output;
}

// Uses no fixture, so no company key is ever set and nothing needs deleting.
TEST(ProfileWithoutKey, ReadsGiveDefaultsAndWritesFail)
{
    // The cast gives the initializer list one element type, const wchar_t*. An empty key must
    // behave like no key.
    for (const wchar_t* key : {static_cast<const wchar_t*>(nullptr), L""}) {
        SCOPED_TRACE(key ? "empty key" : "no key");
        CWinApp app(kAppName);
        if (key)
            app.SetRegistryKey(key);
        EXPECT_EQ(app.m_pszRegistryKey, nullptr);
        EXPECT_EQ(app.GetAppRegistryKey(), nullptr);
        EXPECT_EQ(app.GetProfileInt(L"Settings", L"Count", 5), 5u);
        EXPECT_FALSE(app.WriteProfileInt(L"Settings", L"Count", 1));
        EXPECT_TRUE(app.GetProfileString(L"Settings", L"Name", L"d") == L"d");
        EXPECT_FALSE(app.WriteProfileString(L"Settings", L"Name", L"x"));
        BYTE* data = nullptr;
        UINT size = 0;
        EXPECT_FALSE(app.GetProfileBinary(L"Settings", L"Data", &data, &size));
        EXPECT_EQ(data, nullptr);
        // Real data of one byte, so the failure can only come from the missing registry key.
        EXPECT_FALSE(app.WriteProfileBinary(L"Settings", L"Data", reinterpret_cast<const BYTE*>("x"), 1));
    }
}

}  // namespace
