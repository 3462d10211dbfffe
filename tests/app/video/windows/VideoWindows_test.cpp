// The video windows in the test's own process: the montage builder over the real engine with the
// video library's double (its clip catalog, montage and update queue), the thumbnails made from the
// library's blobs, the preview's placement of the video, and the video commands without the
// library. The main thread is the program's single-threaded apartment (APARTMENT_MAIN).
#include "app/document/BrennockDoc.h"
#include "app/transfer/ItemDataSource.h"
#include "app/transfer/ItemIdFormats.h"
#include "app/video/VideoPreView.h"
#include "app/playlistview/PlayListView.h"
#include "app/resource.h"
#include "app/video/MontageThumbnails.h"
#include "app/video/VideoMontageDlg.h"
#include "classlib/ole/OleDataSource.h"
#include "tests/app/InProcessFrame.h"
#include "tests/app/video/saltcombe-double/VideoLibraryDouble.h"
#include "tests/app/video/windows/VideoDoubleSetup.h"
#include "tests/support/DragInput.h"

#include <gtest/gtest.h>

#include <shlobj.h>

#include <algorithm>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr COLORREF kRed = RGB(200, 20, 20);
constexpr COLORREF kBlue = RGB(20, 20, 200);
constexpr COLORREF kGreen = RGB(20, 200, 20);
constexpr COLORREF kGrey = RGB(90, 90, 90);

// Pumps messages until `done` or `ms` passed.
bool PumpUntil(const std::function<bool()>& done, DWORD ms = 5000)
{
    const DWORD end = GetTickCount() + ms;
    while (!done()) {
        if (static_cast<LONG>(end - GetTickCount()) <= 0)
            return false;
        PumpMessagesFor(10);
    }
    return true;
}

// The visible popup menu of this process, waited for up to `ms`.
HWND WaitForPopupMenu(DWORD ms = 5000)
{
    const DWORD end = GetTickCount() + ms;
    while (static_cast<LONG>(end - GetTickCount()) > 0) {
        for (HWND w = FindWindowExW(nullptr, nullptr, L"#32768", nullptr); w;
             w = FindWindowExW(nullptr, w, L"#32768", nullptr)) {
            DWORD pid = 0;
            GetWindowThreadProcessId(w, &pid);
            if (pid == GetCurrentProcessId() && IsWindowVisible(w))
                return w;
        }
        Sleep(20);
    }
    return nullptr;
}

// Opens the context menu over `list` as a right click does, and chooses its first item with the
// keys from another thread, as a person would while the menu's loop runs.
void ChooseFirstContextItem(CWnd& dialog, CWnd& list)
{
    std::thread person([] {
        if (const HWND menu = WaitForPopupMenu()) {
            PostMessageW(menu, WM_KEYDOWN, VK_DOWN, 0);
            PostMessageW(menu, WM_KEYDOWN, VK_RETURN, 0);
        }
    });
    RECT rect{};
    list.GetWindowRect(&rect);
    dialog.SendMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(list.m_hWnd),
                       MAKELPARAM(rect.left + 20, rect.top + 20));
    person.join();
    // The menu posts its command.
    PumpMessagesFor(100);
}

std::vector<BYTE> Bytes(size_t count, BYTE value)
{
    return std::vector<BYTE>(count, value);
}

// A header that claims an 80 x 60 24-bit image over only `pixelBytes` bytes of pixels.
std::vector<BYTE> LyingDib(size_t pixelBytes)
{
    std::vector<BYTE> dib = PackedDib(80, 60, kGreen);
    dib.resize(40 + pixelBytes);
    return dib;
}

std::vector<BYTE> WithHeaderField(std::vector<BYTE> dib, size_t offset, LONG value, size_t width = 4)
{
    memcpy(dib.data() + offset, &value, width);
    return dib;
}

