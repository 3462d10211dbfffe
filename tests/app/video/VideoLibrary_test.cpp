// The video montage library as the program reaches it: the document creates the library's object
// and hands it to the engine, and every video operation the program calls on the engine object
// lands on the library's operation of that name (the double logs each call by name). Without the
// library the engine answers no video interface. The real engine, loaded by file name.
#include "app/document/BrennockDoc.h"
#include "app/transfer/ItemDataSource.h"
#include "app/transfer/ItemIdFormats.h"
#include "classlib/com/ComPtr.h"
#include "interfaces/IAttachedObject.h"
#include "interfaces/IHostMedia.h"
#include "interfaces/IVideoMontage.h"
#include "tests/app/video/saltcombe-double/VideoLibraryDouble.h"
#include "tests/support/Programs.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr wchar_t kDoubleFolder[] = L"app_video_saltcombe";

// A document with its engine, shut down at the end as the frame does at close.
class EngineDocument {
public:
    EngineDocument() { created = m_doc.CreateEngine(FALSE, nullptr); }
    ~EngineDocument()
    {
        if (m_doc.GetEngine())
            m_doc.GetEngine()->Shutdown();
    }
    template <class T>
    ComPtr<T> Query(REFIID iid)
    {
        ComPtr<T> result;
        if (m_doc.GetEngine())
            m_doc.GetEngine()->QueryInterface(iid, result.put_void());
        return result;
    }
    BOOL created = FALSE;

private:
    CBrennockDoc m_doc;
};

std::vector<std::string> DoubleLog()
{
    auto get = reinterpret_cast<VideoDoubleGetLogFn>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"Saltcombe.DLL"), "VideoDoubleGetLog")));
    if (!get)
        return {};
    std::vector<char> buffer(65536);
    get(buffer.data(), static_cast<int>(buffer.size()));
    std::vector<std::string> lines;
    std::istringstream in(buffer.data());
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

void ClearDoubleLog()
{
    auto clear = reinterpret_cast<VideoDoubleClearLogFn>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"Saltcombe.DLL"), "VideoDoubleClearLog")));
    ASSERT_NE(clear, nullptr);
    clear();
}

// Runs first: once the double is loaded the process would find it by name.
TEST(VideoLibrary, WithoutTheLibraryEveryVideoQueryFails)
{
    ASSERT_EQ(GetModuleHandleW(L"Saltcombe.DLL"), nullptr);
    EngineDocument doc;
    ASSERT_TRUE(doc.created) << "the engine starts without the video library";
    EXPECT_EQ(GetModuleHandleW(L"Saltcombe.DLL"), nullptr);
    const struct {
        const char* name;
        const IID& iid;
    } kVideoInterfaces[] = {
        {"IAttachedObject", IID_IAttachedObject}, {"IHostMedia", IID_IHostMedia}, {"IVideoMontage", IID_IVideoMontage}};
    ComPtr<IUnknown> engine = doc.Query<IUnknown>(IID_IUnknown);
    ASSERT_TRUE(engine);
    for (const auto& row : kVideoInterfaces) {
        void* object = reinterpret_cast<void*>(0x1);
        EXPECT_EQ(engine->QueryInterface(row.iid, &object), E_NOINTERFACE) << row.name;
        EXPECT_EQ(object, nullptr) << row.name;
    }
}

class VideoLibraryInstalled : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(SetDllDirectoryW((BinFolder() + kDoubleFolder).c_str())); }
    void TearDown() override { SetDllDirectoryW(nullptr); }
};

TEST_F(VideoLibraryInstalled, DocumentHandsTheLibraryToTheEngine)
{
    EngineDocument doc;
    ASSERT_TRUE(doc.created);
    ASSERT_NE(GetModuleHandleW(L"Saltcombe.DLL"), nullptr) << "the document created the library's object";
    const std::vector<std::string> log = DoubleLog();
    EXPECT_NE(std::find(log.begin(), log.end(), "Attach 1"), log.end()) << "the engine attached the library";
    EXPECT_TRUE(doc.Query<IHostMedia>(IID_IHostMedia));
    EXPECT_TRUE(doc.Query<IVideoMontage>(IID_IVideoMontage));
}

