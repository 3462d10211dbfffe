// Music files as other programs make them (sox, ffmpeg, lame and python3; cut copies, odd size
// fields, wrong names, names the system's path rules cannot reach), each with what an import or a
// playlist load must say of it. The engine's tables and the real program's folder import read the
// same folder.
#pragma once

#include <span>
#include <string>

namespace foreign {

struct Recipe {
    const wchar_t* name;    // the file's name in the music folder
    const char* how;        // what made it
    const wchar_t* reason;  // nullptr: it must be read
    // Whether a list line can name it: a folder is no list entry.
    bool listed = true;
};

constexpr wchar_t kNameEnd[] = L"a name that ends in a dot or a space, which Windows programs cannot open: rename it";
constexpr wchar_t kFolderNameEnd[] =
    L"a folder whose name ends in a dot or a space, which Windows programs cannot open: rename it";
constexpr wchar_t kInFolderNameEnd[] =
    L"in a folder whose name ends in a dot or a space, which Windows programs cannot open: rename it";

// Every recipe, in a fixed order.
std::span<const Recipe> Recipes();

// Makes every recipe's file in the folder `music` (which exists); `scratch`, another folder, takes
// the sources they are made from. Fails the test (a fatal failure) when a tool fails.
void MakeRecipes(const std::wstring& music, const std::wstring& scratch);

// Removes what the folder clean-up cannot reach: the recipes whose names end in a dot or a space.
void RemoveUnreachableRecipes(const std::wstring& music);

}  // namespace foreign