TEST(MontageThumbnails, OnlyWholeSupportedBitmapsBecomeThumbnails)
{
    const struct {
        const char* name;
        std::vector<BYTE> blob;
        bool made;
        COLORREF left, right;  // at x = 10 and x = 70 of the thumbnail
    } kCases[] = {
        {"80 x 60, 24 bits", PackedDib(80, 60, kGreen), true, kGreen, kGreen},
        {"80 x 60, 32 bits", PackedDib(80, 60, 32, kRed, kRed), true, kRed, kRed},
        {"80 x 60, 16 bits (five bits a colour)", PackedDib(80, 60, 16, kGreen, kBlue), true, kGreen, kBlue},
        {"160 x 60 scaled, not split", PackedDib(160, 60, 24, kRed, kBlue), true, kRed, kBlue},
        {"40 x 30 scaled up", PackedDib(40, 30, 24, kBlue, kGreen), true, kBlue, kGreen},
        {"short: less than the header", Bytes(20, 0x11), false, 0, 0},
        {"lying header: pixels beyond the blob", LyingDib(100), false, 0, 0},
        {"zero width", WithHeaderField(PackedDib(80, 60, kGreen), 4, 0), false, 0, 0},
        {"negative height", WithHeaderField(PackedDib(80, 60, kGreen), 8, -60), false, 0, 0},
        {"huge sides", WithHeaderField(PackedDib(80, 60, kGreen), 4, 0x40000000), false, 0, 0},
        {"8 bits", WithHeaderField(PackedDib(80, 60, kGreen), 14, 8, 2), false, 0, 0},
        {"header size not 40", WithHeaderField(PackedDib(80, 60, kGreen), 0, 12), false, 0, 0},
    };
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP target = CreateCompatibleBitmap(screen, kThumbnailWidth, kThumbnailHeight);
    HGDIOBJ old = SelectObject(dc, target);
    const RECT all{0, 0, kThumbnailWidth, kThumbnailHeight};
    HBRUSH under = CreateSolidBrush(kUnderImage);
    for (const auto& c : kCases) {
        FillRect(dc, &all, under);
        EXPECT_EQ(DrawPackedDib(dc, 0, c.blob.data(), c.blob.size()) != FALSE, c.made) << c.name;
        EXPECT_TRUE(NearColour(GetPixel(dc, 10, 30), c.made ? c.left : kUnderImage)) << c.name;
        EXPECT_TRUE(NearColour(GetPixel(dc, 70, 30), c.made ? c.right : kUnderImage)) << c.name;
        EXPECT_TRUE(NearColour(GetPixel(dc, 79, 59), c.made ? c.right : kUnderImage)) << c.name << ": 80 x 60 filled";
    }
    DeleteObject(under);
    SelectObject(dc, old);
    DeleteObject(target);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
}

