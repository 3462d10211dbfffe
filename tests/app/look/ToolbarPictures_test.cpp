// The toolbar pictures as the main window's bars use them: image strips in an image list with
// their mask strip, drawn over a background, show the background exactly where the mask says and
// never the key colour; the label pictures fill the bars' first 27-pixel button.
#include "app/resource.h"
#include "tests/app/look/Pixels.h"
#include "toolkit/bars/look/CommandImages.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace {

// Each picture is 20 by 20, so a strip of 26 pictures is 520 pixels wide and image i starts at x =
// 20 * i.
constexpr int kImageSize = 20;
constexpr int kImageCount = 26;  // one per command in the bars' image order
// This is the colour the targets are filled with; opaque picture pixels must differ from it, so
// the pictures must not use it.
constexpr COLORREF kPictureBackground = RGB(1, 2, 3);

struct Strip {
    UINT id;
    const char* name;
    bool grey;  // the disabled look: greys only
};
const Strip kStrips[] = {
    {IDB_TOOLBAR, "normal", false}, {IDB_TOOLBAR_HOT, "hot", false}, {IDB_TOOLBAR_DISABLED, "disabled", true}};

BITMAP BitmapInfo(const CBitmap& bitmap)
{
    BITMAP info{};
    // If GetObjectW fails, the zeroed struct makes the size checks fail instead of reading
    // garbage.
    GetObjectW(static_cast<HBITMAP>(bitmap.GetSafeHandle()), sizeof(info), &info);
    return info;
}

TEST(ToolbarPictures, MaskIsOneBitAndAsLargeAsTheStrips)
{
    CBitmap mask;
    ASSERT_TRUE(mask.LoadBitmap(IDB_TOOLBAR_MASK));
    const BITMAP info = BitmapInfo(mask);
    EXPECT_EQ(info.bmBitsPixel, 1);
    EXPECT_EQ(info.bmWidth, kImageCount * kImageSize);
    EXPECT_EQ(info.bmHeight, kImageSize);
    for (const Strip& s : kStrips) {
        CBitmap strip;
        ASSERT_TRUE(strip.LoadBitmap(s.id)) << s.name;
        EXPECT_EQ(BitmapInfo(strip).bmWidth, kImageCount * kImageSize) << s.name;
        EXPECT_EQ(BitmapInfo(strip).bmHeight, kImageSize) << s.name;
    }
}

TEST(ToolbarPictures, ImageListDrawsEachImageThroughTheMask)
{
    CBitmap mask;
    ASSERT_TRUE(mask.LoadBitmap(IDB_TOOLBAR_MASK));
    // The mask is read once as colours; a white pixel marks where the image must let the
    // background show.
    const looktest::PixelDump maskPixels = looktest::ReadPixels(static_cast<HBITMAP>(mask.GetSafeHandle()));
    for (const Strip& s : kStrips) {
        SCOPED_TRACE(s.name);
        CBitmap strip;
        ASSERT_TRUE(strip.LoadBitmap(s.id));
        HIMAGELIST list = ImageList_Create(kImageSize, kImageSize, ILC_COLOR24 | ILC_MASK, kImageCount, 0);
        ASSERT_NE(list, nullptr);
        // ImageList_Add returns the index of the first added image, which is 0 for a fresh list.
        ASSERT_EQ(ImageList_Add(list, static_cast<HBITMAP>(strip.GetSafeHandle()),
                                static_cast<HBITMAP>(mask.GetSafeHandle())),
                  0);
        // The list cuts the strip into 20-pixel images, so a count of 26 confirms the strip's
        // width.
        ASSERT_EQ(ImageList_GetImageCount(list), kImageCount);
        std::set<std::vector<COLORREF>> distinct;
        for (int image = 0; image < kImageCount; ++image) {
            SCOPED_TRACE(image);
            // Each image gets a fresh target filled with the background, so nothing from the
            // previous draw remains.
            looktest::PixelTarget target(kImageSize, kImageSize, [](int, int) { return kPictureBackground; });
            ASSERT_TRUE(ImageList_Draw(list, image, target.DC().GetSafeHdc(), 0, 0, ILD_NORMAL));
            std::vector<COLORREF> drawn;
            int opaque = 0;
            for (int y = 0; y < kImageSize; ++y) {
                for (int x = 0; x < kImageSize; ++x) {
                    const COLORREF pixel = target.Pixel(x, y);
                    const bool transparent = maskPixels.At(image * kImageSize + x, y) == RGB(255, 255, 255);
                    drawn.push_back(pixel);
                    if (transparent) {
                        ASSERT_EQ(pixel, kPictureBackground) << x << "," << y;
                        continue;
                    }
                    ++opaque;
                    ASSERT_NE(pixel, kPictureBackground) << x << "," << y;
                    // An opaque pixel must also differ from the key colour, so the key never shows
                    // through.
                    ASSERT_NE(pixel, kImageMaskColor) << x << "," << y;
                    // The disabled strip must be grey, with red, green and blue all equal.
                    if (s.grey) {
                        ASSERT_EQ(GetRValue(pixel), GetGValue(pixel)) << x << "," << y;
                        ASSERT_EQ(GetGValue(pixel), GetBValue(pixel)) << x << "," << y;
                    }
                }
            }
            // More than an eighth of the 400 pixels, so at least 51, must be opaque for the
            // picture to count as readable.
            EXPECT_GT(opaque, kImageSize * kImageSize / 8) << "an image too faint to read";
            distinct.insert(drawn);
        }
        // Each image's whole pixel vector goes into a set, so any two identical pictures leave
        // fewer than 26 entries.
        EXPECT_EQ(distinct.size(), static_cast<size_t>(kImageCount)) << "two commands share a picture";
        ImageList_Destroy(list);
    }
}

TEST(ToolbarPictures, LabelsFillTheFirstButton)
{
    for (UINT id : {IDB_PREVIEWING_LABEL, IDB_PERFORMING_LABEL}) {
        CBitmap label;
        ASSERT_TRUE(label.LoadBitmap(id)) << id;
        // The label must be 27 by 27 to fill the first button.
        EXPECT_EQ(BitmapInfo(label).bmWidth, 27) << id;
        EXPECT_EQ(BitmapInfo(label).bmHeight, 27) << id;
    }
}

}  // namespace
