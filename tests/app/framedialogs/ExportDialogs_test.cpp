// The mix export and the CD command as the frame runs them, over the real engine in this process:
// the dialog's choice, the export under the progress dialog, read back by ffprobe; a cancelled
// export and a refused one leave no file, and a refused or failed one opens the dialog again with
// its target; without the CD recording library one message says so.
#include "app/dialogs/DialogIds.h"
#include "app/dialogs/export/ExportOpeners.h"
#include "interfaces/IMixManager.h"
#include "interfaces/IPlayer.h"
#include "app/document/BstrResult.h"
#include "tests/app/ProgramCatalog.h"
#include "tests/app/dialogs/DialogTestApp.h"
#include "tests/app/framedialogs/FrameDialogsEngine.h"
#include "tests/app/framedialogs/DialogItems.h"
#include "tests/support/DialogScript.h"
#include "tests/support/MountedFolder.h"
#include "tests/support/TempDir.h"
#include "tests/support/UnixTools.h"
#include "tests/support/WavWriter.h"
#include "tests/support/ToolSkip.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cwctype>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

// These are the captions the scripts wait for: the export dialog, and the progress dialog shown
// while the mix is written.
constexpr wchar_t kExportCaption[] = L"Export Playlist to Mixed File";
constexpr wchar_t kProgressCaption[] = L"Exporting the Mix";

// ffprobe's reading of the file's first stream and format, key to value.
std::map<std::string, std::string> Probe(const std::wstring& path, const fixtures::TempDir& dir)
{
    // ffprobe writes into a file in the test folder, which is why ffprobe.txt appears in the
    // folder listing at the end.
    const std::wstring out = dir.File(L"ffprobe.txt");
    std::map<std::string, std::string> values;
    // A non-zero exit returns an empty map, so every field compared later reads as "" and fails
    // instead of throwing.
    if (fixtures::RunUnixTool("ffprobe", {"-v", "quiet", "-show_entries",
                                          "format=format_name,duration:stream=codec_name,sample_rate,channels", "-of",
                                          "default=noprint_wrappers=1", "-o", fixtures::UnixPath(out),
                                          fixtures::UnixPath(path)}) != 0)
        return values;
    const std::vector<uint8_t> bytes = fixtures::ReadFileBytes(out);
    std::istringstream lines(std::string(bytes.begin(), bytes.end()));
    // With noprint_wrappers, each line is key=value, for example "codec_name=pcm_s16le", and it is
    // split at the first '='; lines without '=' are skipped.
    for (std::string line; std::getline(lines, line);) {
        const size_t equals = line.find('=');
        if (equals != std::string::npos)
            values[line.substr(0, equals)] = line.substr(equals + 1);
    }
    return values;
}

// The type names the player lists with at least one format, and those it lists without any.
void ListedTypes(IPlayer* player, std::vector<std::wstring>* withFormats, std::vector<std::wstring>* without)
{
    // This enumerates until GetExportType returns anything but S_OK; a type counts as offered only
    // if its format 0 exists.
    for (int index = 0;; ++index) {
        int typeId = 0;
        BstrResult name;
        BstrResult extension;
        if (player->GetExportType(index, &typeId, name.put(), extension.put()) != S_OK)
            break;
        int formatId = 0;
        int bitRate = 0;
        BstrResult formatName;
        if (player->GetExportFormat(typeId, 0, &formatId, formatName.put(), &bitRate) == S_OK)
            withFormats->push_back(name.text());
        else
            without->push_back(name.text());
    }
}

