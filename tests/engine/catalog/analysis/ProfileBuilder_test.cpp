/*
 * Tests CProfileBuilder by running ProfileMusicFile on fake sources, built from in-memory click
 * tracks or from files on disk, and then checking the results, the progress reports and what the
 * plot manager stored. The fixture points the profile cache directory setting at this test's
 * temporary folder and then initialises the plot manager, so each test starts with its own empty
 * plot store. The progress callback turns each percent into a FakeEngine post of 1000 + percent
 * carrying the item id, and ProgressCodes reads those posts back. The cases cover a full WAV
 * analysis, a frame table kept as the vbro chunk, cancelling, an unopenable file, a missing
 * identity and an MP3 round trip.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/engine/catalog/FakeEngine.h"
#include "tests/engine/catalog/analysis/FakeSource.h"
#include "tests/engine/catalog/ProfilerTestSupport.h"
#include "engine/catalog/plots/PlotFileManager.h"
#include "engine/catalog/analysis/ProfileBuilder.h"
#include "engine/catalog/analysis/ProfileResults.h"
#include "tests/support/Signals.h"
#include "classlib/com/ComPtr.h"
#include "engine/playback/sources/Mp3ReaderBinding.h"
#include "tests/support/TempDir.h"
#include "tests/support/UnixTools.h"
#include "tests/support/WavWriter.h"
#include "tests/support/ToolSkip.h"

using namespace profiler_test;

namespace {

class ProfileBuilderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The setting is written before Initialise so that the plot manager is set up against the
        // temporary cache subfolder.
        m_app.App().WriteProfileString(L"Settings", L"Profile Cache Directory", (m_dir.Path() + L"\\cache\\").c_str());
        ASSERT_TRUE(m_plots.Initialise());
    }

    // Returns the posted codes in the order they were posted, and checks that every post carried
    // the given item id as its second value.
    std::vector<int> ProgressCodes(DWORD itemId)
    {
        std::vector<int> codes;
        for (const FakeEngine::Message& message : m_engine.QueuePosts()) {
            EXPECT_EQ(message.second, static_cast<int>(itemId));
            codes.push_back(message.first);
        }
        return codes;
    }

    bool Profile(CProfileBuilder& builder, IProfileSource* source, CProfileResults& results)
    {
        // A report of 0 percent becomes code 1000 and a report of 100 becomes 1100, always tagged
        // with the source's item id.
        return builder.ProfileMusicFile(source, &m_plots, TRUE, results, [&](int percent) {
            m_engine.PostUpdate(1000 + percent, static_cast<int>(source->GetItemId()), FALSE);
        });
    }

    TestApp m_app;
    fixtures::TempDir m_dir{L"profilebuilder"};
    CPlotFileManager m_plots;
    FakeEngine m_engine;
};

}  // namespace

TEST_F(ProfileBuilderTest, AnalysesAWavFileIntoValidResultsAndAPlotFile)
{
    const double seconds = 40.0;
    const std::vector<int16_t> samples = fixtures::ClickTrack(120.0, seconds, 44100, 2);
    const std::wstring path = m_dir.File(L"clicks.wav");
    ASSERT_TRUE(fixtures::WriteWav16(path, samples, 44100, 2));
    FakeSource source(5, MakeId(5), path);

    CProfileBuilder builder;
    CProfileResults results;
    ASSERT_TRUE(Profile(builder, &source, results));

    // The samples are interleaved stereo, so frames are half the sample count: 40 s at 44100 Hz
    // gives 1,764,000 frames.
    const LONGLONG frames = static_cast<LONGLONG>(samples.size() / 2);
    EXPECT_TRUE(results.IsValid());
    EXPECT_EQ(results.GetSampleCount(), frames);
    EXPECT_EQ(results.GetSampleRate(), 44100u);
    EXPECT_TRUE(results.GetMusicFileId() == MakeId(5));
    EXPECT_NEAR(results.GetTempo(), 120.0f, 1.0f);
    EXPECT_GT(results.GetPeakLevel(), 0.0f);
    EXPECT_LE(results.GetFirstLoudPosition(), results.GetLastLoudPosition());
    ASSERT_EQ(results.GetFadeSteps().size(), 12u);
    // The first fade step is the first loud position rounded down to a whole 256-frame block, so
    // 1000 becomes 768.
    EXPECT_EQ(results.GetFadeSteps().front(), results.GetFirstLoudPosition() / 256 * 256);
    EXPECT_TRUE(std::is_sorted(results.GetFadeSteps().begin(), results.GetFadeSteps().end()));
    EXPECT_TRUE(std::is_sorted(results.GetMeasureStarts().begin(), results.GetMeasureStarts().end()));
    for (LONGLONG start : results.GetMeasureStarts()) {
        EXPECT_GE(start, 0);
        EXPECT_LT(start, frames);
    }
    EXPECT_GE(results.GetMixPointCount(), 2);
    for (int i = 0; i < results.GetMixPointCount(); ++i) {
        LONGLONG position = -1;
        ASSERT_TRUE(results.GetMixPoint(i, &position, nullptr));
        EXPECT_GE(position, 0);
        EXPECT_LE(position, frames);
    }

    // Progress: 0, the thumbnail pass every 2000 blocks, then the later steps.
    const LONGLONG blocks = frames / 256;
    // With 1,764,000 frames there are 6890 whole blocks, so b takes the values 0, 2000, 4000 and
    // 6000. That gives 1000 + b × 94 / 6890 = 1000, 1027, 1054 and 1081 after the leading 1000.
    // The full sequence is therefore 1000, 1000, 1027, 1054, 1081, 1095, 1098, 1099, 1100.
    std::vector<int> expected = {1000};
    for (LONGLONG b = 0; b < blocks; b += 2000)
        expected.push_back(static_cast<int>(1000 + b * 94 / blocks));
    expected.insert(expected.end(), {1095, 1098, 1099, 1100});
    EXPECT_EQ(ProgressCodes(5), expected);

    // The plot file holds one byte per block of the level envelope, scaled to 0..255.
    std::unique_ptr<CPlotFile> plot = m_plots.OpenPlotFile(MakeId(5));
    ASSERT_TRUE(plot);
    Bytes bytes;
    PLOT_TRAILER trailer{};
    ASSERT_TRUE(plot->GetPlotBytes(bytes, &trailer));
    // One byte per whole block, 6890 here; any partial final block has no byte.
    EXPECT_EQ(static_cast<LONGLONG>(bytes.size()), blocks);
    EXPECT_EQ(trailer.blockSize, 256);
    // The scaling maps the loudest block to 255 and the quietest to 0.
    EXPECT_EQ(*std::max_element(bytes.begin(), bytes.end()), 255);
    EXPECT_EQ(*std::min_element(bytes.begin(), bytes.end()), 0);
    // No frame table was set on this source, so no vbro chunk is stored.
    EXPECT_EQ(plot->GetVbroSize(), 0u);
}

TEST_F(ProfileBuilderTest, FrameOffsetTableIsKeptAsTheVbroChunk)
{
    // This source is built from samples held in memory rather than from a file on disk.
    FakeSource source(6, MakeId(6), fixtures::ClickTrack(128.0, 12.0, 44100, 2));
    const std::vector<BYTE> table = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    source.SetFrameTable(table);
    CProfileBuilder builder;
    CProfileResults results;
    ASSERT_TRUE(Profile(builder, &source, results));
    std::unique_ptr<CPlotFile> plot = m_plots.OpenPlotFile(MakeId(6));
    ASSERT_TRUE(plot);
    ASSERT_EQ(plot->GetVbroSize(), table.size());
    std::vector<BYTE> stored(table.size());
    ASSERT_TRUE(plot->ReadVbro(stored.data(), static_cast<DWORD>(stored.size())));
    EXPECT_EQ(stored, table);
}

TEST_F(ProfileBuilderTest, CancelledAnalysisFailsAndWritesNoPlot)
{
    FakeSource source(7, MakeId(7), fixtures::ClickTrack(128.0, 12.0, 44100, 2));
    CProfileBuilder builder;
    // Cancel is called before the analysis starts, and the run still fails without storing a plot.
    builder.Cancel();
    CProfileResults results;
    EXPECT_FALSE(Profile(builder, &source, results));
    EXPECT_EQ(m_plots.GetEntryCount(), 0);
}

TEST_F(ProfileBuilderTest, UnopenableFileFailsAfterTheFirstReport)
{
    FakeSource source(8, MakeId(8), m_dir.File(L"missing.wav"));
    CProfileBuilder builder;
    CProfileResults results;
    EXPECT_FALSE(Profile(builder, &source, results));
    EXPECT_FALSE(results.IsValid());
    // Only the opening 0 percent report (code 1000) is posted before the open failure ends the
    // run.
    EXPECT_EQ(ProgressCodes(8), (std::vector<int>{1000}));
    // The test's own reference is the only one left, so any reference taken during the failed run
    // was released.
    EXPECT_EQ(source.Refs(), 1);
}

TEST_F(ProfileBuilderTest, WithoutAnIdentityTheResultsAreNotValidAndNoPlotIsWritten)
{
    FakeSource source(9, CMusicFileId(), fixtures::ClickTrack(128.0, 12.0, 44100, 2));
    CProfileBuilder builder;
    CProfileResults results;
    // The analysis itself succeeds; only the validity of the results and the writing of a plot
    // depend on having an identity.
    EXPECT_TRUE(Profile(builder, &source, results));
    EXPECT_FALSE(results.IsValid());
    EXPECT_EQ(m_plots.GetEntryCount(), 0);
}

// An MP3 file encoded by lame: the analysis reads it through the MP3 library, finds the same
// tempo as in the original, and keeps the reader's frame table, which a new reader accepts back.
TEST_F(ProfileBuilderTest, Mp3FileKeepsItsFrameTableForTheNextOpening)
{
    // The test skips rather than fails when the encoder cannot be run.
    if (!fixtures::HaveUnixTools())
        SKIP_FOR_MISSING_TOOL() << "lame is not reachable from this process";
    const std::wstring wav = m_dir.File(L"clicks.wav");
    const std::wstring mp3 = m_dir.File(L"clicks.mp3");
    ASSERT_TRUE(fixtures::WriteWav16(wav, fixtures::ClickTrack(120.0, 35.0, 44100, 2), 44100, 2));
    ASSERT_EQ(fixtures::RunUnixTool("lame", {"--quiet", "-b", "192", fixtures::UnixPath(wav), fixtures::UnixPath(mp3)}),
              0);
    FakeSource source(11, MakeId(11), mp3);

    CProfileBuilder builder;
    CProfileResults results;
    ASSERT_TRUE(Profile(builder, &source, results));
    EXPECT_TRUE(results.IsValid());
    // The decoded length equals the original WAV's 35 × 44100 = 1,543,500 frames.
    EXPECT_EQ(results.GetSampleCount(), 35 * 44100);
    EXPECT_NEAR(results.GetTempo(), 120.0f, 1.0f);

    std::unique_ptr<CPlotFile> plot = m_plots.OpenPlotFile(MakeId(11));
    ASSERT_TRUE(plot);
    const DWORD size = plot->GetVbroSize();
    ASSERT_GT(size, 0u);
    std::vector<BYTE> table(size);
    ASSERT_TRUE(plot->ReadVbro(table.data(), size));

    ComPtr<IPcmReader> reader;
    ASSERT_EQ(CreateMp3PcmReader(reader.put()), S_OK);
    // Open takes a BSTR, so the path is copied into one and freed once Open returns.
    BSTR path = SysAllocString(mp3.c_str());
    ASSERT_EQ(reader->Open(path, FALSE), S_OK);
    SysFreeString(path);
    // A fresh reader is asked for its frame offset array and then given the table read back from
    // the plot file; S_OK shows that it accepts the stored table.
    ASSERT_EQ(reader->FrameOffsetArrayReq(), S_OK);
    EXPECT_EQ(reader->SetFrameOffsetArray(table.data(), size), S_OK);
    reader->ShutDown();
}
