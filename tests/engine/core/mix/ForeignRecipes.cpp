/*
 * Writes the foreign music files into a test music folder and lists what each must produce. The
 * static table pairs each file name with how it was made and the reason an import must give, where
 * a null reason means the file must be read. MakeRecipes builds one synthesized source in the
 * scratch folder, then derives every file from it: through sox, ffmpeg, lame, python3 and shell
 * tools run by Unix path, or by reading, truncating and rewriting bytes directly. The names
 * written there must match the table, because RemoveUnreachableRecipes walks the same table to
 * delete what Windows path handling cannot reach.
 */
#include "tests/engine/core/mix/ForeignRecipes.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "tests/engine/core/mix/DocumentFiles.h"
#include "tests/support/UnixTools.h"

namespace foreign {

namespace {

// Entries and MakeRecipes must name the same files. Only the last entry sets listed to false,
// because it is a folder and no list line can name it. The two kNameEnd entries and that folder
// are the ones RemoveUnreachableRecipes deletes.
const Recipe kRecipes[] = {
    {L"plain 16-bit.wav", "sox, 16-bit", nullptr},
    {L"piped.wav", "ffmpeg to a pipe (sizes 0xFFFFFFFF)", nullptr},
    {L"stopped.wav", "data and RIFF sizes 0 (a recorder that stopped)", nullptr},
    {L"cut 317.mp3", "lame, last 317 bytes cut", nullptr},
    {L"half.mp3", "lame, cut in half", nullptr},
    {L"untagged cut.mp3", "lame -t, cut", nullptr},
    {L"vbr cut.mp3", "lame -V 2, cut at 60%", nullptr},
    {L"deep 24-bit.wav", "sox, 24-bit", L"not a music file the program reads: 24-bit WAV"},
    {L"wide 32-bit.wav", "sox, 32-bit", L"not a music file the program reads: 32-bit WAV"},
    {L"float.wav", "sox, 32-bit float", L"not a music file the program reads: 32-bit float WAV"},
    {L"hires.wav", "sox, 96 kHz 24-bit", L"not a music file the program reads: 24-bit WAV"},
    {L"mp3 inside.wav", "an MP3 named .wav", L"not a WAV file (it holds MP3 audio)"},
    {L"wav inside.mp3", "a WAV named .mp3", L"not an MP3 file (it holds WAV audio)"},
    {L"noise.mp3", "python3, random bytes named .mp3", L"not an MP3 file"},
    {L"zero.mp3", "zero bytes", L"empty file"},
    {L"notes.wav", "a text file named .wav", L"not a WAV file"},
    {L"rate192k.wav", "sox, 16-bit at 192 kHz",
     L"not a music file the program reads: WAV at 192000 Hz (the program plays 8000 to 96000 Hz)"},
    {L"rate176k.wav", "sox, 16-bit at 176.4 kHz",
     L"not a music file the program reads: WAV at 176400 Hz (the program plays 8000 to 96000 Hz)"},
    {L"rate6k.wav", "sox, 16-bit at 6 kHz",
     L"not a music file the program reads: WAV at 6000 Hz (the program plays 8000 to 96000 Hz)"},
    {L"rf64.wav", "ffmpeg -rf64 always", L"not a music file the program reads: RF64 WAV"},
    {L"song.mus", "an MP3 named .mus",
     L"not a music file the program reads (it holds MP3 audio, which is read only from .mp3 files)"},
    {L"song.cfp", "a WAV under a mix document's name",
     L"not a music file the program reads (it holds WAV audio, which is read only from .wav files)"},
    {L"trailing dot.mp3.", "lame, a name ending in a dot", kNameEnd},
    {L"trailing space.mp3 ", "lame, a name ending in a space", kNameEnd},
    {L"Album Vol. 2.", "a folder whose name ends in a dot, an MP3 in it", kFolderNameEnd, false},
};

bool Run(const std::string& tool, const std::vector<std::string>& arguments)
{
    // Any nonzero exit status turns into false, so the callers' ASSERT_TRUE stops MakeRecipes at
    // the first failing tool.
    return fixtures::RunUnixTool(tool, arguments) == 0;
}

void Cut(const std::wstring& from, const std::wstring& to, size_t keep)
{
    std::vector<BYTE> bytes = mixtest::ReadFileBytes(from);
    // The min clamps keep, so a keep past the file's size copies it whole instead of padding it. A
    // 10,000-byte file with keep 9,683 loses its last 317 bytes.
    bytes.resize(std::min(keep, bytes.size()));
    mixtest::WriteFileBytes(to, bytes);
}

}  // namespace

std::span<const Recipe> Recipes()
{
    // The span refers to the static array, so it stays valid for the whole run.
    return kRecipes;
}

void MakeRecipes(const std::wstring& musicFolder, const std::wstring& scratch)
{
    // The tools take Unix paths, while musicFile gives the Windows path used for direct byte reads
    // and writes.
    const std::string music = fixtures::UnixPath(musicFolder);
    const auto musicFile = [&](const wchar_t* name) { return musicFolder + L"\\" + name; };
    const std::string source = fixtures::UnixPath(scratch) + "/source.wav";
    // A few seconds of two tones, of a length no other test's files have.
    ASSERT_TRUE(
        Run("sox", {"-n", "-r", "44100", "-c", "2", "-b", "16", source, "synth", "7.3", "sine", "330", "sine", "495"}));
    // This plain copy also feeds stopped.wav, "wav inside.mp3" and song.cfp, so it must be written
    // before them.
    ASSERT_TRUE(Run("sox", {source, music + "/plain 16-bit.wav"}));
    ASSERT_TRUE(Run("sox", {source, "-b", "24", music + "/deep 24-bit.wav"}));
    ASSERT_TRUE(Run("sox", {source, "-b", "32", music + "/wide 32-bit.wav"}));
    ASSERT_TRUE(Run("sox", {source, "-e", "floating-point", "-b", "32", music + "/float.wav"}));
    ASSERT_TRUE(Run("sox", {source, "-r", "96000", "-b", "24", music + "/hires.wav"}));
    // Output goes through cat, so ffmpeg writes to a pipe it cannot seek back on. That is the case
    // the recipe records as sizes 0xFFFFFFFF. The quotes keep paths with spaces whole inside the
    // sh command.
    ASSERT_TRUE(
        Run("sh", {"-c", "ffmpeg -nostdin -v error -i '" + source + "' -f wav - | cat > '" + music + "/piped.wav'"}));
    std::vector<BYTE> stopped = mixtest::ReadFileBytes(musicFile(L"plain 16-bit.wav"));
    // There must be more than the 44 header bytes of a canonical WAV header before the size fields
    // can be zeroed.
    ASSERT_GT(stopped.size(), 44u);
    // In the canonical layout, offset 4 holds the RIFF size and offset 40 holds the data size.
    // Zeroing both gives the recorder that stopped.
    std::memset(stopped.data() + 4, 0, 4);
    std::memset(stopped.data() + 40, 0, 4);
    mixtest::WriteFileBytes(musicFile(L"stopped.wav"), stopped);

    // The whole MP3s stay in scratch, so the music folder only holds the cut and renamed copies
    // made from them.
    const std::wstring cbr = scratch + L"\\whole.mp3";
    const std::wstring untagged = scratch + L"\\untagged.mp3";
    const std::wstring vbr = scratch + L"\\vbr.mp3";
    ASSERT_TRUE(Run("lame", {"--quiet", "-b", "128", source, fixtures::UnixPath(cbr)}));
    ASSERT_TRUE(Run("lame", {"--quiet", "-b", "128", "-t", source, fixtures::UnixPath(untagged)}));
    ASSERT_TRUE(Run("lame", {"--quiet", "-V", "2", source, fixtures::UnixPath(vbr)}));
    const size_t cbrSize = mixtest::ReadFileBytes(cbr).size();
    // cbrSize is read once for both cuts. A 100,000-byte encode gives 99,683 bytes here and 50,000
    // for half.mp3.
    Cut(cbr, musicFile(L"cut 317.mp3"), cbrSize - 317);
    Cut(cbr, musicFile(L"half.mp3"), cbrSize / 2);
    Cut(untagged, musicFile(L"untagged cut.mp3"), mixtest::ReadFileBytes(untagged).size() - 100);
    // The multiply happens before the divide, so 60% of a 50,000-byte VBR file keeps 30,000 bytes.
    Cut(vbr, musicFile(L"vbr cut.mp3"), mixtest::ReadFileBytes(vbr).size() * 6 / 10);
    mixtest::WriteFileBytes(musicFile(L"mp3 inside.wav"), mixtest::ReadFileBytes(cbr));
    mixtest::WriteFileBytes(musicFile(L"wav inside.mp3"), mixtest::ReadFileBytes(musicFile(L"plain 16-bit.wav")));
    // The fixed seed makes the 20,000 random bytes the same on every run.
    ASSERT_TRUE(Run("python3",
                    {"-c", "import random,sys; random.seed(85); open(sys.argv[1],'wb').write(random.randbytes(20000))",
                     music + "/noise.mp3"}));
    mixtest::WriteFileBytes(musicFile(L"zero.mp3"), {});
    // The rate effect resamples to 192 kHz. The 6 kHz file below sets its rate with -r instead.
    ASSERT_TRUE(Run("sox", {source, "-b", "16", music + "/rate192k.wav", "rate", "192000"}));
    ASSERT_TRUE(Run("sox", {source, "-b", "16", music + "/rate176k.wav", "rate", "176400"}));
    ASSERT_TRUE(Run("sox", {source, "-r", "6000", "-b", "16", music + "/rate6k.wav"}));
    ASSERT_TRUE(Run("ffmpeg", {"-nostdin", "-v", "error", "-i", source, "-rf64", "always", music + "/rf64.wav"}));
    mixtest::WriteFileBytes(musicFile(L"song.mus"), mixtest::ReadFileBytes(cbr));
    mixtest::WriteFileBytes(musicFile(L"song.cfp"), mixtest::ReadFileBytes(musicFile(L"plain 16-bit.wav")));
    // cp writes these names through the Unix tools because the Windows path rules the reason texts
    // describe would not keep a trailing dot or space.
    ASSERT_TRUE(Run("cp", {fixtures::UnixPath(cbr), music + "/trailing dot.mp3."}));
    ASSERT_TRUE(Run("cp", {fixtures::UnixPath(cbr), music + "/trailing space.mp3 "}));
    // The folder must exist before inside.mp3 is copied into it.
    ASSERT_TRUE(Run("mkdir", {music + "/Album Vol. 2."}));
    ASSERT_TRUE(Run("cp", {fixtures::UnixPath(cbr), music + "/Album Vol. 2./inside.mp3"}));
    const std::string text = "These are my notes, not music.\r\n";
    // Text with a CRLF line end under a .wav name.
    mixtest::WriteFileBytes(musicFile(L"notes.wav"), std::vector<BYTE>(text.begin(), text.end()));
}

void RemoveUnreachableRecipes(const std::wstring& music)
{
    // Only names whose last character is a dot or a space are removed: the two kNameEnd files and
    // the folder. rm -rf also takes the folder's inside.mp3.
    for (const Recipe& r : Recipes()) {
        const std::wstring name = r.name;
        if (name.back() == L'.' || name.back() == L' ')
            Run("rm", {"-rf", fixtures::UnixPath(music) + "/" + std::string(name.begin(), name.end())});
    }
}

}  // namespace foreign
