// What the Play Info and Playlist pages change in a mix that plays, over the real engine in this
// process: a performance writes the now-playing page and the log the page set up, and tracks
// that come into the playlist after a commit take the mixing mode the page chose.
#include "app/dialogs/options/OptionsIds.h"
#include "engine/catalog/ids/ItemIdList.h"
#include "interfaces/ICatalog.h"
#include "interfaces/IMixManager.h"
#include "interfaces/IPlayManager.h"
#include "tests/app/ProgramCatalog.h"
#include "tests/app/framedialogs/FrameDialogsEngine.h"
#include "tests/app/options/OptionsSheetHelpers.h"
#include "tests/support/Signals.h"
#include "tests/support/TempDir.h"
#include "tests/support/TextFiles.h"
#include "tests/support/WavWriter.h"

#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr LONGLONG kMicroseconds = 1000000;

// Click tracks (a tempo the analysis finds) named `<stem><bpm>.wav`, catalogued and their analysis
// stored, so that a playlist of them applies it as it loads; empty when that failed. Runs engines
// of its own: never while another lives in this process.
std::vector<std::wstring> AnalysedClicks(const std::wstring& folder, const std::wstring& stem,
                                         const std::vector<double>& tempos, double seconds)
{
    std::vector<std::wstring> paths;
    for (double bpm : tempos) {
        const std::wstring path = folder + L"\\" + stem + std::to_wstring(static_cast<int>(bpm)) + L".wav";
        // Under the clicks a quiet tone of a pitch of this run's own: the file has an identity (its
        // identity samples are not silent) and takes no other test's stored analysis.
        std::vector<int16_t> samples = fixtures::ClickTrack(bpm, seconds, 44100, 2);
        fixtures::AddTone(samples, 200.0 + bpm + GetTickCount() % 89, 44100, 2, 0.02);
        if (!fixtures::WriteWav16(path, samples, 44100, 2))
            return {};
        paths.push_back(path);
    }
    {
        FrameDialogsEngine engine;
        if (!engine.get() || !engine.ImportFiles(paths))
            return {};
    }
    return WaitForStoredAnalysis(paths, 60000) ? paths : std::vector<std::wstring>{};
}

bool Until(const std::function<bool()>& done, DWORD ms)
{
    const DWORD end = GetTickCount() + ms;
    while (!done()) {
        if (static_cast<LONG>(end - GetTickCount()) <= 0)
            return false;
        Sleep(50);
    }
    return true;
}

// The track at `index` of the mix once its analysis is applied (its properties can be edited).
bool WaitForAnalysedTrack(IMixManager* mix, int index)
{
    DWORD id = 0;
    if (mix->GetTrackIdAt(index, &id) != S_OK)
        return false;
    CItemIdList* ids = new CItemIdList();
    ids->Add(id);
    const bool analysed = Until([&] { return mix->CanEditTrackProperties(ids) == S_OK; }, 10000);
    ids->Release();
    return analysed;
}

