/*
 * Reads and writes one plot file: a RIFF form with a "plot" chunk that ends in a 24-byte identity
 * trailer, and an optional "vbro" chunk. Read keeps in memory the first plot whose trailer matches
 * the expected identity, for GetPlotBytes. Write creates the file and fills the same in-memory
 * state, so a written file object has its bytes without reading them back. ReadIdentity,
 * GetVbroSize and ReadVbro open the file afresh on each call and change nothing in the object.
 */
#include "engine/catalog/plots/PlotFile.h"

#include <cstring>

#include "engine/core/storage/RiffFile.h"

namespace {

// Opens the plot file for reading as a "CFP1" form.
bool OpenForm(CRiffFile& riff, const CString& path)
{
    FOURCC form = 0;
    return riff.Open(path.GetString(), 1, &form) && form == CPlotFile::kFormType;
}

// Reads the whole chunk n (of `size` bytes) into out; false on a short read.
bool ReadChunk(CRiffFile& riff, int n, DWORD size, BYTE* out)
{
    IArchive* archive = nullptr;
    DWORD chunkSize = 0;
    if (!riff.OpenChunk(n, &archive, &chunkSize) || chunkSize != size)
        return false;
    UINT read = 0;
    // A zero-length chunk needs no read; otherwise anything short of size bytes is a failure.
    const bool ok = size == 0 || (archive->Read(out, size, &read) && read == size);
    riff.CloseChunk();
    return ok;
}

DWORD ChildSize(CRiffFile& riff, int n)
{
    IArchive* archive = nullptr;
    DWORD size = 0;
    // 0 comes back both for an empty chunk and for one that cannot be opened; callers treat both
    // as unusable.
    if (!riff.OpenChunk(n, &archive, &size))
        return 0;
    riff.CloseChunk();
    return size;
}

}  // namespace

CPlotFile::CPlotFile(const CString& path, const CMusicFileId& expectedId) : m_path(path), m_expectedId(expectedId) {}

std::vector<BYTE> CPlotFile::LevelsToPlotBytes(const float* values, int count)
{
    std::vector<BYTE> bytes(count > 0 ? static_cast<size_t>(count) : 0, 0);
    if (values == nullptr || bytes.empty())
        return bytes;
    float minimum = values[0];
    float maximum = values[0];
    for (int i = 1; i < count; ++i) {
        minimum = values[i] < minimum ? values[i] : minimum;
        maximum = values[i] > maximum ? values[i] : maximum;
    }
    // Equal values leave every byte 0. For values 1, 2, 3 the range is 2: 1 gives 0, 2 gives 1 *
    // 256 / 2 = 128, and 3 gives 256, capped at 255.
    if (!(maximum > minimum))
        return bytes;
    const double range = static_cast<double>(maximum) - minimum;
    for (int i = 0; i < count; ++i) {
        const double scaled = (static_cast<double>(values[i]) - minimum) * 256.0 / range;
        bytes[static_cast<size_t>(i)] = scaled >= 255.0 ? 255 : scaled > 0.0 ? static_cast<BYTE>(scaled) : 0;
    }
    return bytes;
}

BOOL CPlotFile::Read()
{
    // State is reset first, so a failed Read leaves WasRead false and GetPlotBytes returning
    // FALSE.
    m_readAttempted = true;
    m_hasPlot = false;
    m_plot.clear();
    CRiffFile riff;
    if (!OpenForm(riff, m_path))
        return FALSE;
    FOURCC id = 0;
    for (int n = 0; riff.GetChildId(n, &id); ++n) {
        if (id != kPlotChunk)
            continue;
        const DWORD size = ChildSize(riff, n);
        // A chunk of exactly 24 bytes passes and yields an empty plot; the upper bound is checked
        // before the chunk is allocated.
        if (size < sizeof(PLOT_TRAILER) || size - sizeof(PLOT_TRAILER) > kMaxPlotBytes)
            continue;
        std::vector<BYTE> chunk(size);
        if (!ReadChunk(riff, n, size, chunk.data()))
            continue;
        PLOT_TRAILER trailer;
        // The trailer is the last 24 bytes of the chunk, copied out before the buffer is cut down
        // to the plot bytes.
        std::memcpy(&trailer, chunk.data() + size - sizeof(PLOT_TRAILER), sizeof(trailer));
        // A chunk with another identity is passed over, and the search goes on to later "plot"
        // chunks.
        if (!m_expectedId.EqualsBytes(trailer.fileId))
            continue;
        chunk.resize(size - sizeof(PLOT_TRAILER));
        m_plot.swap(chunk);
        m_trailer = trailer;
        m_hasPlot = true;
        return TRUE;
    }
    return FALSE;
}

