// Files other programs made (sox, ffmpeg, lame; cut copies, odd size fields, wrong names), through
// the engine as the program reaches it: a folder import, a playlist load, a music file opened as
// a document. Every file is either read or named with its reason, and one file is one catalog item
// however a list spells its path.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "classlib/com/ComPtr.h"
#include "classlib/com/UniqueBstr.h"
#include "engine/catalog/catalog/Catalog.h"
#include "engine/catalog/ids/ItemIdList.h"
#include "engine/catalog/items/CatItem.h"
#include "engine/core/mix/MixDocument.h"
#include "engine/core/server/Factory.h"
#include "interfaces/EngineIids.h"
#include "interfaces/IBrennock.h"
#include "interfaces/ICatalog.h"
#include "interfaces/ILoadReport.h"
#include "interfaces/IMixManager.h"
#include "interfaces/IProgressStatus.h"
#include "tests/engine/core/mix/DocumentFiles.h"
#include "tests/engine/core/mix/ForeignRecipes.h"
#include "tests/support/TempDir.h"
#include "tests/support/UnixTools.h"
#include "tests/support/Signals.h"
#include "tests/support/WavWriter.h"
#include "tests/support/ToolSkip.h"

namespace {

std::string Narrow(const std::wstring& text)
{
    return std::string(text.begin(), text.end());
}

using foreign::kInFolderNameEnd;
using foreign::kNameEnd;
using foreign::Recipe;
using foreign::Recipes;

class ForeignFiles : public testing::Test {
protected:
    void SetUp() override
    {
        if (!fixtures::HaveUnixTools())
            SKIP_FOR_MISSING_TOOL() << "sox, ffmpeg and lame are not reachable from this process";
        ComPtr<IClassFactory> factory;
        ASSERT_EQ(CFactory::GetClassObject(CLSID_BrennockMain, IID_IClassFactory, factory.put_void()), S_OK);
        ASSERT_EQ(factory->CreateInstance(nullptr, IID_IBrennock, m_engine.put_void()), S_OK);
        ASSERT_EQ(m_engine->Initialize(nullptr, nullptr, kMixVersionCurrent, 0x40000), S_OK);
        ASSERT_EQ(m_engine->QueryInterface(IID_IMixManager, m_mix.put_void()), S_OK);
        ASSERT_EQ(m_engine->QueryInterface(IID_ILoadReport, m_report.put_void()), S_OK);
        CreateDirectoryW(Music().c_str(), nullptr);
    }
    void TearDown() override
    {
        // Names that end in a dot or a space are out of the folder clean-up's reach.
        foreign::RemoveUnreachableRecipes(Music());
        for (const char* name : {"Live at Home.", "Track One.wav "})
            fixtures::RunUnixTool("rm", {"-rf", fixtures::UnixPath(Music()) + "/" + name});
        m_mix.reset();
        m_report.reset();
        if (m_engine) {
            ForgetOwnItems();
            m_engine->Shutdown();
        }
        m_engine.reset();
    }

    std::wstring Music() const { return m_folder.File(L"music"); }
    std::wstring MusicFile(const std::wstring& name) const { return Music() + L"\\" + name; }