// The names of the files in the folder that match the pattern.
std::vector<std::wstring> FilesLike(const std::wstring& folder, const std::wstring& pattern)
{
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW found{};
    const HANDLE search = FindFirstFileW((folder + L"\\" + pattern).c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return names;
    do
        names.push_back(found.cFileName);
    while (FindNextFileW(search, &found));
    FindClose(search);
    return names;
}

// The live play manager's now-playing settings as the test found them, put back at the end.
class KeptNowPlaying {
public:
    explicit KeptNowPlaying(IPlayManager* live) : m_live(live), m_kept(ReadNowPlaying(live)) {}
    ~KeptNowPlaying()
    {
        m_live->SetNowPlayingSettings(m_kept.page, m_kept.source.c_str(), m_kept.destination.c_str(), m_kept.log,
                                      m_kept.logFolder.c_str());
    }
    KeptNowPlaying(const KeptNowPlaying&) = delete;
    KeptNowPlaying& operator=(const KeptNowPlaying&) = delete;

private:
    IPlayManager* m_live;
    NowPlaying m_kept;
};

// The page's settings typed in and committed, then a short performance across a ten-second step:
// the destination holds the template with every tag filled for the track that plays, and the
// log folder one line for it.
TEST(OptionsPlayInfo, APerformanceWritesThePageAndTheLogTheSheetSetUp)
{
    fixtures::TempDir folder(L"options-play-info");
    const std::wstring stem = L"nowplaying" + std::to_wstring(GetTickCount() % 100000) + L"-";
    const std::vector<std::wstring> clicks = AnalysedClicks(folder.Path(), stem, {121}, 20.0);
    ASSERT_EQ(clicks.size(), 1u);
    const std::wstring title = stem + L"121";
    const std::wstring templateFile = folder.File(L"template.htm");
    fixtures::WriteFileText(templateFile, "<p><CARROWFOLD.CURRENT.TITLE>t</CARROWFOLD.CURRENT.TITLE>|"
                                          "<CARROWFOLD.CURRENT.ARTIST>a</CARROWFOLD.CURRENT.ARTIST>|"
                                          "<CARROWFOLD.CURRENT.ALBUM>b</CARROWFOLD.CURRENT.ALBUM>|"
                                          "<CARROWFOLD.CURRENT.TIME>x</CARROWFOLD.CURRENT.TIME>|"
                                          "<CARROWFOLD.CURRENT.SUB.TITLE>s</CARROWFOLD.CURRENT.SUB.TITLE></p>");
    const std::wstring destination = folder.File(L"now.htm");
    fixtures::TempDir logs(L"options-play-log");
    {
        FrameDialogsEngine engine;
        ASSERT_TRUE(engine.get());
        const ComPtr<IPlayManager> live = engine.Query<IPlayManager>(IID_IPlayManagerLive);
        ASSERT_TRUE(live);
        KeptNowPlaying kept(live.get());
        live->SetNowPlayingSettings(FALSE, L"", L"", FALSE, L"");
        const ComPtr<IMixManager> mix = engine.Query<IMixManager>(IID_IMixManager);
        ASSERT_TRUE(mix);
        ASSERT_EQ(engine.LoadPlaylist(folder.Path(), clicks), 1);
        ASSERT_TRUE(WaitForAnalysedTrack(mix.get(), 0)) << "the track's analysis was not applied";

        RunOptionsSheet(engine.get(), {OnSheet([&](HWND sheet) {
                            const HWND page = ShowPage(sheet, 3);
                            Click(page, IDC_PLAY_PAGE_ENABLED);
                            Click(page, IDC_PLAY_LOG_ENABLED);
                            SetDlgItemTextW(page, IDC_PLAY_TEMPLATE, templateFile.c_str());
                            SetDlgItemTextW(page, IDC_PLAY_DESTINATION, destination.c_str());
                            SetDlgItemTextW(page, IDC_PLAY_LOG_FOLDER, logs.Path().c_str());
                            Click(sheet, IDOK);
                        })});

        // Just before the step at ten seconds, so the record is written within a second of play.
        ASSERT_EQ(live->SetHeldPosition(9 * kMicroseconds + kMicroseconds / 2), S_OK);
        ASSERT_EQ(live->StartPerformance(), S_OK);
        const bool written = Until([&] { return fixtures::FileExists(destination); }, 15000);
        const bool logged = Until([&] { return !FilesLike(logs.Path(), L"*.log").empty(); }, 5000);
        live->StopPerformance();
        ASSERT_TRUE(written) << "no now-playing page was written";
        const std::string page = fixtures::ReadFileText(destination);
        const std::string ansiTitle(title.begin(), title.end());
        const std::string filled =
            "<p><CARROWFOLD.CURRENT.TITLE>" + ansiTitle +
            "</CARROWFOLD.CURRENT.TITLE>|<CARROWFOLD.CURRENT.ARTIST></CARROWFOLD.CURRENT.ARTIST>|"
            "<CARROWFOLD.CURRENT.ALBUM></CARROWFOLD.CURRENT.ALBUM>|<CARROWFOLD.CURRENT.TIME>00:00:";
        const std::string rest = "</CARROWFOLD.CURRENT.TIME>|"
                                 "<CARROWFOLD.CURRENT.SUB.TITLE>s</CARROWFOLD.CURRENT.SUB.TITLE></p>";
        // The elapsed time is the track's own: about ten seconds, less whatever it starts into the mix.
        ASSERT_EQ(page.size(), filled.size() + 2 + rest.size()) << page;
        EXPECT_EQ(page.substr(0, filled.size()), filled) << page;
        EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(page[filled.size()])) &&
                    std::isdigit(static_cast<unsigned char>(page[filled.size() + 1])))
            << page;
        EXPECT_EQ(page.substr(filled.size() + 2), rest)
            << "a plain WAV has no sub-item: its tag keeps the template's text";

        ASSERT_TRUE(logged) << "no log file in the log folder";
        const std::vector<std::wstring> logFiles = FilesLike(logs.Path(), L"*.log");
        ASSERT_EQ(logFiles.size(), 1u);
        const std::string log = fixtures::ReadFileText(logs.File(logFiles[0]));
        EXPECT_EQ(log.rfind(ansiTitle + "\t\t\t", 0), 0u) << log;
        EXPECT_EQ(log.find("\r\n"), log.size() - 2) << "one line: " << log;
    }
    ForgetCatalogFiles(clicks);
}

