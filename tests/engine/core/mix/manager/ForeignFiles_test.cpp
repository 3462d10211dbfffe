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

struct Recipe {
    const wchar_t* name;    // the file's name in the music folder
    const char* how;        // what made it
    const wchar_t* reason;  // nullptr: it must be read
    // Whether a list line can name it as it is: a list's line loses the spaces at its end, and
    // a folder is no list entry.
    bool listed = true;
};

constexpr wchar_t kOutsideRates[] = L" (the program plays 8000 to 96000 Hz)";
constexpr wchar_t kNameEnd[] = L"a name that ends in a dot or a space, which Windows programs cannot open: rename it";
constexpr wchar_t kFolderNameEnd[] =
    L"a folder whose name ends in a dot or a space, which Windows programs cannot open: rename it";
constexpr wchar_t kInFolderNameEnd[] =
    L"in a folder whose name ends in a dot or a space, which Windows programs cannot open: rename it";

std::wstring OutsideRate(const wchar_t* rate)
{
    return std::wstring(L"not a music file the program reads: WAV at ") + rate + L" Hz" + kOutsideRates;
}
const std::wstring kRate192k = OutsideRate(L"192000");
const std::wstring kRate176k = OutsideRate(L"176400");
const std::wstring kRate6k = OutsideRate(L"6000");

// Each recipe's file: sox, ffmpeg and lame write them, a few are then cut or patched.
const Recipe kRecipes[] = {
    {L"plain 16-bit.wav", "sox, 16-bit", nullptr},
    {L"piped.wav", "ffmpeg to a pipe (sizes 0xFFFFFFFF)", nullptr},
    {L"stopped.wav", "data and RIFF sizes 0 (a recorder that stopped)", nullptr},
    {L"cut 317.mp3", "lame, last 317 bytes cut", nullptr},
    {L"half.mp3", "lame, cut in half", nullptr},
    {L"untagged cut.mp3", "lame -t, cut", nullptr},
    {L"vbr cut.mp3", "lame -V 2, cut at 60%", nullptr},
    {L"deep 24-bit.wav", "sox, 24-bit", L"not a music file the program reads: 24-bit WAV"},
    {L"float.wav", "sox, 32-bit float", L"not a music file the program reads: 32-bit float WAV"},
    {L"hires.wav", "sox, 96 kHz 24-bit", L"not a music file the program reads: 24-bit WAV"},
    {L"mp3 inside.wav", "an MP3 named .wav", L"not a WAV file (it holds MP3 audio)"},
    {L"wav inside.mp3", "a WAV named .mp3", L"not an MP3 file (it holds WAV audio)"},
    {L"zero.mp3", "zero bytes", L"empty file"},
    {L"notes.wav", "a text file named .wav", L"not a WAV file"},
    {L"rate192k.wav", "sox, 16-bit at 192 kHz", kRate192k.c_str()},
    {L"rate176k.wav", "sox, 16-bit at 176.4 kHz", kRate176k.c_str()},
    {L"rate6k.wav", "sox, 16-bit at 6 kHz", kRate6k.c_str()},
    {L"rf64.wav", "ffmpeg -rf64 always", L"not a music file the program reads: RF64 WAV"},
    {L"song.mus", "an MP3 named .mus",
     L"not a music file the program reads (it holds MP3 audio, which is read only from .mp3 files)"},
    {L"trailing dot.mp3.", "lame, a name ending in a dot", kNameEnd},
    {L"trailing space.mp3 ", "lame, a name ending in a space", kNameEnd, false},
    {L"Album Vol. 2.", "a folder whose name ends in a dot, an MP3 in it", kFolderNameEnd, false},
};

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
        for (const char* name : {"trailing dot.mp3.", "trailing space.mp3 ", "Album Vol. 2.", "Live at Home."})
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
    static void Cut(const std::wstring& from, const std::wstring& to, size_t keep)
    {
        std::vector<BYTE> bytes = mixtest::ReadFileBytes(from);
        bytes.resize(std::min(keep, bytes.size()));
        mixtest::WriteFileBytes(to, bytes);
    }
    // Every recipe's file in the music folder.
    void MakeRecipes()
    {
        const std::string music = fixtures::UnixPath(Music());
        const std::string source = music + "/../source.wav";
        // A few seconds of two tones, of a length no other test's files have.
        ASSERT_TRUE(Run(
            "sox", {"-n", "-r", "44100", "-c", "2", "-b", "16", source, "synth", "7.3", "sine", "330", "sine", "495"}));
        ASSERT_TRUE(Run("sox", {source, music + "/plain 16-bit.wav"}));
        ASSERT_TRUE(Run("sox", {source, "-b", "24", music + "/deep 24-bit.wav"}));
        ASSERT_TRUE(Run("sox", {source, "-e", "floating-point", "-b", "32", music + "/float.wav"}));
        ASSERT_TRUE(Run("sox", {source, "-r", "96000", "-b", "24", music + "/hires.wav"}));
        ASSERT_TRUE(Run(
            "sh", {"-c", "ffmpeg -nostdin -v error -i '" + source + "' -f wav - | cat > '" + music + "/piped.wav'"}));
        std::vector<BYTE> stopped = mixtest::ReadFileBytes(MusicFile(L"plain 16-bit.wav"));
        ASSERT_GT(stopped.size(), 44u);
        std::memset(stopped.data() + 4, 0, 4);
        std::memset(stopped.data() + 40, 0, 4);
        mixtest::WriteFileBytes(MusicFile(L"stopped.wav"), stopped);

        const std::wstring cbr = m_folder.File(L"whole.mp3");
        const std::wstring untagged = m_folder.File(L"untagged.mp3");
        const std::wstring vbr = m_folder.File(L"vbr.mp3");
        ASSERT_TRUE(Run("lame", {"--quiet", "-b", "128", source, fixtures::UnixPath(cbr)}));
        ASSERT_TRUE(Run("lame", {"--quiet", "-b", "128", "-t", source, fixtures::UnixPath(untagged)}));
        ASSERT_TRUE(Run("lame", {"--quiet", "-V", "2", source, fixtures::UnixPath(vbr)}));
        const size_t cbrSize = mixtest::ReadFileBytes(cbr).size();
        Cut(cbr, MusicFile(L"cut 317.mp3"), cbrSize - 317);
        Cut(cbr, MusicFile(L"half.mp3"), cbrSize / 2);
        Cut(untagged, MusicFile(L"untagged cut.mp3"), mixtest::ReadFileBytes(untagged).size() - 100);
        Cut(vbr, MusicFile(L"vbr cut.mp3"), mixtest::ReadFileBytes(vbr).size() * 6 / 10);
        mixtest::WriteFileBytes(MusicFile(L"mp3 inside.wav"), mixtest::ReadFileBytes(cbr));
        mixtest::WriteFileBytes(MusicFile(L"wav inside.mp3"), mixtest::ReadFileBytes(MusicFile(L"plain 16-bit.wav")));
        mixtest::WriteFileBytes(MusicFile(L"zero.mp3"), {});
        ASSERT_TRUE(Run("sox", {source, "-b", "16", music + "/rate192k.wav", "rate", "192000"}));
        ASSERT_TRUE(Run("sox", {source, "-b", "16", music + "/rate176k.wav", "rate", "176400"}));
        ASSERT_TRUE(Run("sox", {source, "-r", "6000", "-b", "16", music + "/rate6k.wav"}));
        ASSERT_TRUE(Run("ffmpeg", {"-nostdin", "-v", "error", "-i", source, "-rf64", "always", music + "/rf64.wav"}));
        mixtest::WriteFileBytes(MusicFile(L"song.mus"), mixtest::ReadFileBytes(cbr));
        ASSERT_TRUE(Run("cp", {fixtures::UnixPath(cbr), music + "/trailing dot.mp3."}));
        ASSERT_TRUE(Run("cp", {fixtures::UnixPath(cbr), music + "/trailing space.mp3 "}));
        ASSERT_TRUE(Run("mkdir", {music + "/Album Vol. 2."}));
        ASSERT_TRUE(Run("cp", {fixtures::UnixPath(cbr), music + "/Album Vol. 2./inside.mp3"}));
        const std::string text = "These are my notes, not music.\r\n";
        mixtest::WriteFileBytes(MusicFile(L"notes.wav"), std::vector<BYTE>(text.begin(), text.end()));
    }

    fixtures::TempDir m_folder{L"foreign files"};
    ComPtr<IBrennock> m_engine;
    ComPtr<IMixManager> m_mix;
    ComPtr<ILoadReport> m_report;
};