// Each call the program makes, with what the double must log for it. A call in the wrong slot logs
// another operation's name.
TEST_F(VideoLibraryInstalled, EachOperationReachesTheLibrarysOperationOfThatName)
{
    EngineDocument doc;
    ASSERT_TRUE(doc.created);
    ComPtr<IHostMedia> player = doc.Query<IHostMedia>(IID_IHostMedia);
    ComPtr<IVideoMontage> montage = doc.Query<IVideoMontage>(IID_IVideoMontage);
    ASSERT_TRUE(player);
    ASSERT_TRUE(montage);
    ClearDoubleLog();

    std::vector<std::string> expected;
    // The player.
    EXPECT_EQ(player->SetVideoWindow(reinterpret_cast<HWND>(0x1234)), S_OK);
    expected.push_back("SetVideoWindow 1234");
    EXPECT_EQ(player->SetVideoPosition(1, 2, 320, 240), S_OK);
    expected.push_back("SetVideoPosition 1 2 320 240");
    BSTR name = nullptr;
    RECT rect{};
    int monitor = -1;
    EXPECT_EQ(player->GetMonitor(0, &name, &rect, &monitor), S_OK);
    expected.push_back("GetMonitor 0");
    EXPECT_STREQ(name, kVideoDoubleMonitorName);
    SysFreeString(name);
    EXPECT_EQ(rect.right, kVideoDoubleMonitorRect.right);
    EXPECT_EQ(monitor, kVideoDoubleMonitorNumber);
    EXPECT_NE(player->GetMonitor(1, nullptr, nullptr, &monitor), S_OK) << "one monitor only";
    expected.push_back("GetMonitor 1");
    EXPECT_EQ(player->SetRendererFlags(2), S_OK);
    expected.push_back("SetRendererFlags 2");
    DWORD flags = 0;
    EXPECT_EQ(player->GetRendererFlags(&flags), S_OK);
    expected.push_back("GetRendererFlags");
    EXPECT_EQ(flags, 2u);

    // The montage: two catalog items in, the second clip read back, the first taken out.
    CItemDataSource catalogItems(kCatalogItemIdsFormat);
    catalogItems.Add(11);
    catalogItems.Add(12);
    EXPECT_EQ(montage->AddClips(&catalogItems, 0), S_OK);
    expected.push_back("AddClips 11 12, 0");
    int count = 0;
    EXPECT_EQ(montage->GetClipCount(&count), S_OK);
    expected.push_back("GetClipCount");
    EXPECT_EQ(count, 2);
    ComPtr<IVideoMontageClip> clip;
    ASSERT_EQ(montage->GetClip(1, clip.put()), S_OK);
    expected.push_back("GetClip 1");
    DWORD catalogId = 0;
    DWORD clipId = 0;
    clip->GetCatalogId(&catalogId);
    expected.push_back("MontageClip::GetCatalogId");
    clip->GetClipId(&clipId);
    expected.push_back("MontageClip::GetClipId");
    EXPECT_EQ(catalogId, 12u);
    EXPECT_EQ(clipId, kVideoDoubleFirstClipId + 1);
    ComPtr<IVideoTimelineClip> placed;
    ASSERT_EQ(montage->GetTimelineClip(0, placed.put()), S_OK);
    expected.push_back("GetTimelineClip 0");
    LONGLONG start = -1;
    LONGLONG end = -1;
    LONG placedItem = 0;
    placed->GetTimes(&start, &end);
    expected.push_back("TimelineClip::GetTimes");
    placed->GetCatalogItemId(&placedItem);
    expected.push_back("TimelineClip::GetCatalogItemId");
    EXPECT_EQ(start, 0);
    EXPECT_EQ(end, kVideoDoubleClipLength);
    EXPECT_EQ(placedItem, 11);
    ComPtr<IVideoTimelineClip> none;
    EXPECT_TRUE(FAILED(montage->GetTimelineClip(2, none.put())));
    expected.push_back("GetTimelineClip 2");
    CItemDataSource clipIds(kVideoClipIdsFormat);
    clipIds.Add(kVideoDoubleFirstClipId);
    EXPECT_EQ(montage->RemoveClips(&clipIds), S_OK);
    expected.push_back("RemoveClips " + std::to_string(kVideoDoubleFirstClipId));
    EXPECT_EQ(montage->GetClipCount(&count), S_OK);
    expected.push_back("GetClipCount");
    EXPECT_EQ(count, 1);

    // The engine's own calls to the library (its mix and play notifications) may come between.
    std::vector<std::string> ours;
    for (const std::string& line : DoubleLog()) {
        const std::string op = line.substr(0, line.find(' '));
        for (const std::string& e : expected) {
            if (e.substr(0, e.find(' ')) == op) {
                ours.push_back(line);
                break;
            }
        }
    }
    EXPECT_EQ(ours, expected);
}

}  // namespace
