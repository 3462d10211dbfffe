// The montage builder's 80 x 60 thumbnails, made from blob 0 of a catalog item through the checked
// reader (PackedPicture.h); any size is scaled to 80 x 60. A blob that cannot be read or fails a
// check gives a blank image, so that row n of a list always shows image n.
#pragma once

#include "app/video/PackedPicture.h"
#include "classlib/ui/ImageList.h"
#include "classlib/ui/ListCtrl.h"
#include "interfaces/ICatDisplayItem.h"

#include <windows.h>
#include <commctrl.h>

#include <cstddef>
#include <vector>

inline constexpr int kThumbnailWidth = 80;
inline constexpr int kThumbnailHeight = 60;

// Draws the packed bitmap scaled to 80 x 60 at (x, 0) of `dc`; FALSE, drawing nothing, when it
// fails a check.
BOOL DrawPackedDib(HDC dc, int x, const BYTE* blob, size_t size);

// Makes thumbnails one at a time into given places of an image list, through one 80 x 60 picture
// and one blob buffer kept for all of them.
class CThumbnailMaker {
public:
    CThumbnailMaker();
    ~CThumbnailMaker();
    CThumbnailMaker(const CThumbnailMaker&) = delete;
    CThumbnailMaker& operator=(const CThumbnailMaker&) = delete;

    // Image `index` of `images` made from the item, a blank one (all mask) when it has none.
    void Make(ICatDisplayItem* item, HIMAGELIST images, int index);

private:
    // Blob 0 of the item in the picture; FALSE when it cannot be read or fails a check.
    BOOL DrawItem(ICatDisplayItem* item);
    // An unscaled 80 x 60 image of 24 or 32 bits: its rows copied into the picture.
    void CopyPixels(const BITMAPINFOHEADER& header, const BYTE* pixels);
    // The picture in the mask colour: a blank image.
    void FillBlank();
    // The picture's monochrome mask, its mask colour pixels turned black; null when none is made.
    HBITMAP TakeMask();

    HDC m_dc;
    HBITMAP m_picture = nullptr;
    BYTE* m_bits = nullptr;  // the picture's pixels, bottom-up, 24 bits
    CPackedPicture m_blob;
};

// One list's thumbnails: an image list with an image for every row, each made when the list first
// asks for it. A thousand clips fill the list at once; only the rows a person sees cost a blob read
// and a drawing, and the image list's memory for the others is never touched.
class CListThumbnails {
public:
    // A new image list of `count` images, none made yet, shown by the list as both its normal and
    // its small images. The old one goes when the list has let go of it.
    void Reset(CListCtrl& list, int count);
    // Whether image `row` is still to be made.
    bool Missing(int row) const;
    // Image `row` made from the item (a blank one when it has none).
    void Make(int row, ICatDisplayItem* item);

private:
    CImageList m_images;
    std::vector<bool> m_made;
    CThumbnailMaker m_maker;
};
