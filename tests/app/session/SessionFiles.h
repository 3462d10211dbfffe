// The music a person imports in the session: click tracks at 120, 126 and 100 BPM over a quiet
// hum, each clicking at a pitch of its own, as a WAV file and two MP3 files tagged by `id3v2`, one
// of them in a sub-folder.
#pragma once

#include "tests/engine/playback/render/RenderSources.h"
#include "tests/support/TempDir.h"

#include <string>
#include <vector>

namespace session {

struct SessionTrack {
    int bpm;
    rendertest::ClickSound sound;
    // Hz: the quiet tone under the clicks. These tones and clicks are the playlist playback test's,
    // whose tempos the analysis finds closely enough for the beats to meet in every overlap;
    // both tests forget the analysis of their files and never run at the same time.
    double hum;
    bool mp3;
    std::wstring name;  // below the imported folder
    std::string title;  // the MP3's tags
    std::string artist;
    std::wstring path = {};
};

struct Tags {
    std::string title;
    std::string artist;
};

class SessionFiles {
public:
    SessionFiles();
    SessionFiles(const SessionFiles&) = delete;
    SessionFiles& operator=(const SessionFiles&) = delete;
    ~SessionFiles();
    // Writes the files; false with Failure() set when a tool or a write failed.
    bool Write();
    const std::string& Failure() const { return m_failure; }

    // The folder the person imports.
    const std::wstring& Folder() const { return m_folder; }
    const std::vector<SessionTrack>& Tracks() const { return m_tracks; }
    std::vector<std::wstring> Paths() const;
    // The tempo a track was made at, found by the title the catalog shows for it (its tag, or the
    // file's name with or without its extension); 0 for a title of none of them.
    int TempoOfTitle(const std::wstring& title) const;
    // The click pitches in the order of the tracks, and the index of the track made at `bpm`.
    std::vector<double> Pitches() const;
    size_t IndexOfTempo(int bpm) const;

private:
    fixtures::TempDir m_dir{L"user session"};
    std::wstring m_folder;
    std::vector<SessionTrack> m_tracks;
    std::string m_failure;
};

// The title and artist tags of a file as ffprobe reads them.
Tags ReadTagsWithFfprobe(const std::wstring& path);

}  // namespace session
