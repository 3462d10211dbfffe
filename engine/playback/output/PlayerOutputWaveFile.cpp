/*
 * Writes the attached input to a PCM WAV file as 16-bit stereo at 44100 Hz. StartFile checks the
 * input's format and length, writes a header sized for the whole length to a replacement file, and
 * starts the device thread. The thread copies the input piece by piece, reports progress, and
 * stops early on a cancel or on the stop event. Finish moves the replacement file over the target
 * only when all was written and nothing was cancelled; otherwise it deletes it.
 */
#include "engine/playback/output/PlayerOutputWaveFile.h"

#include <algorithm>
#include <cstdint>

#include "engine/core/storage/ReplacementFile.h"
#include "interfaces/IProgressStatus.h"

namespace {

constexpr WORD kChannels = 2;
constexpr WORD kBitsPerSample = 16;
constexpr DWORD kRate = 44100;
// 2 channels × 16 bits / 8 = 4 bytes per frame.
constexpr WORD kBlockAlign = kChannels * kBitsPerSample / 8;

// The canonical 44-byte header of a PCM WAV file: the RIFF form, its "fmt " chunk and the header
// of its "data" chunk.
#pragma pack(push, 1)
struct WaveFileHeader {
    char riff[4];
    uint32_t formSize;
    char wave[4];
    char fmt[4];
    uint32_t fmtSize;
    uint16_t formatTag;
    uint16_t channels;
    uint32_t samplesPerSecond;
    uint32_t bytesPerSecond;
    uint16_t blockAlign;
    uint16_t bitsPerSample;
    char data[4];
    uint32_t dataSize;
};
#pragma pack(pop)
// Packing leaves no padding, so the struct is written in a single call as the file's first 44
// bytes.
static_assert(sizeof(WaveFileHeader) == 44, "a PCM WAV header is 44 bytes");

WaveFileHeader MakeHeader(uint32_t dataBytes)
{
    // formSize counts everything after its own 8 bytes: 1,000,000 data bytes give 1,000,036.
    return {{'R', 'I', 'F', 'F'},
            dataBytes + static_cast<uint32_t>(sizeof(WaveFileHeader)) - 8,
            {'W', 'A', 'V', 'E'},
            {'f', 'm', 't', ' '},
            16,
            WAVE_FORMAT_PCM,
            kChannels,
            kRate,
            kRate * kBlockAlign,
            kBlockAlign,
            kBitsPerSample,
            {'d', 'a', 't', 'a'},
            dataBytes};
}

HRESULT LastError()
{
    const DWORD error = GetLastError();
    // A zero error code falls back to E_FAIL, so a failure is never reported as success.
    return error ? HRESULT_FROM_WIN32(error) : E_FAIL;
}

// Writes all of `count` bytes; else why not. A write to a file that takes only part of it has
// met a full disk, and the system may report that as a success with fewer bytes written.
HRESULT WriteWhole(HANDLE file, const void* data, DWORD count)
{
    DWORD written = 0;
    if (!WriteFile(file, data, count, &written, nullptr))
        return LastError();
    return written == count ? S_OK : HRESULT_FROM_WIN32(ERROR_DISK_FULL);
}

}  // namespace

HRESULT CPlayerOutputWaveFile::SetFormat(int formatId)
{
    // Only the one format id is accepted.
    return formatId == kFormatId ? S_OK : E_INVALIDARG;
}

HRESULT CPlayerOutputWaveFile::StartFile(LPCWSTR path, int)
{
    if (!path || !*path)
        return E_INVALIDARG;
    if (!m_input || !m_status || m_open || m_thread)
        return E_FAIL;
    WAVEFORMATEX format{};
    // The input must already match the file's format exactly; nothing here converts it.
    if (FAILED(m_input->GetFormat(&format)) || format.wFormatTag != WAVE_FORMAT_PCM || format.nChannels != kChannels ||
        format.nSamplesPerSec != kRate || format.wBitsPerSample != kBitsPerSample)
        return E_FAIL;
    LONGLONG length = 0;
    if (FAILED(m_input->GetLength(&length)) || length < 0)
        return E_FAIL;
    // Rounds down to whole frames: a length of 1,000,003 gives 1,000,000.
    const ULONGLONG total = static_cast<ULONGLONG>(length) / kBlockAlign * kBlockAlign;
    // The header keeps sizes in 32 bits, bounded by kMaxDataBytes.
    if (total > kMaxDataBytes)
        return HRESULT_FROM_WIN32(ERROR_FILE_TOO_LARGE);
    // The piece buffer is allocated once and reused by later files.
    if (!m_piece.Get() && !m_piece.Allocate(kPieceBytes))
        return E_OUTOFMEMORY;
    std::wstring temp;
    // Writing goes to this replacement path; the target changes only when Finish moves it.
    HRESULT hr = CreateReplacementFile(path, &temp);
    if (FAILED(hr))
        return hr;
    m_tempPath = temp.c_str();
    m_file.reset(CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!m_file) {
        hr = LastError();
        DeleteFileW(temp.c_str());
        return hr;
    }
    // The sizes are written up front from total; a file that ends short is never kept.
    const WaveFileHeader header = MakeHeader(static_cast<uint32_t>(total));
    hr = WriteWhole(m_file.get(), &header, sizeof(header));
    if (FAILED(hr)) {
        m_file.reset();
        DeleteFileW(temp.c_str());
        return hr;
    }
    m_path = path;
    m_total = total;
    m_status->SetProgress(0.0f);
    InterlockedExchange(&m_open, 1);
    if (!StartDeviceThread()) {
        InterlockedExchange(&m_open, 0);
        m_file.reset();
        DeleteFileW(temp.c_str());
        return E_FAIL;
    }
    return S_OK;
}