// An item that has only blob 0.
class BlobItem : public ICatDisplayItem {
public:
    explicit BlobItem(std::vector<BYTE> blob) : m_blob(std::move(blob)) {}
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** out) override
    {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    HRESULT STDMETHODCALLTYPE GetAttribute(WORD, BSTR*) override { return E_FAIL; }
    HRESULT STDMETHODCALLTYPE SetAttribute(WORD, BSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetId(DWORD*) override { return E_FAIL; }
    HRESULT STDMETHODCALLTYPE Unused6() override { return S_FALSE; }
    HRESULT STDMETHODCALLTYPE GetDuration(LONGLONG*) override { return E_FAIL; }
    HRESULT STDMETHODCALLTYPE GetBlob(int index, BYTE* buffer, DWORD* size) override
    {
        if (index != 0)
            return E_FAIL;
        if (buffer)
            memcpy(buffer, m_blob.data(), std::min<size_t>(*size, m_blob.size()));
        *size = static_cast<DWORD>(m_blob.size());
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetFlags(DWORD*) override { return E_FAIL; }
    HRESULT STDMETHODCALLTYPE GetFileId(IMusicFileId*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetKey(WORD*, WORD*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetKey(WORD, WORD) override { return E_NOTIMPL; }

private:
    std::vector<BYTE> m_blob;
};

// A pattern whose every pixel differs from its neighbours (so that a flipped, shifted or swapped
// copy shows), white in the 12 x 8 block at the top left and in the bottom right pixel.
COLORREF PatternPixel(int image, int x, int y)
{
    if ((x < 12 && y < 8) || (x == kThumbnailWidth - 1 && y == kThumbnailHeight - 1))
        return RGB(255, 255, 255);
    return RGB((x * 3 + image) & 0xFF, (y * 4 + image * 7) & 0xFF, (x + y * 2) & 0x7F);
}

std::vector<BYTE> PatternDib(int image, int bitCount)
{
    std::vector<BYTE> dib = PackedDib(kThumbnailWidth, kThumbnailHeight, bitCount, 0, 0);
    const int bytesPerPixel = bitCount / 8;
    const int stride = (kThumbnailWidth * bitCount + 31) / 32 * 4;
    for (int y = 0; y < kThumbnailHeight; ++y) {
        for (int x = 0; x < kThumbnailWidth; ++x) {
            const COLORREF c = PatternPixel(image, x, y);
            // Bottom-up: the image's top line is the last row.
            BYTE* p = dib.data() + 40 + static_cast<size_t>(kThumbnailHeight - 1 - y) * stride + x * bytesPerPixel;
            p[0] = GetBValue(c);
            p[1] = GetGValue(c);
            p[2] = GetRValue(c);
            if (bytesPerPixel == 4)
                p[3] = 0x5A;  // ignored, as GDI ignores it in a plain 32-bit image
        }
    }
    return dib;
}

// Image `index` drawn over magenta, its pixels top-down, as COLORREF values.
std::vector<COLORREF> DrawnImage(HIMAGELIST images, int index)
{
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = kThumbnailWidth;
    info.bmiHeader.biHeight = -kThumbnailHeight;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap);
    const RECT all{0, 0, kThumbnailWidth, kThumbnailHeight};
    HBRUSH under = CreateSolidBrush(kUnderImage);
    FillRect(dc, &all, under);
    DeleteObject(under);
    ImageList_Draw(images, index, dc, 0, 0, ILD_NORMAL);
    GdiFlush();
    std::vector<COLORREF> pixels;
    for (int i = 0; i < kThumbnailWidth * kThumbnailHeight; ++i) {
        const BYTE* p = static_cast<const BYTE*>(bits) + i * 4;
        pixels.push_back(RGB(p[2], p[1], p[0]));
    }
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    return pixels;
}

// Thumbnails of the usual size are copied, not drawn: every pixel must land where the image has
// it, in both bit counts, each image in its own place of the image list whatever the order they
// are made in, and white must show what lies under the image.
TEST(MontageThumbnails, UnscaledThumbnailsKeepEveryPixelAndShowTheBackgroundThroughWhite)
{
    constexpr int kImages = 4;
    CImageList images;
    ASSERT_TRUE(images.Create(kThumbnailWidth, kThumbnailHeight, ILC_COLOR24 | ILC_MASK, kImages, 4));
    ASSERT_TRUE(ImageList_SetImageCount(images, kImages));
    {
        CThumbnailMaker maker;
        for (int image = kImages - 1; image >= 0; --image) {
            BlobItem item(PatternDib(image, image % 2 ? 32 : 24));
            maker.Make(&item, images, image);
        }
    }
    ASSERT_EQ(ImageList_GetImageCount(images), kImages);
    for (int image = 0; image < kImages; ++image) {
        const std::vector<COLORREF> drawn = DrawnImage(images, image);
        int wrong = 0;
        for (int y = 0; y < kThumbnailHeight; ++y) {
            for (int x = 0; x < kThumbnailWidth; ++x) {
                const COLORREF expected = PatternPixel(image, x, y);
                if (drawn[y * kThumbnailWidth + x] != (expected == RGB(255, 255, 255) ? kUnderImage : expected))
                    ++wrong;
            }
        }
        EXPECT_EQ(wrong, 0) << "image " << image << (image % 2 ? " (32 bits)" : " (24 bits)");
    }
}

// A document over the real engine with the library's double, which the test describes through the
// environment before the document creates the library's object.
class MontageBuilder : public testing::Test {
protected:
    void SetUp() override
    {
        theTestApp.SetAppName(L"Carrowfold Video Windows Test");
        theTestApp.SetRegistryKey(L"Carrowfold Test");
        ASSERT_TRUE(SetDllDirectoryW(VideoDoubleFolder().c_str()));
        double_.SetClips({
            {11, "Delta", PackedDib(80, 60, kGreen)},
            {12, "alpha", {}},
            {13, "Charlie", {}, true},
            {14, "Bravo", PackedDib(160, 60, 24, kRed, kBlue)},
            {15, "Echo", LyingDib(64)},
            {16, "Foxtrot", PackedDib(80, 60, kGrey)},
        });
        ASSERT_TRUE(m_doc.CreateEngine(FALSE, nullptr));
        ASSERT_NE(GetModuleHandleW(L"Saltcombe.DLL"), nullptr);
    }
    void TearDown() override
    {
        if (m_dialog)
            ::DestroyWindow(m_dialog);
        if (m_doc.GetEngine())
            m_doc.GetEngine()->Shutdown();
        SetDllDirectoryW(nullptr);
        HKEY software = nullptr;
        if (RegOpenKeyExW(HKEY_CURRENT_USER, L"Software", 0, KEY_ALL_ACCESS, &software) == ERROR_SUCCESS) {
            RegDeleteTreeW(software, L"Carrowfold Test");
            RegCloseKey(software);
        }
    }
    // Opens the builder as the frame does and waits for the first ticks to fill both lists.
    CVideoMontageDlg* Open(int clips, int entries)
    {
        auto* dialog = new CVideoMontageDlg(m_doc.GetEngine());
        if (!dialog->Create(nullptr))
            return nullptr;
        m_dialog = dialog->m_hWnd;
        dialog->ShowWindow(SW_SHOW);
        PumpUntil([&] {
            return dialog->GetClipList().GetItemCount() == clips && dialog->GetMontageList().GetItemCount() == entries;
        });
        return dialog;
    }
    void Close()
    {
        ::DestroyWindow(m_dialog);
        m_dialog = nullptr;
    }
    static std::vector<std::wstring> Rows(CListCtrl& list)
    {
        std::vector<std::wstring> rows;
        for (int row = 0; row < list.GetItemCount(); ++row)
            rows.emplace_back(list.GetItemText(row, 0).GetString());
        return rows;
    }
    static void Select(CListCtrl& list, std::initializer_list<int> rows)
    {
        list.SetItemState(-1, 0, LVIS_SELECTED);
        for (int row : rows)
            list.SetItemState(row, LVIS_SELECTED, LVIS_SELECTED);
    }
    static HIMAGELIST Images(CListCtrl& list)
    {
        return reinterpret_cast<HIMAGELIST>(list.SendMessage(LVM_GETIMAGELIST, LVSIL_NORMAL));
    }

    VideoDoubleSetup double_;
    CBrennockDoc m_doc;
    HWND m_dialog = nullptr;
};

// Row n shows image n, also after items whose blob is missing, claims 4 GiB or lies about its
// pixels: each of those rows gets a blank image of its own.
TEST_F(MontageBuilder, ClipsAreSortedByTitleAndEveryRowKeepsItsOwnImage)
{
    CVideoMontageDlg* dialog = Open(6, 0);
    ASSERT_NE(dialog, nullptr);
    CUVListCtrl& clips = dialog->GetClipList();
    EXPECT_EQ(Rows(clips), (std::vector<std::wstring>{L"alpha", L"Bravo", L"Charlie", L"Delta", L"Echo", L"Foxtrot"}));
    const std::vector<std::string> priming = double_.Log();
    EXPECT_NE(std::find(priming.begin(), priming.end(), "SetFlagFilter 2"), priming.end());
    EXPECT_NE(std::find(priming.begin(), priming.end(), "Sort 1 1"), priming.end());
    HIMAGELIST images = Images(clips);
    ASSERT_NE(images, nullptr);
    EXPECT_EQ(reinterpret_cast<HIMAGELIST>(clips.SendMessage(LVM_GETIMAGELIST, LVSIL_SMALL)), images);
    ASSERT_EQ(ImageList_GetImageCount(images), 6);
    const struct {
        const char* title;
        COLORREF left, right;
    } kImages[] = {
        {"alpha (no blob)", kUnderImage, kUnderImage}, {"Bravo (160 x 60)", kRed, kBlue},
        {"Charlie (huge)", kUnderImage, kUnderImage},  {"Delta", kGreen, kGreen},
        {"Echo (lying)", kUnderImage, kUnderImage},    {"Foxtrot", kGrey, kGrey},
    };
    for (int row = 0; row < 6; ++row) {
        LVITEMW item{};
        item.mask = LVIF_IMAGE;
        item.iItem = row;
        ASSERT_TRUE(clips.GetItem(&item));
        EXPECT_EQ(item.iImage, row) << kImages[row].title;
        EXPECT_TRUE(NearColour(ImagePixel(images, item.iImage, 10, 30), kImages[row].left)) << kImages[row].title;
        EXPECT_TRUE(NearColour(ImagePixel(images, item.iImage, 70, 30), kImages[row].right)) << kImages[row].title;
    }
    const std::vector<std::string> huge = double_.LogOf("CatalogItem::GetBlob 13 1");
    EXPECT_TRUE(huge.empty()) << "no buffer is committed for a blob that claims 4 GiB";
}

// "Add to Video Montage", a drop and Delete each hand the library exactly the selected ids; the
// montage list follows the library's update queue.
TEST_F(MontageBuilder, AddDropAndDeleteHandTheLibraryTheSelectedIds)
{
    CVideoMontageDlg* dialog = Open(6, 0);
    ASSERT_NE(dialog, nullptr);
    CUVListCtrl& clips = dialog->GetClipList();
    CUVListCtrl& montage = dialog->GetMontageList();
    double_.ClearLog();

    Select(clips, {1, 3});                   // Bravo 14, Delta 11
    ChooseFirstContextItem(*dialog, clips);  // "Add to Video Montage"
    EXPECT_EQ(double_.LogOf("AddClips"), (std::vector<std::string>{"AddClips 14 11, 0"}));
    ASSERT_TRUE(PumpUntil([&] { return montage.GetItemCount() == 2; }));
    EXPECT_EQ(Rows(montage), (std::vector<std::wstring>{L"Bravo", L"Delta"}));
    HIMAGELIST images = Images(montage);
    ASSERT_EQ(ImageList_GetImageCount(images), 2);
    montage.UpdateWindow();  // a row's thumbnail is made when the row is shown
    EXPECT_TRUE(NearColour(ImagePixel(images, 1, 40, 30), kGreen)) << "Delta's thumbnail in the montage";

    // A drag of catalog item ids is taken with the copy effect; a drag of files is refused.
    COleDataSource ids;
    CItemDataSource dragged(kCatalogItemIdsFormat);
    dragged.Add(16);
    ASSERT_TRUE(dragged.CacheInDataSource(ids));
    COleDataObject idsObject;
    idsObject.Attach(static_cast<IDataObject*>(&ids), FALSE);
    EXPECT_EQ(dialog->MontageDragEffect(&idsObject), static_cast<DWORD>(DROPEFFECT_COPY));
    COleDataSource files;
    const wchar_t name[] = L"C:\\clip.avi\0";
    HGLOBAL drop = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(DROPFILES) + sizeof(name) + sizeof(wchar_t));
    auto* header = static_cast<DROPFILES*>(GlobalLock(drop));
    header->pFiles = sizeof(DROPFILES);
    header->fWide = TRUE;
    memcpy(header + 1, name, sizeof(name));
    GlobalUnlock(drop);
    files.CacheGlobalData(CF_HDROP, drop);
    COleDataObject filesObject;
    filesObject.Attach(static_cast<IDataObject*>(&files), FALSE);
    EXPECT_EQ(dialog->MontageDragEffect(&filesObject), static_cast<DWORD>(DROPEFFECT_NONE));
    EXPECT_FALSE(dialog->DropOnMontage(&filesObject));
    EXPECT_TRUE(dialog->DropOnMontage(&idsObject));
    EXPECT_EQ(double_.LogOf("AddClips"), (std::vector<std::string>{"AddClips 14 11, 0", "AddClips 16, 0"}));
    ASSERT_TRUE(PumpUntil([&] { return montage.GetItemCount() == 3; }));

    // Delete, the key in the montage list or its context menu, removes the selected entries' clip ids.
    Select(montage, {0, 2});
    montage.SetFocus();
    montage.SendMessage(WM_KEYDOWN, VK_DELETE, 0);
    const std::string removed =
        "RemoveClips " + std::to_string(kVideoDoubleFirstClipId) + " " + std::to_string(kVideoDoubleFirstClipId + 2);
    EXPECT_EQ(double_.LogOf("RemoveClips"), (std::vector<std::string>{removed}));
    ASSERT_TRUE(PumpUntil([&] { return montage.GetItemCount() == 1; }));
    EXPECT_EQ(Rows(montage), (std::vector<std::wstring>{L"Delta"}));
    Select(montage, {0});
    ChooseFirstContextItem(*dialog, montage);  // "Delete"
    const std::string last = "RemoveClips " + std::to_string(kVideoDoubleFirstClipId + 1);
    EXPECT_EQ(double_.LogOf("RemoveClips"), (std::vector<std::string>{removed, last}));
    EXPECT_TRUE(PumpUntil([&] { return montage.GetItemCount() == 0; }));
}

// Both lists keep their vertical bar: shown disabled while everything fits, enabled once the list
// can scroll, and disabled again when it no longer can.
TEST_F(MontageBuilder, TheVerticalBarShowsDisabledWhileTheListCannotScroll)
{
    CVideoMontageDlg* dialog = Open(6, 0);
    ASSERT_NE(dialog, nullptr);
    CUVListCtrl& clips = dialog->GetClipList();
    CUVListCtrl& montage = dialog->GetMontageList();
    enum class Bar { Hidden, Disabled, Enabled };
    const auto barOf = [](CWnd& list) {
        SCROLLBARINFO info{};
        info.cbSize = sizeof(info);
        if (!GetScrollBarInfo(list.m_hWnd, OBJID_VSCROLL, &info) || (info.rgstate[0] & STATE_SYSTEM_INVISIBLE))
            return Bar::Hidden;
        return (info.rgstate[0] & STATE_SYSTEM_UNAVAILABLE) ? Bar::Disabled : Bar::Enabled;
    };
    PumpMessagesFor(100);
    EXPECT_EQ(barOf(clips), Bar::Disabled) << "six clips fit";
    EXPECT_EQ(barOf(montage), Bar::Disabled) << "an empty montage";

    // Twelve entries of 60-pixel rows do not fit.
    ComPtr<IVideoMontage> library;
    ASSERT_TRUE(SUCCEEDED(m_doc.GetEngine()->QueryInterface(IID_IVideoMontage, library.put_void())));
    CItemDataSource ids(kCatalogItemIdsFormat);
    for (int round = 0; round < 2; ++round)
        for (DWORD id = 11; id <= 16; ++id)
            ids.Add(id);
    ASSERT_TRUE(SUCCEEDED(library->AddClips(&ids, 0)));
    ASSERT_TRUE(PumpUntil([&] { return montage.GetItemCount() == 12; }));
    PumpMessagesFor(100);
    EXPECT_EQ(barOf(montage), Bar::Enabled);
    SCROLLINFO range{};
    range.cbSize = sizeof(range);
    range.fMask = SIF_RANGE | SIF_PAGE;
    ASSERT_TRUE(GetScrollInfo(montage.m_hWnd, SB_VERT, &range));
    EXPECT_GT(range.nMax - range.nMin + 1, static_cast<int>(range.nPage));

    // Every entry selected and deleted: the bar stays, disabled.
    for (int row = 0; row < 12; ++row)
        montage.SetItemState(row, LVIS_SELECTED, LVIS_SELECTED);
    montage.SetFocus();
    montage.SendMessage(WM_KEYDOWN, VK_DELETE, 0);
    ASSERT_TRUE(PumpUntil([&] { return montage.GetItemCount() == 0; }));
    PumpMessagesFor(100);
    EXPECT_EQ(barOf(montage), Bar::Disabled);

    // A resize lays the icons out again; the bar of a list that still fits stays disabled.
    CRect rect;
    dialog->GetWindowRect(&rect);
    ::SetWindowPos(dialog->m_hWnd, nullptr, 0, 0, rect.Width() + 40, rect.Height() + 40, SWP_NOMOVE | SWP_NOZORDER);
    PumpMessagesFor(100);
    EXPECT_EQ(barOf(clips), Bar::Disabled);
}

// A person drags the selected clip from the clip list onto the montage list with the mouse.
TEST_F(MontageBuilder, ADragOfClipsOntoTheMontageAddsThem)
{
    CVideoMontageDlg* dialog = Open(6, 0);
    ASSERT_NE(dialog, nullptr);
    ::SetWindowPos(m_dialog, HWND_TOP, 40, 40, 0, 0, SWP_NOSIZE);
    PumpMessagesFor(100);
    CUVListCtrl& clips = dialog->GetClipList();
    Select(clips, {2});  // Charlie 13
    RECT icon{};
    ASSERT_TRUE(clips.GetItemRect(2, &icon, LVIR_ICON));
    POINT from{(icon.left + icon.right) / 2, (icon.top + icon.bottom) / 2};
    ::ClientToScreen(clips.m_hWnd, &from);
    RECT target{};
    dialog->GetMontageList().GetWindowRect(&target);
    const POINT to{(target.left + target.right) / 2, (target.top + target.bottom) / 2};
    double_.ClearLog();
    // The list's drag detection and the drag loop follow the mouse on this thread; the moves and the
    // release come from another, as a person's hand would.
    std::thread person([&] {
        Sleep(300);
        for (int step = 1; step <= 10; ++step) {
            fixtures::SendMouse(0, from.x + (to.x - from.x) * step / 10, from.y + (to.y - from.y) * step / 10);
            Sleep(40);
        }
        fixtures::SendMouse(0, to.x + 1, to.y);
        Sleep(60);
        fixtures::SendMouse(MOUSEEVENTF_LEFTUP, to.x + 1, to.y);
    });
    fixtures::SendMouse(0, from.x, from.y);
    fixtures::SendMouse(MOUSEEVENTF_LEFTDOWN, from.x, from.y);
    PumpUntil([&] { return !double_.LogOf("AddClips").empty(); });
    person.join();
    EXPECT_EQ(double_.LogOf("AddClips"), (std::vector<std::string>{"AddClips 13, 0"}));
    EXPECT_TRUE(PumpUntil([&] { return dialog->GetMontageList().GetItemCount() == 1; }));
}

// The lists share the dialog's growth half and half, and the dialog comes back where it was left.
TEST_F(MontageBuilder, ListsFollowTheirAnchorsAndThePlacementReturns)
{
    CVideoMontageDlg* dialog = Open(6, 0);
    ASSERT_NE(dialog, nullptr);
    const auto rectOf = [&](HWND hwnd) {
        RECT r{};
        GetWindowRect(hwnd, &r);
        MapWindowPoints(nullptr, m_dialog, reinterpret_cast<POINT*>(&r), 2);
        return r;
    };
    const RECT clips = rectOf(dialog->GetClipList().m_hWnd);
    const RECT montage = rectOf(dialog->GetMontageList().m_hWnd);
    EXPECT_EQ(clips.right, montage.left) << "the marked area split at its middle";
    RECT window{};
    GetWindowRect(m_dialog, &window);
    SetWindowPos(m_dialog, nullptr, 40, 30, window.right - window.left + 200, window.bottom - window.top + 100,
                 SWP_NOZORDER);
    PumpMessagesFor(50);
    const RECT clipsAfter = rectOf(dialog->GetClipList().m_hWnd);
    const RECT montageAfter = rectOf(dialog->GetMontageList().m_hWnd);
    EXPECT_EQ(clipsAfter.left, clips.left);
    EXPECT_EQ(clipsAfter.right, clips.right + 100);
    EXPECT_EQ(clipsAfter.bottom, clips.bottom + 100);
    EXPECT_EQ(montageAfter.left, montage.left + 100);
    EXPECT_EQ(montageAfter.right, montage.right + 200);
    RECT left{};
    GetWindowRect(m_dialog, &left);
    Close();

    ASSERT_NE(Open(6, 0), nullptr);
    RECT reopened{};
    GetWindowRect(m_dialog, &reopened);
    EXPECT_EQ(reopened.left, left.left);
    EXPECT_EQ(reopened.top, left.top);
    EXPECT_EQ(reopened.right, left.right);
    EXPECT_EQ(reopened.bottom, left.bottom);
}

// Without the video library in the engine the video commands are grey. The preview
// still places its video window on the largest 4:3 rectangle at the top left of its pane.
class VideoFrame : public InProcessFrame {
protected:
    void SetUp() override { OpenFrame(RUNTIME_CLASS(CPlayListView)); }
    void TearDown() override { CloseFrame(); }
};

TEST_F(VideoFrame, WithoutTheLibraryTheVideoCommandsAreGrey)
{
    for (UINT id : {181u, 182u, 185u}) {
        RecordingCmdUI state;
        state.m_nID = id;
        state.DoUpdate(frame, FALSE);
        EXPECT_EQ(state.enabled, FALSE) << id;
    }
}

TEST_F(VideoFrame, ThePreviewTakesTheLargestFourByThreeRectangleAtTheTopLeft)
{
    CVideoPreView* view = frame->GetVideoPreView();
    ASSERT_NE(view, nullptr);
    const struct {
        const char* name;
        int width, height;
        RECT video;
    } kCases[] = {
        {"wide", 400, 150, {0, 0, 200, 150}},
        {"tall", 160, 400, {0, 0, 160, 120}},
        {"exactly 4:3", 320, 240, {0, 0, 320, 240}},
        {"empty", 0, 0, {0, 0, 0, 0}},
    };
    for (const auto& c : kCases) {
        view->MoveWindow(0, 0, c.width, c.height, FALSE);
        RECT video{};
        GetWindowRect(view->GetVideoWindow(), &video);
        MapWindowPoints(nullptr, view->m_hWnd, reinterpret_cast<POINT*>(&video), 2);
        EXPECT_EQ(video.left, c.video.left) << c.name;
        EXPECT_EQ(video.top, c.video.top) << c.name;
        EXPECT_EQ(video.right, c.video.right) << c.name;
        EXPECT_EQ(video.bottom, c.video.bottom) << c.name;
    }
}

}  // namespace
