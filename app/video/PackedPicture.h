// The one checked reader of a catalog item's picture: blob 0, a packed device-independent bitmap (a
// 40-byte header, then the pixels, no colour table). The blob is outside data (the catalog's file or
// the video library can hand over anything): its size is bounded before memory is committed for
// it, and only an uncompressed bottom-up image of 16, 24 or 32 bits with positive, bounded sides
// whose rows all lie within the blob passes. Both the montage builder's thumbnails and the timeline's
// clip lane read pictures through it.
#pragma once

#include "interfaces/ICatDisplayItem.h"

#include <windows.h>

#include <cstddef>

inline constexpr size_t kPackedPictureHeaderSize = 40;
// The largest side taken and the largest blob read: far above any thumbnail a library makes
// (4096 x 4096 at 32 bits).
inline constexpr LONG kMaxPackedPictureSide = 4096;
inline constexpr DWORD kMaxPackedPictureBlob = 64u * 1024u * 1024u + 40u;

// The header of a packed bitmap of `size` bytes that passes every check, with its colour count and
// image size cleared (no colour table follows it, whatever it claims); false otherwise.
bool ReadPackedPictureHeader(const BYTE* blob, size_t size, BITMAPINFOHEADER* header);

// Bytes per row of the image the header describes (rows are padded to 4 bytes).
size_t PackedPictureStride(const BITMAPINFOHEADER& header);

// Blob 0 of a catalog item in committed memory, checked. The memory is kept from read to read
// (it grows when a larger blob comes) and released with the object.
class CPackedPicture {
public:
    CPackedPicture() = default;
    ~CPackedPicture();
    CPackedPicture(const CPackedPicture&) = delete;
    CPackedPicture& operator=(const CPackedPicture&) = delete;

    // Reads the item's blob 0; false, with no picture, when it cannot be read or fails a check.
    bool Read(ICatDisplayItem* item);

    // The last picture read (valid after a successful Read until the next one).
    const BITMAPINFOHEADER& Header() const { return m_info.bmiHeader; }
    // The header with one zero colour entry.
    const BITMAPINFO* Info() const { return &m_info; }
    const BYTE* Pixels() const { return m_buffer + kPackedPictureHeaderSize; }

private:
    // Committed memory for `size` bytes; null when none is had.
    BYTE* Buffer(DWORD size);
    void Release();

    BYTE* m_buffer = nullptr;
    DWORD m_capacity = 0;
    BITMAPINFO m_info{};
};
