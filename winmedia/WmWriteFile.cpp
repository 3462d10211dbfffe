/*
 * Writes audio from an attached IPlayerInput into a Windows Media file on a worker thread. Callers
 * attach the input and a progress status once each, call Open for a writer, may call SetFormat and
 * AddTrackInfo, then StartFile, which sets the profile, input format and header, begins writing
 * into a replacement file and starts ThreadMain. The thread writes pieces of at most kPieceBytes
 * timed by byte offset, finishes the file and moves the replacement over the target only on full
 * success; a cancel, stall or failure deletes it. Progress, errors and completion go to the
 * progress status.
 */
#include "winmedia/WmWriteFile.h"

#include "engine/core/storage/ReplacementFile.h"
#include "winmedia/WmAttributeNames.h"
#include "winmedia/WmMediaTypes.h"

#include <wmsbuffer.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

constexpr LONGLONG kTimeUnitsPerSecond = 10000000;  // runtime times are in 100 ns units
// Sub-item end times in the header are in microseconds, derived from byte positions.
constexpr LONGLONG kMicrosecondsPerSecond = 1000000;

// A null string from the caller becomes an empty one, which SetStringAttribute then skips.
std::wstring TextOrEmpty(LPCWSTR text)
{
    return text ? std::wstring(text) : std::wstring();
}

// Empty values write nothing and return S_FALSE. The size given includes the terminating null and
// must fit a WORD: 5 characters give (5 + 1) * 2 = 12 bytes, while 32,767 characters give 65,536
// bytes and return E_INVALIDARG.
HRESULT SetStringAttribute(IWMHeaderInfo* header, const wchar_t* name, const std::wstring& value)
{
    if (value.empty())
        return S_FALSE;
    const size_t bytes = (value.size() + 1) * sizeof(wchar_t);
    if (bytes > 0xFFFF)
        return E_INVALIDARG;
    return header->SetAttribute(0, name, WMT_TYPE_STRING, reinterpret_cast<const BYTE*>(value.c_str()),
                                static_cast<WORD>(bytes));
}

HRESULT SetQwordAttribute(IWMHeaderInfo* header, const wchar_t* name, QWORD value)
{
    // Stream number 0 puts the attribute on the whole file; the QWORD is passed as its 8 raw
    // bytes.
    return header->SetAttribute(0, name, WMT_TYPE_QWORD, reinterpret_cast<const BYTE*>(&value), sizeof(value));
}

}  // namespace

HRESULT CWmWriteFile::InternalQueryInterface(REFIID iid, void** object)
{
    // Only IUnknown and IPlayerOutput are answered, both through the IPlayerOutput base.
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IPlayerOutput))
        return Give(static_cast<IPlayerOutput*>(this), object);
    return E_NOINTERFACE;
}

HRESULT CWmWriteFile::IsOpen()
{
    // m_open is set by StartFile once the writer accepts the input format.
    return m_open ? S_OK : S_FALSE;
}

HRESULT CWmWriteFile::IsRunning()
{
    // m_running is true from a successful StartFile until the thread's loop ends.
    return m_running ? S_OK : S_FALSE;
}

HRESULT CWmWriteFile::SetBufferSize(unsigned)
{
    // The size is ignored; pieces are never larger than kPieceBytes.
    return S_FALSE;
}

HRESULT CWmWriteFile::Open()
{
    // A second Open, or one after StartFile, changes nothing and returns S_FALSE.
    if (m_writer || m_started)
        return S_FALSE;
    HRESULT hr = m_runtime.CreateWriter(m_writer.put());
    // A success code with no writer becomes E_FAIL, so S_OK means m_writer is set.
    if (SUCCEEDED(hr) && !m_writer)
        hr = E_FAIL;
    return hr;
}

HRESULT CWmWriteFile::SetFormat(int formatId)
{
    // Stored only; SetProfile loads it later as a system profile index, and a negative value
    // leaves the writer's profile as it was.
    m_formatId = formatId;
    return S_OK;
}

