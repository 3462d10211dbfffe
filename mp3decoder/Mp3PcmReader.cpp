/*
 * Serves the IPcmReader calls over one file. OpenFile finds the stream, opens the codec and fixes
 * the sample count, and LoadPcm maps each requested byte range onto decoded segments. The frame
 * index comes either from ScanMp3Frames through EnsureIndex or from a table given to
 * SetFrameOffsetArray. When the tag gives a frame count that holds, the index is not built until
 * it is first needed. Segment serves segments from a most-recently-used cache, and DecodeSegment
 * rebuilds a missing one from its run-in with a restarted codec.
 */
#include "mp3decoder/Mp3PcmReader.h"

#include <algorithm>
#include <cstring>

namespace {
// Header, CRC and the first two bytes of the side information: enough for main_data_begin.
constexpr uint32_t kFrameStartBytes = 8;
}  // namespace

HRESULT CMp3PcmReader::InternalQueryInterface(REFIID iid, void** object)
{
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IPcmReader))
        return Give(static_cast<IPcmReader*>(this), object);
    return E_NOINTERFACE;
}

HRESULT STDMETHODCALLTYPE CMp3PcmReader::Open(BSTR bstrFileName, long)
{
    if (!bstrFileName)
        return E_POINTER;
    if (m_open)
        return E_FAIL;
    try {
        HRESULT hr = OpenFile(bstrFileName);
        // Everything a partly successful open set up is released, and m_open stays false, so Open
        // may be tried again.
        if (FAILED(hr)) {
            m_cache.clear();
            m_decoder.Close();
            m_file.Close();
            m_indexed = false;
            m_offsets.clear();
        }
        return hr;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

HRESULT CMp3PcmReader::OpenFile(const wchar_t* path)
{
    HRESULT hr = m_file.Open(path);
    if (FAILED(hr))
        return hr;
    hr = LocateMp3Stream(m_file, m_stream);
    if (FAILED(hr))
        return hr;
    const Mp3StreamTag& tag = m_stream.tag;
    // A stream that holds fewer bytes than its tag counts was cut short (a partial download, a
    // cut copy): its whole frames play, and the tag's frame count and padding do not apply.
    const bool cut = m_stream.hasTag && tag.hasBytes && m_stream.tagFrameOffset + tag.bytes > m_file.Size();
    hr = m_decoder.Open(m_stream.format);
    if (FAILED(hr))
        return hr;
    // Output is 16-bit PCM: for stereo the block align is 4, and a 1152-sample frame decodes to
    // 4608 bytes.
    m_blockAlign = 2 * m_stream.format.channels;
    m_frameBytesPcm = m_stream.format.samplesPerFrame * m_blockAlign;
    // The tag's frame count is used only when the stream is not cut; a count of zero means the
    // file has no audio.
    if (m_stream.hasTag && tag.hasFrames && !cut) {
        if (tag.frames == 0)
            return kMp3NotMp3;
        ApplyFrameCount(tag.frames, true);
    } else {
        // Without a frame count that holds, the length needs the index now.
        hr = EnsureIndex();
        if (FAILED(hr))
            return hr;
        // A cut stream's length comes from the whole frames found, and its padding is not dropped.
        ApplyFrameCount(static_cast<uint32_t>(m_offsets.size()), !cut);
    }
    m_open = true;
    return S_OK;
}

void CMp3PcmReader::ApplyFrameCount(uint32_t frames, bool wholeStream)
{
    m_frameCount = frames;
    const uint64_t raw = uint64_t{frames} * m_stream.format.samplesPerFrame;
    const Mp3StreamTag& tag = m_stream.tag;
    m_skipSamples = 0;
    m_sampleCount = static_cast<LONGLONG>(raw);
    if (!m_stream.hasTag || !tag.hasDelays)
        return;
    // A tag whose delay and padding leave nothing is not believed. A cut stream lost its padding
    // with its end: it runs to the end of what its whole frames decode to.
    const uint64_t skip = uint64_t{tag.encoderDelay} + kDecoderDelay;
    // For example, 100 frames of 1152 samples give raw = 115200. An encoder delay of 576 and
    // padding of 1000 then give skip = 576 + 529 = 1105 and a count of 115200 − 1576 = 113624.
    // Only the encoder's delay is taken from the count, because the decoder's 529 samples move
    // where the window starts without changing its length.
    if (wholeStream && uint64_t{tag.encoderDelay} + tag.encoderPadding < raw) {
        m_skipSamples = skip;
        m_sampleCount = static_cast<LONGLONG>(raw - tag.encoderDelay - tag.encoderPadding);
    } else if (!wholeStream && skip < raw) {
        m_skipSamples = skip;
        m_sampleCount = static_cast<LONGLONG>(raw - skip);
    }
}

HRESULT CMp3PcmReader::EnsureIndex()
{
    if (m_indexed)
        return S_OK;
    std::vector<uint32_t> offsets;
    HRESULT hr = ScanMp3Frames(m_file, m_stream, offsets);
    if (SUCCEEDED(hr))
        hr = InstallIndex(std::move(offsets), false);
    // Once open, the length is given: a stream found shorter than its tag said cannot give it.
    if (SUCCEEDED(hr) && m_open && m_offsets.size() < m_frameCount)
        hr = kMp3Truncated;
    // m_broken is set only for a reader that is already open; during OpenFile, m_open is still
    // false, and the failure fails the Open instead.
    if (FAILED(hr))
        m_broken = m_open;
    return hr;
}

HRESULT STDMETHODCALLTYPE CMp3PcmReader::GetFormatInfo(unsigned char* pwfInfo)
{
    if (!pwfInfo)
        return E_POINTER;
    if (!m_open)
        return E_FAIL;
    static_assert(sizeof(WAVEFORMATEX) == 18);
    WAVEFORMATEX format = m_decoder.PcmFormat();
    // cbSize is zeroed so the 18 bytes copied describe plain PCM. The caller's buffer must hold
    // all 18 bytes.
    format.cbSize = 0;
    std::memcpy(pwfInfo, &format, sizeof(format));
    return S_OK;
}

HRESULT STDMETHODCALLTYPE CMp3PcmReader::IsValid()
{
    return m_open && !m_broken ? S_OK : S_FALSE;
}

HRESULT STDMETHODCALLTYPE CMp3PcmReader::GetStreamLength(LONGLONG* pllByteLength)
{
    if (!pllByteLength)
        return E_POINTER;
    *pllByteLength = m_open ? m_sampleCount * m_blockAlign : 0;
    return S_OK;
}

HRESULT STDMETHODCALLTYPE CMp3PcmReader::GetSampleCount(LONGLONG* pllSampleCount)
{
    if (!pllSampleCount)
        return E_POINTER;
    *pllSampleCount = m_open ? m_sampleCount : 0;
    return S_OK;
}

HRESULT STDMETHODCALLTYPE CMp3PcmReader::GetSampleRate(unsigned long* puSampleRate)
{
    if (!puSampleRate)
        return E_POINTER;
    *puSampleRate = m_open ? m_stream.format.sampleRate : 0;
    return S_OK;
}

HRESULT STDMETHODCALLTYPE CMp3PcmReader::LoadPcm(unsigned char* pbData, LONGLONG llStreamBytePos, unsigned long uLength)
{
    if (!m_open || m_broken || llStreamBytePos < 0)
        return E_FAIL;
    if (uLength == 0)
        return S_OK;
    if (!pbData)
        return E_POINTER;
    try {
        if (FAILED(EnsureIndex()))
            return E_FAIL;
        const uint64_t streamBytes = static_cast<uint64_t>(m_sampleCount) * m_blockAlign;
        const uint64_t skipBytes = m_skipSamples * m_blockAlign;
        uint64_t done = 0;
        while (done < uLength) {
            const uint64_t at = static_cast<uint64_t>(llStreamBytePos) + done;
            if (at >= streamBytes)
                break;
            // The samples dropped at the start turn a stream position into a position in the raw
            // decoded output.
            const uint64_t raw = at + skipBytes;
            const uint64_t frame = raw / m_frameBytesPcm;
            if (frame >= m_frameCount)
                break;
            const CachedSegment* segment = Segment(static_cast<uint32_t>(frame));
            if (!segment)
                return E_FAIL;
            const uint64_t segmentFirst = frame / kSegmentFrames * kSegmentFrames;
            // Example: stereo with 4608 bytes per frame and 1105 skipped samples (4420 bytes).
            // Byte 600000 becomes raw byte 604420, which is 772 bytes into frame 131. Frame 131 is
            // in segment 1, whose first frame is 120, so it starts 11 × 4608 + 772 = 51460 bytes
            // into that segment's frames.
            const uint64_t inSegment = (frame - segmentFirst) * m_frameBytesPcm + raw % m_frameBytesPcm;
            // Each pass stops at the end of the request, the segment or the stream, whichever
            // comes first, so a read that spans two segments takes two passes.
            const uint64_t n = std::min({uint64_t{uLength} - done, segment->bytes - inSegment, streamBytes - at});
            std::memcpy(pbData + done, segment->pcm.data() + segment->first + inSegment, static_cast<size_t>(n));
            done += n;
        }
        // Bytes past the end of the stream read as silence, and the call still succeeds.
        std::memset(pbData + done, 0, static_cast<size_t>(uLength - done));
        return S_OK;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

const CMp3PcmReader::CachedSegment* CMp3PcmReader::Segment(uint32_t frame)
{
    const uint32_t index = frame / kSegmentFrames;
    for (size_t i = 0; i < m_cache.size(); ++i) {
        if (m_cache[i].index == index) {
            // A hit is rotated to the front, which keeps the least recently used segment at the
            // back, where eviction takes it.
            std::rotate(m_cache.begin(), m_cache.begin() + static_cast<std::ptrdiff_t>(i),
                        m_cache.begin() + static_cast<std::ptrdiff_t>(i) + 1);
            return &m_cache.front();
        }
    }
    // The least recently used segment's buffer is taken over: no allocation once the cache is full.
    CachedSegment segment{index, {}, 0, 0};
    if (m_cache.size() >= kCachedSegments) {
        segment.pcm = std::move(m_cache.back().pcm);
        m_cache.pop_back();
    }
    if (!DecodeSegment(segment)) {
        // A frame table handed in from outside may have been wrong: scan the file and try again.
        if (!m_indexFromTable)
            return nullptr;
        // The table's index and every segment decoded from it are dropped before the scan. A
        // failure after the scan is final.
        m_indexed = false;
        m_indexFromTable = false;
        m_cache.clear();
        if (FAILED(EnsureIndex()) || !DecodeSegment(segment))
            return nullptr;
    }
    // The pointer stays valid only until the next change to the cache; LoadPcm uses it before
    // calling Segment again.
    m_cache.insert(m_cache.begin(), std::move(segment));
    return &m_cache.front();
}

bool CMp3PcmReader::DecodeSegment(CachedSegment& segment)
{
    const uint32_t first = segment.index * kSegmentFrames;
    const uint32_t end = std::min(m_frameCount, first + kSegmentFrames);
    // Segment 1 covers frames 120 to 239, and the last segment stops at m_frameCount. A range that
    // reaches past the index fails.
    if (first >= end || end > m_offsets.size())
        return false;
    const uint32_t start = RunInStart(first);
    const uint64_t firstByte = m_offsets[start];
    // One read takes in the run-in and the segment's frames, up to the end of the last one,
    // together with any junk between frames.
    const uint64_t bytes = FrameEnd(end - 1) - firstByte;
    m_frameBuffer.resize(static_cast<size_t>(bytes));
    if (!m_file.ReadAt(firstByte, m_frameBuffer.data(), static_cast<uint32_t>(bytes)))
        return false;
    // Headers are checked in the bytes just read, so a wrong index is caught before anything
    // reaches the codec.
    if (!FramesMatchIndex(start, end))
        return false;
    if (FAILED(m_decoder.Restart()))
        return false;
    segment.pcm.clear();
    if (FAILED(m_decoder.Decode(m_frameBuffer.data(), m_frameBuffer.size(), end - start, segment.pcm)))
        return false;
    // Output belongs to the fed frames, oldest first; the run-in's share is kept but never read.
    const uint64_t wanted = uint64_t{end - first} * m_frameBytesPcm;
    const uint64_t runIn = uint64_t{first - start} * m_frameBytesPcm;
    // For example, a run-in from frame 117 for segment 1 gives runIn = 3 × 4608 = 13824 and wanted
    // = 120 × 4608 = 552960. Output shorter than their sum fails the segment.
    if (segment.pcm.size() < runIn + wanted)
        return false;
    segment.first = static_cast<size_t>(runIn);
    segment.bytes = static_cast<size_t>(wanted);
    return true;
}

bool CMp3PcmReader::FramesMatchIndex(uint32_t first, uint32_t end) const
{
    const uint64_t base = m_offsets[first];
    for (uint32_t f = first; f < end; ++f) {
        const uint64_t at = m_offsets[f] - base;
        Mp3FrameHeader header;
        // Each frame needs its first 8 bytes inside the buffer, a header of the stream's format,
        // and an end no later than the next indexed offset.
        if (at + kFrameStartBytes > m_frameBuffer.size() || !ParseMp3FrameHeader(m_frameBuffer.data() + at, header) ||
            !SameMp3Stream(header, m_stream.format) || m_offsets[f] + uint64_t{header.frameBytes} > FrameEnd(f))
            return false;
    }
    return true;
}

uint32_t CMp3PcmReader::RunInStart(uint32_t frame)
{
    // The wanted frame and the two before it each need their bit reservoir covered, so all three
    // are walked back from.
    const uint32_t from = frame > kOverlapFrames ? frame - kOverlapFrames : 0;
    uint32_t start = from;
    for (uint32_t f = from; f <= frame; ++f) {
        uint8_t bytes[kFrameStartBytes];
        Mp3FrameHeader header;
        // A frame whose header cannot be read adds no constraint.
        if (!ReadFrameHeader(f, bytes, header))
            continue;
        // Walk back over earlier frames' payloads until they cover this frame's reservoir.
        unsigned need = Mp3MainDataBegin(bytes, header);
        uint32_t j = f;
        while (need > 0 && j > 0) {
            --j;
            uint8_t earlier[kFrameStartBytes];
            Mp3FrameHeader previous;
            if (!ReadFrameHeader(j, earlier, previous))
                break;
            need -= std::min(need, previous.PayloadBytes());
        }
        start = std::min(start, j);
    }
    // One frame more, which the codec may hold back or decode without its history.
    return start > 0 ? start - 1 : 0;
}

bool CMp3PcmReader::ReadFrameHeader(uint32_t frame, uint8_t* bytes, Mp3FrameHeader& header) const
{
    return frame < m_offsets.size() && m_file.ReadAt(m_offsets[frame], bytes, kFrameStartBytes) &&
           ParseMp3FrameHeader(bytes, header);
}

uint64_t CMp3PcmReader::FrameEnd(uint32_t frame) const
{
    // After the last indexed frame there is no next offset, so its end is the value InstallIndex
    // took from that frame's own header.
    return frame + 1 < m_offsets.size() ? m_offsets[frame + 1] : m_lastFrameEnd;
}

HRESULT CMp3PcmReader::InstallIndex(std::vector<uint32_t> offsets, bool fromTable)
{
    // Frames beyond the tag's count are dropped, so they never enter the decoded stream.
    if (m_stream.hasTag && m_stream.tag.hasFrames && offsets.size() > m_stream.tag.frames)
        offsets.resize(m_stream.tag.frames);
    uint8_t start[kFrameStartBytes];
    Mp3FrameHeader last;
    if (offsets.empty() || !m_file.ReadAt(offsets.back(), start, kMp3HeaderBytes) || !ParseMp3FrameHeader(start, last))
        return kMp3NotMp3;
    m_lastFrameEnd = offsets.back() + uint64_t{last.frameBytes};
    m_offsets = std::move(offsets);
    m_indexed = true;
    m_indexFromTable = fromTable;
    return S_OK;
}

HRESULT STDMETHODCALLTYPE CMp3PcmReader::ShutDown()
{
    // m_open becomes false, so LoadPcm and the table calls then fail and the length queries report
    // zero.
    m_cache.clear();
    m_decoder.Close();
    m_file.Close();
    m_open = false;
    return S_OK;
}

HRESULT STDMETHODCALLTYPE CMp3PcmReader::GetFrameOffsetArray(unsigned char* pbData, unsigned long* puDataSize)
{
    if (!puDataSize)
        return E_POINTER;
    if (!m_open)
        return E_FAIL;
    try {
        // The table needs the full index, so this call may scan the file.
        HRESULT hr = EnsureIndex();
        if (FAILED(hr))
            return hr;
        std::vector<uint8_t> table = SerializeMp3FrameTable(m_file.Size(), m_offsets);
        const auto needed = static_cast<unsigned long>(table.size());
        // Size query: without a buffer only the needed size is returned. For example, 10000 frames
        // need 24 + 4 × 10000 = 40024 bytes.
        if (!pbData) {
            *puDataSize = needed;
            return S_OK;
        }
        if (*puDataSize < needed) {
            *puDataSize = needed;
            // A buffer that is too small gets the needed size back, and nothing is copied.
            return HRESULT_FROM_WIN32(ERROR_INSUFFICIENT_BUFFER);
        }
        std::memcpy(pbData, table.data(), table.size());
        *puDataSize = needed;
        return S_OK;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

HRESULT STDMETHODCALLTYPE CMp3PcmReader::FrameOffsetArrayReq()
{
    // A table is asked for whenever the reader is open; SetFrameOffsetArray decides whether it is
    // used.
    return m_open ? S_OK : E_FAIL;
}

HRESULT STDMETHODCALLTYPE CMp3PcmReader::SetFrameOffsetArray(unsigned char* pbData, unsigned long uSize)
{
    if (!m_open)
        return E_FAIL;
    if (!pbData)
        return E_POINTER;
    // An index already in place, from a scan or an earlier table, is kept, and the table is
    // ignored.
    if (m_indexed)
        return S_FALSE;
    try {
        std::vector<uint32_t> offsets;
        if (!DeserializeMp3FrameTable(m_file, m_stream, pbData, uSize, offsets))
            return E_INVALIDARG;
        // A refused table leaves m_indexed false, so the index is built by a scan when it is next
        // needed.
        if (FAILED(InstallIndex(std::move(offsets), true)))
            return E_INVALIDARG;
        return S_OK;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}
