// What the user tools and Options tests share: an application whose profile lives under a key of
// this run's own (deleted afterwards), the stored "Tools" records written and read raw, and the
// answer to the next message box with the text it showed.
#pragma once

#include "classlib/core/WinApp.h"
#include "tests/classlib/ui/BarInput.h"
#include "tests/support/Programs.h"
#include "toolkit/controls/customize/UserTool.h"
#include "toolkit/controls/customize/UserToolsList.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace tools_test {

inline constexpr wchar_t kAppName[] = L"Tools Test App";

inline CUVUserTool Tool(uint32_t id, const wchar_t* title, const wchar_t* command, const wchar_t* arguments = L"",
                        const wchar_t* directory = L"")
{
    CUVUserTool tool;
    tool.id = id;
    UVCopyToolText(tool.title, kUVUserToolTitleLength, title);
    UVCopyToolText(tool.command, kUVUserToolPathLength, command);
    UVCopyToolText(tool.arguments, kUVUserToolArgumentsLength, arguments);
    UVCopyToolText(tool.directory, kUVUserToolPathLength, directory);
    return tool;
}

// An application whose profile lives under a key of this run's own, and the tools list emptied
// before and after.
class ToolsProfile {
public:
    ToolsProfile() : m_key(L"Carrowfold Tools Test " + std::to_wstring(GetCurrentProcessId()))
    {
        m_app.SetRegistryKey(m_key.c_str());
        ResetTools();
    }
    ~ToolsProfile()
    {
        ResetTools();
        RegDeleteTreeW(HKEY_CURRENT_USER, (L"Software\\" + m_key).c_str());
    }
    ToolsProfile(const ToolsProfile&) = delete;
    ToolsProfile& operator=(const ToolsProfile&) = delete;

    // No tools stored or listed, the switch off, nothing pending.
    static void ResetTools()
    {
        CUVUserToolsList* tools = CUVUserToolsList::GetInstance();
        tools->Clear();
        tools->CommitChanges(false);
        tools->SetEnabled(false);
        tools->Load();
        tools->RebuildToolsMenu(true);
    }
    std::wstring SettingsKey() const { return L"Software\\" + m_key + L"\\" + kAppName + L"\\Settings"; }
    void WriteValue(const wchar_t* name, const void* data, size_t bytes) const
    {
        HKEY key = nullptr;
        ASSERT_EQ(
            RegCreateKeyExW(HKEY_CURRENT_USER, SettingsKey().c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
            ERROR_SUCCESS);
        EXPECT_EQ(RegSetValueExW(key, name, 0, REG_BINARY, static_cast<const BYTE*>(data), static_cast<DWORD>(bytes)),
                  ERROR_SUCCESS);
        RegCloseKey(key);
    }
    void WriteTools(const std::vector<CUVUserTool>& tools) const
    {
        WriteValue(L"Tools", tools.data(), tools.size() * sizeof(CUVUserTool));
    }
    // "Tools" as reg.exe reads it, record by record; empty when missing or not whole records.
    std::vector<CUVUserTool> StoredTools() const
    {
        const std::vector<BYTE> bytes = QueryRegistryBinary(SettingsKey(), L"Tools");
        if (bytes.size() % sizeof(CUVUserTool) != 0)
            return {};
        std::vector<CUVUserTool> tools(bytes.size() / sizeof(CUVUserTool));
        if (!bytes.empty())
            std::memcpy(tools.data(), bytes.data(), bytes.size());
        return tools;
    }

private:
    CWinApp m_app{kAppName};
    std::wstring m_key;
};

class ProfileTest : public ::testing::Test, public ToolsProfile {};

// The titles of the list's items in order.
inline std::vector<std::wstring> ListTitles(HWND list)
{
    std::vector<std::wstring> titles;
    const int count = static_cast<int>(SendMessageW(list, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        wchar_t text[300] = L"";
        SendMessageW(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
        titles.emplace_back(text);
    }
    return titles;
}

// The menu's item texts in order ("-" for a separator).
inline std::vector<std::wstring> MenuTexts(HMENU menu)
{
    std::vector<std::wstring> texts;
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        wchar_t text[300] = L"";
        MENUITEMINFOW info{};
        info.cbSize = sizeof(info);
        info.fMask = MIIM_FTYPE | MIIM_STRING;
        info.dwTypeData = text;
        info.cch = 300;
        GetMenuItemInfoW(menu, static_cast<UINT>(i), TRUE, &info);
        texts.emplace_back((info.fType & MFT_SEPARATOR) ? L"-" : text);
    }
    return texts;
}

// Presses the button `answer` of the next message box the thread shows, from a timer inside its
// loop; the box's text lands in `text`.
inline void AnswerNextMessageBox(WORD answer, std::wstring* text)
{
    static WORD s_answer;
    static std::wstring* s_text;
    s_answer = answer;
    s_text = text;
    SetTimer(nullptr, 0, 50, [](HWND, UINT, UINT_PTR id, DWORD) {
        HWND box = FindWindowW(L"#32770", nullptr);
        wchar_t message[600] = {};
        if (!box || !GetDlgItemTextW(box, 0xFFFF, message, 600))
            return;
        KillTimer(nullptr, id);
        if (s_text)
            *s_text = message;
        PostMessageW(box, WM_COMMAND, s_answer, 0);
    });
}

}  // namespace tools_test