HRESULT CWmWriteFile::AddTrackInfo(LONGLONG position, LPCWSTR title, LPCWSTR artist, LPCWSTR album)
{
    // Position 0 sets the file's own title, author and album, replacing earlier values; any other
    // position adds a sub-item, taken as a byte offset since WriteHeaderAttributes divides it by
    // the average bytes per second.
    if (position == 0) {
        m_title = TextOrEmpty(title);
        m_author = TextOrEmpty(artist);
        m_albumTitle = TextOrEmpty(album);
        return S_OK;
    }
    m_subItems.push_back({position, TextOrEmpty(title), TextOrEmpty(artist), TextOrEmpty(album)});
    return S_OK;
}

HRESULT CWmWriteFile::Start()
{
    // Writing starts through StartFile; this returns S_FALSE without doing anything.
    return S_FALSE;
}

HRESULT CWmWriteFile::GetFormatInfo(int index, int* formatId, BSTR* name, int* bitRate)
{
    if (!formatId || !name || !bitRate)
        return E_POINTER;
    *name = nullptr;
    // The format list is built on the first call and kept; a failed build is tried again on the
    // next call.
    if (!m_formatListBuilt) {
        const HRESULT hr = BuildFormatList(m_runtime, m_formats);
        if (FAILED(hr))
            return hr;
        m_formatListBuilt = true;
    }
    // An index past the end returns E_FAIL, so callers can enumerate from 0 until a failure; *name
    // was already cleared, leaving it null on every failure.
    if (index < 0 || static_cast<size_t>(index) >= m_formats.size())
        return E_FAIL;
    const WmFormatRecord& record = m_formats[static_cast<size_t>(index)];
    *name = SysAllocString(record.name.c_str());
    if (!*name)
        return E_OUTOFMEMORY;
    *formatId = record.profileIndex;
    *bitRate = static_cast<int>(record.bitRate);
    return S_OK;
}

HRESULT CWmWriteFile::StartFile(LPCWSTR path, int)
{
    if (!path)
        return E_POINTER;
    // A writer object writes one file: without an open writer, or once started, nothing runs.
    if (!m_input || !m_progress || !m_writer || m_started)
        return E_FAIL;
    SetProfile();
    WAVEFORMATEX format = {};
    // The input format is used only with a non-zero block alignment and sample rate, the two
    // divisors in TimeOfBytes; otherwise m_open stays false and StartFile fails.
    if (SUCCEEDED(m_input->GetFormat(&format)) && format.nBlockAlign != 0 && format.nSamplesPerSec != 0) {
        m_blockAlign = format.nBlockAlign;
        m_samplesPerSec = format.nSamplesPerSec;
        m_open = SetInputProperties(format);
    }
    if (!m_open)
        return E_FAIL;
    m_totalBytes = 0;
    // An unknown or negative length counts as 0, so the thread writes no pieces and only finishes
    // an empty file.
    if (FAILED(m_input->GetLength(&m_totalBytes)) || m_totalBytes < 0)
        m_totalBytes = 0;

    m_path = path;
    // Writing goes to a separate replacement path; m_path keeps the target for ReplaceTarget.
    const HRESULT created = CreateReplacementFile(path, &m_tempPath);
    if (FAILED(created))
        return created;
    const HRESULT named = m_writer->SetOutputFilename(m_tempPath.c_str());
    // Header attributes go in after the output name and before BeginWriting; their own failures
    // are ignored.
    WriteHeaderAttributes(format.nAvgBytesPerSec);
    // Whatever a refused start made is removed: the target is not touched before the end.
    if (FAILED(named) || FAILED(m_writer->BeginWriting())) {
        DeleteFileW(m_tempPath.c_str());
        return E_FAIL;
    }

    // m_started blocks a later StartFile and Open on this object.
    m_started = true;
    m_running = true;
    // The thread holds a reference on the object and one on the library whose code it runs: the
    // object's last release may come from the thread itself, after which the library may be
    // freed by its user, so the thread leaves through FreeLibraryAndExitThread.
    HMODULE library = nullptr;
    // Without the UNCHANGED_REFCOUNT flag this lookup adds a reference to the module holding
    // ThreadMain; a failed lookup leaves library null, and the thread then simply returns.
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS, reinterpret_cast<LPCWSTR>(&CWmWriteFile::ThreadMain),
                       &library);
    AddRef();
    // The start record lives on the heap so it outlives this call; unique_ptr frees it if thread
    // creation fails.
    auto start = std::make_unique<ThreadStart>(ThreadStart{this, library});
    m_thread.reset(CreateThread(nullptr, 0, &CWmWriteFile::ThreadMain, start.get(), 0, nullptr));
    if (!m_thread) {
        // The error is read before the cleanup calls below can change it.
        const HRESULT hr = HRESULT_FROM_WIN32(GetLastError());
        m_running = false;
        // Failure undoes each step: writing is ended, the replacement file deleted, and the module
        // reference and the thread's object reference released.
        m_writer->EndWriting();
        DeleteFileW(m_tempPath.c_str());
        if (library)
            FreeLibrary(library);
        Release();
        return hr;
    }
    start.release();  // the thread owns it now
    return S_OK;
}

