/*
 * Builds the session's music in a folder of the build tree and removes that folder on destruction.
 * The constructor fixes three tracks and their paths; the files exist only after Write, which
 * renders each click track over its hum and writes it as a WAV, or for an MP3 writes the WAV to a
 * temporary folder, encodes it with lame and tags it with id3v2. The lookups map what the program
 * shows back to the track it came from.
 */
#include "tests/app/session/SessionFiles.h"

#include "tests/app/ProgramRun.h"
#include "tests/engine/core/mix/DocumentFiles.h"
#include "tests/support/Signals.h"
#include "tests/support/UnixTools.h"
#include "tests/support/WavWriter.h"

#include <windows.h>

#include <filesystem>
#include <sstream>

namespace session {

namespace {

// The sample rate of every written file.
constexpr unsigned kRate = 44100;
// Long enough for the analysis to find the tempo of a click track (shorter ones can be far off).
constexpr double kSeconds = 40.0;

// Each byte becomes one wide character, so only ASCII text comes out the same.
std::wstring Wide(const std::string& text)
{
    return std::wstring(text.begin(), text.end());
}

// The name after the last backslash without its last extension: "more\\c100.wav" gives "c100"; a
// name without a dot is kept whole.
std::wstring Stem(const std::wstring& path)
{
    const size_t slash = path.find_last_of(L'\\');
    const std::wstring name = slash == std::wstring::npos ? path : path.substr(slash + 1);
    return name.substr(0, name.find_last_of(L'.'));
}

}  // namespace

// Fields in SessionTrack's order: bpm, click sound, hum, mp3, name, title, artist; paths follow
// once m_folder is set.
SessionFiles::SessionFiles()
    : m_folder(BuildFolder(L"user-session-music")),
      m_tracks{{120, {1000.0, 0.5}, 170.0, false, L"a120.wav", "", ""},
               {126, {1800.0, 0.45}, 176.0, true, L"b126.mp3", "Second Session Clicks", "The Click Band"},
               {100, {3100.0, 0.4}, 150.0, false, L"more\\c100.wav", "", ""}}
{
    for (SessionTrack& track : m_tracks)
        track.path = m_folder + L"\\" + track.name;
}

SessionFiles::~SessionFiles()
{
    // The error_code overload keeps the destructor from throwing when the folder is gone or busy.
    std::error_code ignored;
    std::filesystem::remove_all(m_folder, ignored);
}

bool SessionFiles::Write()
{
    // Results are ignored, so an existing folder is no failure; "more" holds the third track.
    CreateDirectoryW(m_folder.c_str(), nullptr);
    CreateDirectoryW((m_folder + L"\\more").c_str(), nullptr);
    for (const SessionTrack& track : m_tracks) {
        // Beat spacing in samples: 60 * 44100 / 120 = 22050 at 120 BPM, over 40 * 44100 = 1764000
        // samples.
        std::vector<int16_t> samples = rendertest::ClickTrack(track.sound, 60.0 * kRate / track.bpm,
                                                              static_cast<LONGLONG>(kSeconds * kRate), kRate);
        fixtures::AddTone(samples, track.hum, kRate, 2, 0.01);
        // An MP3's WAV goes to the temporary folder under its stem, so only the MP3 reaches the
        // imported folder.
        const std::wstring wav = track.mp3 ? m_dir.File(Stem(track.path) + L".wav") : track.path;
        if (!fixtures::WriteWav16(wav, samples, kRate, 2)) {
            m_failure = "cannot write a WAV file";
            return false;
        }
        if (!track.mp3)
            continue;
        const std::string mp3 = fixtures::UnixPath(track.path);
        if (fixtures::RunUnixTool("lame", {"--quiet", "-b", "192", fixtures::UnixPath(wav), mp3}) != 0 ||
            fixtures::RunUnixTool("id3v2", {"-t", track.title, "-a", track.artist, mp3}) != 0) {
            m_failure = "lame or id3v2 failed on " + mp3;
            return false;
        }
    }
    return true;
}

std::vector<std::wstring> SessionFiles::Paths() const
{
    std::vector<std::wstring> paths;
    for (const SessionTrack& track : m_tracks)
        paths.push_back(track.path);
    return paths;
}

// An MP3 matches by its tag title, another file by its stem or name; 0 when nothing matches.
int SessionFiles::TempoOfTitle(const std::wstring& title) const
{
    for (const SessionTrack& track : m_tracks)
        if ((track.mp3 && title == Wide(track.title)) || (!track.mp3 && title == Stem(track.path)) ||
            (!track.mp3 && title == track.name))
            return track.bpm;
    return 0;
}

std::vector<double> SessionFiles::Pitches() const
{
    std::vector<double> pitches;
    for (const SessionTrack& track : m_tracks)
        pitches.push_back(track.sound.frequency);
    return pitches;
}

// One past the last track when no track has `bpm`.
size_t SessionFiles::IndexOfTempo(int bpm) const
{
    for (size_t i = 0; i < m_tracks.size(); ++i)
        if (m_tracks[i].bpm == bpm)
            return i;
    return m_tracks.size();
}

// ffprobe writes "TAG:title=" and "TAG:artist=" lines to a file; rfind at 0 tests the prefix, and
// the substr cuts its 10 or 11 characters. Empty tags when ffprobe fails.
Tags ReadTagsWithFfprobe(const std::wstring& path)
{
    fixtures::TempDir dir(L"session tags");
    const std::wstring out = dir.File(L"tags.txt");
    Tags tags;
    if (fixtures::RunUnixTool("ffprobe", {"-v", "quiet", "-show_entries", "format_tags=title,artist", "-of",
                                          "default=noprint_wrappers=1", "-o", fixtures::UnixPath(out),
                                          fixtures::UnixPath(path)}) != 0)
        return tags;
    const std::vector<BYTE> bytes = mixtest::ReadFileBytes(out);
    std::istringstream lines(std::string(bytes.begin(), bytes.end()));
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("TAG:title=", 0) == 0)
            tags.title = line.substr(10);
        else if (line.rfind("TAG:artist=", 0) == 0)
            tags.artist = line.substr(11);
    }
    return tags;
}

}  // namespace session
