// The now-playing file and the play log, on real files in a folder of the test's own: the template
// filled tag by tag into the destination, the log's lines byte for byte, the settings in the
// profile (read back with reg.exe) and through the play manager, and a live performance that
// hands the record the track under its play position at every ten-second step.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "LiveStream.h"
#include "classlib/com/ComPtr.h"
#include "classlib/core/WinApp.h"
#include "engine/core/server/InnerPtr.h"
#include "engine/playback/playmgr/NowPlaying.h"
#include "engine/playback/playmgr/NowPlayingItem.h"
#include "engine/playback/playmgr/PlayManager.h"
#include "tests/support/Programs.h"
#include "tests/support/TempDir.h"
#include "tests/support/TextFiles.h"

namespace {

// Names the application whose profile the fixture points at the test's own registry key, so the
// settings land under Software\<key>\NowPlayingTests\Settings, the path QuerySettings hands to
// reg.exe.
constexpr wchar_t kAppName[] = L"NowPlayingTests";

using fixtures::FileExists;
using fixtures::ReadFileText;
using fixtures::WriteFileText;

// The catalog item of the playing track. Its sub-item strings stand in for those of a mixed
// Windows Media file: under Wine 8 the runtime reads no sub-item attribute, so a real item never
// has any there.
class ItemDouble : public INowPlayingItem {
public:
    // Lives on the test's stack: AddRef and Release return fixed counts and never delete, and no
    // other interface is offered.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    virtual ~ItemDouble() = default;
    void STDMETHODCALLTYPE GetNowPlayingStrings(CString* t, CString* a, CString* b) override
    {
        *t = title.c_str();
        *a = artist.c_str();
        *b = album.c_str();
    }
    HRESULT STDMETHODCALLTYPE GetSubItemStrings(LONGLONG fileTime, CString* t, CString* a, CString* b) override
    {
        // Recorded before the failure check, so a test can see which file position was asked for
        // even when there are no sub-items.
        askedFileTime = fileTime;
        // Without sub-items the lookup fails, which leaves the sub tags of the template as they
        // were and makes the log take the item's own strings.
        if (!hasSubItems)
            return E_FAIL;
        *t = subTitle.c_str();
        *a = subArtist.c_str();
        *b = subAlbum.c_str();
        return S_OK;
    }
    std::wstring title = L"Title";
    std::wstring artist = L"Artist";
    std::wstring album = L"Album";
    bool hasSubItems = false;
    std::wstring subTitle;
    std::wstring subArtist;
    std::wstring subAlbum;
    LONGLONG askedFileTime = -1;
};

// The time TestClock hands the record; each test that writes sets it before the write whose stamp
// it checks.
SYSTEMTIME g_clockTime{};
void TestClock(SYSTEMTIME* utc)
{
    *utc = g_clockTime;
}
SYSTEMTIME At(WORD year, WORD month, WORD day, WORD hour, WORD minute, WORD second)
{
    SYSTEMTIME time{};
    time.wYear = year;
    time.wMonth = month;
    time.wDay = day;
    time.wHour = hour;
    time.wMinute = minute;
    time.wSecond = second;
    return time;
}

using playmgrtest::kSecond;

class NowPlayingTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps runs in parallel from sharing a profile key; TearDown deletes the
        // whole key tree again.
        m_key = L"Carrowfold Now Playing Test " + std::to_wstring(GetCurrentProcessId());
        m_app = std::make_unique<CWinApp>(kAppName);
        m_app->SetRegistryKey(m_key.c_str());
    }
    void TearDown() override
    {
        // The application goes first, so the registry tree is deleted only after it is released.
        m_app.reset();
        RegDeleteTreeW(HKEY_CURRENT_USER, (L"Software\\" + m_key).c_str());
    }
    // A record over the test's folder: template "template.txt", destination "now.txt", log in
    // "logs", with the test's clock.
    std::unique_ptr<CNowPlaying> Record(BOOL file, BOOL log)
    {
        // The log folder must exist before a write, or the log line is skipped, as the
        // unwritable-folder test shows.
        CreateDirectoryW(Logs().c_str(), nullptr);
        auto record = std::make_unique<CNowPlaying>();
        record->SetSettings(file, Template().c_str(), Destination().c_str(), log, Logs().c_str());
        // Set after SetSettings, so every stamp in the log comes from g_clockTime rather than the
        // system clock.
        record->SetClock(TestClock);
        return record;
    }
    std::wstring Template() const { return folder.File(L"template.txt"); }
    std::wstring Destination() const { return folder.File(L"now.txt"); }
    std::wstring Logs() const { return folder.File(L"logs"); }
    std::wstring LogFile(const wchar_t* name) const { return Logs() + L"\\" + name; }
    // The profile's "Settings" as reg.exe lists it.
    std::string QuerySettings()
    {
        std::string output;
        // reg.exe prints each value as "name    TYPE    data", which the rows in
        // SettingsAreStoredAndReadBackAtTheNextStart match on.
        RunProgram(L"reg.exe query \"HKCU\\Software\\" + m_key + L"\\" + kAppName + L"\\Settings\"", &output);
        return output;
    }
    CWinApp& App() { return *m_app; }

    fixtures::TempDir folder{L"nowplaying"};