void CWmWriteFile::SetProfile()
{
    // A refused profile shows when writing begins.
    ComPtr<IWMProfileManager> manager;
    ComPtr<IWMProfile> profile;
    // A negative format id or any failure leaves the writer's profile as it was.
    if (SUCCEEDED(CreateSystemProfileManager(m_runtime, manager.put())) && m_formatId >= 0 &&
        SUCCEEDED(manager->LoadSystemProfile(static_cast<DWORD>(m_formatId), profile.put())) && profile)
        m_writer->SetProfile(profile.get());
}

bool CWmWriteFile::SetInputProperties(WAVEFORMATEX format)
{
    ComPtr<IWMInputMediaProps> props;
    if (FAILED(m_writer->GetInputProps(0, props.put())) || !props)
        return false;
    // Plain PCM has no bytes after the record; the stage's record is 18 bytes and no more.
    format.cbSize = 0;
    WM_MEDIA_TYPE type = {};
    // Describes uncompressed PCM with fixed-size samples of one block each, on input 0 only.
    type.majortype = WmMediaType::kAudio;
    type.subtype = WmMediaType::kPcm;
    type.bFixedSizeSamples = TRUE;
    type.bTemporalCompression = FALSE;
    type.lSampleSize = format.nBlockAlign;
    type.formattype = WmMediaType::kWaveFormatEx;
    type.cbFormat = sizeof(WAVEFORMATEX);
    type.pbFormat = reinterpret_cast<BYTE*>(&format);
    return SUCCEEDED(props->SetMediaType(&type)) && SUCCEEDED(m_writer->SetInputProps(0, props.get()));
}

void CWmWriteFile::WriteHeaderAttributes(DWORD averageBytesPerSecond)
{
    ComPtr<IWMHeaderInfo> header;
    // Without a header interface no attribute is written and StartFile goes on.
    if (FAILED(m_writer.query(__uuidof(IWMHeaderInfo), header)))
        return;
    SetStringAttribute(header.get(), WmAttribute::kTitle, m_title);
    SetStringAttribute(header.get(), WmAttribute::kAuthor, m_author);
    SetStringAttribute(header.get(), WmAttribute::kAlbumTitle, m_albumTitle);
    // Sub-items need the byte rate to turn positions into end times in microseconds, so a zero
    // rate skips all of them: 1,764,000 bytes at 176,400 bytes per second give 10,000,000.
    if (averageBytesPerSecond != 0) {
        using Kind = WmAttribute::SubItem;
        using WmAttribute::SubItemName;
        for (size_t i = 0; i < m_subItems.size(); ++i) {
            const SubItemRecord& item = m_subItems[i];
            // Sub-item attribute names are numbered in order of addition, from 0.
            const unsigned n = static_cast<unsigned>(i);
            SetQwordAttribute(header.get(), SubItemName(Kind::TrackEnd, n).c_str(),
                              static_cast<QWORD>(item.position * kMicrosecondsPerSecond / averageBytesPerSecond));
            SetStringAttribute(header.get(), SubItemName(Kind::Title, n).c_str(), item.title);
            SetStringAttribute(header.get(), SubItemName(Kind::Author, n).c_str(), item.artist);
            SetStringAttribute(header.get(), SubItemName(Kind::AlbumTitle, n).c_str(), item.album);
        }
    }
    // The encoding time is the current UTC time as a FILETIME, its two halves joined into one
    // QWORD.
    FILETIME now = {};
    GetSystemTimeAsFileTime(&now);
    SetQwordAttribute(header.get(), WmAttribute::kEncodingTime,
                      (static_cast<QWORD>(now.dwHighDateTime) << 32) | now.dwLowDateTime);
}