// The radio stored at OK decides the mixing mode of the tracks a playlist brings in next, once
// their analysis is applied.
TEST(OptionsPlaylist, TracksAddedAfterTheCommitTakeTheChosenMixingMode)
{
    fixtures::TempDir folder(L"options-new-tracks");
    const std::wstring stem = L"newtrack" + std::to_wstring(GetTickCount() % 100000) + L"-";
    const std::vector<std::wstring> clicks = AnalysedClicks(folder.Path(), stem, {118, 124}, 12.0);
    ASSERT_EQ(clicks.size(), 2u);
    {
        FrameDialogsEngine engine;
        ASSERT_TRUE(engine.get());
        const ComPtr<ICatalog> catalog = engine.Query<ICatalog>(EngineIid::Catalog);
        const ComPtr<IMixManager> mix = engine.Query<IMixManager>(IID_IMixManager);
        ASSERT_TRUE(catalog && mix);
        DWORD kept = 0;
        catalog->GetDefaultMixType(&kept);
        const struct {
            const char* name;
            DWORD storedBefore;
            int chosen;
            bool standard;
        } cases[] = {
            {"\"Use Standard Mixing\" after beat mixing", 2, IDC_PLAYLIST_STANDARD, true},
            {"\"Use Beat Mixing\" after standard mixing", 1, IDC_PLAYLIST_BEAT, false},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            catalog->SetDefaultMixType(c.storedBefore);
            RunOptionsSheet(engine.get(), {OnSheet([&](HWND sheet) {
                                Click(ShowPage(sheet, 4), c.chosen);
                                Click(sheet, IDOK);
                            })});
            ASSERT_EQ(engine.LoadPlaylist(folder.Path(), clicks), 2);
            // The second track: the first has nothing before it to mix into.
            ASSERT_TRUE(WaitForAnalysedTrack(mix.get(), 1)) << "the new track's analysis was not applied";
            DWORD id = 0;
            mix->GetTrackIdAt(1, &id);
            CItemIdList* ids = new CItemIdList();
            ids->Add(id);
            const HRESULT standard = mix->IsStandardMixed(ids);
            const HRESULT beat = mix->IsBeatMixed(ids);
            ids->Release();
            EXPECT_EQ(standard, c.standard ? S_OK : S_FALSE);
            EXPECT_EQ(beat, c.standard ? S_FALSE : S_OK);
        }
        catalog->SetDefaultMixType(kept);
    }
    ForgetCatalogFiles(clicks);
}

}  // namespace