    // The catalog lives in the engine data folder that other engine tests share: the items this
    // test made leave it again.
    void ForgetOwnItems()
    {
        CCatalog* catalog = Catalog();
        if (!catalog)
            return;
        auto* ids = new CItemIdList();
        for (CCatItem* item : OwnItems()) {
            ids->Add(item->GetItemId());
            item->Release();
        }
        if (ids->GetCount() > 0) {
            EXPECT_EQ(catalog->DeleteItems(ids, FALSE), S_OK);
        }
        ids->Release();
    }
    // The catalog items under the test's folder, each with one reference.
    std::vector<CCatItem*> OwnItems()
    {
        std::vector<CCatItem*> items;
        CCatalog* catalog = Catalog();
        const CString prefix = FoldPath(m_folder.Path());
        for (int i = 0; catalog && i < catalog->GetItemCount(); ++i) {
            CCatItem* item = nullptr;
            if (!catalog->GetItemByIndex(i, &item) || !item)
                continue;
            if (FoldPath(item->GetPath().GetString()).Left(prefix.GetLength()) == prefix)
                items.push_back(item);
            else
                item->Release();
        }
        return items;
    }
    static CString FoldPath(const std::wstring& path)
    {
        CString folded(path.c_str());
        folded.MakeLower();
        return folded;
    }
    CCatalog* Catalog()
    {
        ComPtr<ICatalog> answer;
        if (FAILED(m_engine->QueryInterface(EngineIid::CatalogInternal, answer.put_void())) || !answer)
            return nullptr;
        return static_cast<CCatalog*>(answer.get());
    }
    HRESULT Load(const std::wstring& path, BOOL append = FALSE)
    {
        return m_engine->LoadPlaylist(UniqueBstr(path.c_str()).get(), append);
    }
    int TrackCount()
    {
        int count = 0;
        m_mix->GetTrackCount(&count);
        return count;
    }
    std::vector<std::wstring> TrackPaths()
    {
        std::vector<std::wstring> paths;
        for (int i = 0; i < TrackCount(); ++i) {
            ComPtr<ITrackEditItem> copy;
            if (m_mix->GetTrackCopy(i, copy.put()) == S_OK)
                paths.emplace_back(static_cast<const wchar_t*>(static_cast<CTrackInfo*>(copy.get())->GetFilePath()));
        }
        return paths;
    }
    // The last load's kind and the entries it left out, by path.
    int LastLoad(std::map<std::wstring, std::wstring>* leftOut)
    {
        int kind = -1;
        int count = 0;
        EXPECT_EQ(m_report->GetLastLoad(&kind, &count), S_OK);
        for (int i = 0; i < count; ++i) {
            UniqueBstr path;
            UniqueBstr reason;
            EXPECT_EQ(m_report->GetLeftOut(i, path.put(), reason.put()), S_OK);
            (*leftOut)[path.text()] = reason.text();
        }
        return kind;
    }

    // A folder import through the engine's catalog; the closing status line.
    std::wstring ImportFolder(const std::wstring& folder)
    {
        ComPtr<ICatalog> catalog;
        EXPECT_EQ(m_engine->QueryInterface(EngineIid::Catalog, catalog.put_void()), S_OK);
        ComPtr<IProgressStatus> status;
        EXPECT_EQ(catalog->StartImportDirectory(UniqueBstr(folder.c_str()).get(), nullptr, status.put()), S_OK);
        if (!status)
            return L"";
        for (int waited = 0; status->GetCompletion() != S_OK && waited < 60000; waited += 20)
            Sleep(20);
        EXPECT_EQ(status->GetCompletion(), S_OK);
        UniqueBstr line;
        status->GetText(line.put());
        return line.text();
    }
    int OwnItemCount()
    {
        std::vector<CCatItem*> items = OwnItems();
        for (CCatItem* item : items)
            item->Release();
        return static_cast<int>(items.size());
    }

    static bool Run(const std::string& tool, const std::vector<std::string>& arguments)
    {
        return fixtures::RunUnixTool(tool, arguments) == 0;
    }
    void MakeRecipes() { foreign::MakeRecipes(Music(), m_folder.Path()); }