HRESULT CWmWriteFile::Stop()
{
    return S_FALSE;
}

HRESULT CWmWriteFile::AttachInput(IPlayerInput* input, int)
{
    if (!input)
        return E_POINTER;
    // A second input returns E_FAIL and the first stays attached.
    if (m_input)
        return E_FAIL;
    m_input = ComPtr<IPlayerInput>::copy(input);
    return S_OK;
}

HRESULT CWmWriteFile::DetachInput(IPlayerInput*)
{
    return S_FALSE;
}

HRESULT CWmWriteFile::SetProgressStatus(IProgressStatus* status)
{
    if (!status)
        return E_POINTER;
    // A second status returns E_FAIL and the first stays set.
    if (m_progress)
        return E_FAIL;
    m_progress = ComPtr<IProgressStatus>::copy(status);
    return S_OK;
}

HRESULT CWmWriteFile::Close()
{
    return S_FALSE;
}

DWORD WINAPI CWmWriteFile::ThreadMain(void* parameter)
{
    // The start record is copied out and its heap block freed in this one statement, so nothing on
    // the heap is touched after Release.
    const ThreadStart start = *std::unique_ptr<ThreadStart>(static_cast<ThreadStart*>(parameter));
    start.writer->RunWriterLoop();
    // This may be the last reference and destroy the object, so only the local copy is used
    // afterwards.
    start.writer->Release();
    // FreeLibraryAndExitThread drops the module reference and ends the thread without returning
    // into code that may be unloaded; return 0 is reached only when there was no reference to
    // drop.
    if (start.library)
        FreeLibraryAndExitThread(start.library, 0);
    return 0;
}

void CWmWriteFile::RunWriterLoop()
{
    // The input is opened and activated on this thread, then deactivated and closed in reverse
    // order at the end.
    m_input->OpenSource();
    m_input->SetActive(TRUE);
    HRESULT result = WritePieces();
    // The file is finished even after a cancel or failed write, so EndWriting runs every time; a
    // finish failure replaces only a successful result.
    const HRESULT finished = FinishFile();
    if (result == S_OK && FAILED(finished))
        result = finished;
    // A cancel that came while the file was finished still leaves the target as it was.
    if (result == S_OK && m_progress->IsCancelRequested() == S_OK)
        result = S_FALSE;
    // Only a complete, uncancelled, finished file replaces the target; on S_FALSE (cancel) the
    // replacement is deleted without an error.
    const HRESULT replaced = ReplaceTarget(result == S_OK);
    if (result == S_OK && FAILED(replaced))
        result = replaced;
    // Cancels are S_FALSE and so are not reported as errors.
    if (FAILED(result))
        m_progress->SetError(result);
    // m_running turns false and the writer is dropped before SetComplete, so IsRunning already
    // answers S_FALSE when completion is signalled.
    m_running = false;
    m_input->SetActive(FALSE);
    m_input->CloseSource();
    m_writer.reset();
    m_progress->SetComplete();
}

