// One row of the dropout benchmark: the runs of exact silence over 20 ms in the clocked sink's
// capture while something plays into it in real time. bench/dropouts/rows runs the four rows one
// after the other, inside tools/clocked-sink and under one load of its own, so that they are read
// side by side:
//   bench_dropouts.exe report <from> <to> <beside from> <beside to> <what>: the capture's bytes
//     from..to, which the row the script played itself filled (the sink alone: a steady hum from sox
//     through pacat, no Wine), and the bytes of the capture beside it over the same time;
//   bench_dropouts.exe tone <seconds>: a steady hum written ahead into a looping DirectSound buffer
//     as large as the program's (half a second, refilled every 20 ms), as the program's device
//     thread writes: Wine's DirectSound mixer and PulseAudio driver with no program of ours;
//   bench_dropouts.exe program <seconds>: the real program in this folder with the real engine,
//     started on an M3U of six generated songs (a kick on every beat at 118 to 128 BPM over a steady
//     hum, 70 s each: the hum keeps every stretch of the mix away from exact zero, so a run of zeros
//     is a dropout), previewed from the beginning once their analysis has ended and edited every
//     10 s (shuffle, sort, undo, redo in turn, posted as a menu pick posts them).
//   bench_dropouts.exe engine <seconds>: the engine's own play stream in this process (the play
//     manager ticked every 50 ms, the player and its DirectSound device with the largest buffer,
//     as the program runs them; the mix manager stood in for as in the engine's tests) plays three
//     of the same songs for
//     `seconds`, and the report adds what the engine counted as lost on the way (late DirectSound
//     writes, reads that found no rendered block ready): the program row cannot tell its counts.
//   bench_dropouts.exe hum <seconds>: the steady hum alone, with no report: the script plays it in
//     the device beside the clocked sink (tools/clocked-sink), which shares only the machine with it.
// Each row reads only the capture it filled (its bytes from its start to its end, from the first to
// the last sound there) and prints the load, the seconds heard and every zero run, and whether the
// hum beside lost sound at the same moment: a stall of the machine silences both, while what a
// row's own process causes (its window server, its sound threads) silences only its own capture.
#include <windows.h>
#include <mmsystem.h>
#include <dsound.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/resource.h"
#include "bench/common/LayoutFigures.h"
#include "classlib/com/ComPtr.h"
#include "classlib/ui/AfxIds.h"
#include "tests/app/ProgramRun.h"
#include "tests/engine/core/mix/MixFixture.h"
#include "tests/engine/playback/playmgr/LiveStream.h"
#include "tests/support/Signals.h"
#include "tests/support/TempDir.h"
#include "tests/support/WavWriter.h"

