// The names of keys and shortcuts, and the shortcut texts of commands.
#include "toolkit/controls/customize/keyboard/ShortcutManager.h"

#include <iterator>

namespace {

struct KeyName {
    WORD key;
    const wchar_t* name;
};

// Searched in order; a key without an entry has no name.
constexpr KeyName kKeyNames[] = {
    {0x30, L"0"},
    {0x31, L"1"},
    {0x32, L"2"},
    {0x33, L"3"},
    {0x34, L"4"},
    {0x35, L"5"},
    {0x36, L"6"},
    {0x37, L"7"},
    {0x38, L"8"},
    {0x39, L"9"},
    {0x41, L"A"},
    {0x42, L"B"},
    {0x43, L"C"},
    {0x44, L"D"},
    {0x45, L"E"},
    {0x46, L"F"},
    {0x47, L"G"},
    {0x48, L"H"},
    {0x49, L"I"},
    {0x4A, L"J"},
    {0x4B, L"K"},
    {0x4C, L"L"},
    {0x4D, L"M"},
    {0x4E, L"N"},
    {0x4F, L"O"},
    {0x50, L"P"},
    {0x51, L"Q"},
    {0x52, L"R"},
    {0x53, L"S"},
    {0x54, L"T"},
    {0x55, L"U"},
    {0x56, L"V"},
    {0x57, L"W"},
    {0x58, L"X"},
    {0x59, L"Y"},
    {0x5A, L"Z"},
    {0x01, L"Left Button"},
    {0x02, L"Right Button"},
    {0x03, L"Cancel"},
    {0x04, L"Middle Button"},
    {0x08, L"Back"},
    {0x09, L"Tab"},
    {0x0C, L"Clear"},
    {0x0D, L"Enter"},
    {0x10, L"Shift"},
    {0x11, L"Ctrl"},
    {0x12, L"Alt"},
    {0x13, L"Pause"},
    {0x14, L"Caps Lock"},
    {0x1B, L"Esc"},
    {0x20, L"Space"},
    {0x21, L"Page Up"},
    {0x22, L"Page Down"},
    {0x23, L"End"},
    {0x24, L"Home"},
    {0x25, L"Left Arrow"},
    {0x26, L"Up Arrow"},
    {0x27, L"Right Arrow"},
    {0x28, L"Down Arrow"},
    {0x29, L"Select"},
    {0x2A, L"Print"},
    {0x2B, L"Execute"},
    {0x2C, L"Snapshot"},
    {0x2D, L"Ins"},
    {0x2E, L"Del"},
    {0x2F, L"Help"},
    {0x5B, L"Left Windows"},
    {0x5C, L"Right Windows"},
    {0x5D, L"Application"},
    {0x6A, L"Num *"},
    {0x6B, L"Num +"},
    {0x6C, L"Separator"},
    {0x6D, L"Num -"},
    {0x6E, L"Num ."},
    {0x6F, L"Num /"},
    {0x70, L"F1"},
    {0x71, L"F2"},
    {0x72, L"F3"},
    {0x73, L"F4"},
    {0x74, L"F5"},
    {0x75, L"F6"},
    {0x76, L"F7"},
    {0x77, L"F8"},
    {0x78, L"F9"},
    {0x79, L"F10"},
    {0x7A, L"F11"},
    {0x7B, L"F12"},
    {0x60, L"Num 0"},
    {0x61, L"Num 1"},
    {0x62, L"Num 2"},
    {0x63, L"Num 3"},
    {0x64, L"Num 4"},
    {0x65, L"Num 5"},
    {0x66, L"Num 6"},
    {0x67, L"Num 7"},
    {0x68, L"Num 8"},
    {0x69, L"Num 9"},
    {0x90, L"Num Lock"},
    {0x91, L"Scrl Lock"},
    {0xF6, L"Attn"},
    {0xF7, L"Crsel"},
    {0xF8, L"Exsel"},
    {0xF9, L"Ereof"},
    {0xFA, L"Play"},
    {0xFB, L"Zoom"},
    {0xFC, L"No Name"},
    {0xFD, L"Pa1"},
    {0xFE, L"Oem Clear"},
};
// Compilation fails when the table's entry count is not 108.
static_assert(std::size(kKeyNames) == 108);

struct ModifierName {
    BYTE flag;
    const wchar_t* name;
};

// This order, not the order of the bits in fVirt, is the order of the names. For example, FSHIFT |
// FCONTROL with F5 gives "Ctrl+Shift+F5".
constexpr ModifierName kModifierNames[] = {{FCONTROL, L"Ctrl"}, {FALT, L"Alt"}, {FSHIFT, L"Shift"}};

}  // namespace

// A linear search in which the first matching entry wins. A key with no entry gives an empty name,
// so FormatShortcut then yields only the modifier part, such as "Ctrl+".
CString CUVShortcutManager::GetKeyName(WORD key)
{
    for (const KeyName& entry : kKeyNames)
        if (entry.key == key)
            return entry.name;
    return CString();
}

// Only the three modifier bits are named; FVIRTKEY and FNOINVERT add nothing. Key 0 gives an empty
// text even when modifiers are set.
CString CUVShortcutManager::FormatShortcut(const ACCEL& entry)
{
    if (entry.key == 0)
        return CString();
    CString text;
    for (const ModifierName& modifier : kModifierNames)
        if (entry.fVirt & modifier.flag)
            text += CString(modifier.name) + L"+";
    return text + GetKeyName(entry.key);
}

CString CUVShortcutManager::GetShortcutText(UINT command) const
{
    CString text;
    for (const ACCEL& entry : m_table) {
        if (entry.cmd != command)
            continue;
        const CString one = FormatShortcut(entry);
        // An entry with key 0 formats to nothing, so it adds neither a name nor a separator. For
        // example, Ctrl+S, a key-0 entry and F2 of the same command give "Ctrl+S, F2".
        if (one.IsEmpty())
            continue;
        if (!text.IsEmpty())
            text += L", ";
        text += one;
    }
    return text;
}

// Start with index 0 and call again until FALSE to walk every entry of `command`. An index that is
// negative or past the end returns FALSE and leaves the outputs as they were. An entry with key 0
// still returns TRUE, with an empty text.
BOOL CUVShortcutManager::NextShortcutOf(int& index, UINT command, CString& text, BYTE& flags, WORD& key) const
{
    for (; index >= 0 && index < static_cast<int>(m_table.size()); ++index) {
        const ACCEL& entry = m_table[static_cast<size_t>(index)];
        if (entry.cmd != command)
            continue;
        text = FormatShortcut(entry);
        flags = entry.fVirt;
        key = entry.key;
        // The return skips the loop's own increment, so the index is moved past the found entry
        // here.
        ++index;
        return TRUE;
    }
    return FALSE;
}

// The text is cut at the first tab and then every "&" is removed, so "&Save As...\tCtrl+S" gives
// "Save As...". A doubled "&&" loses both of its characters.
CString CUVShortcutManager::CleanMenuText(const CString& text)
{
    CString clean = text;
    const int tab = clean.Find(L'\t');
    if (tab >= 0)
        clean = clean.Left(tab);
    clean.Replace(L"&", L"");
    return clean;
}