private:
    std::wstring m_key;
    std::unique_ptr<CWinApp> m_app;
};

// Every pair holds placeholder text to be replaced, the artist pair holds none, and the CR LF
// breaks and the text between the pairs must come through unchanged.
const char kAllTags[] = "Now: <CARROWFOLD.CURRENT.TITLE>old title</CARROWFOLD.CURRENT.TITLE>\r\n"
                        "by <CARROWFOLD.CURRENT.ARTIST></CARROWFOLD.CURRENT.ARTIST>"
                        " from <CARROWFOLD.CURRENT.ALBUM>x</CARROWFOLD.CURRENT.ALBUM>\r\n"
                        "at <CARROWFOLD.CURRENT.TIME>--:--:--</CARROWFOLD.CURRENT.TIME>\r\n"
                        "<CARROWFOLD.CURRENT.SUB.TITLE>a</CARROWFOLD.CURRENT.SUB.TITLE>/"
                        "<CARROWFOLD.CURRENT.SUB.ARTIST>b</CARROWFOLD.CURRENT.SUB.ARTIST>/"
                        "<CARROWFOLD.CURRENT.SUB.ALBUM>c</CARROWFOLD.CURRENT.SUB.ALBUM>";

}  // namespace

TEST_F(NowPlayingTest, EveryTagIsFilledAndTheDestinationReplaced)
{
    WriteFileText(Template(), kAllTags);
    // The old text is longer than the new one, so writing over the file in place would leave its
    // tail behind; only a replaced file matches exactly.
    WriteFileText(Destination(), "the previous track, a longer text than the new one will be");
    auto record = Record(TRUE, FALSE);
    ItemDouble item;
    item.title = L"Blue Monday";
    item.artist = L"New Order";
    item.album = L"Power";
    item.hasSubItems = true;
    item.subTitle = L"Part One";
    item.subArtist = L"Guest";
    item.subAlbum = L"Live";

    // 3723 s is 1 h 2 min 3 s, and the extra 999999 µs must be dropped rather than rounded up, so
    // the time reads 01:02:03 and not 01:02:04. The last argument, 42 s, is the file position.
    record->WriteNowPlaying(&item, 3723 * kSecond + 999999, 42 * kSecond);

    EXPECT_EQ(ReadFileText(Destination()), "Now: <CARROWFOLD.CURRENT.TITLE>Blue Monday</CARROWFOLD.CURRENT.TITLE>\r\n"
                                           "by <CARROWFOLD.CURRENT.ARTIST>New Order</CARROWFOLD.CURRENT.ARTIST>"
                                           " from <CARROWFOLD.CURRENT.ALBUM>Power</CARROWFOLD.CURRENT.ALBUM>\r\n"
                                           "at <CARROWFOLD.CURRENT.TIME>01:02:03</CARROWFOLD.CURRENT.TIME>\r\n"
                                           "<CARROWFOLD.CURRENT.SUB.TITLE>Part One</CARROWFOLD.CURRENT.SUB.TITLE>/"
                                           "<CARROWFOLD.CURRENT.SUB.ARTIST>Guest</CARROWFOLD.CURRENT.SUB.ARTIST>/"
                                           "<CARROWFOLD.CURRENT.SUB.ALBUM>Live</CARROWFOLD.CURRENT.SUB.ALBUM>");
    EXPECT_EQ(item.askedFileTime, 42 * kSecond) << "the sub-item is looked up at the file position";
    EXPECT_FALSE(FileExists(Destination() + L".new")) << "nothing is left beside the destination";
    EXPECT_EQ(ReadFileText(Template()), kAllTags) << "the template stays as it was";
}