TEST_F(ForeignFiles, AFolderImportTakesWhatCanBeReadAndNamesTheRest)
{
    MakeRecipes();
    ComPtr<ICatalog> catalog;
    ASSERT_EQ(m_engine->QueryInterface(EngineIid::Catalog, catalog.put_void()), S_OK);
    ComPtr<IProgressStatus> status;
    ASSERT_EQ(catalog->StartImportDirectory(UniqueBstr(Music().c_str()).get(), nullptr, status.put()), S_OK);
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
    for (const Recipe& r : kRecipes) {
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
    UniqueBstr line;
    status->GetText(line.put());
    EXPECT_EQ(std::wstring(line.text()), L"Import complete: " + std::to_wstring(std::size(kRecipes) - unreadable) +
                                             L" file(s) added, " + std::to_wstring(unreadable) + L" left out");
}

TEST_F(ForeignFiles, APlaylistLoadTakesWhatCanBeReadAndNamesTheRest)
{
    MakeRecipes();
    std::string list = "#EXTM3U\r\n";
    for (const Recipe& r : kRecipes)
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
    for (const Recipe& r : kRecipes) {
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
// its items keep the names the file system gives them.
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
        {"as it is", Music(), L"Import complete: 2 file(s) added, 0 left out"},
        {"through ..", m_folder.File(L"lists\\..\\MUSIC"), L"Import complete: 0 file(s) added, 0 left out"},
        {"through .", m_folder.File(L".\\music\\."), L"Import complete: 0 file(s) added, 0 left out"},
        {"in capitals", upper, L"Import complete: 0 file(s) added, 0 left out"},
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
// (plain, percent-encoded, with "localhost"). A list inside a list, a path through a folder whose
// name ends in a dot, a web address and a WAV under a mix document's name are named for what they
// are.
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

    const std::wstring lines = L"#EXTM3U\r\nmusic\\Track One.wav\r\nmusic\\Caf\u00e9 M\u00fcller.wav\r\n";
    std::vector<BYTE> little = {0xFF, 0xFE};
    std::vector<BYTE> big = {0xFE, 0xFF};
    for (wchar_t c : lines) {
        little.insert(little.end(), {static_cast<BYTE>(c & 0xFF), static_cast<BYTE>(c >> 8)});
        big.insert(big.end(), {static_cast<BYTE>(c >> 8), static_cast<BYTE>(c & 0xFF)});
    }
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
        {"UTF-16, little-endian", L"notepad.m3u", little, {track, accented}, {}},
        {"UTF-16, big-endian", L"big.m3u", big, {track, accented}, {}},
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
