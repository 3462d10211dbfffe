// The real program started over a damaged catalog and a damaged category list: one message at
// start says how many items and categories could not be read and where each damaged file was
// kept, the copies hold the files as they were, and the next start says nothing.
#include "tests/app/ProgramCatalog.h"
#include "tests/app/ProgramRun.h"
#include "tests/support/WavWriter.h"

#include "classlib/com/UniqueBstr.h"
#include "interfaces/EngineIids.h"
#include "interfaces/ICategoryManager.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

bool WriteFileBytes(const std::wstring& path, const std::vector<uint8_t>& bytes)
{
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    const bool whole =
        WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) && written == bytes.size();
    CloseHandle(file);
    return whole;
}

// Flips one bit in the body of every record of a record file but the first.
void FlipABitInAllButTheFirst(std::vector<uint8_t>& file)
{
    size_t at = 0;
    for (int record = 0; at + 16 <= file.size(); ++record) {
        uint32_t length = 0;
        memcpy(&length, &file[at + 4], 4);
        if (length <= 16 || at + length > file.size())
            break;
        if (record > 0)
            file[at + 16 + 5] ^= 0x10;
        at += length;
    }
}

TEST(DamagedStores, TheUserIsToldOnceWhatCouldNotBeReadAndWhereTheFilesWereKept)
{
    DeleteProgramProfile();
    fixtures::TempDir keep(L"damaged stores data");
    SetAsideEngineData data(keep);
    ASSERT_TRUE(data.Ready());
    {
        const ComPtr<IBrennock> engine = CreateEngineInProcess();
        ASSERT_TRUE(engine);
        ComPtr<ICategoryManager> categories;
        ASSERT_TRUE(SUCCEEDED(engine->QueryInterface(EngineIid::CategoryManager, categories.put_void())));
        for (const wchar_t* name : {L"Soul", L"Funk", L"Jazz", L"Rock"})
            ASSERT_EQ(categories->AddCategory(UniqueBstr(name).get()), S_OK);
        categories.reset();
        engine->Shutdown();
    }
    const std::wstring catalog = data.Folder() + L"\\catalog.dat";
    const std::wstring list = data.Folder() + L"\\categorylist.dat";
    std::vector<uint8_t> randomBytes(6000);
    for (size_t i = 0; i < randomBytes.size(); ++i)
        randomBytes[i] = static_cast<uint8_t>((i * 2654435761u) >> 13);
    ASSERT_TRUE(WriteFileBytes(catalog, randomBytes));
    std::vector<uint8_t> flipped = fixtures::ReadFileBytes(list);
    ASSERT_FALSE(flipped.empty());
    FlipABitInAllButTheFirst(flipped);
    ASSERT_TRUE(WriteFileBytes(list, flipped));

    {
        ProgramRun run(BuildFolder(L"bin") + L"\\Carrowfold.exe");
        const HWND main = run.WaitForMainWindow(kProgramMs);
        ASSERT_NE(main, nullptr);
        const HWND box = WaitForBox(run.ProcessId(), kProgramMs);
        ASSERT_NE(box, nullptr) << "no word of the damage";
        const std::wstring message = BoxMessage(box);
        EXPECT_NE(message.find(L"At least 1 item(s) of the catalog could not be read"), std::wstring::npos)
            << message.c_str();
        EXPECT_NE(message.find(L"At least 3 categories could not be read"), std::wstring::npos) << message.c_str();
        EXPECT_NE(message.find(L"\"" + catalog + L".damaged\""), std::wstring::npos) << message.c_str();
        EXPECT_NE(message.find(L"\"" + list + L".damaged\""), std::wstring::npos) << message.c_str();
        EXPECT_EQ(fixtures::ReadFileBytes(catalog + L".damaged"), randomBytes);
        EXPECT_EQ(fixtures::ReadFileBytes(list + L".damaged"), flipped);
        PostMessageW(box, WM_COMMAND, IDOK, 0);
        PostMessageW(main, WM_CLOSE, 0, 0);
        EXPECT_EQ(run.WaitForExit(kProgramMs), 0);
    }
    {
        // Once: what could be read is what the stores now hold.
        ProgramRun run(BuildFolder(L"bin") + L"\\Carrowfold.exe");
        const HWND main = run.WaitForMainWindow(kProgramMs);
        ASSERT_NE(main, nullptr);
        EXPECT_EQ(WaitForBox(run.ProcessId(), 5000), nullptr) << "a word at the second start";
        PostMessageW(main, WM_CLOSE, 0, 0);
        EXPECT_EQ(run.WaitForExit(kProgramMs), 0);
    }
    DeleteProgramProfile();
}

}  // namespace
