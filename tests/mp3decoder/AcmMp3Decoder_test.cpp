// The codec stream under the reader: the platform's codec is asked about a format once in the
// process, a format it took still decodes when its stream is opened only by the first decode, and a
// restarted stream decodes as a new one.
#include "mp3decoder/AcmMp3Decoder.h"
#include "mp3decoder/Mp3FrameIndex.h"
#include "tests/mp3decoder/Mp3Fixtures.h"
#include "tests/support/Signals.h"
#include "tests/support/UnixTools.h"
#include "tests/support/ToolSkip.h"

#include <gtest/gtest.h>

namespace {

constexpr uint32_t kFrames = 10;

// The first kFrames frames of a 1-s MP3 (128 kbit/s, 44100 Hz stereo), with the stream's format and
// the frames' offsets from the first.
struct Frames {
    Mp3Stream stream;
    std::vector<uint32_t> offsets;
    std::vector<uint8_t> bytes;
};

void ReadFrames(Frames& frames)
{
    fixtures::TempDir dir;
    const std::wstring mp3 = dir.File(L"music.mp3");
    ASSERT_TRUE(mp3fixtures::Encode(dir, fixtures::MusicLike(1.0, 44100, 2), 44100, 2, {"-b", "128"}, mp3));
    CMp3File file;
    ASSERT_EQ(file.Open(mp3.c_str()), S_OK);
    ASSERT_EQ(LocateMp3Stream(file, frames.stream), S_OK);
    ASSERT_EQ(ScanMp3Frames(file, frames.stream, frames.offsets), S_OK);
    ASSERT_GT(frames.offsets.size(), kFrames);
    frames.bytes.resize(frames.offsets[kFrames] - frames.offsets[0]);
    ASSERT_TRUE(file.ReadAt(frames.offsets[0], frames.bytes.data(), static_cast<uint32_t>(frames.bytes.size())));
    const uint32_t base = frames.offsets[0];
    for (uint32_t& offset : frames.offsets)
        offset -= base;
}

TEST(AcmMp3Decoder, KeepsOnlyTheFormatsTheCodecTook)
{
    if (!fixtures::HaveUnixTools())
        SKIP_FOR_MISSING_TOOL() << "lame is not reachable from this process";
    Frames source;
    ASSERT_NO_FATAL_FAILURE(ReadFrames(source));
    const Mp3Stream& stream = source.stream;
    const std::vector<uint8_t>& frames = source.bytes;

    Mp3FrameHeader oddRate = stream.format;
    oddRate.sampleRate = 12345;
    const struct {
        const char* name;
        Mp3FrameHeader header;
        bool opens;
    } cases[] = {
        {"the file's format", stream.format, true},
        {"a rate no MP3 stream has", oddRate, false},
    };
    for (const auto& row : cases) {
        // The second decoder of a format the codec took finds the answer kept and opens its
        // stream at the decode; its output must be the first one's.
        std::vector<std::vector<uint8_t>> outputs;
        for (int attempt = 0; attempt < 2; ++attempt) {
            CAcmMp3Decoder decoder;
            ASSERT_EQ(SUCCEEDED(decoder.Open(row.header)), row.opens) << row.name << ", attempt " << attempt;
            if (!row.opens)
                continue;
            std::vector<uint8_t> pcm;
            ASSERT_EQ(decoder.Decode(frames.data(), frames.size(), kFrames, pcm), S_OK) << row.name;
            EXPECT_GE(pcm.size(), (kFrames - 1) * stream.format.samplesPerFrame * 4u) << row.name;
            outputs.push_back(std::move(pcm));
        }
        if (row.opens) {
            EXPECT_EQ(outputs[0], outputs[1]) << row.name;
        }
    }
}

// The reader decodes every segment as a stream of its own, so that a frame reads the same whatever
// was read before: a restart must drop what the codec held back and every state the earlier frames
// left (the bit reservoir, the filters' history), giving what a new decoder gives.
TEST(AcmMp3Decoder, RestartDecodesAsANewStream)
{
    if (!fixtures::HaveUnixTools())
        SKIP_FOR_MISSING_TOOL() << "lame is not reachable from this process";
    Frames source;
    ASSERT_NO_FATAL_FAILURE(ReadFrames(source));
    constexpr uint32_t kFrom = 4;
    const uint8_t* tail = source.bytes.data() + source.offsets[kFrom];
    const size_t tailBytes = source.bytes.size() - source.offsets[kFrom];

    CAcmMp3Decoder fresh;
    ASSERT_EQ(fresh.Open(source.stream.format), S_OK);
    std::vector<uint8_t> expected;
    ASSERT_EQ(fresh.Decode(tail, tailBytes, kFrames - kFrom, expected), S_OK);
    ASSERT_FALSE(expected.empty());

    CAcmMp3Decoder decoder;
    ASSERT_EQ(decoder.Open(source.stream.format), S_OK);
    for (int round = 0; round < 3; ++round) {
        std::vector<uint8_t> before, after;
        ASSERT_EQ(decoder.Decode(source.bytes.data(), source.bytes.size(), kFrames, before), S_OK);
        ASSERT_EQ(decoder.Restart(), S_OK);
        ASSERT_EQ(decoder.Decode(tail, tailBytes, kFrames - kFrom, after), S_OK);
        EXPECT_EQ(after, expected) << "round " << round;
        ASSERT_EQ(decoder.Restart(), S_OK);
    }
}

}  // namespace