BOOL CPlotFile::ReadIdentity(CMusicFileId* id, bool* whole)
{
    if (whole)
        *whole = false;
    if (id == nullptr)
        return FALSE;
    CRiffFile riff;
    if (!OpenForm(riff, m_path))
        return FALSE;
    if (whole) {
        WIN32_FILE_ATTRIBUTE_DATA data;
        // The form's 8-byte header plus the size recorded at index 0: a recorded size of 1000
        // needs a file of at least 1008 bytes.
        const ULONGLONG formEnd = 8ULL + riff.GetIndexItem(0).size;
        *whole = GetFileAttributesExW(m_path.GetString(), GetFileExInfoStandard, &data) &&
                 (ULONGLONG(data.nFileSizeHigh) << 32 | data.nFileSizeLow) >= formEnd;
    }
    FOURCC chunkId = 0;
    for (int n = 0; riff.GetChildId(n, &chunkId); ++n) {
        if (chunkId != kPlotChunk)
            continue;
        IArchive* archive = nullptr;
        DWORD size = 0;
        if (!riff.OpenChunk(n, &archive, &size))
            continue;
        bool found = false;
        PLOT_TRAILER trailer;
        // Only the trailer is read: the plot bytes are skipped, and unlike Read the identity is
        // not compared with the expected one.
        if (size >= sizeof(PLOT_TRAILER) && size - sizeof(PLOT_TRAILER) <= kMaxPlotBytes &&
            archive->Skip(static_cast<int>(size - sizeof(PLOT_TRAILER)))) {
            UINT read = 0;
            found = archive->Read(&trailer, sizeof(trailer), &read) && read == sizeof(trailer);
        }
        riff.CloseChunk();
        if (found) {
            id->SetBytes(trailer.fileId);
            return TRUE;
        }
    }
    return FALSE;
}

BOOL CPlotFile::Write(const BYTE* plot, DWORD plotSize, const BYTE* vbro, DWORD vbroSize)
{
    m_written = false;
    // A null plot is accepted only with size 0, which writes a "plot" chunk holding just the
    // trailer.
    if ((plot == nullptr && plotSize != 0) || plotSize > kMaxPlotBytes || vbroSize > kMaxVbroBytes)
        return FALSE;
    PLOT_TRAILER trailer{};
    std::memcpy(trailer.fileId, m_expectedId.GetBytes(), sizeof(trailer.fileId));
    trailer.blockSize = kBlockSize;

    CRiffFile riff;
    FOURCC form = kFormType;
    if (!riff.Open(m_path.GetString(), 0, &form))
        return FALSE;
    IArchive* archive = nullptr;
    // The trailer follows the plot bytes in the same chunk, which is what Read relies on when it
    // takes the last 24 bytes.
    bool ok = riff.CreateChunk(kPlotChunk, &archive) && (plotSize == 0 || archive->Write(plot, plotSize)) &&
              archive->Write(&trailer, sizeof(trailer)) && riff.CloseChunk();
    // A table is written only when both its pointer and its size are non-zero; otherwise the file
    // has no "vbro" chunk.
    if (ok && vbro != nullptr && vbroSize != 0)
        ok = riff.CreateChunk(kVbroChunk, &archive) && archive->Write(vbro, vbroSize) && riff.CloseChunk();
    if (!ok) {
        riff.Close();
        // Closed, then deleted, so that no partial form stays in the directory.
        DeleteFileW(m_path.GetString());
        return FALSE;
    }
    if (!riff.Close())
        return FALSE;
    // The written bytes become the in-memory plot, so GetPlotBytes works without reading the file
    // back.
    m_plot.assign(plot, plot + plotSize);
    m_trailer = trailer;
    m_hasPlot = true;
    m_written = true;
    return TRUE;
}

BOOL CPlotFile::GetPlotBytes(std::vector<BYTE>& bytes, PLOT_TRAILER* trailer) const
{
    if (!m_hasPlot)
        return FALSE;
    bytes = m_plot;
    if (trailer)
        *trailer = m_trailer;
    return TRUE;
}

DWORD CPlotFile::GetVbroSize()
{
    CRiffFile riff;
    if (!OpenForm(riff, m_path))
        return 0;
    DWORD last = 0;
    FOURCC id = 0;
    for (int n = 0; riff.GetChildId(n, &id); ++n) {
        if (id == kVbroChunk)
            last = ChildSize(riff, n);
    }
    // The last "vbro" chunk counts here, while ReadVbro takes the first chunk of the requested
    // size; a size over the limit reads as none.
    return last <= kMaxVbroBytes ? last : 0;
}

BOOL CPlotFile::ReadVbro(BYTE* buffer, DWORD size)
{
    if (buffer == nullptr || size == 0)
        return FALSE;
    CRiffFile riff;
    if (!OpenForm(riff, m_path))
        return FALSE;
    FOURCC id = 0;
    for (int n = 0; riff.GetChildId(n, &id); ++n) {
        // The size must match exactly, so a buffer sized from GetVbroSize finds a chunk of that
        // size.
        if (id == kVbroChunk && ChildSize(riff, n) == size)
            return ReadChunk(riff, n, size, buffer) ? TRUE : FALSE;
    }
    return FALSE;
}
