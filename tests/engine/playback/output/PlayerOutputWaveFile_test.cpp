// The WAV export output on its own, over a source of a known ramp: the file sox reads back, the
// refusals at the start (a stream too long for RIFF, a read-only target, a missing input or
// progress status, a foreign format), and the writer thread waiting while the source is not ready.
#include <gtest/gtest.h>

#include <atomic>
#include <vector>

#include "engine/core/server/ProgressStatus.h"
#include "engine/playback/output/PlayerOutputWaveFile.h"
#include "tests/engine/core/mix/DocumentFiles.h"
#include "tests/support/MountedFolder.h"
#include "tests/support/Programs.h"
#include "tests/support/TempDir.h"
#include "tests/support/UnixTools.h"
#include "tests/support/WavWriter.h"
#include "tests/support/ToolSkip.h"

namespace {

// A stream of 16-bit stereo frames whose left sample is the frame number (mod 2^15) and right its
// negation, of a given length; IsDataReady answers as the test says.
class RampSource : public IPlayerInput {
public:
    // The length in bytes that GetLength reports, and the channel count that only GetFormat uses.
    // Read ignores both and writes stereo frames for as long as it is asked.
    explicit RampSource(LONGLONG bytes, WORD channels = 2) : m_bytes(bytes), m_channels(channels) {}
    virtual ~RampSource() = default;
    // No interface is offered. The out pointer is cleared first, so a caller never keeps a stale
    // value.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** object) override
    {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    // The count starts at 1, and Release never frees the object. Each source lives on its test's
    // stack, so the count only follows the output's calls.
    ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&refs)); }
    ULONG STDMETHODCALLTYPE Release() override { return static_cast<ULONG>(InterlockedDecrement(&refs)); }
    // 16-bit PCM at 44100 Hz. The block alignment and byte rate follow the channel count: two
    // channels give 4 bytes per frame and 176400 bytes per second.
    HRESULT STDMETHODCALLTYPE GetFormat(WAVEFORMATEX* format) override
    {
        *format = {
            WAVE_FORMAT_PCM, m_channels, 44100, 44100u * 2 * m_channels, static_cast<WORD>(2 * m_channels), 16, 0};
        return S_OK;
    }
    // Writes bytes / 4 whole frames and leaves any remainder under 4 bytes as it was. m_frame
    // carries on across calls, so the ramp continues from one piece to the next.
    HRESULT STDMETHODCALLTYPE Read(BYTE* buffer, unsigned bytes) override
    {
        auto* samples = reinterpret_cast<int16_t*>(buffer);
        for (unsigned i = 0; i < bytes / 4; ++i, ++m_frame) {
            // The 0x7FFF mask restarts the ramp every 32768 frames: frame 32768 writes 0 again,
            // and its right sample is also 0.
            samples[2 * i] = static_cast<int16_t>(m_frame & 0x7FFF);
            samples[2 * i + 1] = static_cast<int16_t>(-(m_frame & 0x7FFF));
        }
        // Counted after the buffer is filled, so a count of 0 means no Read has run at all.
        ++reads;
        // The user's cancel, landing after the last piece was read and before the file is kept.
        if (cancelAfterLastRead && m_frame * 4 >= m_bytes)
            cancelAfterLastRead->RequestCancel();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE SetBufferedBytes(LONGLONG) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE SetActive(BOOL value) override
    {
        active = value;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE IsActive() override { return active ? S_OK : S_FALSE; }
    HRESULT STDMETHODCALLTYPE OpenSource() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE CloseSource() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE GetLength(LONGLONG* bytes) override
    {
        *bytes = m_bytes;
        return S_OK;
    }
    // Atomic, because the test thread flips it while the writer thread polls it.
    HRESULT STDMETHODCALLTYPE IsDataReady() override { return ready.load() ? S_OK : S_FALSE; }
    HRESULT STDMETHODCALLTYPE Disconnect() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE Rewind() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE IsFlagSet() override { return S_FALSE; }
    HRESULT STDMETHODCALLTYPE Seek(LONGLONG) override { return S_OK; }
    int STDMETHODCALLTYPE HasDiscontinuity() override { return 0; }
    void STDMETHODCALLTYPE DeleteThis(unsigned) override {}
    void STDMETHODCALLTYPE EnableActivation(BOOL) override {}

    // Public so tests can check the output's AddRef and Release balance.
    volatile LONG refs = 1;
    std::atomic<bool> ready{true};
    std::atomic<int> reads{0};
    std::atomic<BOOL> active{FALSE};
    // Null leaves Read without any cancel. Set to the export's own status to cancel it from inside
    // the writer thread.
    IProgressStatus* cancelAfterLastRead = nullptr;

private:
    LONGLONG m_bytes;
    WORD m_channels;
    LONGLONG m_frame = 0;
};

// Polls every 5 ms for up to 20 s. It returns true as soon as GetCompletion leaves S_FALSE,
// whether for success or an error, and false on timeout.
bool WaitForCompletion(IProgressStatus& status)
{
    for (int waited = 0; waited < 20000; waited += 5) {
        if (status.GetCompletion() != S_FALSE)
            return true;
        Sleep(5);
    }
    return false;
}

class WaveFileTest : public ::testing::Test {
protected:
    // The output in the order the player calls it, up to StartFile's result.
    HRESULT Start(CPlayerOutputWaveFile& output, IPlayerInput* input, IProgressStatus* status, const std::wstring& path)
    {
        EXPECT_EQ(output.Open(), S_OK);
        EXPECT_EQ(output.SetFormat(CPlayerOutputWaveFile::kFormatId), S_OK);
        EXPECT_EQ(output.AddTrackInfo(176400, L"Title", L"Artist", L"Album"), S_FALSE) << "no per-track entries";
        if (status) {
            EXPECT_EQ(output.SetProgressStatus(status), S_OK);
        }
        if (input) {
            EXPECT_EQ(output.AttachInput(input, 0), S_OK);
        }
        return output.StartFile(path.c_str(), 0);
    }
    // The names in the test's folder. This is how the tests see whether a temporary or target file
    // was left.
    std::vector<std::wstring> Entries() { return mixtest::FolderNames(m_folder.Path()); }

    fixtures::TempDir m_folder{L"wave file"};
};

// The file written over a length that is not a whole number of frames, read back through sox after
// the writer waited for data.
TEST_F(WaveFileTest, SoxReadsTheStreamBackSampleForSampleAfterWaitingForData)
{
    // Seven and a half pieces, ending on a whole frame below the length given.
    const LONGLONG bytes = CPlayerOutputWaveFile::kPieceBytes * 7 + CPlayerOutputWaveFile::kPieceBytes / 2 + 3;
    RampSource source(bytes);
    source.ready = false;
    auto status = ComPtr<CProgressStatus>::attach(new CProgressStatus());
    auto output = ComPtr<CPlayerOutputWaveFile>::attach(new CPlayerOutputWaveFile());
    const std::wstring path = m_folder.File(L"ramp.wav");
    ASSERT_EQ(Start(*output.get(), &source, status.get(), path), S_OK);
    EXPECT_EQ(output->IsOpen(), S_OK);
    Sleep(100);
    EXPECT_EQ(source.reads.load(), 0) << "nothing is read while the source is not ready";
    EXPECT_EQ(status->GetCompletion(), S_FALSE);
    source.ready = true;
    ASSERT_TRUE(WaitForCompletion(*status.get()));
    EXPECT_EQ(status->GetCompletion(), S_OK);
    float fraction = 0.0f;
    status->GetProgress(&fraction);
    // Exactly 1.0: the progress reaches its end only with the whole stream written.
    EXPECT_EQ(fraction, 1.0f);
    EXPECT_EQ(output->Close(), S_OK);
    EXPECT_EQ(output->IsRunning(), S_FALSE);
    // The export left its source inactive.
    EXPECT_FALSE(source.active.load()) << "the source is made inactive again";
    EXPECT_EQ(Entries(), std::vector<std::wstring>{L"ramp.wav"});

    // Everything above is checked even when sox cannot be run.
    if (!fixtures::HaveUnixTools())
        SKIP_FOR_MISSING_TOOL() << "sox is not reachable from this process";
    const std::wstring copy = m_folder.File(L"copy.wav");
    // sox reads the export and writes a copy, so the copy exists only when sox accepted the
    // header.
    ASSERT_EQ(fixtures::RunUnixTool("sox", {fixtures::UnixPath(path), fixtures::UnixPath(copy)}), 0);
    std::vector<int16_t> samples;
    uint32_t rate = 0;
    uint16_t channels = 0;
    ASSERT_TRUE(fixtures::ReadWav16(copy, samples, rate, channels));
    EXPECT_EQ(rate, 44100u);
    EXPECT_EQ(channels, 2u);
    // The sample count times 2 bytes must equal the length cut down to whole frames (bytes / 4 *
    // 4). The odd bytes below the last frame are not written.
    ASSERT_EQ(static_cast<LONGLONG>(samples.size()) * 2, bytes / 4 * 4);
    for (size_t frame = 0; frame < samples.size() / 2; ++frame) {
        ASSERT_EQ(samples[2 * frame], static_cast<int16_t>(frame & 0x7FFF)) << "frame " << frame;
        ASSERT_EQ(samples[2 * frame + 1], static_cast<int16_t>(-(frame & 0x7FFF))) << "frame " << frame;
    }
}

// The second process of the test below: its export ends the process at its second piece, when
// the file beside the target holds the first.
constexpr wchar_t kEndedExportTarget[] = L"CARROWFOLD_TEST_ENDED_EXPORT_TARGET";
// A distinct exit code shows that the child ended at the read, not by failing or finishing.
constexpr int kEndedAtTheWrite = 77;

class EndingSource : public RampSource {
public:
    using RampSource::RampSource;
    // The second Read, seen as reads == 1, ends the process before it writes anything.
    // TerminateProcess runs no destructors and no Close, so nothing removes the partial file.
    HRESULT STDMETHODCALLTYPE Read(BYTE* buffer, unsigned bytes) override
    {
        if (reads.load() == 1)
            TerminateProcess(GetCurrentProcess(), kEndedAtTheWrite);
        return RampSource::Read(buffer, bytes);
    }
};

// The DISABLED_ prefix keeps it out of normal runs. It acts only in the child process, which gets
// its target through the environment variable.
TEST_F(WaveFileTest, DISABLED_EndsDuringAnExport)
{
    wchar_t target[MAX_PATH] = {};
    if (!GetEnvironmentVariableW(kEndedExportTarget, target, MAX_PATH))
        GTEST_SKIP() << "run by AnExportAfterEndedOnesLeavesNoTemporaryFileOfOurs";
    EndingSource source(CPlayerOutputWaveFile::kPieceBytes * 4);
    auto status = ComPtr<CProgressStatus>::attach(new CProgressStatus());
    auto output = ComPtr<CPlayerOutputWaveFile>::attach(new CPlayerOutputWaveFile());
    ASSERT_EQ(Start(*output.get(), &source, status.get(), target), S_OK);
    // Expected never to return: the process ends inside the source's second read.
    WaitForCompletion(*status.get());
}

// An export ended with its program leaves the file beside the target, named after it; the next
// export to that target removes such files.
TEST_F(WaveFileTest, AnExportAfterEndedOnesLeavesNoTemporaryFileOfOurs)
{
    const std::wstring target = m_folder.File(L"mix.wav");
    // A target already exists before the exports that are cut short.
    ASSERT_TRUE(fixtures::WriteWav16(target, std::vector<int16_t>(8, 7), 44100, 2));
    // Two children in turn, each of which must end with kEndedAtTheWrite.
    for (int run = 0; run < 2; ++run)
        ASSERT_EQ(RunThisTestAgain("WaveFileTest.DISABLED_EndsDuringAnExport", kEndedExportTarget, target),
                  kEndedAtTheWrite);
    // The second ended export removed what the first left: one file of ours beside the target.
    const std::vector<std::wstring> left = Entries();
    // The target plus exactly one leftover file.
    ASSERT_EQ(left.size(), 2u);
    for (const std::wstring& name : left)
        EXPECT_TRUE(name == L"mix.wav" || name.rfind(L"mix.wav.carrowfold-", 0) == 0)
            << std::string(name.begin(), name.end()) << ": named after its target";

    // A complete export to the same target. Afterwards only the target remains, so it removed the
    // leftover.
    RampSource source(CPlayerOutputWaveFile::kPieceBytes);
    auto status = ComPtr<CProgressStatus>::attach(new CProgressStatus());
    auto output = ComPtr<CPlayerOutputWaveFile>::attach(new CPlayerOutputWaveFile());
    ASSERT_EQ(Start(*output.get(), &source, status.get(), target), S_OK);
    ASSERT_TRUE(WaitForCompletion(*status.get()));
    EXPECT_EQ(status->GetCompletion(), S_OK);
    output->Close();
    EXPECT_EQ(Entries(), std::vector<std::wstring>{L"mix.wav"});
}

// What the writer reports is the system's own reason, which the program shows: the file system
// that runs out of room part way (a short write is a full disk, never a bare failure), and a folder
// nothing can be written into.
TEST_F(WaveFileTest, AFullDiskOrAReadOnlyFolderIsReportedWithTheSystemsReason)
{
    {
        // A 256 KB tmpfs over the test folder. The export of eight pieces is expected to run out
        // of room in it.
        fixtures::MountedFolder full(m_folder, "size=256k");
        if (!full.Mounted())
            SKIP_FOR_MISSING_TOOL() << "no tmpfs could be mounted here (not root?): the full disk is not tried";
        RampSource source(CPlayerOutputWaveFile::kPieceBytes * 8);
        auto status = ComPtr<CProgressStatus>::attach(new CProgressStatus());
        auto output = ComPtr<CPlayerOutputWaveFile>::attach(new CPlayerOutputWaveFile());
        ASSERT_EQ(Start(*output.get(), &source, status.get(), full.File(L"mix.wav")), S_OK);
        ASSERT_TRUE(WaitForCompletion(*status.get()));
        HRESULT error = S_OK;
        status->GetError(&error);
        // The system's own code: a short write is reported as ERROR_DISK_FULL, not as a bare
        // failure.
        EXPECT_EQ(error, HRESULT_FROM_WIN32(ERROR_DISK_FULL));
        output->Close();
        // A failed export leaves no target behind.
        EXPECT_EQ(GetFileAttributesW(full.File(L"mix.wav").c_str()), INVALID_FILE_ATTRIBUTES);
    }
    {
        // Asserted rather than skipped: the first mount already showed that mounting works here.
        fixtures::MountedFolder readOnly(m_folder, "ro,size=64k");
        ASSERT_TRUE(readOnly.Mounted());
        RampSource source(CPlayerOutputWaveFile::kPieceBytes);
        auto status = ComPtr<CProgressStatus>::attach(new CProgressStatus());
        auto output = ComPtr<CPlayerOutputWaveFile>::attach(new CPlayerOutputWaveFile());
        const HRESULT started = Start(*output.get(), &source, status.get(), readOnly.File(L"mix.wav"));
        // A read-only mount is refused at StartFile with a Win32 code, and either access-denied or
        // write-protect is accepted.
        EXPECT_EQ(HRESULT_FACILITY(started), FACILITY_WIN32) << std::hex << started;
        EXPECT_TRUE(started == HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED) ||
                    started == HRESULT_FROM_WIN32(ERROR_WRITE_PROTECT))
            << std::hex << started;
    }
}

