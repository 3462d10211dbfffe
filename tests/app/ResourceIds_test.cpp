// The program's ids as its headers define them: no two string ids share a value (one documented
// alias apart), each string id names a string of the built program, and no two command ids share a
// value or fall into another command's range (the view commands the two views route each for
// itself apart). Read from the headers under app/ and from the program's own string table.
#include "tests/app/ProgramRun.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

struct Define {
    std::string name;
    unsigned long value;
    std::string where;  // header and line, for the failure message
};

// The sources' app/ folder, from the tests' folder the harness names.
std::filesystem::path AppSources()
{
    wchar_t tests[1024] = L"";
    GetEnvironmentVariableW(L"CARROWFOLD_TEST_DATA", tests, 1024);
    return std::filesystem::path(std::wstring(L"Z:") + tests).parent_path() / L"app";
}

// Every `#define <prefix>NAME <number>` of the headers under app/.
std::vector<Define> Defines(const std::string& prefix)
{
    const std::regex line("^#define (" + prefix + "[A-Z0-9_]+) (0x[0-9A-Fa-f]+|[0-9]+)\\b.*");
    std::vector<Define> found;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(AppSources())) {
        if (entry.path().extension() != L".h")
            continue;
        std::ifstream file(entry.path());
        std::string text;
        for (int number = 1; std::getline(file, text); ++number) {
            std::smatch match;
            if (std::regex_match(text, match, line))
                found.push_back({match[1], std::stoul(match[2], nullptr, 0),
                                 entry.path().filename().string() + ":" + std::to_string(number)});
        }
    }
    return found;
}

// The names of each value that more than one name has.
std::map<unsigned long, std::set<std::string>> Shared(const std::vector<Define>& defines)
{
    std::map<unsigned long, std::set<std::string>> byValue;
    for (const Define& define : defines)
        byValue[define.value].insert(define.name);
    std::erase_if(byValue, [](const auto& entry) { return entry.second.size() < 2; });
    return byValue;
}

TEST(ResourceIds, EachStringIdNamesOneStringOfTheProgram)
{
    const std::vector<Define> strings = Defines("IDS_");
    ASSERT_GT(strings.size(), 100u) << "the headers were read from " << AppSources().string();
    // The timeline's level format is the catalog dialogs' tempo format: one string, "%.1f".
    const std::map<unsigned long, std::set<std::string>> alias = {{40042, {"IDS_BPM_FORMAT", "IDS_LEVEL_FORMAT"}}};
    EXPECT_EQ(Shared(strings), alias) << "string ids given twice";

    const HMODULE program =
        LoadLibraryExW((BuildFolder(L"bin") + L"\\Carrowfold.exe").c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(program, nullptr);
    for (const Define& define : strings) {
        const wchar_t* text = nullptr;
        const int length = LoadStringW(program, define.value, reinterpret_cast<wchar_t*>(&text), 0);
        EXPECT_GT(length, 0) << define.name << " (" << define.where << ") names no string of the program";
    }
    FreeLibrary(program);
}

TEST(ResourceIds, NoTwoCommandsShareAnId)
{
    const std::vector<Define> commands = Defines("ID_");
    ASSERT_GT(commands.size(), 100u) << "the headers were read from " << AppSources().string();
    // The catalog view's "nothing" and "seek ahead" and the timeline's edit cursor steps have the
    // same numbers; each view routes them for itself while it is active.
    const std::map<unsigned long, std::set<std::string>> viewCommands = {
        {205, {"ID_CATALOG_NOTHING", "ID_TIMELINE_CURSOR_BACK"}},
        {206, {"ID_CATALOG_SEEK_AHEAD", "ID_TIMELINE_CURSOR_FORWARD"}},
    };
    EXPECT_EQ(Shared(commands), viewCommands);

    // A range is a _FIRST and its _LAST; no other command lies within one.
    std::map<std::string, unsigned long> byName;
    for (const Define& define : commands)
        byName[define.name] = define.value;
    for (const auto& [name, first] : byName) {
        const size_t suffix = name.rfind("_FIRST");
        if (suffix == std::string::npos || suffix + 6 != name.size())
            continue;
        const std::string stem = name.substr(0, suffix);
        ASSERT_TRUE(byName.count(stem + "_LAST")) << name << " has no end";
        const unsigned long last = byName[stem + "_LAST"];
        EXPECT_LE(first, last) << stem;
        for (const Define& other : commands) {
            if (other.name == name || other.name == stem + "_LAST")
                continue;
            EXPECT_FALSE(other.value >= first && other.value <= last)
                << other.name << " (" << other.where << ") lies in " << stem << "'s range " << first << "-" << last;
        }
    }
}

}  // namespace