    fixtures::TempDir m_folder{L"foreign files"};
    ComPtr<IBrennock> m_engine;
    ComPtr<IMixManager> m_mix;
    ComPtr<ILoadReport> m_report;
};

// The folder chosen for an import, or pasted or dropped among files (a ".." in its path): either
// way each file is taken in or named with its reason, and the folder itself is neither.
TEST_F(ForeignFiles, AFolderImportTakesWhatCanBeReadAndNamesTheRest)
{
    MakeRecipes();
    CreateDirectoryW(m_folder.File(L"lists").c_str(), nullptr);
    ComPtr<ICatalog> catalog;
    ASSERT_EQ(m_engine->QueryInterface(EngineIid::Catalog, catalog.put_void()), S_OK);
    for (const bool pasted : {false, true}) {
        SCOPED_TRACE(pasted ? "pasted" : "chosen");
        ForgetOwnItems();
        ComPtr<IProgressStatus> status;
        if (pasted) {
            ASSERT_EQ(catalog->AddImportFile(UniqueBstr(m_folder.File(L"lists\\..\\music").c_str()).get()), S_OK);
            ASSERT_EQ(catalog->StartImportFiles(nullptr, TRUE, status.put()), S_OK);
        } else {
            ASSERT_EQ(catalog->StartImportDirectory(UniqueBstr(Music().c_str()).get(), nullptr, status.put()), S_OK);
        }
        for (int waited = 0; status->GetCompletion() != S_OK && waited < 60000; waited += 20)
            Sleep(20);
        ASSERT_EQ(status->GetCompletion(), S_OK);

        std::map<std::wstring, std::wstring> leftOut;
        int count = 0;
        ASSERT_EQ(m_report->GetImportLeftOutCount(&count), S_OK);
        for (int i = 0; i < count; ++i) {
            UniqueBstr path;
            UniqueBstr reason;
            ASSERT_EQ(m_report->GetImportLeftOut(i, path.put(), reason.put()), S_OK);
            leftOut[path.text()] = reason.text();
        }
        int unreadable = 0;
        for (const Recipe& r : Recipes()) {
            SCOPED_TRACE(r.how);
            const std::wstring path = MusicFile(r.name);
            CCatItem* item = nullptr;
            const bool inCatalog = Catalog()->FindItemByPath(path.c_str(), &item);
            if (item)
                item->Release();
            if (!r.reason) {
                EXPECT_TRUE(inCatalog) << "not taken in";
                EXPECT_EQ(leftOut.count(path), 0u);
                continue;
            }
            ++unreadable;
            EXPECT_FALSE(inCatalog);
            EXPECT_EQ(leftOut[path], r.reason);
        }
        EXPECT_EQ(count, unreadable);
        EXPECT_EQ(OwnItemCount(), static_cast<int>(Recipes().size()) - unreadable);
        UniqueBstr line;
        status->GetText(line.put());
        EXPECT_EQ(std::wstring(line.text()), L"Import complete: " + std::to_wstring(Recipes().size() - unreadable) +
                                                 L" file(s) added, " + std::to_wstring(unreadable) + L" left out");
    }
}

TEST_F(ForeignFiles, APlaylistLoadTakesWhatCanBeReadAndNamesTheRest)
{
    MakeRecipes();
    std::string list = "#EXTM3U\r\n";
    for (const Recipe& r : Recipes())
        if (r.listed)
            list += "music\\" + Narrow(r.name) + "\r\n";
    list += "http://radio.example/live.mp3\r\nmusic\\gone.wav\r\n";
    const std::wstring playlist = m_folder.File(L"everything.m3u");
    mixtest::WriteFileBytes(playlist, std::vector<BYTE>(list.begin(), list.end()));

    ASSERT_EQ(Load(playlist), S_OK);
    std::map<std::wstring, std::wstring> leftOut;
    EXPECT_EQ(LastLoad(&leftOut), ILoadReport::kPlaylist);
    std::vector<std::wstring> expected;
    size_t listed = 0;
    for (const Recipe& r : Recipes()) {
        SCOPED_TRACE(r.how);
        if (!r.listed)
            continue;
        ++listed;
        if (!r.reason)
            expected.push_back(MusicFile(r.name));
        else
            EXPECT_EQ(leftOut[MusicFile(r.name)], r.reason);
    }
    EXPECT_EQ(TrackPaths(), expected);
    EXPECT_EQ(leftOut[L"http://radio.example/live.mp3"], L"a web address, not a file");
    EXPECT_EQ(leftOut[MusicFile(L"gone.wav")], L"file not found");
    EXPECT_EQ(leftOut.size(), listed - expected.size() + 2);
}

// However a list spells a file ("..", ".", "/", case, a short name), it is one catalog item; a
// UTF-8 list without a mark keeps its accented names; a path past 260 characters is kept.
TEST_F(ForeignFiles, ListsNameOneFileOneWayAndKeepLongAndAccentedPaths)
{
    std::vector<int16_t> noise(44100 * 2 * 3, 0);
    for (size_t i = 0; i < noise.size(); ++i)
        noise[i] = static_cast<int16_t>(static_cast<int>((i * 7919) % 2001) - 1000);
    const std::wstring track = MusicFile(L"Track One.wav");
    const std::wstring accented = MusicFile(L"Caf\u00e9 M\u00fcller.wav");
    const std::wstring deepFolder = MusicFile(std::wstring(200, L'd'));
    ASSERT_TRUE(CreateDirectoryW(deepFolder.c_str(), nullptr));
    const std::wstring deep = deepFolder + L"\\" + std::wstring(80, L'e') + L".wav";
    ASSERT_GT(deep.size(), 260u);
    for (const std::wstring& path : {track, accented, deep})
        ASSERT_TRUE(fixtures::WriteWav16(path, noise, 44100, 2));
    CreateDirectoryW(m_folder.File(L"pl").c_str(), nullptr);
    wchar_t shortName[MAX_PATH] = {};
    ASSERT_GT(GetShortPathNameW(track.c_str(), shortName, MAX_PATH), 0u);

    auto utf8 = [](const std::wstring& text) {
        const int n = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
        std::string bytes(static_cast<size_t>(n), '\0');
        WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, bytes.data(), n, nullptr, nullptr);
        bytes.pop_back();
        return bytes;
    };
    const std::string list = "..\\music\\Track One.wav\r\n../music/track one.WAV\r\n..\\music\\.\\Track One.wav\r\n" +
                             utf8(shortName) + "\r\n" + utf8(L"..\\music\\Caf\u00e9 M\u00fcller.wav") + "\r\n" +
                             utf8(deep) + "\r\n";
    const std::wstring playlist = m_folder.File(L"pl\\spellings.m3u");
    mixtest::WriteFileBytes(playlist, std::vector<BYTE>(list.begin(), list.end()));
    ASSERT_EQ(Load(playlist), S_OK);
    std::map<std::wstring, std::wstring> leftOut;
    LastLoad(&leftOut);
    EXPECT_TRUE(leftOut.empty());
    EXPECT_EQ(TrackPaths(), (std::vector<std::wstring>{track, track, track, track, accented, deep}));
    std::vector<CCatItem*> items = OwnItems();
    EXPECT_EQ(items.size(), 3u) << "one catalog item for each file";
    for (CCatItem* item : items)
        item->Release();
}

