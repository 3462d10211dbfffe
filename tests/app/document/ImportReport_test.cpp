// A folder import in the real program: the import's closing line and the files it could not take
// in, each with its reason, in one message. (The status bar shows the closing line too, until the
// analysis of the new items reports its progress there.)
#include "app/resource.h"
#include "tests/app/ProgramCatalog.h"
#include "tests/app/ProgramRun.h"
#include "tests/support/Signals.h"
#include "tests/support/TempDir.h"
#include "tests/support/UnixTools.h"
#include "tests/support/WavWriter.h"
#include "tests/support/ToolSkip.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::vector<std::wstring> Lines(const std::wstring& text)
{
    std::vector<std::wstring> lines;
    std::wistringstream in(text);
    for (std::wstring line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

TEST(ImportReport, AFolderImportNamesTheFilesItLeftOut)
{
    if (!fixtures::HaveUnixTools())
        SKIP_FOR_MISSING_TOOL() << "sox is not reachable from this process";
    DeleteProgramProfile();
    fixtures::TempDir folder(L"import report");
    const std::wstring wav = folder.File(L"tone.wav");
    ASSERT_TRUE(fixtures::WriteWav16(wav, fixtures::Tone(377, 4.0, 44100, 2), 44100, 2));
    const std::wstring deep = folder.File(L"deep.wav");
    ASSERT_EQ(fixtures::RunUnixTool("sox", {fixtures::UnixPath(wav), "-b", "24", fixtures::UnixPath(deep)}), 0);
    const std::wstring empty = folder.File(L"empty.mp3");
    HANDLE made = CreateFileW(empty.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(made, INVALID_HANDLE_VALUE);
    CloseHandle(made);
    ForgetCatalogFiles({wav});
    // The folder browser opens at the folder of the last import.
    WriteSettingsString(L"Catalog Import Directory", folder.Path().c_str());

    ProgramRun run(BuildFolder(L"bin") + L"\\Carrowfold.exe");
    const HWND main = run.WaitForMainWindow(kProgramMs);
    ASSERT_NE(main, nullptr);
    PostMessageW(main, WM_COMMAND, ID_CATALOG_IMPORT_FOLDER, 0);
    const HWND browser = WaitForBox(run.ProcessId(), kProgramMs);
    ASSERT_NE(browser, nullptr) << "no folder browser";
    PostMessageW(browser, WM_COMMAND, IDOK, 0);
    ASSERT_TRUE(WaitUntil([&] { return !IsWindow(browser) || !IsWindowVisible(browser); }, kProgramMs));

    const std::wstring summary = L"Import complete: 1 file(s) added, 2 left out";
    // The progress dialog shows the closing line too, alone, as it closes.
    const std::wstring opening = summary + L"\n\n";
    HWND box = nullptr;
    ASSERT_TRUE(WaitUntil(
        [&] {
            for (HWND dialog : VisibleDialogs(run.ProcessId()))
                if (BoxMessage(dialog).rfind(opening, 0) == 0)
                    box = dialog;
            return box != nullptr;
        },
        kProgramMs))
        << "the files left out are not named";
    std::vector<std::wstring> lines = Lines(BoxMessage(box));
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[1], L"");
    std::sort(lines.begin() + 2, lines.end());
    EXPECT_EQ(lines[2], deep + L": not a music file the program reads: 24-bit WAV");
    EXPECT_EQ(lines[3], empty + L": empty file");
    PostMessageW(box, WM_COMMAND, IDOK, 0);
    EXPECT_TRUE(WaitUntil([&] { return VisibleDialogs(run.ProcessId()).empty(); }, kProgramMs));

    PostMessageW(main, WM_CLOSE, 0, 0);
    EXPECT_EQ(run.WaitForExit(kProgramMs), 0);
    DeleteProgramProfile();
    ForgetCatalogFiles({wav});
}

}  // namespace
