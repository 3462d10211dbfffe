#include "engine/catalog/import/UnreadableFile.h"

#include <cstring>

#include "classlib/com/UniqueHandle.h"
#include "engine/catalog/files/PathNames.h"
#include "engine/playback/sources/WaveReader.h"

namespace {

// Enough for the RIFF header and the chunks that come before "fmt " in the files seen in use.
constexpr size_t kSniffBytes = 4096;
constexpr unsigned char kAsfHeaderGuid[16] = {0x30, 0x26, 0xB2, 0x75, 0x8E, 0x66, 0xCF, 0x11,
                                              0xA6, 0xD9, 0x00, 0xAA, 0x00, 0x62, 0xCE, 0x6C};
constexpr WORD kWaveFormatPcm = 1;
constexpr WORD kWaveFormatFloat = 3;
constexpr WORD kWaveFormatExtensible = 0xFFFE;

DWORD Le32(const unsigned char* p)
{
    return p[0] | p[1] << 8 | p[2] << 16 | static_cast<DWORD>(p[3]) << 24;
}

WORD Le16(const unsigned char* p)
{
    return static_cast<WORD>(p[0] | p[1] << 8);
}

// An MPEG audio frame header: sync, a layer, a bit rate and a sample rate that are not reserved.
bool IsMpegFrameStart(const unsigned char* p)
{
    return p[0] == 0xFF && (p[1] & 0xE0) == 0xE0 && (p[1] & 0x06) != 0 && (p[2] & 0xF0) != 0xF0 &&
           (p[2] & 0x0C) != 0x0C;
}

// The WAV layout that the reader refuses, in words ("24-bit WAV"); empty when the format
// record is not among the first bytes.
CString DescribeWavLayout(const std::vector<unsigned char>& bytes)
{
    for (size_t pos = 12; pos + 8 <= bytes.size();) {
        const DWORD size = Le32(&bytes[pos + 4]);
        if (std::memcmp(&bytes[pos], "fmt ", 4) == 0 && size >= 16 && pos + 8 + 16 <= bytes.size()) {
            const unsigned char* f = &bytes[pos + 8];
            WORD tag = Le16(f);
            const WORD channels = Le16(f + 2);
            const DWORD rate = Le32(f + 4);
            const WORD bits = Le16(f + 14);
            // The sub-format of an extensible record: its first two bytes are the format tag.
            if (tag == kWaveFormatExtensible && size >= 40 && pos + 8 + 40 <= bytes.size())
                tag = Le16(f + 24);
            CString layout;
            if (tag == kWaveFormatFloat)
                layout.Format(L"%u-bit float WAV", bits);
            else if (tag != kWaveFormatPcm)
                layout = L"compressed WAV";
            else if (bits != 8 && bits != 16)
                layout.Format(L"%u-bit WAV", bits);
            else if (channels != 1 && channels != 2)
                layout.Format(L"WAV of %u channels", channels);
            else if (rate == 0)
                layout = L"WAV without a sample rate";
            else if (rate < CWaveReader::kMinRate || rate > CWaveReader::kMaxRate)
                layout.Format(L"WAV at %u Hz (the program plays %u to %u Hz)", static_cast<unsigned>(rate),
                              static_cast<unsigned>(CWaveReader::kMinRate),
                              static_cast<unsigned>(CWaveReader::kMaxRate));
            return layout;
        }
        if (size > bytes.size())
            break;
        pos += 8 + size + (size & 1);
    }
    return CString();
}

// Why a path through a name that ends in a dot or a space cannot be read, when what it names is
// there (seen through the "\\?\" form); empty otherwise.
CString NameEndingReason(const CString& path)
{
    const int end = EndOfNameEndingInDotOrSpace(path);
    const CString extended = ExtendedLengthPath(path);
    if (end < 0 || extended.IsEmpty())
        return CString();
    const DWORD attributes = GetFileAttributesW(extended);
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return CString();
    constexpr wchar_t kWhy[] = L"ends in a dot or a space, which Windows programs cannot open: rename it";
    if (end < path.GetLength())
        return CString(L"in a folder whose name ") + kWhy;
    if (attributes & FILE_ATTRIBUTE_DIRECTORY)
        return CString(L"a folder whose name ") + kWhy;
    return CString(L"a name that ") + kWhy;
}

// The extension the program reads such audio from; nullptr when it reads it from none.
const wchar_t* ReadFromExtension(MusicBytes held)
{
    switch (held) {
    case MusicBytes::kWav:
        return L"wav";
    case MusicBytes::kMp3:
        return L"mp3";
    case MusicBytes::kWindowsMedia:
        return L"wma";
    default:
        return nullptr;
    }
}

bool IsListExtension(const CString& extension)
{
    return extension == L"m3u" || extension == L"m3u8" || extension == L"pls" || extension == L"wpl";
}

}  // namespace

