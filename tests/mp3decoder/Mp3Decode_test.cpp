/*
 * Checks the library's PCM reader against MP3 files that lame encodes from generated signals.
 * Sequential reads are compared with ffmpeg's decode, reads at random positions with the
 * sequential decode, and a tagged, cut or damaged file with its plain form. The frame offset table
 * must round-trip through a new reader and be refused when altered, and files that are not MP3s
 * must fail with set codes. The fixture skips every test when the host tools are unreachable, and
 * gives each test its own loaded library and temporary folder.
 */
#include "mp3decoder/Mp3FrameIndex.h"
#include "tests/mp3decoder/Mp3Fixtures.h"
#include "tests/support/Signals.h"
#include "tests/support/UnixTools.h"
#include "tests/support/WavWriter.h"
#include "tests/support/ToolSkip.h"

#include <gtest/gtest.h>
#include <mmreg.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>

namespace {

using mp3fixtures::Library;

// One encode: the rate and channels given to lame along with its options, and the least SNR
// against ffmpeg that the decode must reach.
struct EncodeCase {
    const char* name;
    unsigned rate;
    unsigned channels;
    std::vector<std::string> lameOptions;
    bool exactLength;  // the LAME tag gives the encoded length
    double minSnrDb;
};

// Measured under Wine 8 (whose codec is mpg123) against ffmpeg's decoder: the best lag is 0 in
// every row and the SNR 71.9 to 72.7 dB (the two decoders round to 16 bits differently; a
// misaligned or wrongly trimmed stream falls far below).
const EncodeCase kEncodeCases[] = {
    {"CBR 128k stereo 44.1k", 44100, 2, {"-b", "128"}, true, 65.0},
    {"VBR V2 stereo 44.1k", 44100, 2, {"-V", "2"}, true, 65.0},
    {"CBR 96k mono 48k", 48000, 1, {"-b", "96", "-m", "m"}, true, 65.0},
    {"MPEG-2 64k stereo 22.05k", 22050, 2, {"-b", "64"}, true, 65.0},
    // At 16 kbit/s and 8000 Hz a frame is too small for lame to write its tag.
    {"MPEG-2.5 16k mono 8k", 8000, 1, {"-b", "16", "-m", "m"}, false, 65.0},
    {"no LAME tag", 44100, 2, {"-b", "128", "-t"}, false, 65.0},
};

// Writes the bytes as a whole file, replacing whatever is at the path; the wide path goes through
// std::filesystem::path so the stream opens it as a wide name.
void WriteBytes(const std::wstring& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(std::filesystem::path(path), std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

class Mp3Decode : public testing::Test {
protected:
    void SetUp() override
    {
        // Skipping in SetUp ends the test before its body runs, so the bodies may assume lame and
        // ffmpeg are present.
        if (!fixtures::HaveUnixTools())
            SKIP_FOR_MISSING_TOOL() << "lame and ffmpeg are not reachable from this process";
        // A fatal assertion in SetUp also stops the body, so no test runs against an unloaded
        // library.
        ASSERT_TRUE(library.Loaded());
    }

    Library library;
    fixtures::TempDir dir;
};

TEST_F(Mp3Decode, MatchesFfmpegInLengthAndContent)
{
    // Every row encodes to the same case.mp3, overwriting the previous row's file.
    for (const auto& c : kEncodeCases) {
        SCOPED_TRACE(c.name);
        std::vector<int16_t> source = fixtures::MusicLike(3.0, c.rate, c.channels);
        const std::wstring mp3 = dir.File(L"case.mp3");
        ASSERT_TRUE(mp3fixtures::Encode(dir, source, c.rate, c.channels, c.lameOptions, mp3));
        std::vector<int16_t> reference;
        ASSERT_TRUE(mp3fixtures::DecodeWithFfmpeg(dir, mp3, reference));

        ComPtr<IPcmReader> reader = library.CreateReader();
        ASSERT_EQ(library.Open(reader.get(), mp3), S_OK);
        EXPECT_EQ(reader->IsValid(), S_OK);
        WAVEFORMATEX format = {};
        ASSERT_EQ(reader->GetFormatInfo(reinterpret_cast<unsigned char*>(&format)), S_OK);
        EXPECT_EQ(format.wFormatTag, WAVE_FORMAT_PCM);
        EXPECT_EQ(format.nChannels, c.channels);
        EXPECT_EQ(format.nSamplesPerSec, c.rate);
        EXPECT_EQ(format.wBitsPerSample, 16);
        // 16-bit PCM takes 2 bytes per channel, so the block is 4 bytes for stereo and 2 for mono.
        EXPECT_EQ(format.nBlockAlign, 2 * c.channels);
        unsigned long rate = 0;
        reader->GetSampleRate(&rate);
        EXPECT_EQ(rate, c.rate);
        LONGLONG count = 0, bytes = 0;
        reader->GetSampleCount(&count);
        reader->GetStreamLength(&bytes);
        // The byte length must be the sample-frame count times the block size; for example 1000
        // stereo frames give 4000 bytes.
        EXPECT_EQ(bytes, count * 2 * c.channels);
        // Only a file with a LAME tag must decode to exactly the source's length; rows without one
        // are still held to ffmpeg's count on the next check.
        if (c.exactLength) {
            EXPECT_EQ(count, static_cast<LONGLONG>(source.size() / c.channels));
        }
        EXPECT_EQ(count, static_cast<LONGLONG>(reference.size() / c.channels));

        std::vector<int16_t> decoded = mp3fixtures::ReadAll(reader.get(), 65536);
        ASSERT_FALSE(decoded.empty());
        // The two decodes are compared over the shorter of them, so a length mismatch reported
        // above does not also break the comparisons below.
        const size_t n = std::min(decoded.size(), reference.size());
        std::vector<double> ref(n), got(n);
        for (size_t i = 0; i < n; ++i) {
            ref[i] = reference[i];
            got[i] = decoded[i];
        }
        // The alignment search looks only at the first 40000 interleaved values; its range is
        // scaled by the channel count because the values are interleaved.
        std::vector<double> refHead(ref.begin(), ref.begin() + std::min<size_t>(n, 40000));
        std::vector<double> gotHead(got.begin(), got.begin() + std::min<size_t>(n, 40000));
        EXPECT_EQ(fixtures::BestLag(refHead, gotHead, 1200 * static_cast<int>(c.channels)), 0);
        const double snr = fixtures::SnrDb(ref, got);
        std::cout << "[ measured ] " << c.name << ": SNR against ffmpeg " << snr << " dB\n";
        EXPECT_GT(snr, c.minSnrDb);
    }
}

TEST_F(Mp3Decode, RandomPositionReadsEqualTheSequentialDecode)
{
    // The rows are chosen by index: CBR stereo, VBR, MPEG-2 and MPEG-2.5, so reordering
    // kEncodeCases changes what this test covers.
    const EncodeCase cases[] = {kEncodeCases[0], kEncodeCases[1], kEncodeCases[3], kEncodeCases[4]};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<int16_t> source = fixtures::MusicLike(6.0, c.rate, c.channels);
        const std::wstring mp3 = dir.File(L"random.mp3");
        ASSERT_TRUE(mp3fixtures::Encode(dir, source, c.rate, c.channels, c.lameOptions, mp3));
        ComPtr<IPcmReader> sequential = library.CreateReader();
        ASSERT_EQ(library.Open(sequential.get(), mp3), S_OK);
        std::vector<int16_t> whole = mp3fixtures::ReadAll(sequential.get(), 4096 * c.channels);
        ASSERT_FALSE(whole.empty());
        const auto* wholeBytes = reinterpret_cast<const unsigned char*>(whole.data());
        // The length is in bytes, two for each int16 value.
        const LONGLONG length = static_cast<LONGLONG>(whole.size() * 2);
        const unsigned blockAlign = 2 * c.channels;

        ComPtr<IPcmReader> reader = library.CreateReader();
        ASSERT_EQ(library.Open(reader.get(), mp3), S_OK);
        // A fixed seed makes the 60 reads the same on every run.
        std::mt19937 random(12345);
        for (int i = 0; i < 60; ++i) {
            // Start frames go up to 2000 frames past the end, so some reads begin beyond the
            // stream, and lengths up to 70000 frames run past it.
            const LONGLONG frame = std::uniform_int_distribution<LONGLONG>(0, length / blockAlign + 2000)(random);
            const unsigned long frames = std::uniform_int_distribution<unsigned long>(1, 70000)(random);
            const LONGLONG pos = frame * blockAlign;
            // The buffer is prefilled with a non-zero byte so that bytes the reader leaves
            // unwritten past the end fail the zero check.
            std::vector<unsigned char> got(frames * blockAlign, 0xCD);
            ASSERT_EQ(reader->LoadPcm(got.data(), pos, static_cast<unsigned long>(got.size())), S_OK);
            for (size_t b = 0; b < got.size(); ++b) {
                const LONGLONG at = pos + static_cast<LONGLONG>(b);
                // Bytes past the decoded length must read as zeros.
                const unsigned char expected = at < length ? wholeBytes[at] : 0;
                ASSERT_EQ(got[b], expected) << "read " << i << " at byte " << pos << " + " << b;
            }
        }
    }
}

TEST_F(Mp3Decode, FrameTableIsHandedOutAndTakenBack)
{
    std::vector<int16_t> source = fixtures::MusicLike(4.0, 44100, 2);
    const std::wstring mp3 = dir.File(L"table.mp3");
    ASSERT_TRUE(mp3fixtures::Encode(dir, source, 44100, 2, {"-V", "4"}, mp3));
    ComPtr<IPcmReader> first = library.CreateReader();
    ASSERT_EQ(library.Open(first.get(), mp3), S_OK);
    // The table is requested before the reader decodes, and is fetched only after the whole stream
    // has been read.
    EXPECT_EQ(first->FrameOffsetArrayReq(), S_OK);
    std::vector<int16_t> whole = mp3fixtures::ReadAll(first.get(), 100000);
    unsigned long size = 0;
    // A null buffer asks only for the size the table needs.
    ASSERT_EQ(first->GetFrameOffsetArray(nullptr, &size), S_OK);
    ASSERT_GT(size, 24u);
    std::vector<unsigned char> table(size);
    unsigned long small = size - 1;
    // One byte short must fail with insufficient buffer and write the needed size back.
    EXPECT_EQ(first->GetFrameOffsetArray(table.data(), &small), HRESULT_FROM_WIN32(ERROR_INSUFFICIENT_BUFFER));
    EXPECT_EQ(small, size);
    ASSERT_EQ(first->GetFrameOffsetArray(table.data(), &size), S_OK);
    EXPECT_EQ(size, table.size());
    // After ShutDown the reader reports itself not valid.
    EXPECT_EQ(first->ShutDown(), S_OK);
    EXPECT_EQ(first->IsValid(), S_FALSE);

    struct Case {
        const char* name;
        std::vector<unsigned char> table;
        HRESULT expected;
        bool strict;  // a moved offset may pass the cheap checks; decoding then finds it out
    };
    // The edits assume the layout the cases rely on: 24 bytes of header, the file size at byte 8,
    // then 4 bytes per frame offset, so frame 5's offset starts at 24 + 4 * 5 = 44.
    std::vector<unsigned char> shifted = table, shortened = table, badMagic = table;
    shifted[24 + 4 * 5] += 1;  // offset of frame 5 one byte off
    shortened.resize(shortened.size() - 4);
    // Inverting every bit of the first byte breaks the table's magic.
    badMagic[0] ^= 0xFF;
    std::vector<unsigned char> otherFile = table;
    otherFile[8] += 1;  // another file size
    const Case cases[] = {
        {"the table handed out", table, S_OK, true},
        {"an offset moved", shifted, E_INVALIDARG, false},
        {"cut short", shortened, E_INVALIDARG, true},
        {"wrong magic", badMagic, E_INVALIDARG, true},
        {"another file's table", otherFile, E_INVALIDARG, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ComPtr<IPcmReader> reader = library.CreateReader();
        ASSERT_EQ(library.Open(reader.get(), mp3), S_OK);
        ASSERT_EQ(reader->FrameOffsetArrayReq(), S_OK);
        std::vector<unsigned char> copy = c.table;
        // The reader gets a copy, so each case starts from its own untouched table.
        HRESULT hr = reader->SetFrameOffsetArray(copy.data(), static_cast<unsigned long>(copy.size()));
        // For the moved offset the result of the set is not checked; only the decode that follows
        // must be right.
        if (c.strict) {
            EXPECT_EQ(hr, c.expected);
        }
        // Either way the reader decodes the same stream.
        EXPECT_EQ(mp3fixtures::ReadAll(reader.get(), 77777), whole);
        if (c.expected == S_OK) {
            // Setting a table a second time, once one has been accepted, returns S_FALSE.
            EXPECT_EQ(reader->SetFrameOffsetArray(copy.data(), static_cast<unsigned long>(copy.size())), S_FALSE);
        }
    }
}

TEST_F(Mp3Decode, TagsAroundTheStreamDoNotChangeIt)
{
    std::vector<int16_t> source = fixtures::ClickTrack(128.0, 3.0, 44100, 2);
    const std::wstring mp3 = dir.File(L"plain.mp3");
    ASSERT_TRUE(mp3fixtures::Encode(dir, source, 44100, 2, {"-b", "160"}, mp3));
    std::vector<uint8_t> plain = fixtures::ReadFileBytes(mp3);
    ComPtr<IPcmReader> reference = library.CreateReader();
    ASSERT_EQ(library.Open(reference.get(), mp3), S_OK);
    std::vector<int16_t> expected = mp3fixtures::ReadAll(reference.get(), 65536);
    // The plain file must decode to exactly the source's length before the tagged variants are
    // compared with it.
    ASSERT_EQ(expected.size(), source.size());

    // The four size bytes 0, 0, 2, 1 are read 7 bits apiece, giving 2 * 128 + 1 = 257.
    std::vector<uint8_t> id3v2 = {'I', 'D', '3', 4, 0, 0, 0, 0, 0x02, 0x01};  // 257 bytes of tag body
    id3v2.resize(10 + 257, 0);
    // An ID3v1 tag is a fixed 128 bytes starting with "TAG".
    std::vector<uint8_t> id3v1(128, 0);
    std::memcpy(id3v1.data(), "TAGtitle", 8);
    // 999 filler bytes are placed both before and after the stream.
    std::vector<uint8_t> junk(999, 0x47);
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    std::vector<Case> cases;
    {
        std::vector<uint8_t> b = id3v2;
        b.insert(b.end(), plain.begin(), plain.end());
        cases.push_back({"ID3v2 in front", b});
    }
    {
        std::vector<uint8_t> b = plain;
        b.insert(b.end(), id3v1.begin(), id3v1.end());
        cases.push_back({"ID3v1 behind", b});
    }
    {
        std::vector<uint8_t> b = junk;
        b.insert(b.end(), plain.begin(), plain.end());
        b.insert(b.end(), junk.begin(), junk.end());
        cases.push_back({"junk around", b});
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::wstring path = dir.File(L"tagged.mp3");
        WriteBytes(path, c.bytes);
        ComPtr<IPcmReader> reader = library.CreateReader();
        ASSERT_EQ(library.Open(reader.get(), path), S_OK);
        EXPECT_EQ(mp3fixtures::ReadAll(reader.get(), 65536), expected);
    }
}

TEST_F(Mp3Decode, BadFilesFailClearly)
{
    std::vector<int16_t> source = fixtures::MusicLike(3.0, 44100, 2);
    const std::wstring mp3 = dir.File(L"good.mp3");
    ASSERT_TRUE(mp3fixtures::Encode(dir, source, 44100, 2, {"-b", "128"}, mp3));
    std::vector<uint8_t> good = fixtures::ReadFileBytes(mp3);
    const std::wstring wav = dir.File(L"source.wav");

    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        HRESULT expected;
    };
    // A fixed seed makes the noise case the same on every run.
    std::mt19937 random(7);
    std::vector<uint8_t> noise(50000);
    for (auto& b : noise)
        b = static_cast<uint8_t>(random());
    // A 128 kbit/s 44100 Hz frame without padding is 144 * 128000 / 44100, that is 417 bytes, so
    // this keeps the first frame and nothing after it.
    std::vector<uint8_t> headerOnly(good.begin(), good.begin() + 417);  // the Info frame alone
    const Case cases[] = {
        {"empty", {}, kMp3NotMp3},
        {"text", std::vector<uint8_t>(3000, 'a'), kMp3NotMp3},
        {"noise", noise, kMp3NotMp3},
        {"a WAV file", fixtures::ReadFileBytes(wav), kMp3NotMp3},
        {"tag frame only", headerOnly, kMp3Truncated},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::wstring path = dir.File(L"bad.mp3");
        WriteBytes(path, c.bytes);
        ComPtr<IPcmReader> reader = library.CreateReader();
        // Whatever code Open returns, a failed reader must then report itself not valid and refuse
        // to load PCM.
        EXPECT_EQ(library.Open(reader.get(), path), c.expected);
        EXPECT_EQ(reader->IsValid(), S_FALSE);
        unsigned char buffer[16];
        EXPECT_EQ(reader->LoadPcm(buffer, 0, sizeof(buffer)), E_FAIL);
    }
    ComPtr<IPcmReader> reader = library.CreateReader();
    // A path that does not exist maps to the Win32 file-not-found code.
    EXPECT_EQ(library.Open(reader.get(), dir.File(L"missing.mp3")), HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND));
}

// A file cut short (a partial download, `head -c`) plays every whole frame: what it gives is the
// start of what the whole file gives, to within the frame cut part way and the frame before it.
TEST_F(Mp3Decode, CutFilesPlayTheirWholeFrames)
{
    std::vector<int16_t> source = fixtures::MusicLike(4.0, 44100, 2);
    struct Case {
        const char* name;
        std::vector<std::string> lameOptions;
        double keep;        // share of the file kept
        size_t dropBytes;   // or bytes dropped from its end
        double unevenness;  // how far a VBR stream's audio may lag its share of the bytes
    };
    const Case cases[] = {
        {"CBR, last 317 bytes cut", {"-b", "128"}, 1.0, 317, 0.0},
        {"CBR, half", {"-b", "128"}, 0.5, 0, 0.0},
        {"CBR without tag, last 100 bytes cut", {"-b", "128", "-t"}, 1.0, 100, 0.0},
        {"VBR, 60%", {"-V", "2"}, 0.6, 0, 0.15},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::wstring mp3 = dir.File(L"whole.mp3");
        ASSERT_TRUE(mp3fixtures::Encode(dir, source, 44100, 2, c.lameOptions, mp3));
        const std::vector<uint8_t> whole = fixtures::ReadFileBytes(mp3);
        // The kept length is the share of the file minus the dropped tail; for a 1.0 share with
        // 317 dropped bytes it is the file size less 317.
        const size_t kept = static_cast<size_t>(static_cast<double>(whole.size()) * c.keep) - c.dropBytes;
        const std::wstring cutPath = dir.File(L"cut.mp3");
        WriteBytes(cutPath, std::vector<uint8_t>(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(kept)));

        ComPtr<IPcmReader> full = library.CreateReader();
        ASSERT_EQ(library.Open(full.get(), mp3), S_OK);
        const std::vector<int16_t> expected = mp3fixtures::ReadAll(full.get(), 65536);
        ComPtr<IPcmReader> reader = library.CreateReader();
        ASSERT_EQ(library.Open(reader.get(), cutPath), S_OK);
        EXPECT_EQ(reader->IsValid(), S_OK);
        const std::vector<int16_t> got = mp3fixtures::ReadAll(reader.get(), 65536);
        EXPECT_EQ(reader->IsValid(), S_OK);
        // The share of the audio kept, less the frame cut part way and slack for the tag frame.
        const size_t frameSamples = 2 * 1152;
        // For VBR the audio need not be spread evenly over the bytes, so its share is lowered by
        // the unevenness.
        const double share = static_cast<double>(kept) / static_cast<double>(whole.size()) - c.unevenness;
        // With half of a CBR file kept, the output plus three frames' worth of values must reach
        // half of the full output.
        ASSERT_GE(got.size() + 3 * frameSamples, static_cast<size_t>(share * static_cast<double>(expected.size())));
        ASSERT_LT(got.size(), expected.size());
        // The cut output must match the full decode value for value from the start.
        EXPECT_TRUE(std::equal(got.begin(), got.end(), expected.begin())) << "not the start of the whole file";
    }
}

// Damaged streams (bytes overwritten inside the frames) open or fail, and never crash; what opens
// reads to the end.
TEST_F(Mp3Decode, DamagedStreamsNeverCrash)
{
    std::vector<int16_t> source = fixtures::MusicLike(2.0, 44100, 2);
    const std::wstring mp3 = dir.File(L"fuzz.mp3");
    ASSERT_TRUE(mp3fixtures::Encode(dir, source, 44100, 2, {"-V", "5"}, mp3));
    const std::vector<uint8_t> good = fixtures::ReadFileBytes(mp3);
    std::mt19937 random(99);
    // The rounds overwrite from 40 bytes up to 480 bytes, in steps of 40.
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE(round);
        std::vector<uint8_t> bytes = good;
        for (int k = 0; k < 40 * (round + 1); ++k)
            bytes[std::uniform_int_distribution<size_t>(0, bytes.size() - 1)(random)] = static_cast<uint8_t>(random());
        const std::wstring path = dir.File(L"damaged.mp3");
        WriteBytes(path, bytes);
        ComPtr<IPcmReader> reader = library.CreateReader();
        // A damaged file may fail to open; that is accepted, and only the files that open are
        // read.
        if (FAILED(library.Open(reader.get(), path)))
            continue;
        LONGLONG length = 0;
        reader->GetStreamLength(&length);
        std::vector<unsigned char> chunk(65536);
        // The results of the reads are not checked; the test passes if reading the whole stream in
        // 64 KiB steps and then from a third of the way in does not crash.
        for (LONGLONG pos = 0; pos < length; pos += 65536)
            reader->LoadPcm(chunk.data(), pos, 65536);
        reader->LoadPcm(chunk.data(), length / 3, 65536);
    }
}

}  // namespace