HRESULT CPlayerOutputWaveFile::Stop()
{
    return S_FALSE;
}

HRESULT CPlayerOutputWaveFile::Close()
{
    SetEvent(m_stopEvent.get());
    // Waits for the thread's end; the outcome of the wait is not reported.
    WaitForDeviceThread();
    return S_OK;
}

void CPlayerOutputWaveFile::RunDeviceLoop()
{
    IPlayerInput* input = m_loopInput;
    HRESULT result = E_FAIL;
    if (input) {
        input->SetActive(TRUE);
        InterlockedExchange(&m_running, 1);
        result = WriteAll(*input);
        input->SetActive(FALSE);
    }
    // Finish always runs, to close the file and drop the replacement file after a failure. Its own
    // error counts only when writing succeeded.
    const HRESULT finished = Finish(result == S_OK);
    if (result == S_OK)
        result = finished;
    // S_FALSE from a cancel or stop is not reported as an error, and the status is completed
    // either way.
    if (FAILED(result))
        m_status->SetError(result);
    InterlockedExchange(&m_running, 0);
    InterlockedExchange(&m_open, 0);
    m_status->SetComplete();
}

HRESULT CPlayerOutputWaveFile::WriteAll(IPlayerInput& input)
{
    ULONGLONG done = 0;
    while (done < m_total) {
        if (m_status->IsCancelRequested() == S_OK)
            return S_FALSE;
        if (input.IsDataReady() != S_OK) {
            // While data is not ready, the loop waits up to kPollMs on the stop event, so Close
            // ends the wait at once.
            if (WaitForSingleObject(m_stopEvent.get(), kPollMs) == WAIT_OBJECT_0)
                return S_FALSE;
            continue;
        }
        if (WaitForSingleObject(m_stopEvent.get(), 0) == WAIT_OBJECT_0)
            return S_FALSE;
        // Pieces are kPieceBytes long until the remainder, which becomes the last, shorter piece.
        const unsigned piece = static_cast<unsigned>(std::min<ULONGLONG>(m_total - done, kPieceBytes));
        if (FAILED(input.Read(m_piece.Get(), piece)))
            return E_FAIL;
        const HRESULT written = WriteWhole(m_file.get(), m_piece.Get(), piece);
        if (FAILED(written))
            return written;
        done += piece;
        // Nothing written here is waiting to be heard: the stream's position is what was read.
        input.SetBufferedBytes(0);
        m_status->SetProgress(static_cast<float>(static_cast<double>(done) / static_cast<double>(m_total)));
    }
    // With nothing to write the loop never runs, so progress is set to complete here.
    if (m_total == 0)
        m_status->SetProgress(1.0f);
    return S_OK;
}

HRESULT CPlayerOutputWaveFile::Finish(bool keep)
{
    HRESULT hr = S_OK;
    // The file is flushed only when it is to be kept.
    if (keep && !FlushFileBuffers(m_file.get()))
        hr = LastError();
    m_file.reset();
    // A cancel or a close that came after the last piece still leaves the target as it was.
    const bool dropped =
        keep && (m_status->IsCancelRequested() == S_OK || WaitForSingleObject(m_stopEvent.get(), 0) == WAIT_OBJECT_0);
    if (dropped)
        keep = false;
    if (keep && SUCCEEDED(hr) &&
        !MoveFileExW(m_tempPath.GetString(), m_path.GetString(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        hr = LastError();
    if (!keep || FAILED(hr))
        DeleteFileW(m_tempPath.GetString());
    // A file dropped with no error reports S_FALSE, like a cancel during writing.
    return dropped && SUCCEEDED(hr) ? S_FALSE : hr;
}