TEST_F(NowPlayingTest, TagsAreReplacedOnlyWhereBothStandInOrder)
{
    // Short names for the title and sub-title tags, so each row below reads as a template and the
    // text expected from it.
    const std::string t = "<CARROWFOLD.CURRENT.TITLE>";
    const std::string e = "</CARROWFOLD.CURRENT.TITLE>";
    const std::string s = "<CARROWFOLD.CURRENT.SUB.TITLE>";
    const std::string se = "</CARROWFOLD.CURRENT.SUB.TITLE>";
    const struct {
        const char* name;
        std::string text;
        bool subItems;
        std::string expected;
    } rows[] = {
        {"closing tag missing", "a" + t + "b", false, "a" + t + "b"},
        {"opening tag missing", "a" + e + "b", false, "a" + e + "b"},
        {"closing tag before the opening one", e + "a" + t + "b" + e + "c", false, e + "a" + t + "T" + e + "c"},
        {"closing tag only before the opening one", e + "a" + t + "b", false, e + "a" + t + "b"},
        {"only the first pair", t + "1" + e + t + "2" + e, false, t + "T" + e + t + "2" + e},
        {"empty template", "", false, ""},
        {"no tags", "plain text\r\n", false, "plain text\r\n"},
        {"no sub-items: sub tags stay", s + "x" + se, false, s + "x" + se},
        {"empty sub-item string: its tags stay", s + "x" + se, true, s + "x" + se},
    };
    // Each row gets a fresh template and a fresh record, so no row depends on what the one before
    // it wrote.
    for (const auto& row : rows) {
        WriteFileText(Template(), row.text);
        auto record = Record(TRUE, FALSE);
        ItemDouble item;
        item.title = L"T";
        item.hasSubItems = row.subItems;
        record->WriteNowPlaying(&item, 0, 0);
        EXPECT_EQ(ReadFileText(Destination()), row.expected) << row.name;
    }
}

TEST_F(NowPlayingTest, ValuesAreWrittenInTheAnsiCodePage)
{
    // The expected bytes are those of code page 1252, so on any other code page the comparison
    // would be meaningless.
    if (GetACP() != 1252)
        GTEST_SKIP() << "the prefix's ANSI code page is " << GetACP();
    WriteFileText(Template(), "<CARROWFOLD.CURRENT.ARTIST></CARROWFOLD.CURRENT.ARTIST>");
    auto record = Record(TRUE, TRUE);
    ItemDouble item;
    item.artist = L"Bj\u00f6rk";
    record->WriteNowPlaying(&item, 0, 0);
    // The one wide character must come out as a single code-page byte, not as UTF-8.
    EXPECT_EQ(ReadFileText(Destination()), "<CARROWFOLD.CURRENT.ARTIST>Bj\xf6rk</CARROWFOLD.CURRENT.ARTIST>");
}

