// The audio output configuration as a person changes it: Tools, "Audio Output Configuration...",
// the system's DirectSound devices listed; "Advanced...", "Use Wave Output" and the slider pushed
// to its right end by the mouse and the End key, OK by Enter; the list then holds the wave-out
// devices, and after OK the engine's stored record (read by reg.exe) names wave output and the
// smallest buffer.
#include "app/dialogs/output/OutputDialogIds.h"
#include "tests/app/ProgramRun.h"
#include "tests/app/output/SystemDevices.h"
#include "tests/support/Programs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr DWORD kProgramMs = 60000;
// The engine library keeps its settings under a profile of its own.
constexpr wchar_t kEngineSettings[] = L"Software\\Carrowfold Technology\\Carrowfold Engine Express 5\\Settings";
constexpr wchar_t kOutputConfiguration[] = L"Output Configuration";

// The engine's stored output configuration, taken away while the test runs (the engine then
// starts from its default, DirectSound) and put back at its end for later runs of the engine.
class KeptOutputConfiguration {
public:
    KeptOutputConfiguration() : m_before(QueryRegistryBinary(kEngineSettings, kOutputConfiguration))
    {
        RegDeleteKeyValueW(HKEY_CURRENT_USER, kEngineSettings, kOutputConfiguration);
    }
    KeptOutputConfiguration(const KeptOutputConfiguration&) = delete;
    KeptOutputConfiguration& operator=(const KeptOutputConfiguration&) = delete;
    ~KeptOutputConfiguration()
    {
        if (m_before.empty())
            RegDeleteKeyValueW(HKEY_CURRENT_USER, kEngineSettings, kOutputConfiguration);
        else
            RegSetKeyValueW(HKEY_CURRENT_USER, kEngineSettings, kOutputConfiguration, REG_BINARY, m_before.data(),
                            static_cast<DWORD>(m_before.size()));
    }

private:
    std::vector<BYTE> m_before;
};

// The combo box's entries, asked across the processes (the system carries the texts over).
std::vector<std::wstring> ComboEntries(HWND combo)
{
    std::vector<std::wstring> entries;
    const LRESULT count = SendMessageW(combo, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        wchar_t text[256] = L"";
        if (SendMessageW(combo, CB_GETLBTEXTLEN, static_cast<WPARAM>(i), 0) < 256)
            SendMessageW(combo, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
        entries.push_back(text);
    }
    return entries;
}

bool WaitForEntries(HWND combo, const std::vector<std::wstring>& expected, DWORD ms)
{
    const DWORD start = GetTickCount();
    while (ComboEntries(combo) != expected) {
        if (GetTickCount() - start > ms)
            return false;
        Sleep(20);
    }
    return true;
}

bool WaitForGone(HWND window, DWORD ms)
{
    const DWORD start = GetTickCount();
    while (IsWindow(window) && IsWindowVisible(window)) {
        if (GetTickCount() - start > ms)
            return false;
        Sleep(20);
    }
    return true;
}

DWORD StoredField(const std::vector<BYTE>& stored, size_t offset)
{
    return static_cast<DWORD>(stored[offset] | stored[offset + 1] << 8 | stored[offset + 2] << 16 |
                              stored[offset + 3] << 24);
}

TEST(OutputProgram, WaveOutputAndTheSmallestBufferChosenByKeysAndMouse)
{
    DeleteProgramProfile();
    const KeptOutputConfiguration kept;
    const std::vector<std::wstring> directSound = DirectSoundDeviceNames();
    const std::vector<std::wstring> waveOut = WaveOutDeviceNames();
    ASSERT_FALSE(directSound.empty());
    ASSERT_FALSE(waveOut.empty());
    ProgramRun run(BuildFolder(L"bin") + L"\\Carrowfold.exe");
    const HWND main = run.WaitForMainWindow(kProgramMs);
    ASSERT_NE(main, nullptr);
    WaitForNoSplash(run.ProcessId(), kProgramMs);
    BringToFront(main);
    PressKey(VK_MENU);
    PressKey('T');
    ASSERT_TRUE(WaitForPopupMenu(run.ProcessId(), 10000));
    Sleep(300);
    // The item is the popup's last: up from the first, round the end.
    PressKey(VK_UP);
    PressKey(VK_RETURN);
    const HWND dialog = WaitForDialogTitled(run.ProcessId(), L"Audio Output Configuration", 10000);
    ASSERT_NE(dialog, nullptr);
    const HWND devices = GetDlgItem(dialog, IDC_OUTPUT_DEVICE);
    EXPECT_TRUE(WaitForEntries(devices, directSound, 5000));

    ClickControl(GetDlgItem(dialog, IDC_OUTPUT_ADVANCED));
    const HWND advanced = WaitForDialogTitled(run.ProcessId(), L"Advanced Output Configuration", 10000);
    ASSERT_NE(advanced, nullptr);
    const HWND waveButton = GetDlgItem(advanced, IDC_OUTPUT_WAVE_OUT);
    ClickControl(waveButton);
    EXPECT_TRUE(WaitForCheck(waveButton, BST_CHECKED));
    ClickControl(GetDlgItem(advanced, IDC_OUTPUT_DELAY));
    PressKey(VK_END);
    PressKey(VK_RETURN);
    ASSERT_TRUE(WaitForGone(advanced, 10000));
    EXPECT_TRUE(WaitForEntries(devices, waveOut, 5000)) << "the list is rebuilt with the wave-out devices";
    PressKey(VK_RETURN);
    ASSERT_TRUE(WaitForGone(dialog, 10000));

    const std::vector<BYTE> stored = QueryRegistryBinary(kEngineSettings, kOutputConfiguration);
    ASSERT_EQ(stored.size(), 64u);
    EXPECT_EQ(StoredField(stored, 8), 2u) << "wave output";
    EXPECT_EQ(StoredField(stored, 20), 14080u) << "the smallest buffer";

    PostMessageW(main, WM_CLOSE, 0, 0);
    EXPECT_EQ(run.WaitForExit(kProgramMs), 0);
    DeleteProgramProfile();
}

}  // namespace
