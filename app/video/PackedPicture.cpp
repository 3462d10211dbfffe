#include "app/video/PackedPicture.h"

#include <cstdint>
#include <cstring>

size_t PackedPictureStride(const BITMAPINFOHEADER& header)
{
    return static_cast<size_t>((static_cast<uint64_t>(header.biWidth) * header.biBitCount + 31) / 32 * 4);
}

bool ReadPackedPictureHeader(const BYTE* blob, size_t size, BITMAPINFOHEADER* header)
{
    if (!blob || size < kPackedPictureHeaderSize)
        return false;
    BITMAPINFOHEADER read{};
    memcpy(&read, blob, kPackedPictureHeaderSize);
    // 8 bits or fewer would need the colour table the blob lacks; a negative height (top-down) or
    // a compression would need sizes the rows cannot be checked against.
    if (read.biSize != kPackedPictureHeaderSize || read.biWidth <= 0 || read.biHeight <= 0 ||
        read.biWidth > kMaxPackedPictureSide || read.biHeight > kMaxPackedPictureSide || read.biPlanes != 1 ||
        (read.biBitCount != 16 && read.biBitCount != 24 && read.biBitCount != 32) || read.biCompression != BI_RGB)
        return false;
    const uint64_t pixels = static_cast<uint64_t>(PackedPictureStride(read)) * static_cast<uint64_t>(read.biHeight);
    if (pixels > size - kPackedPictureHeaderSize)
        return false;
    // A colour count would make the system read a colour table that is not there.
    read.biClrUsed = 0;
    read.biClrImportant = 0;
    read.biSizeImage = 0;
    *header = read;
    return true;
}

CPackedPicture::~CPackedPicture()
{
    Release();
}

BYTE* CPackedPicture::Buffer(DWORD size)
{
    // One committed buffer serves blob after blob: under Wine, committing, touching and releasing
    // fresh pages for each picture costs more than drawing it.
    if (m_buffer && size <= m_capacity)
        return m_buffer;
    Release();
    m_buffer = static_cast<BYTE*>(VirtualAlloc(nullptr, size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
    m_capacity = m_buffer ? size : 0;
    return m_buffer;
}

void CPackedPicture::Release()
{
    if (m_buffer)
        VirtualFree(m_buffer, 0, MEM_RELEASE);
    m_buffer = nullptr;
    m_capacity = 0;
}

bool CPackedPicture::Read(ICatDisplayItem* item)
{
    m_info = BITMAPINFO{};
    if (!item)
        return false;
    DWORD size = 0;
    if (FAILED(item->GetBlob(0, nullptr, &size)) || size < kPackedPictureHeaderSize || size > kMaxPackedPictureBlob)
        return false;
    BYTE* buffer = Buffer(size);
    if (!buffer)
        return false;
    DWORD read = size;
    if (FAILED(item->GetBlob(0, buffer, &read)))
        return false;
    // A source that reports more than it was asked for has still written no more than it was given.
    const size_t length = read < size ? read : size;
    BITMAPINFOHEADER header{};
    if (!ReadPackedPictureHeader(buffer, length, &header))
        return false;
    m_info.bmiHeader = header;
    return true;
}