// A music file given as a document is a one-track list with no name of its own; a file that is
// neither a list nor music is refused at once, and says so.
TEST_F(ForeignFiles, MusicFilesOpenAsOneTrackAndOtherFilesAreNamedNotRead)
{
    MakeRecipes();
    std::vector<BYTE> binary(300000);
    for (size_t i = 0; i < binary.size(); ++i)
        binary[i] = static_cast<BYTE>((i * 2654435761u) >> 13);
    const std::wstring picture = m_folder.File(L"cover.jpg");
    mixtest::WriteFileBytes(picture, binary);
    const std::wstring renamed = m_folder.File(L"song.dat");
    mixtest::WriteFileBytes(renamed, mixtest::ReadFileBytes(MusicFile(L"plain 16-bit.wav")));

    struct Case {
        const char* name;
        std::wstring path;
        HRESULT result;
        int kind;
        int tracks;  // of the mix after the load
    };
    const Case cases[] = {
        {"an MP3 cut short", MusicFile(L"cut 317.mp3"), S_OK, ILoadReport::kMusicFile, 1},
        {"a WAV written to a pipe", MusicFile(L"piped.wav"), S_OK, ILoadReport::kMusicFile, 1},
        {"a 24-bit WAV", MusicFile(L"deep 24-bit.wav"), S_FALSE, ILoadReport::kMusicFile, 1},
        {"binary bytes", picture, HRESULT_FROM_WIN32(ERROR_BAD_FORMAT), ILoadReport::kNothingRead, 1},
        {"a missing file", m_folder.File(L"absent.mp3"), HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND),
         ILoadReport::kNothingRead, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Load(c.path), c.result);
        std::map<std::wstring, std::wstring> leftOut;
        EXPECT_EQ(LastLoad(&leftOut), c.kind);
        EXPECT_EQ(TrackCount(), c.tracks);
        if (c.result == S_OK) {
            EXPECT_EQ(TrackPaths(), std::vector<std::wstring>{c.path});
        }
    }
    std::map<std::wstring, std::wstring> leftOut;
    Load(MusicFile(L"deep 24-bit.wav"));
    LastLoad(&leftOut);
    EXPECT_EQ(leftOut[MusicFile(L"deep 24-bit.wav")], L"not a music file the program reads: 24-bit WAV");
    // A WAV by its first bytes, under a name no music file has: a music file, which the catalog
    // cannot read by that name.
    EXPECT_EQ(Load(renamed), S_FALSE);
    EXPECT_EQ(LastLoad(&leftOut), ILoadReport::kMusicFile);
    EXPECT_EQ(leftOut[renamed],
              L"not a music file the program reads (it holds WAV audio, which is read only from .wav files)");
}