MusicBytes SniffMusicBytes(const unsigned char* bytes, size_t count)
{
    if (count >= 12 && std::memcmp(bytes, "RIFF", 4) == 0 && std::memcmp(bytes + 8, "WAVE", 4) == 0)
        return MusicBytes::kWav;
    // The 64-bit form of a WAV (and its broadcast twin), which programs write past 4 GB or on request.
    if (count >= 12 && (std::memcmp(bytes, "RF64", 4) == 0 || std::memcmp(bytes, "BW64", 4) == 0) &&
        std::memcmp(bytes + 8, "WAVE", 4) == 0)
        return MusicBytes::kRf64Wav;
    if (count >= 16 && std::memcmp(bytes, kAsfHeaderGuid, 16) == 0)
        return MusicBytes::kWindowsMedia;
    if (count >= 10 && std::memcmp(bytes, "ID3", 3) == 0)
        return MusicBytes::kMp3;
    if (count >= 4 && IsMpegFrameStart(bytes))
        return MusicBytes::kMp3;
    return MusicBytes::kNone;
}

const wchar_t* MusicBytesName(MusicBytes held)
{
    switch (held) {
    case MusicBytes::kWav:
        return L"WAV";
    case MusicBytes::kRf64Wav:
        return L"RF64 WAV";
    case MusicBytes::kMp3:
        return L"MP3";
    case MusicBytes::kWindowsMedia:
        return L"Windows Media";
    default:
        return nullptr;
    }
}

std::vector<unsigned char> ReadFileStart(const CString& path, size_t count)
{
    std::vector<unsigned char> bytes;
    UniqueFile file(CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file)
        return bytes;
    bytes.resize(count);
    DWORD got = 0;
    if (!ReadFile(file.get(), bytes.data(), static_cast<DWORD>(count), &got, nullptr))
        got = 0;
    bytes.resize(got);
    return bytes;
}

bool IsUnreadMusicFile(const CString& path)
{
    // Enough of a file's start for its music signature.
    constexpr size_t kSignatureBytes = 16;
    if (EndOfNameEndingInDotOrSpace(GetFileName(path)) >= 0)
        return true;
    const std::vector<unsigned char> start = ReadFileStart(path, kSignatureBytes);
    // A UTF-16 byte-order mark (a text file, a list) also reads as an MPEG frame header.
    if (start.size() >= 2 && ((start[0] == 0xFF && start[1] == 0xFE) || (start[0] == 0xFE && start[1] == 0xFF)))
        return false;
    return SniffMusicBytes(start.data(), start.size()) != MusicBytes::kNone;
}

CString UnreadableFileReason(const CString& path)
{
    // Asked before the file itself: the system's path rules would drop the ending and answer for
    // another file, one named without it.
    if (EndOfNameEndingInDotOrSpace(path) >= 0) {
        const CString nameEnding = NameEndingReason(path);
        return nameEnding.IsEmpty() ? CString(L"file not found") : nameEnding;
    }
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(path, GetFileExInfoStandard, &data))
        return L"file not found";
    if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        return L"a folder, not a file";
    if (data.nFileSizeHigh == 0 && data.nFileSizeLow == 0)
        return L"empty file";
    const std::vector<unsigned char> bytes = ReadFileStart(path, kSniffBytes);
    if (bytes.empty())
        return L"the file could not be read";
    const MusicBytes held = SniffMusicBytes(bytes.data(), bytes.size());
    const CString extension = GetExtension(path);
    constexpr wchar_t kNotRead[] = L"not a music file the program reads";
    if (held == MusicBytes::kRf64Wav && extension != L"mp3")
        return CString(kNotRead) + L": RF64 WAV";
    if (extension == L"wav") {
        if (held == MusicBytes::kWav) {
            const CString layout = DescribeWavLayout(bytes);
            return layout.IsEmpty() ? CString(L"damaged WAV file") : L"not a music file the program reads: " + layout;
        }
        return held == MusicBytes::kMp3 ? L"not a WAV file (it holds MP3 audio)" : L"not a WAV file";
    }
    if (extension == L"mp3") {
        if (held == MusicBytes::kWav || held == MusicBytes::kRf64Wav)
            return L"not an MP3 file (it holds WAV audio)";
        return held == MusicBytes::kMp3 ? L"damaged MP3 file" : L"not an MP3 file";
    }
    if (extension == L"wma")
        return held == MusicBytes::kWindowsMedia ? L"damaged Windows Media file" : L"not a Windows Media file";
    if (const wchar_t* readFrom = ReadFromExtension(held)) {
        CString reason;
        reason.Format(L"%s (it holds %s audio, which is read only from .%s files)", kNotRead, MusicBytesName(held),
                      readFrom);
        return reason;
    }
    if (IsListExtension(extension))
        return L"a playlist, not a music file: a list inside a list is not read";
    if (extension == L"cfp")
        return L"a mix document, not a music file: a list inside a list is not read";
    return kNotRead;
}