namespace {

constexpr unsigned kRate = 44100;
constexpr int kSongs = 6;
constexpr double kSongSeconds = 70.0;
constexpr DWORD kEditEveryMs = 10000;
constexpr DWORD kAnalysisMs = 600000;
// A dropout: this many frames or more of exact zeros on both channels (20 ms).
constexpr size_t kShortestRun = kRate / 50;
// What counts as sound when the capture's heard stretch is looked for.
constexpr int kSoundLevel = 64;
// How far apart a zero run in a row's capture and one in the capture beside it may lie and still be
// one stall: the two lengths are read one after the other, and each recorder writes every few ms.
constexpr size_t kSameStallFrames = kRate / 10;
constexpr UINT kEdits[] = {ID_PLAYLIST_SHUFFLE_ALL, ID_PLAYLIST_SORT_ALL_ASCENDING, ID_EDIT_UNDO, ID_EDIT_REDO};
constexpr const char* kEditNames[] = {"shuffle", "sort", "undo", "redo"};
// The engine row's songs, laid out by the mix builder as the engine's tests lay theirs.
constexpr int kEngineSongs = 3;

double SongTempo(int index)
{
    return 118.0 + 2.0 * index;
}

// Song `index` of the bench: a kick on every beat over a hum, `seconds` long.
std::vector<int16_t> Song(int index, double seconds)
{
    std::vector<int16_t> samples = fixtures::ClickTrack(SongTempo(index), seconds, kRate, 2);
    // A hum of its own per run and song, so the catalog analyses the songs afresh rather than
    // taking a profile kept from an earlier run (its identities are the files' contents).
    const double hum = 55.0 + index * 7.0 + (GetTickCount() % 1000) * 0.001;
    fixtures::AddTone(samples, hum, kRate, 2, 0.05);
    return samples;
}

bool WriteSongs(const fixtures::TempDir& folder, const std::wstring& list)
{
    std::string m3u;
    for (int i = 0; i < kSongs; ++i) {
        const std::vector<int16_t> samples = Song(i, kSongSeconds);
        const std::wstring name = L"song" + std::to_wstring(i + 1) + L".wav";
        if (!fixtures::WriteWav16(folder.File(name), samples, kRate, 2))
            return false;
        char path[MAX_PATH * 2] = {};
        WideCharToMultiByte(CP_ACP, 0, folder.File(name).c_str(), -1, path, sizeof(path), nullptr, nullptr);
        m3u += std::string(path) + "\r\n";
    }
    FILE* file = _wfopen(list.c_str(), L"wb");
    if (!file)
        return false;
    const bool written = std::fwrite(m3u.data(), 1, m3u.size(), file) == m3u.size();
    return std::fclose(file) == 0 && written;
}

// The Windows path of the capture a variable of tools/clocked-sink names (a Unix path).
std::wstring CapturePath(const char* variable)
{
    char unixPath[MAX_PATH] = {};
    if (!GetEnvironmentVariableA(variable, unixPath, MAX_PATH))
        return {};
    std::wstring path = L"Z:";
    for (const char* c = unixPath; *c; ++c)
        path += *c == '/' ? L'\\' : static_cast<wchar_t>(static_cast<unsigned char>(*c));
    return path;
}

// The capture's length in bytes so far (parec appends to it as the sink plays).
ULONGLONG CaptureLength(const std::wstring& path)
{
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data))
        return 0;
    return (ULONGLONG(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

struct Captures {
    std::wstring row;     // the clocked sink the row plays into
    std::wstring beside;  // the device beside it, where the hum plays throughout
};

// Where both captures stand at one moment, in bytes.
struct CaptureMark {
    ULONGLONG row;
    ULONGLONG beside;
};

CaptureMark MarkCaptures(const Captures& captures)
{
    return {CaptureLength(captures.row), CaptureLength(captures.beside)};
}

// The capture's samples from byte `from` to byte `to`, whole frames.
std::vector<int16_t> ReadCapture(const std::wstring& path, ULONGLONG from, ULONGLONG to)
{
    std::vector<int16_t> samples;
    from -= from % 4;
    if (to <= from)
        return samples;
    FILE* file = _wfopen(path.c_str(), L"rb");
    if (!file)
        return samples;
    if (_fseeki64(file, static_cast<long long>(from), SEEK_SET) == 0) {
        samples.resize(static_cast<size_t>((to - from) / 4 * 2));
        samples.resize(std::fread(samples.data(), sizeof(int16_t), samples.size(), file) / 2 * 2);
    }
    std::fclose(file);
    return samples;
}

// The sink's own figure: a hum that never reaches zero, written ahead into a looping DirectSound
// buffer of half a second every 20 ms for `seconds`, as the program's device thread writes.
bool PlaySteadyHum(DWORD seconds)
{
    ComPtr<IDirectSound> dsound;
    if (FAILED(DirectSoundCreate(nullptr, dsound.put(), nullptr)) ||
        FAILED(dsound->SetCooperativeLevel(GetDesktopWindow(), DSSCL_PRIORITY)))
        return false;
    WAVEFORMATEX format{WAVE_FORMAT_PCM, 2, kRate, kRate * 4, 4, 16, 0};
    constexpr DWORD kBufferBytes = kRate * 4 / 2;
    DSBUFFERDESC desc{sizeof(desc), DSBCAPS_GETCURRENTPOSITION2 | DSBCAPS_GLOBALFOCUS, kBufferBytes, 0, &format, {}};
    ComPtr<IDirectSoundBuffer> buffer;
    if (FAILED(dsound->CreateSoundBuffer(&desc, buffer.put(), nullptr)))
        return false;
    LONGLONG frame = 0;
    DWORD written = 0;
    const auto write = [&](DWORD bytes) {
        void* parts[2] = {};
        DWORD sizes[2] = {};
        if (FAILED(buffer->Lock(written, bytes, &parts[0], &sizes[0], &parts[1], &sizes[1], 0)))
            return;
        for (int p = 0; p < 2; ++p) {
            auto* samples = static_cast<int16_t*>(parts[p]);
            for (DWORD i = 0; i < sizes[p] / 4; ++i, ++frame) {
                const auto v = static_cast<int16_t>(2000 + 1000 * std::sin(frame * 2 * 3.14159265 * 55.0 / kRate));
                samples[i * 2] = samples[i * 2 + 1] = v;
            }
        }
        buffer->Unlock(parts[0], sizes[0], parts[1], sizes[1]);
        written = (written + bytes) % kBufferBytes;
    };
    write(kBufferBytes - 4);
    buffer->Play(0, 0, DSBPLAY_LOOPING);
    const DWORD start = GetTickCount();
    while (GetTickCount() - start < seconds * 1000) {
        Sleep(20);
        DWORD play = 0;
        if (FAILED(buffer->GetCurrentPosition(&play, nullptr)))
            break;
        const DWORD free = (play + kBufferBytes - written) % kBufferBytes;
        if (free > 4)
            write(free - 4);
    }
    buffer->Stop();
    return true;
}

struct ZeroRun {
    size_t start;
    size_t frames;
};

// The runs of zeros on both channels of at least kShortestRun frames between the capture's first
// and last sound; `heard` gets the length of that stretch in frames.
std::vector<ZeroRun> FindZeroRuns(const std::vector<int16_t>& capture, size_t* heard)
{
    const size_t frames = capture.size() / 2;
    const auto loud = [&](size_t f) {
        return std::abs(capture[f * 2]) > kSoundLevel || std::abs(capture[f * 2 + 1]) > kSoundLevel;
    };
    size_t first = 0;
    while (first < frames && !loud(first))
        ++first;
    size_t last = frames;
    while (last > first && !loud(last - 1))
        --last;
    *heard = last - first;
    std::vector<ZeroRun> runs;
    size_t runStart = 0;
    size_t runLength = 0;
    for (size_t f = first; f < last; ++f) {
        if (capture[f * 2] == 0 && capture[f * 2 + 1] == 0) {
            if (runLength++ == 0)
                runStart = f;
            continue;
        }
        if (runLength >= kShortestRun)
            runs.push_back({runStart, runLength});
        runLength = 0;
    }
    return runs;
}

// Whether the hum beside lost sound within kSameStallFrames of `run`.
bool BesideLostSoundToo(const ZeroRun& run, const std::vector<ZeroRun>& beside)
{
    return std::any_of(beside.begin(), beside.end(), [&](const ZeroRun& b) {
        return b.start < run.start + run.frames + kSameStallFrames && run.start < b.start + b.frames + kSameStallFrames;
    });
}

// Prints what the row's capture holds between the marks `from` and `to`: the machine's load, the
// seconds heard and every zero run, each told as the machine's (the hum beside lost sound then
// too) or the row's own.
int Report(const Captures& captures, CaptureMark from, CaptureMark to, const char* what, double loadBefore,
           const LostSound* engineLost = nullptr)
{
    const double loadAfter = bench::MachineLoad();
    size_t heard = 0;
    const std::vector<ZeroRun> runs = FindZeroRuns(ReadCapture(captures.row, from.row, to.row), &heard);
    size_t besideHeard = 0;
    const std::vector<ZeroRun> besideRuns =
        FindZeroRuns(ReadCapture(captures.beside, from.beside, to.beside), &besideHeard);
    std::printf("%s\n", what);
    std::printf("  machine load: %.1f at the start, %.1f at the end (one-minute average)\n", loadBefore, loadAfter);
    std::printf("  heard: %.1f s in the clocked sink's capture\n", static_cast<double>(heard) / kRate);
    size_t lost = 0;
    size_t shared = 0;
    for (const ZeroRun& r : runs) {
        const bool machines = BesideLostSoundToo(r, besideRuns);
        lost += r.frames;
        shared += machines ? 1 : 0;
        std::printf("  zero run at %.2f s of the row: %.0f ms (%s)\n", static_cast<double>(r.start) / kRate,
                    r.frames * 1000.0 / kRate,
                    machines ? "the hum beside lost sound then too: the machine's" : "the hum beside played on");
    }
    size_t besideLost = 0;
    for (const ZeroRun& r : besideRuns)
        besideLost += r.frames;
    std::printf("  runs of exact zeros of 20 ms or more: %zu, %.2f s in all; %zu of them the machine's, %zu the "
                "row's own\n",
                runs.size(), static_cast<double>(lost) / kRate, shared, runs.size() - shared);
    std::printf("  the hum beside over the same time (a sound server and prefix of its own): %.1f s heard, %zu "
                "runs, %.2f s in all\n",
                static_cast<double>(besideHeard) / kRate, besideRuns.size(), static_cast<double>(besideLost) / kRate);
    if (engineLost) {
        const std::string counted = fixtures::DescribeLoss(*engineLost);
        std::printf("  the engine's own counts over the row: %s\n", counted.empty() ? "nothing lost" : counted.c_str());
    }
    if (besideHeard == 0)
        std::printf("  the hum beside was not heard: no run can be told the machine's\n");
    std::fflush(stdout);
    return heard > 0 && besideHeard > 0 ? 0 : 1;
}

// The program row: the real program previews the six songs for `seconds` with an edit every 10 s.
int PlayProgram(const Captures& captures, DWORD seconds)
{
    fixtures::TempDir folder(L"dropout bench");
    const std::wstring list = folder.File(L"six songs.m3u");
    if (!WriteSongs(folder, list)) {
        std::printf("the songs could not be written\n");
        return 1;
    }
    wchar_t self[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring program = self;
    program = program.substr(0, program.find_last_of(L'\\') + 1) + L"Carrowfold.exe";

    // A fresh profile: no start counted as unclean by an earlier run, no mix of its own to reopen.
    DeleteProgramProfile();
    ProgramRun run(program, L"\"" + list + L"\"");
    const HWND main = run.WaitForMainWindow(kProgramMs);
    if (!main) {
        std::printf("the program did not show its window\n");
        return 1;
    }
    if (!WaitForProgramAnalysis(main, kAnalysisMs)) {
        std::printf("the analysis of the songs did not end\n");
        return 1;
    }
    const double loadBefore = bench::MachineLoad();
    const CaptureMark from = MarkCaptures(captures);
    PostMessageW(main, WM_COMMAND, ID_PLAY_FROM_START, 0);
    int edits = 0;
    const DWORD start = GetTickCount();
    for (DWORD next = kEditEveryMs; next < seconds * 1000; next += kEditEveryMs) {
        Sleep(next - std::min(next, GetTickCount() - start));
        const size_t which = static_cast<size_t>(edits++) % std::size(kEdits);
        PostMessageW(main, WM_COMMAND, kEdits[which], 0);
        std::printf("  %5.1f s: %s\n", (GetTickCount() - start) / 1000.0, kEditNames[which]);
        std::fflush(stdout);
    }
    Sleep(seconds * 1000 - std::min<DWORD>(seconds * 1000, GetTickCount() - start));
    SendMessageTimeoutW(main, WM_COMMAND, ID_PLAY_STOP, 0, SMTO_ABORTIFHUNG, 5000, nullptr);
    Sleep(1000);
    const CaptureMark to = MarkCaptures(captures);
    run.Kill();
    char what[160] = {};
    std::snprintf(what, sizeof(what),
                  "the program: a six-song mix previewed for %lu s with an edit every %lu s (%d edits)",
                  static_cast<unsigned long>(seconds), static_cast<unsigned long>(kEditEveryMs / 1000), edits);
    return Report(captures, from, to, what, loadBefore);
}

// The engine row: the engine's play stream plays three songs for `seconds` into the clocked sink.
int PlayEngine(const Captures& captures, DWORD seconds)
{
    fixtures::TempDir folder(L"dropout bench");
    // Each song as long as its measures: together they outlast the row.
    const int measures = static_cast<int>(seconds / 4 + 8);
    std::vector<rendertest::TrackFile> files;
    for (int i = 0; i < kEngineSongs; ++i) {
        const auto bpm = static_cast<float>(SongTempo(i));
        const LONGLONG frames = mixtest::MeasureSamples(bpm) * measures;
        files.push_back({bpm, {}, kRate, false, Song(i, static_cast<double>(frames) / kRate)});
    }
    playmgrtest::LiveStream stream(folder.Path(), files, measures, playmgrtest::Device::DirectSound);
    if (!stream.Ready()) {
        std::printf("the engine's stream could not be made: %s\n", stream.Failure().c_str());
        return 1;
    }
    const double loadBefore = bench::MachineLoad();
    const CaptureMark from = MarkCaptures(captures);
    const LostSound lostBefore = stream.Lost();
    stream.Manager().PlayFromStart();
    Sleep(seconds * 1000);
    stream.Manager().Stop();
    const LostSound lost = LostSince(lostBefore, stream.Lost());
    Sleep(1000);
    char what[160] = {};
    std::snprintf(what, sizeof(what), "the engine: its play stream plays a three-song mix for %lu s",
                  static_cast<unsigned long>(seconds));
    return Report(captures, from, MarkCaptures(captures), what, loadBefore, &lost);
}

}  // namespace

int main(int argc, char** argv)
{
    const Captures captures{CapturePath("CARROWFOLD_CLOCKED_CAPTURE"), CapturePath("CARROWFOLD_BESIDE_CAPTURE")};
    if (captures.row.empty() || captures.beside.empty() || argc < 3) {
        std::printf("run this benchmark through tools/bench (bench/dropouts/rows in tools/clocked-sink)\n");
        return 1;
    }
    const std::string row = argv[1];
    if (row == "report" && argc > 6) {
        const CaptureMark from{std::strtoull(argv[2], nullptr, 10), std::strtoull(argv[4], nullptr, 10)};
        const CaptureMark to{std::strtoull(argv[3], nullptr, 10), std::strtoull(argv[5], nullptr, 10)};
        return Report(captures, from, to, argv[6], bench::MachineLoad());
    }
    const DWORD seconds = static_cast<DWORD>(std::strtoul(argv[2], nullptr, 10));
    if (row == "hum")
        return PlaySteadyHum(seconds) ? 0 : 1;
    if (row == "tone") {
        const double loadBefore = bench::MachineLoad();
        const CaptureMark from = MarkCaptures(captures);
        if (!PlaySteadyHum(seconds)) {
            std::printf("the hum could not be played through DirectSound\n");
            return 1;
        }
        Sleep(1000);
        return Report(captures, from, MarkCaptures(captures),
                      "a DirectSound test program: a steady hum written ahead into a looping buffer", loadBefore);
    }
    if (row == "program")
        return PlayProgram(captures, seconds);
    if (row == "engine") {
        // The engine's threads join the multithreaded apartment; this one makes its objects.
        CoInitializeEx(nullptr, COINIT_MULTITHREADED);
        return PlayEngine(captures, seconds);
    }
    std::printf("unknown row \"%s\"\n", row.c_str());
    return 1;
}