TEST_F(NowPlayingTest, TheLogHasOneLinePerTrackInAMonthlyFile)
{
    // Log only: the record writes no now-playing file here, so only the monthly log files are
    // checked.
    auto record = Record(FALSE, TRUE);
    ItemDouble first;
    first.title = L"First";
    first.artist = L"One";
    first.album = L"A";
    ItemDouble second;
    second.title = L"Second";
    second.artist = L"Two";
    second.album = L"";

    // The first entry measures from the cleared time of the engine's start: its elapsed time is
    // the time of day.
    g_clockTime = At(2026, 12, 31, 23, 59, 58);
    // The sixth field is the time since the previous entry's time; the first entry has no previous
    // one, so its value equals the time of day.
    record->WriteNowPlaying(&first, 10 * kSecond, 0);
    g_clockTime = At(2026, 12, 31, 23, 59, 59);
    // A second write of the same item adds no line: the log holds one line per track, not one per
    // step.
    record->WriteNowPlaying(&first, 20 * kSecond, 0);
    g_clockTime = At(2027, 1, 1, 0, 1, 5);
    // A new month starts a new file. The elapsed time reaches back across the change: 00:01:05
    // minus 23:59:58 is 67 s, written as 000107.
    record->WriteNowPlaying(&second, 10 * kSecond, 0);
    g_clockTime = At(2027, 1, 1, 0, 3, 0);
    record->WriteNowPlaying(&second, 20 * kSecond, 0);

    EXPECT_EQ(ReadFileText(LogFile(L"202612.log")), "First\tOne\tA\t20261231\t235958\t235958\t\r\n");
    // The second write of this item at 00:03:00 added no line, so the file holds just the first
    // one.
    EXPECT_EQ(ReadFileText(LogFile(L"202701.log")), "Second\tTwo\t\t20270101\t000105\t000107\t\r\n");

    // A later entry of the same month is appended.
    g_clockTime = At(2027, 1, 1, 1, 0, 0);
    record->WriteNowPlaying(&first, 0, 0);
    // 01:00:00 minus 00:01:05 is 58 min 55 s, hence 005855.
    EXPECT_EQ(ReadFileText(LogFile(L"202701.log")), "Second\tTwo\t\t20270101\t000105\t000107\t\r\n"
                                                    "First\tOne\tA\t20270101\t010000\t005855\t\r\n");
}

TEST_F(NowPlayingTest, TheLogTakesTheSubItemOfAMixedFile)
{
    auto record = Record(FALSE, TRUE);
    ItemDouble item;
    item.title = L"Whole Mix";
    item.hasSubItems = true;
    item.subTitle = L"Part";
    item.subArtist = L"Guest";
    item.subAlbum = L"Live";
    g_clockTime = At(2027, 3, 4, 5, 6, 7);
    record->WriteNowPlaying(&item, 0, 0);
    // With sub-items present, the log line takes the sub-item's title, artist and album instead of
    // the whole item's.
    EXPECT_EQ(ReadFileText(LogFile(L"202703.log")), "Part\tGuest\tLive\t20270304\t050607\t050607\t\r\n");
}