TEST(ExportDialogs, ExportWritesTheMixOrLeavesNoFile)
{
    if (!fixtures::HaveUnixTools())
        SKIP_FOR_MISSING_TOOL() << "no ffprobe";
    fixtures::TempDir folder(L"export");
    // Tracks long enough that an export lasts several ticks of the progress dialog.
    const std::vector<std::wstring> tracks = WriteToneWavs(folder.Path(), L"exporttone", 2, 40.0);
    ASSERT_EQ(tracks.size(), 2u);
    {
        FrameDialogsEngine engine;
        ASSERT_TRUE(engine.get());
        // LoadPlaylist returns the engine's track count after opening the list, so 2 means both
        // tones are in the mix.
        ASSERT_EQ(engine.LoadPlaylist(folder.Path(), tracks), 2);
        const ComPtr<IPlayer> player = engine.Query<IPlayer>(IID_IPlayer);
        ASSERT_TRUE(player);
        std::vector<std::wstring> offered;
        std::vector<std::wstring> empty;
        ListedTypes(player.get(), &offered, &empty);
        ASSERT_FALSE(offered.empty());

        struct Case {
            const char* name;
            bool perTrack;  // WAV tracks carry no artist: the engine refuses to mark them
            bool cancel;
            ExportResult::Outcome outcome;
            std::vector<std::wstring> prompts;
        };
        // This is the full expected prompt for the refused case: the typed name "refused" with the
        // type's .wav added.
        const std::wstring refused = L"The mix could not be exported to \"" + folder.File(L"refused.wav") +
                                     L"\". Marking tracks needs a title and an artist for every track, and some "
                                     L"file types cannot be written on this computer.";
        const Case cases[] = {
            {"written", false, false, ExportResult::Outcome::Written, {}},
            {"cancelled", false, true, ExportResult::Outcome::Cancelled, {}},
            {"refused", true, false, ExportResult::Outcome::Failed, {refused}},
        };
        // The cases share one engine and one folder, so the listing after the loop covers all
        // three.
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            // Typed without an extension: the type's own is added.
            const std::wstring typed = folder.File(std::wstring(c.name, c.name + strlen(c.name)));
            const std::wstring target = typed + L".wav";
            // Prompts gather in the test app and are cleared each pass, so each case compares only
            // its own messages.
            TheDialogTestApp().prompts.clear();
            bool cancelled = false;
            std::vector<DialogStep> steps = {{kExportCaption, [&](HWND d) {
                                                  // The type list must equal exactly the types that
                                                  // have a format 0, in the engine's order.
                                                  EXPECT_EQ(ComboItems(d, IDC_EXPORT_TYPE), offered)
                                                      << "only the types with a format can be chosen";
                                                  EXPECT_EQ(ComboItems(d, IDC_EXPORT_FORMAT).size(), 1u);
                                                  SetDlgItemTextW(d, IDC_EXPORT_PATH, typed.c_str());
                                                  if (c.perTrack)
                                                      Click(d, IDC_EXPORT_PER_TRACK);
                                                  Click(d, IDOK);
                                              }}};
            if (c.cancel)
                steps.push_back({kProgressCaption, [&](HWND d) {
                                     cancelled = true;
                                     Click(d, IDCANCEL);
                                 }});
            // A failed export opens its dialog again with the target it had.
            std::wstring shownAgain;
            if (c.outcome == ExportResult::Outcome::Failed)
                steps.push_back({kExportCaption, [&](HWND d) {
                                     shownAgain = ItemText(d, IDC_EXPORT_PATH);
                                     Click(d, IDCANCEL);
                                 }});
            DialogScript script(steps);
            // The call returns only after every scripted dialog has closed.
            const ExportResult result = RunExportMix(engine.get(), nullptr);
            EXPECT_TRUE(script.Done() && !script.TimedOut());
            EXPECT_EQ(result.outcome, c.outcome);
            // A path is named only for a written export; cancelled and refused ones give an empty
            // path.
            EXPECT_EQ(std::wstring(result.path.GetString()),
                      c.outcome == ExportResult::Outcome::Written ? target : std::wstring())
                << "the file the export names as written";
            EXPECT_EQ(shownAgain, c.outcome == ExportResult::Outcome::Failed ? target : std::wstring());
            EXPECT_EQ(cancelled, c.cancel);
            EXPECT_EQ(TheDialogTestApp().prompts, c.prompts);
            const bool written = c.outcome == ExportResult::Outcome::Written;
            // Only the written case may leave its target on disk.
            EXPECT_EQ(FileExists(target), written);
            if (written) {
                EXPECT_TRUE(script.SawCaption(kProgressCaption));
                const auto probe = Probe(target, folder);
                // The count check keeps at() from throwing on a missing key; an absent field
                // compares as "".
                EXPECT_EQ(probe.count("format_name") ? probe.at("format_name") : "", "wav");
                // The tones are written as 16-bit stereo at 44100 Hz, and the export is expected
                // to keep that.
                EXPECT_EQ(probe.count("codec_name") ? probe.at("codec_name") : "", "pcm_s16le");
                EXPECT_EQ(probe.count("sample_rate") ? probe.at("sample_rate") : "", "44100");
                EXPECT_EQ(probe.count("channels") ? probe.at("channels") : "", "2");
                LONGLONG length = 0;
                const ComPtr<IMixManager> mix = engine.Query<IMixManager>(IID_IMixManager);
                // The division by 1e6 compares the engine's length with ffprobe's seconds; for
                // example, 80000000 would read as 80.0 s, and a 0.1 s tolerance is allowed.
                ASSERT_TRUE(mix && SUCCEEDED(mix->GetMixLength(&length)));
                const double seconds = probe.count("duration") ? std::stod(probe.at("duration")) : 0.0;
                EXPECT_NEAR(seconds, static_cast<double>(length) / 1e6, 0.1) << "the whole mix, as ffprobe reads it";
            }
        }
        // Nothing but the tracks, their list and the one export: no file of a cancelled or refused
        // export, nor any temporary file.
        std::vector<std::wstring> files = FolderFiles(folder.Path());
        // FindFirstFileW gives no set order, so the names are sorted before comparing.
        std::sort(files.begin(), files.end());
        // mix.m3u comes from LoadPlaylist and ffprobe.txt from Probe; written.wav is the only
        // exported file.
        EXPECT_EQ(files, (std::vector<std::wstring>{L"exporttone0.wav", L"exporttone1.wav", L"ffprobe.txt", L"mix.m3u",
                                                    L"written.wav"}));
    }
    // This runs after the engine's block has ended, so the engine's destructor has already shut it
    // down.
    ForgetCatalogFiles(tracks);
}