TEST_F(WaveFileTest, RefusalsAtTheStartLeaveNoFile)
{
    const std::wstring readOnly = m_folder.File(L"read-only.wav");
    // A read-only existing target. StartFile must refuse it instead of replacing it.
    ASSERT_TRUE(fixtures::WriteWav16(readOnly, std::vector<int16_t>(8, 7), 44100, 2));
    ASSERT_TRUE(SetFileAttributesW(readOnly.c_str(), FILE_ATTRIBUTE_READONLY));
    // The entries now, read-only file included. No case may add to them.
    const std::vector<std::wstring> before = Entries();
    struct Case {
        const char* name;
        LONGLONG bytes;
        WORD channels;
        bool withInput;
        bool withStatus;
        std::wstring path;
        HRESULT expected;
    };
    const std::wstring target = m_folder.File(L"target.wav");
    // The largest data size whose RIFF size field (data + 36) still fits in 32 bits: 4294967295 -
    // 36 = 4294967259. Cut to whole frames it is 4294967256, and the too-long case asks for 4
    // bytes more, 4294967260.
    const LONGLONG riffLimit = 0xFFFFFFFFll - 36;
    const std::vector<Case> cases = {
        {"a stream too long for RIFF", riffLimit / 4 * 4 + 4, 2, true, true, target,
         HRESULT_FROM_WIN32(ERROR_FILE_TOO_LARGE)},
        {"a read-only target", 44100, 2, true, true, readOnly, E_ACCESSDENIED},
        {"no input", 44100, 2, false, true, target, E_FAIL},
        {"no progress status", 44100, 2, true, false, target, E_FAIL},
        {"a mono stream", 44100, 1, true, true, target, E_FAIL},
        {"a folder that does not exist", 44100, 2, true, true, m_folder.File(L"missing\\x.wav"),
         HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND)},
    };
    // A fresh source, status and output for each case. A refused start must leave the output
    // closed, with Close still answering S_OK, and must leave the folder unchanged.
    for (const Case& c : cases) {
        RampSource source(c.bytes, c.channels);
        auto status = ComPtr<CProgressStatus>::attach(new CProgressStatus());
        auto output = ComPtr<CPlayerOutputWaveFile>::attach(new CPlayerOutputWaveFile());
        EXPECT_EQ(Start(*output.get(), c.withInput ? &source : nullptr, c.withStatus ? status.get() : nullptr, c.path),
                  c.expected)
            << c.name;
        EXPECT_EQ(output->IsOpen(), S_FALSE) << c.name;
        EXPECT_EQ(output->Close(), S_OK) << c.name;
        EXPECT_EQ(Entries(), before) << c.name;
    }
    // The largest stream RIFF can describe passes the check (and is closed before it is written).
    RampSource largest(riffLimit / 4 * 4);
    auto status = ComPtr<CProgressStatus>::attach(new CProgressStatus());
    auto output = ComPtr<CPlayerOutputWaveFile>::attach(new CPlayerOutputWaveFile());
    // Never ready, so nothing is read before the Close that ends the export.
    largest.ready = false;
    EXPECT_EQ(Start(*output.get(), &largest, status.get(), target), S_OK);
    EXPECT_EQ(output->Close(), S_OK);
    // The completion comes after the Close and is S_OK, just as for a cancel.
    EXPECT_TRUE(WaitForCompletion(*status.get()));
    EXPECT_EQ(status->GetCompletion(), S_OK) << "closed before the end: no error, like a cancel";
    EXPECT_EQ(Entries(), before) << "closed before the end: no file";
    // Writable again so the temporary folder can be removed.
    SetFileAttributesW(readOnly.c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST_F(WaveFileTest, ACancelAfterTheLastPieceLeavesTheOlderTarget)
{
    const std::wstring target = m_folder.File(L"target.wav");
    const std::vector<int16_t> older(8, 7);
    ASSERT_TRUE(fixtures::WriteWav16(target, older, 44100, 2));
    const std::vector<std::wstring> before = Entries();
    RampSource source(CPlayerOutputWaveFile::kPieceBytes * 3);
    auto status = ComPtr<CProgressStatus>::attach(new CProgressStatus());
    // The source cancels through the export's own status once it has read the whole stream.
    source.cancelAfterLastRead = status.get();
    auto output = ComPtr<CPlayerOutputWaveFile>::attach(new CPlayerOutputWaveFile());
    ASSERT_EQ(Start(*output.get(), &source, status.get(), target), S_OK);
    ASSERT_TRUE(WaitForCompletion(*status.get()));
    EXPECT_EQ(output->Close(), S_OK);
    // The cancel came after the last piece, yet no new file is kept and no temporary file is left.
    EXPECT_EQ(Entries(), before) << "no new file beside the target";
    std::vector<int16_t> samples;
    uint32_t rate = 0;
    uint16_t channels = 0;
    ASSERT_TRUE(fixtures::ReadWav16(target, samples, rate, channels));
    EXPECT_EQ(samples, older) << "the older target is as it was";
}

}  // namespace