// The system's own clock: the log is named after the UTC month and its line holds the UTC date and
// time. The binary runs with its local time 14 hours ahead of UTC (TZ in this folder's CMakeLists),
// so a clock read as local time would give another hour, and on most of a day another date.
TEST_F(NowPlayingTest, TheLogIsNamedAfterTheUtcMonth)
{
    SYSTEMTIME utc{};
    SYSTEMTIME local{};
    GetSystemTime(&utc);
    GetLocalTime(&local);
    // If local time and UTC share their hour, a clock read as local time would pass too, so the
    // test stops here.
    ASSERT_NE(utc.wHour, local.wHour) << "local time is UTC here: the check could not tell them apart";

    auto record = Record(FALSE, TRUE);
    // A null clock returns the record to the system clock, which is what this test examines.
    record->SetClock(nullptr);
    // The system time is read on both sides of the write, because the month or the second may roll
    // over during it; either reading must match.
    SYSTEMTIME before{};
    GetSystemTime(&before);
    ItemDouble item;
    record->WriteNowPlaying(&item, 0, 0);
    SYSTEMTIME after{};
    GetSystemTime(&after);
    const auto name = [](const SYSTEMTIME& t) {
        wchar_t text[16];
        swprintf(text, 16, L"%.4d%.2d.log", t.wYear, t.wMonth);
        return std::wstring(text);
    };
    const auto stamp = [](const SYSTEMTIME& t) {
        char text[32];
        std::snprintf(text, sizeof(text), "\t%.4d%.2d%.2d\t%.2d%.2d%.2d\t", t.wYear, t.wMonth, t.wDay, t.wHour,
                      t.wMinute, t.wSecond);
        return std::string(text);
    };
    // Falls back to the later month's name when the write crossed a month boundary.
    const std::wstring log =
        FileExists(LogFile(name(before).c_str())) ? LogFile(name(before).c_str()) : LogFile(name(after).c_str());
    ASSERT_TRUE(FileExists(log)) << "no log named after the UTC month";
    const std::string line = ReadFileText(log);
    EXPECT_TRUE(line.find(stamp(before)) != std::string::npos || line.find(stamp(after)) != std::string::npos)
        << "the line is not stamped with the UTC time: " << line;
}

TEST_F(NowPlayingTest, UnwritableFoldersAreSkippedAndTheNextStepTriesAgain)
{
    WriteFileText(Template(), "<CARROWFOLD.CURRENT.TITLE></CARROWFOLD.CURRENT.TITLE>");
    CNowPlaying record;
    record.SetClock(TestClock);
    const std::wstring missing = folder.File(L"missing");
    // The destination and the log both point into a folder that does not exist; the write must not
    // create it.
    record.SetSettings(TRUE, Template().c_str(), (missing + L"\\now.txt").c_str(), TRUE, missing.c_str());
    ItemDouble item;
    g_clockTime = At(2027, 2, 1, 0, 0, 0);
    record.WriteNowPlaying(&item, 0, 0);
    EXPECT_FALSE(FileExists(missing));

    // A missing template skips the file but not the log.
    record.SetSettings(TRUE, folder.File(L"no template.txt").c_str(), Destination().c_str(), TRUE,
                       folder.Path().c_str());
    ItemDouble next;
    next.title = L"Next";
    record.WriteNowPlaying(&next, 0, 0);
    EXPECT_FALSE(FileExists(Destination()));
    EXPECT_EQ(ReadFileText(folder.File(L"202702.log")), "Next\tArtist\tAlbum\t20270201\t000000\t000000\t\r\n");

    // The log is disabled with an empty folder, and the file step now has a template, so the
    // destination is written.
    record.SetSettings(TRUE, Template().c_str(), Destination().c_str(), FALSE, L"");
    record.WriteNowPlaying(&next, 0, 0);
    EXPECT_EQ(ReadFileText(Destination()), "<CARROWFOLD.CURRENT.TITLE>Next</CARROWFOLD.CURRENT.TITLE>");
}

TEST_F(NowPlayingTest, ATrackWhoseLineCouldNotBeWrittenIsLoggedAtTheNextStep)
{
    CNowPlaying record;
    record.SetClock(TestClock);
    const std::wstring later = folder.File(L"later");
    // The log folder is missing at the first write, so that track's line cannot be written yet.
    record.SetSettings(FALSE, L"", L"", TRUE, later.c_str());
    ItemDouble item;
    g_clockTime = At(2027, 3, 1, 12, 0, 0);
    record.WriteNowPlaying(&item, 0, 0);
    ASSERT_FALSE(FileExists(later));
    ASSERT_TRUE(CreateDirectoryW(later.c_str(), nullptr));
    g_clockTime = At(2027, 3, 1, 12, 0, 10);
    // The same item again: because the first line never reached the log, this write counts as a
    // new track and is logged with the later time.
    record.WriteNowPlaying(&item, 0, 0);
    EXPECT_EQ(ReadFileText(later + L"\\202703.log"), "Title\tArtist\tAlbum\t20270301\t120010\t120010\t\r\n")
        << "the same track again, now that its line can be written";
}