// An export that the system will not let through names the target and the system's reason: a
// file system that fills up part way, and a folder nothing can be written into.
TEST(ExportDialogs, AFullDiskOrAReadOnlyFolderIsNamedWithItsReason)
{
    fixtures::TempDir folder(L"export reasons");
    const std::vector<std::wstring> tracks = WriteToneWavs(folder.Path(), L"reasontone", 2, 20.0);
    ASSERT_EQ(tracks.size(), 2u);
    {
        FrameDialogsEngine engine;
        ASSERT_TRUE(engine.get());
        ASSERT_EQ(engine.LoadPlaylist(folder.Path(), tracks), 2);
        // Each case has mount options, the prompt's opening with %s for the target, and words of
        // which any one must appear in the reason.
        const struct {
            const char* options;
            const wchar_t* message;  // up to the reason
            std::vector<std::wstring> reasons;
        } cases[] = {
            {"size=256k", L"The export to \"%s\" failed and no file was written: ", {L"full"}},
            {"ro,size=64k", L"The mix could not be exported to \"%s\": ", {L"denied", L"protected"}},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.options);
            fixtures::MountedFolder mounted(folder, c.options);
            // Mounting can fail, for example without root, and then both cases are skipped.
            if (!mounted.Mounted())
                SKIP_FOR_MISSING_TOOL()
                    << "no tmpfs could be mounted here (not root?): the full disk and the read-only folder "
                       "are not tried";
            const std::wstring target = mounted.File(L"mix.wav");
            TheDialogTestApp().prompts.clear();
            std::wstring shownAgain;
            // The first step types the target and clicks OK; the second reads the path field of
            // the reopened dialog and cancels.
            DialogScript script({{kExportCaption,
                                  [&](HWND d) {
                                      SetDlgItemTextW(d, IDC_EXPORT_PATH, target.c_str());
                                      Click(d, IDOK);
                                  }},
                                 {kExportCaption, [&](HWND d) {
                                      shownAgain = ItemText(d, IDC_EXPORT_PATH);
                                      Click(d, IDCANCEL);
                                  }}});
            EXPECT_EQ(RunExportMix(engine.get(), nullptr).outcome, ExportResult::Outcome::Failed);
            EXPECT_TRUE(script.Done() && !script.TimedOut());
            EXPECT_EQ(shownAgain, target) << "the dialog did not open again with the target";
            ASSERT_EQ(TheDialogTestApp().prompts.size(), 1u);
            const std::wstring& prompt = TheDialogTestApp().prompts[0];
            std::wstring start = c.message;
            // The %s is replaced by the target, so the expected opening names the exact file.
            start.replace(start.find(L"%s"), 2, target);
            // rfind with position 0 matches only at the start, so this is a starts-with test.
            EXPECT_EQ(prompt.rfind(start, 0), 0u) << std::string(prompt.begin(), prompt.end());
            // The min keeps substr from throwing when the prompt is shorter than the expected
            // opening.
            const std::wstring reason = prompt.substr(std::min(start.size(), prompt.size()));
            std::wstring lower = reason;
            // Lowercasing lets the reason words match whatever case the system's wording uses.
            for (wchar_t& ch : lower)
                ch = static_cast<wchar_t>(towlower(ch));
            EXPECT_TRUE(std::any_of(c.reasons.begin(), c.reasons.end(),
                                    [&](const std::wstring& word) { return lower.find(word) != std::wstring::npos; }))
                << "the system's reason: " << std::string(reason.begin(), reason.end());
            // A failed write, whether from a full disk or a read-only mount, must leave no partial
            // file.
            EXPECT_EQ(FileExists(target), false);
        }
    }
    ForgetCatalogFiles(tracks);
}