// A folder imported again under another spelling ("..", letter case) adds nothing, and says so;
// its items keep the names the file system gives them, whatever spelling brought them in first.
TEST_F(ForeignFiles, AFolderSpelledAnotherWayIsImportedOnce)
{
    const std::vector<int16_t> tone = fixtures::Tone(523, 1.0, 44100, 2);
    for (const wchar_t* name : {L"First.wav", L"Second.wav"})
        ASSERT_TRUE(fixtures::WriteWav16(MusicFile(name), tone, 44100, 2));
    CreateDirectoryW(m_folder.File(L"lists").c_str(), nullptr);
    std::wstring upper = Music();
    CharUpperBuffW(upper.data(), static_cast<DWORD>(upper.size()));
    struct Case {
        const char* name;
        std::wstring folder;
        const wchar_t* line;
    };
    const Case cases[] = {
        {"in capitals", upper, L"Import complete: 2 file(s) added, 0 left out"},
        {"as it is", Music(), L"Import complete: 0 file(s) added, 0 left out"},
        {"through ..", m_folder.File(L"lists\\..\\MUSIC"), L"Import complete: 0 file(s) added, 0 left out"},
        {"through .", m_folder.File(L".\\music\\."), L"Import complete: 0 file(s) added, 0 left out"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ImportFolder(c.folder), c.line);
        EXPECT_EQ(OwnItemCount(), 2);
    }
    std::vector<std::wstring> paths;
    for (CCatItem* item : OwnItems()) {
        paths.emplace_back(item->GetPath().GetString());
        item->Release();
    }
    std::sort(paths.begin(), paths.end());
    EXPECT_EQ(paths, (std::vector<std::wstring>{MusicFile(L"First.wav"), MusicFile(L"Second.wav")}));
}