TEST_F(NowPlayingTest, SettingsAreStoredAndReadBackAtTheNextStart)
{
    auto record = Record(TRUE, TRUE);
    const std::string stored = QuerySettings();
    // The REG_SZ rows end at the type, since the path that follows depends on the test folder.
    const std::string rows[] = {
        "Now Playing File Enabled    REG_DWORD    0x1", "Now Playing Log Enabled    REG_DWORD    0x1",
        "Now Playing Source File    REG_SZ    ",        "Now Playing Destination File    REG_SZ    ",
        "Now Playing Log File Directory    REG_SZ    ",
    };
    for (const std::string& row : rows)
        EXPECT_NE(stored.find(row), std::string::npos) << row << " in:\n" << stored;

    // A record constructed afresh reads the stored settings back from the profile.
    CNowPlaying next;
    BOOL file = FALSE;
    BOOL log = FALSE;
    CString source;
    CString destination;
    CString logs;
    next.GetSettings(&file, &source, &destination, &log, &logs);
    EXPECT_TRUE(file);
    EXPECT_TRUE(log);
    EXPECT_EQ(std::wstring(source.GetString()), Template());
    EXPECT_EQ(std::wstring(destination.GetString()), Destination());
    EXPECT_EQ(std::wstring(logs.GetString()), Logs());

    // Enabled with nothing to write to: the flags are cleared at the next start.
    record->SetSettings(TRUE, L"", Destination().c_str(), TRUE, L"");
    CNowPlaying cleared;
    cleared.GetSettings(&file, &source, &destination, &log, &logs);
    EXPECT_FALSE(file);
    EXPECT_FALSE(log);
    EXPECT_FALSE(cleared.IsEnabled());
    // The file is enabled with no destination and the log is off, so the next record comes up
    // disabled.
    record->SetSettings(TRUE, Template().c_str(), L"", FALSE, Logs().c_str());
    CNowPlaying noDestination;
    EXPECT_FALSE(noDestination.IsEnabled());
}

TEST_F(NowPlayingTest, ThePlayManagerAnswersTheSettings)
{
    // An outer that answers no interface, enough for the play manager to store and read settings
    // without the rest of the engine.
    class NoEngine : public IUnknown {
    public:
        HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** object) override
        {
            *object = nullptr;
            return E_NOINTERFACE;
        }
        ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
        ULONG STDMETHODCALLTYPE Release() override { return 1; }
        virtual ~NoEngine() = default;
    } engine;
    InnerPtr<CPlayManager> manager;
    manager.reset(new CPlayManager(&engine, 1));
    // A null log folder is accepted and comes back below as an empty string.
    ASSERT_EQ(manager->SetNowPlayingSettings(TRUE, L"C:\\t.txt", L"C:\\d.txt", FALSE, nullptr), S_OK);
    BOOL file = FALSE;
    BOOL log = TRUE;
    BSTR texts[3] = {};
    ASSERT_EQ(manager->GetNowPlayingSettings(&file, &texts[0], &texts[1], &log, &texts[2]), S_OK);
    EXPECT_TRUE(file);
    EXPECT_FALSE(log);
    EXPECT_STREQ(texts[0], L"C:\\t.txt");
    EXPECT_STREQ(texts[1], L"C:\\d.txt");
    EXPECT_STREQ(texts[2], L"");
    // The getter's strings are the caller's to free.
    for (BSTR text : texts)
        SysFreeString(text);
    // The setter goes through to the application profile that the fixture redirected.
    EXPECT_EQ(App().GetProfileString(L"Settings", L"Now Playing Destination File", L"?"), CString(L"C:\\d.txt"));
}