// An existing file chosen through Browse is asked about by name (the system's own question names
// no file); answered No, the dialog keeps no confirmed target.
TEST(ExportDialogs, TheReplaceQuestionNamesTheFile)
{
    fixtures::TempDir folder(L"export replace");
    const std::wstring target = folder.File(L"earlier.wav");
    // An existing file with eight samples makes the target already exist before Browse picks it.
    ASSERT_TRUE(fixtures::WriteWav16(target, std::vector<int16_t>(8, 7), 44100, 2));
    FrameDialogsEngine engine;
    ASSERT_TRUE(engine.get());
    TheDialogTestApp().prompts.clear();
    // The script steps through Browse, then the file choice, then cancels the export dialog.
    DialogScript script({{kExportCaption, [&](HWND d) { Click(d, IDC_EXPORT_BROWSE); }},
                         {kExportCaption, [&](HWND d) { ChooseFile(d, target); }},
                         {kExportCaption, [&](HWND d) { Click(d, IDCANCEL); }}});
    // The outcome is not checked: only the single replace prompt matters here.
    RunExportMix(engine.get(), nullptr);
    EXPECT_TRUE(script.Done() && !script.TimedOut());
    EXPECT_EQ(TheDialogTestApp().prompts,
              std::vector<std::wstring>{L"\"" + target + L"\" already exists. Do you want to replace it?"});
}

TEST(ExportDialogs, CdWithoutTheRecordingLibrarySaysSoOnce)
{
    FrameDialogsEngine engine;
    ASSERT_TRUE(engine.get());
    TheDialogTestApp().prompts.clear();
    // An empty script still records any dialog that opens, and Seen() must stay empty.
    DialogScript script({});
    RunCreateCd(engine.get(), nullptr);
    EXPECT_EQ(TheDialogTestApp().prompts,
              (std::vector<std::wstring>{
                  L"A CD cannot be created: the CD recording library is not installed on this computer."}));
    EXPECT_TRUE(script.Seen().empty()) << "no dialog opens";
}

}  // namespace
