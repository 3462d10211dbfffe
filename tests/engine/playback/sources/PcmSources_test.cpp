// The engine opens WAV files with its own reader and MP3 files through the MP3 library's reader,
// both as IPcmReaders that deliver the same audio.
#include "engine/core/server/LocalCoCreate.h"
#include "engine/playback/sources/Mp3ReaderBinding.h"
#include "engine/playback/sources/WaveReader.h"

#include "classlib/com/ComPtr.h"
#include "tests/support/Signals.h"
#include "tests/support/TempDir.h"
#include "tests/support/UnixTools.h"
#include "tests/support/WavWriter.h"
#include "tests/support/ToolSkip.h"

#include <gtest/gtest.h>
#include <oleauto.h>

#include <cmath>
#include <vector>

namespace {

// Wraps the path in a BSTR for the reader's Open call and frees it as soon as Open returns, so
// anything the reader keeps from the name must be copied during the call.
HRESULT OpenPath(IPcmReader* reader, const std::wstring& path)
{
    BSTR name = SysAllocString(path.c_str());
    HRESULT hr = reader->Open(name, FALSE);
    SysFreeString(name);
    return hr;
}

std::vector<int16_t> ReadAll(IPcmReader* reader)
{
    // If GetStreamLength fails, length stays 0 and the result is empty. The vector holds length /
    // 2 16-bit samples because the stream length is in bytes.
    LONGLONG length = 0;
    reader->GetStreamLength(&length);
    std::vector<int16_t> out(static_cast<size_t>(length / 2));
    // An empty vector marks a failed load, so the callers' size and content checks fail instead of
    // comparing half-filled data.
    if (FAILED(reader->LoadPcm(reinterpret_cast<unsigned char*>(out.data()), 0, static_cast<unsigned long>(length))))
        out.clear();
    return out;
}

TEST(PcmSources, Mp3ReaderComesFromTheLibraryThroughTheBinder)
{
    ComPtr<IPcmReader> reader;
    ASSERT_EQ(CreateMp3PcmReader(reader.put()), S_OK);
    ASSERT_TRUE(reader);
    HMODULE library = GetModuleHandleW(L"Morvenna.DLL");
    ASSERT_NE(library, nullptr);
    // The binder loads the library through g_localCoCreate, so that loader must have counted at
    // least one load of the module.
    EXPECT_GE(g_localCoCreate.LoadCount(library), 1);
    // A reader that has been created but not opened reports S_FALSE from IsValid.
    EXPECT_EQ(reader->IsValid(), S_FALSE);
    EXPECT_EQ(CreateMp3PcmReader(nullptr), E_POINTER);
}

TEST(PcmSources, WavAndMp3OpenAsPcmReaders)
{
    if (!fixtures::HaveUnixTools())
        SKIP_FOR_MISSING_TOOL() << "lame is not reachable from this process";
    fixtures::TempDir dir;
    std::vector<int16_t> source = fixtures::ClickTrack(120.0, 2.0, 44100, 2);
    const std::wstring wav = dir.File(L"clicks.wav");
    const std::wstring mp3 = dir.File(L"clicks.mp3");
    ASSERT_TRUE(fixtures::WriteWav16(wav, source, 44100, 2));
    ASSERT_EQ(fixtures::RunUnixTool("lame", {"--quiet", "-b", "192", fixtures::UnixPath(wav), fixtures::UnixPath(mp3)}),
              0);

    // A 44100 Hz stereo source whose frame count is asserted as 88200, which is two seconds. The
    // MP3 copy must report that same count.
    auto wave = ComPtr<IPcmReader>::attach(new CWaveReader);
    ASSERT_EQ(OpenPath(wave.get(), wav), S_OK);
    ComPtr<IPcmReader> mpeg;
    ASSERT_EQ(CreateMp3PcmReader(mpeg.put()), S_OK);
    ASSERT_EQ(OpenPath(mpeg.get(), mp3), S_OK);
    EXPECT_EQ(mpeg->FrameOffsetArrayReq(), S_OK);

    LONGLONG waveCount = 0, mpegCount = 0;
    wave->GetSampleCount(&waveCount);
    mpeg->GetSampleCount(&mpegCount);
    EXPECT_EQ(waveCount, 88200);
    EXPECT_EQ(mpegCount, waveCount);
    std::vector<int16_t> a = ReadAll(wave.get()), b = ReadAll(mpeg.get());
    ASSERT_EQ(a, source);
    ASSERT_EQ(b.size(), a.size());
    // Every click is heard at the same place in both (the lossy copy's peak within 1 ms).
    for (int beat = 0; beat < 4; ++beat) {
        SCOPED_TRACE(beat);
        // Each beat's search starts at a multiple of 22050 frames and scans 441 frames, 10 ms at
        // 44100 Hz. Only the left channel, s[2 * i], is compared, and the tolerance of 44 frames
        // is about 1 ms.
        const size_t start = static_cast<size_t>(beat) * 22050;
        auto peak = [&](const std::vector<int16_t>& s) {
            size_t best = start;
            for (size_t i = start; i < start + 441; ++i)
                if (std::abs(s[2 * i]) > std::abs(s[2 * best]))
                    best = i;
            return best;
        };
        EXPECT_NEAR(static_cast<double>(peak(b)), static_cast<double>(peak(a)), 44.0);
    }
    // ShutDown returns S_OK for the MP3 reader but S_FALSE for the WAV reader.
    EXPECT_EQ(mpeg->ShutDown(), S_OK);
    EXPECT_EQ(wave->ShutDown(), S_FALSE);
}

}  // namespace