// Lists as other players write them: UTF-16 with a byte-order mark (either order), file: URLs
// (plain, percent-encoded, with "localhost"). A line keeps the spaces at its end, whatever ends it.
// A list inside a list, a path through a folder whose name ends in a dot, a file whose name ends in
// a space, a web address and a WAV under a mix document's name are named for what they are.
TEST_F(ForeignFiles, ListsOtherPlayersWriteAreRead)
{
    const std::vector<int16_t> tone = fixtures::Tone(440, 1.0, 44100, 2);
    const std::wstring track = MusicFile(L"Track One.wav");
    const std::wstring accented = MusicFile(L"Caf\u00e9 M\u00fcller.wav");
    for (const std::wstring& path : {track, accented})
        ASSERT_TRUE(fixtures::WriteWav16(path, tone, 44100, 2));
    const std::string music = fixtures::UnixPath(Music());
    ASSERT_TRUE(Run("mkdir", {music + "/Live at Home."}));
    ASSERT_TRUE(Run("cp", {fixtures::UnixPath(track), music + "/Live at Home./track 1.wav"}));
    const std::wstring live = MusicFile(L"Live at Home.\\track 1.wav");
    // The folder without its dot holds a file of that name: a line naming the other must not reach it.
    ASSERT_TRUE(CreateDirectoryW(MusicFile(L"Live at Home").c_str(), nullptr));
    ASSERT_TRUE(CopyFileW(track.c_str(), MusicFile(L"Live at Home\\track 1.wav").c_str(), TRUE));

    // A name that ends in a space beside one that does not: a line naming it must not reach the other.
    ASSERT_TRUE(Run("cp", {fixtures::UnixPath(track), music + "/Track One.wav "}));
    const std::wstring spaced = MusicFile(L"Track One.wav ");

    const auto utf16 = [](const std::wstring& text, bool little) {
        std::vector<BYTE> bytes = little ? std::vector<BYTE>{0xFF, 0xFE} : std::vector<BYTE>{0xFE, 0xFF};
        for (wchar_t c : text)
            if (little)
                bytes.insert(bytes.end(), {static_cast<BYTE>(c & 0xFF), static_cast<BYTE>(c >> 8)});
            else
                bytes.insert(bytes.end(), {static_cast<BYTE>(c >> 8), static_cast<BYTE>(c & 0xFF)});
        return bytes;
    };
    const std::wstring lines = L"#EXTM3U\r\nmusic\\Track One.wav\r\nmusic\\Caf\u00e9 M\u00fcller.wav\r\n";
    // The name with its space at the end of a line of each kind, and blanks that are no name's.
    const std::string spaces = "music\\Track One.wav \r\nmusic\\Track One.wav \nmusic\\Track One.wav \r   \r\n\t" +
                               Narrow(track) + "\t\r\n  " + Narrow(track) + "\nmusic\\Track One.wav ";
    std::wstring slashed = Music();
    for (wchar_t& c : slashed)
        if (c == L'\\')
            c = L'/';
    const std::string url = Narrow(slashed);
    const std::string urls = "file:///" + url + "/Track%20One.wav\r\nfile://localhost/" + url +
                             "/Track One.wav\r\nFILE:///" + url + "/Caf%C3%A9%20M%C3%BCller.wav\r\n" +
                             "http://radio.example/live.mp3\r\n";
    const std::string others = "music\\Live at Home.\\track 1.wav\r\nnested.m3u\r\nmusic\\Track One.wav\r\n";
    const std::wstring nested = m_folder.File(L"nested.m3u");
    mixtest::WriteFileBytes(nested, std::vector<BYTE>(others.begin(), others.end()));

    struct Case {
        const char* name;
        const wchar_t* file;
        std::vector<BYTE> bytes;
        std::vector<std::wstring> tracks;
        std::map<std::wstring, std::wstring> leftOut;
    };
    const Case cases[] = {
        {"UTF-16, little-endian", L"notepad.m3u", utf16(lines, true), {track, accented}, {}},
        {"UTF-16, big-endian", L"big.m3u", utf16(lines, false), {track, accented}, {}},
        {"a name ending in a space",
         L"spaces.m3u",
         std::vector<BYTE>(spaces.begin(), spaces.end()),
         {track, track},
         {{spaced, kNameEnd}}},
        {"a name ending in a space, UTF-16",
         L"spaces16.m3u",
         utf16(L"music\\Track One.wav \r\nmusic\\Track One.wav\nmusic\\Track One.wav ", true),
         {track},
         {{spaced, kNameEnd}}},
        {"file: URLs",
         L"urls.m3u",
         std::vector<BYTE>(urls.begin(), urls.end()),
         {track, track, accented},
         {{L"http://radio.example/live.mp3", L"a web address, not a file"}}},
        {"a folder name and a list",
         L"outer.m3u",
         std::vector<BYTE>(others.begin(), others.end()),
         {track},
         {{live, kInFolderNameEnd}, {nested, L"a playlist, not a music file: a list inside a list is not read"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::wstring playlist = m_folder.File(c.file);
        if (playlist != nested)
            mixtest::WriteFileBytes(playlist, c.bytes);
        EXPECT_EQ(Load(playlist), S_OK);
        std::map<std::wstring, std::wstring> leftOut;
        EXPECT_EQ(LastLoad(&leftOut), ILoadReport::kPlaylist);
        EXPECT_EQ(TrackPaths(), c.tracks);
        EXPECT_EQ(leftOut, c.leftOut);
    }

    const std::wstring document = m_folder.File(L"song.cfp");
    mixtest::WriteFileBytes(document, mixtest::ReadFileBytes(track));
    EXPECT_EQ(Load(document), HRESULT_FROM_WIN32(ERROR_BAD_FORMAT));
    std::map<std::wstring, std::wstring> leftOut;
    LastLoad(&leftOut);
    EXPECT_EQ(leftOut, (std::map<std::wstring, std::wstring>{{document, L"not a mix document (it holds WAV audio)"}}));
}

}  // namespace