TEST_F(NowPlayingTest, APerformanceLogsTheTrackUnderThePlayPositionAtEveryTenSecondStep)
{
    using namespace playmgrtest;
    // Fourteen measures a track: the tracks change 3.8 s and 8.2 s after a step, so a tick that
    // comes late on a loaded machine still finds the track the step names.
    constexpr int kMeasuresAwayFromSteps = 14;
    fixtures::TempDir mixFolder(L"playmgr");
    LiveStream stream(mixFolder.Path(), kThreeTracks, kMeasuresAwayFromSteps, Device::WaveOut);
    ASSERT_TRUE(stream.Ready()) << stream.Failure();
    WriteFileText(Template(), "<CARROWFOLD.CURRENT.TITLE></CARROWFOLD.CURRENT.TITLE>");
    CreateDirectoryW(Logs().c_str(), nullptr);
    CPlayManager& manager = stream.Manager();
    ASSERT_EQ(manager.SetNowPlayingSettings(TRUE, Template().c_str(), Destination().c_str(), TRUE, Logs().c_str()),
              S_OK);
    g_clockTime = At(2027, 5, 6, 7, 8, 9);
    manager.GetNowPlaying().SetClock(TestClock);

    // The titles of the tracks the mix manager names at each step ("track<index>", as the
    // generated files are called), each once in a row.
    std::vector<std::string> titles;
    LONGLONG lastStep = 0;
    // The loop starts at the first step after zero and stops five seconds before the mix ends, so
    // playback never has to reach the end.
    for (LONGLONG step = CPlayManager::kBucketLength; step < stream.EndTime() - 5 * kSecond;
         step += CPlayManager::kBucketLength) {
        LONG trackId = 0;
        int index = -1;
        // The test asks the mix double which track lies under each step, so the expected log
        // follows the same layout the manager sees.
        ASSERT_TRUE(stream.MixManager().FindTrackAtPosition(step, &trackId, &index));
        // The tick comes a little after the step: no track changes within a second of one.
        LONG later = 0;
        int laterIndex = -1;
        ASSERT_TRUE(stream.MixManager().FindTrackAtPosition(step + kSecond, &later, &laterIndex));
        ASSERT_EQ(laterIndex, index) << "a track changes just after " << step;
        const std::string title = "track" + std::to_string(index);
        // Consecutive steps under the same track give one title, matching one log line per track.
        if (titles.empty() || titles.back() != title)
            titles.push_back(title);
        lastStep = step;
    }
    // With fourteen-measure tracks, each of the three tracks is expected under at least one step.
    ASSERT_EQ(titles.size(), 3u) << "each of the three tracks plays under a step";

    // Starts from the beginning of the mix, so the steps counted above are those the performance
    // passes.
    manager.SetHeldPosition(0);
    manager.StartPerformance();
    // Waits half a second past the last step, so the tick for that step has run before the stop.
    const bool reached = stream.WaitForPosition(lastStep + kSecond / 2, 60000);
    manager.StopPerformance();
    ASSERT_TRUE(reached);

    std::string expected;
    for (const std::string& title : titles)
        expected += title + "\tClick\t\t20270506\t070809\t" + (expected.empty() ? "070809" : "000000") + "\t\r\n";
    EXPECT_EQ(ReadFileText(LogFile(L"202705.log")), expected);
    // The destination holds only the track of the last step, each step having replaced the whole
    // file.
    EXPECT_EQ(ReadFileText(Destination()),
              "<CARROWFOLD.CURRENT.TITLE>" + titles.back() + "</CARROWFOLD.CURRENT.TITLE>");
}