HRESULT CWmWriteFile::WritePieces()
{
    // pending holds a read piece until the writer accepts it; pendingBytes is its size.
    ComPtr<INSSBuffer> pending;
    DWORD pendingBytes = 0;
    // Returned when the stall limit passes without any failure having been recorded.
    HRESULT lastFailure = HRESULT_FROM_WIN32(ERROR_TIMEOUT);
    ULONGLONG lastProgress = GetTickCount64();
    while (m_writtenBytes < m_totalBytes) {
        if (m_progress->IsCancelRequested() == S_OK)
            return S_FALSE;
        // The stall limit counts from the last accepted piece, or the loop's start, so endless
        // retries without progress still end the loop.
        if (GetTickCount64() - lastProgress > m_stallLimitMs)
            return lastFailure;
        if (!pending) {
            // With no data ready the loop waits kRetryDelayMs and checks cancel and stall again.
            if (m_input->IsDataReady() != S_OK) {
                Sleep(kRetryDelayMs);
                continue;
            }
            // Each piece is at most kPieceBytes, the last one the remainder.
            pendingBytes = static_cast<DWORD>(std::min<LONGLONG>(m_totalBytes - m_writtenBytes, kPieceBytes));
            BYTE* data = nullptr;
            DWORD capacity = 0;
            HRESULT hr = m_writer->AllocateSample(pendingBytes, pending.put());
            if (SUCCEEDED(hr))
                hr = pending ? pending->GetBufferAndLength(&data, &capacity) : E_FAIL;
            // A missing buffer or one smaller than asked counts as a failed read.
            if (SUCCEEDED(hr) && (!data || capacity < pendingBytes))
                hr = E_FAIL;
            if (SUCCEEDED(hr))
                hr = m_input->Read(data, pendingBytes);
            if (SUCCEEDED(hr))
                hr = pending->SetLength(pendingBytes);
            // The input's buffered-byte count is cleared after every read attempt, failed or not.
            m_input->SetBufferedBytes(0);
            if (FAILED(hr)) {
                // A failed read drops the buffer and reads anew next time, keeping the failure as
                // the stall result.
                pending.reset();
                lastFailure = hr;
                Sleep(kRetryDelayMs);
                continue;
            }
        }
        // A refused piece keeps its bytes and is written again: reading another piece would
        // lose this one's audio and shift the rest of the file.
        const HRESULT hr = m_writer->WriteSample(0, TimeOfBytes(m_writtenBytes), 0, pending.get());
        if (FAILED(hr)) {
            lastFailure = hr;
            Sleep(kRetryDelayMs);
            continue;
        }
        pending.reset();
        m_writtenBytes += pendingBytes;
        lastProgress = GetTickCount64();
        // Progress is the fraction of bytes written: 5,000,000 of 20,000,000 gives 0.25.
        m_progress->SetProgress(static_cast<float>(static_cast<double>(m_writtenBytes) / m_totalBytes));
    }
    // An empty input still reports progress once, as 0.
    if (m_totalBytes == 0)
        m_progress->SetProgress(0.0f);
    // A cancel that arrives after the last piece still counts as a cancel.
    return m_progress->IsCancelRequested() == S_OK ? S_FALSE : S_OK;
}

HRESULT CWmWriteFile::FinishFile()
{
    // Flush and EndWriting both run; a flush failure is returned ahead of an end failure.
    const HRESULT flushed = m_writer->Flush();
    const HRESULT ended = m_writer->EndWriting();
    if (FAILED(flushed))
        return flushed;
    return FAILED(ended) ? ended : S_OK;
}

HRESULT CWmWriteFile::ReplaceTarget(bool keep)
{
    // By UTF-16 paths: a path outside the ANSI code page must not leave the new file, nor hit
    // another file by best-fit mapping.
    if (keep && MoveFileExW(m_tempPath.c_str(), m_path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return S_OK;
    // The move's error is read before DeleteFileW can overwrite it; after a failed move the
    // replacement is deleted, and an error code of 0 becomes E_FAIL.
    const DWORD error = keep ? GetLastError() : ERROR_SUCCESS;
    DeleteFileW(m_tempPath.c_str());
    // Discarding returns S_FALSE, not an error.
    if (!keep)
        return S_FALSE;
    return error ? HRESULT_FROM_WIN32(error) : E_FAIL;
}

QWORD CWmWriteFile::TimeOfBytes(LONGLONG bytes) const
{
    // Whole sample frames times ten million over the sample rate: 176,400 bytes at block alignment
    // 4 and 44,100 samples per second are 44,100 frames, 10,000,000 units; a partial frame is
    // dropped.
    return static_cast<QWORD>(bytes / m_blockAlign) * kTimeUnitsPerSecond / m_samplesPerSec;
}
