// A catalog item's attributes as the views read and set them, its duration and thumbnails, and a
// WAV file taken in with its format, title and identity.
#include "engine/catalog/items/CatItem.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "classlib/core/Archive.h"
#include "classlib/core/MemFile.h"
#include "engine/catalog/files/MusicFileIdentity.h"
#include "tests/engine/catalog/CatalogTestSupport.h"
#include "tests/engine/catalog/items/RecordBytes.h"

namespace {

std::wstring Text(CCatItem* item, WORD attribute)
{
    CString text;
    if (!item->GetAttributeText(attribute, &text))
        return L"<none>";
    return text.GetString();
}

ComPtr<CCatItem> NewItem()
{
    // attach adopts the new object's first reference without adding one. The path is never opened
    // by the tests that use this helper.
    return ComPtr<CCatItem>::attach(new CCatItem(nullptr, L"C:\\music\\item.wav"));
}

TEST(CatItem, TextsSetTheBpmAndKeyAsTheViewsTypeThem)
{
    const struct {
        const char* name;
        WORD attribute;
        const wchar_t* text;
        BOOL result;
        std::wstring bpm;
        std::wstring key;
    } rows[] = {
        {"BPM 300 is clamped to 250", CatAttribute::Bpm, L"300", TRUE, L"250.0", L"E M"},
        {"BPM 12 is raised to 40", CatAttribute::Bpm, L"12", TRUE, L"40.0", L"E M"},
        {"empty BPM text leaves it", CatAttribute::Bpm, L"", TRUE, L"", L"E M"},
        {"Bbm", CatAttribute::Key, L"Bbm", TRUE, L"", L"A#m"},
        {"f#M", CatAttribute::Key, L"f#M", TRUE, L"", L"F#M"},
        {"D- minor by its fourth spelling", CatAttribute::Key, L"D-m", TRUE, L"", L"C#m"},
        {"no m or M clears the key", CatAttribute::Key, L"A", TRUE, L"", L"<none>"},
        {"an unknown name leaves the key", CatAttribute::Key, L"Hm", TRUE, L"", L"E M"},
        {"path cannot be set", CatAttribute::Path, L"D:\\x.wav", FALSE, L"", L"E M"},
        {"length cannot be set", CatAttribute::Length, L"1:00", FALSE, L"", L"E M"},
    };
    // A fresh item for each row, its key set so that an untouched key reads "E M". This shows
    // which rows change the key and which leave it.
    for (const auto& row : rows) {
        ComPtr<CCatItem> item = NewItem();
        item->SetKey(4, 2);
        // Rows that leave a value unchanged still return TRUE, as with empty BPM text or an
        // unknown key name. Only Path and Length refuse to be set.
        EXPECT_EQ(item->SetAttributeText(row.attribute, row.text), row.result) << row.name;
        EXPECT_EQ(Text(item.get(), CatAttribute::Bpm), row.bpm) << row.name;
        EXPECT_EQ(Text(item.get(), CatAttribute::Key), row.key) << row.name;
    }
}

// The now-playing record reads the texts the catalog shows; only mixed Windows Media files have
// parts of their own.
TEST(CatItem, TheNowPlayingRecordReadsTheItemsTexts)
{
    ComPtr<CCatItem> item = NewItem();
    item->SetAttributeText(CatAttribute::Title, L"Title");
    item->SetAttributeText(CatAttribute::Artist, L"Artist");
    ComPtr<INowPlayingItem> nowPlaying;
    ASSERT_EQ(item->QueryInterface(IID_INowPlayingItem, nowPlaying.put_void()), S_OK);
    CString title;
    CString artist;
    // Starts from a non-empty value, so the check shows the album is overwritten with an empty
    // text.
    CString album = L"unchanged";
    nowPlaying->GetNowPlayingStrings(&title, &artist, &album);
    EXPECT_EQ(std::wstring(title.GetString()), L"Title");
    EXPECT_EQ(std::wstring(artist.GetString()), L"Artist");
    EXPECT_EQ(std::wstring(album.GetString()), L"");
    // A plain item has no parts of its own, so asking for part 0 fails.
    EXPECT_EQ(nowPlaying->GetSubItemStrings(0, &title, &artist, &album), E_FAIL);
}

TEST(CatItem, LengthDurationBeatCountAndThumbnailsFollowTheRecord)
{
    record_bytes::Fields fields;
    // A sample rate of 0 leaves the item with no duration. That is why the length, beat count and
    // duration checks below fail or come out empty.
    fields.rate = 0;
    ComPtr<CCatItem> silent = NewItem();
    {
        const auto bytes = record_bytes::Record(fields);
        CMemFile file;
        file.Write(bytes.data(), static_cast<UINT>(bytes.size()));
        file.Seek(0, CFile::begin);
        CArchive archive(&file, CArchive::load);
        silent->Serialize(archive);
    }
    LONGLONG duration = 0;
    EXPECT_EQ(silent->GetDuration(&duration), E_FAIL) << "rate 0";
    EXPECT_EQ(Text(silent.get(), CatAttribute::Length), L"");
    EXPECT_EQ(silent->SetAttributeText(CatAttribute::BeatCount, L"100"), FALSE) << "no duration";

    // Thumbnail of 5 bytes: the size alone, a buffer too small, a buffer that suffices.
    DWORD size = 0;
    // With a null buffer GetBlob only reports the thumbnail's size, here 5 bytes.
    ASSERT_EQ(silent->GetBlob(0, nullptr, &size), S_OK);
    EXPECT_EQ(size, 5u);
    BYTE small[4] = {};
    size = sizeof(small);
    // A 4-byte buffer is refused before any byte is copied.
    EXPECT_EQ(silent->GetBlob(0, small, &size), E_FAIL);
    EXPECT_EQ(small[0], 0) << "nothing copied into a buffer that is too small";
    BYTE enough[8] = {};
    size = sizeof(enough);
    EXPECT_EQ(silent->GetBlob(0, enough, &size), S_OK);
    EXPECT_EQ(size, 5u);
    // The last of the five thumbnail bytes has the value 5, so the whole thumbnail was copied.
    EXPECT_EQ(enough[4], 5);
    // The record has one thumbnail, so index 1 fails.
    EXPECT_EQ(silent->GetBlob(1, nullptr, &size), E_FAIL);

    fields.rate = 44100;
    // 44,100 × 200 + 22,050 samples at 44,100 Hz is 200.5 seconds. GetDuration gives 200,500,000
    // for it, which is microseconds.
    fields.samples = 44100 * 200 + 22050;
    ComPtr<CCatItem> item = NewItem();
    {
        const auto bytes = record_bytes::Record(fields);
        CMemFile file;
        file.Write(bytes.data(), static_cast<UINT>(bytes.size()));
        file.Seek(0, CFile::begin);
        CArchive archive(&file, CArchive::load);
        item->Serialize(archive);
    }
    ASSERT_EQ(item->GetDuration(&duration), S_OK);
    EXPECT_EQ(duration, 200500000);
    // The length display drops the half second: 200 s reads 3:20.
    EXPECT_EQ(Text(item.get(), CatAttribute::Length), L"3:20");
    // 401 beats over 200.5 s is 401 / 200.5 × 60 = 120.0 BPM. The BPM sort number is that value
    // times 100 (12,000); the length sort number is whole seconds (200).
    EXPECT_EQ(item->SetAttributeText(CatAttribute::BeatCount, L"401"), TRUE);
    EXPECT_EQ(Text(item.get(), CatAttribute::Bpm), L"120.0");
    EXPECT_EQ(Text(item.get(), CatAttribute::BeatCount), L"401");
    EXPECT_EQ(item->GetSortNumber(CatAttribute::Bpm), 12000);
    EXPECT_EQ(item->GetSortNumber(CatAttribute::Length), 200);
    // The filters match the texts of the record that record_bytes builds; "polka" is not among
    // them.
    EXPECT_TRUE(item->MatchesFilter(L"caf\u00E9"));
    EXPECT_TRUE(item->MatchesFilter(L"artist album"));
    EXPECT_FALSE(item->MatchesFilter(L"polka"));
}

TEST(CatItem, AWavFileBecomesAnAudioItemWithItsFormatTitleAndIdentity)
{
    fixtures::TempDir dir(L"item");
    const std::wstring path = dir.File(L"Night Drive.wav");
    ASSERT_TRUE(fixtures::WriteWav16(path, fixtures::Tone(440, 1.5, 22050, 1), 22050, 1));
    ComPtr<CCatItem> item = ComPtr<CCatItem>::attach(new CCatItem(nullptr, path.c_str()));
    ASSERT_TRUE(item->RefreshFromFile());
    EXPECT_EQ(Text(item.get(), CatAttribute::Title), L"Night Drive");
    EXPECT_EQ(item->GetSampleRate(), 22050u);
    // 1.5 s at 22,050 Hz mono gives 33,075 samples.
    EXPECT_EQ(item->GetSampleCount(), 33075u);
    EXPECT_EQ(item->GetFlagWord(), CCatItem::kFlagAudio);
    CMusicFileId expected;
    ASSERT_TRUE(ComputeMusicFileId(path.c_str(), &expected));
    // The stored identity matches the one computed straight from the file.
    EXPECT_TRUE(item->GetMusicFileId() == expected);

    ComPtr<CCatItem> missing = ComPtr<CCatItem>::attach(new CCatItem(nullptr, dir.File(L"gone.wav").c_str()));
    // A missing file makes the refresh fail and leaves the title empty.
    EXPECT_FALSE(missing->RefreshFromFile());
    EXPECT_EQ(Text(missing.get(), CatAttribute::Title), L"");

    // The item answers its display interface and nothing else without an engine.
    void* object = reinterpret_cast<void*>(1);
    EXPECT_EQ(item->QueryInterface(IID_IPcmReader, &object), E_NOINTERFACE);
    // The failed query sets the out pointer to null; it was set to 1 beforehand so the check can
    // see the write.
    EXPECT_EQ(object, nullptr);
    ICatDisplayItem* display = nullptr;
    ASSERT_EQ(item->QueryInterface(IID_ICatDisplayItem, reinterpret_cast<void**>(&display)), S_OK);
    // Release returns 1 because the ComPtr still holds its own reference.
    EXPECT_EQ(display->Release(), 1u);
}

// A refresh takes the title from the tags only when they name a title or an artist; otherwise,
// and for every file type without tags, the title is the file name, whatever the item held.
TEST(CatItem, ARefreshTitlesTheItemByItsFileUnlessTheTagsNameIt)
{
    fixtures::TempDir dir(L"titles");
    const std::wstring wav = dir.File(L"Night Drive.wav");
    ASSERT_TRUE(fixtures::WriteWav16(wav, fixtures::Tone(440, 0.3, 44100, 2), 44100, 2));
    const std::wstring mp3 = dir.File(L"Untagged Song.mp3");
    const bool haveMp3 = catalog_test::MakeMp3(mp3, 0.5);
    const struct {
        std::wstring path;
        const wchar_t* title;
    } rows[] = {{wav, L"Night Drive"}, {mp3, L"Untagged Song"}};
    for (const auto& row : rows) {
        // The MP3 row is skipped when MakeMp3 could not produce the file.
        if (row.path == mp3 && !haveMp3)
            continue;
        ComPtr<CCatItem> item = ComPtr<CCatItem>::attach(new CCatItem(nullptr, row.path.c_str()));
        // A title already set before the refresh, so the check shows the refresh replaces it.
        ASSERT_TRUE(item->SetAttributeText(CatAttribute::Title, L"Stale title from older tags"));
        ASSERT_TRUE(item->RefreshFromFile());
        EXPECT_EQ(Text(item.get(), CatAttribute::Title), row.title);
    }
}

}  // namespace

namespace {

// The video montage library's media services for one video file: a length and rate, and frames
// of a fixed size whose pixels are all `level`; records the times asked for.
class HostMediaDouble : public IHostMedia {
public:
    // Sets the out pointer to null before answering, so a refused interface leaves no stale
    // pointer.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override
    {
        *object = nullptr;
        if (!IsEqualIID(iid, IID_IUnknown) && !IsEqualIID(iid, IID_IHostMedia))
            return E_NOINTERFACE;
        *object = static_cast<IHostMedia*>(this);
        AddRef();
        return S_OK;
    }
    // Fixed counts with no real counting: the double lives on the test's stack and is never
    // deleted through Release.
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    HRESULT STDMETHODCALLTYPE OnPlayStarting(LONGLONG, IPlayManager*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE OnPlayStarted(LONGLONG, IPlayManager*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE OnPlayStopped() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetExtensions(BSTR* list) override
    {
        *list = SysAllocString(L"mpg;");
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetMediaInfo(BSTR, LONGLONG* samples, int* rate) override
    {
        *samples = 441000;
        *rate = 44100;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetThumbnail(BSTR, LONGLONG time, BYTE* buffer, DWORD* size) override
    {
        // A size-only call with a null buffer is not recorded in `times`. So a frame size refused
        // from the size alone shows zero requests.
        if (!buffer) {
            *size = frameSize;
            return S_OK;
        }
        times.push_back(time);
        if (*size < frameSize)
            return E_FAIL;
        std::fill(buffer, buffer + frameSize, level);
        // The first 40 bytes (0xEE) stand for the bitmap header and the rest are pixels. A 40-byte
        // frame therefore has no pixels at all.
        std::fill(buffer, buffer + 40, BYTE(0xEE));
        // Only the frame at `brightAt` gets pixels of 200; every other frame is all `level` (0,
        // black).
        if (brightAt >= 0 && time == brightAt)
            std::fill(buffer + 40, buffer + frameSize, BYTE(200));
        *size = frameSize;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE SetVideoWindow(HWND) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetVideoPosition(LONG, LONG, LONG, LONG) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE PrepareReader(BSTR, IPcmReader*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetExportType(int, int*, BSTR*, BSTR*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetExportFormat(int, int*, BSTR*, int*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetMonitor(int, BSTR*, RECT*, int*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetRendererFlags(DWORD*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE OnReposition(LONGLONG, LONGLONG, LONGLONG*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetRendererFlags(DWORD) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Reserved18() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE CreateVideoPreview(BSTR, BSTR, IVideoPreviewPlayer**) override { return E_NOTIMPL; }

    // 40 header bytes plus 64 pixel bytes, 104 in all.
    DWORD frameSize = 40 + 64;
    BYTE level = 0;
    LONGLONG brightAt = -1;
    std::vector<LONGLONG> times;
};

TEST(CatItem, VideoFilesTakeTheirThumbnailFromTheHostWithinBounds)
{
    const struct {
        const char* name;
        DWORD frameSize;
        LONGLONG brightAt;
        size_t requests;
        int thumbnails;
        BYTE firstPixel;
    } rows[] = {
        {"only black frames: the one read at 31 s is kept", 104, -1, 32, 1, 0},
        {"the first bright frame is taken", 104, 3000000, 4, 1, 200},
        {"a bitmap of 40 bytes has no pixels", 40, -1, 0, 0, 0},
        {"a frame too large for a catalog record", 70000, -1, 0, 0, 0},
    };
    for (const auto& row : rows) {
        catalog_test::CatalogFixture fixture;
        HostMediaDouble host;
        host.frameSize = row.frameSize;
        host.brightAt = row.brightAt;
        fixture.engine.hostMedia = &host;
        fixtures::TempDir dir(L"video");
        const std::wstring path = dir.File(L"clip.mpg");
        // 9,000 bytes is more than 4,800, so both identity samples of the file are complete.
        std::vector<BYTE> content(9000);
        for (size_t i = 0; i < content.size(); ++i)
            content[i] = static_cast<BYTE>(i * 7 + 3);
        ASSERT_TRUE(profiler_test::WriteBytes(path, content));
        CCatItem* item = nullptr;
        fixture.Catalog()->AddItemFromFile(path.c_str(), &item, FALSE);
        ASSERT_NE(item, nullptr) << row.name;
        EXPECT_EQ(host.times.size(), row.requests) << row.name;
        if (row.requests == 32) {
            EXPECT_EQ(host.times.back(), 31000000) << row.name;
        }
        EXPECT_EQ(item->GetThumbnailCount(), row.thumbnails) << row.name;
        EXPECT_EQ(item->GetFlagWord(), CCatItem::kFlagHostMedia) << row.name;
        // The sample rate comes from the host's media information, since the test writes no audio.
        EXPECT_EQ(item->GetSampleRate(), 44100u) << row.name;
        if (row.thumbnails) {
            BYTE frame[104] = {};
            DWORD size = sizeof(frame);
            ASSERT_EQ(item->GetBlob(0, frame, &size), S_OK) << row.name;
            EXPECT_EQ(frame[40], row.firstPixel) << row.name;
        }
        item->Release();
        // Closed here because `host` is declared after `fixture` and is destroyed first. The
        // catalog has to stop using it before then.
        fixture.Close();
    }
}

// Every refresh of a video takes its frame anew: the item keeps one thumbnail, and a change made
// after any number of refreshes still fits its record and comes back after a restart.
TEST(CatItem, ARefreshedVideoReplacesItsThumbnail)
{
    catalog_test::CatalogFixture fixture;
    HostMediaDouble host;
    // A frame of 30,040 bytes. If each refresh added a thumbnail, the record would grow by that
    // much every time.
    host.frameSize = 40 + 30000;
    // The first frame asked for is bright, so each refresh takes the first frame.
    host.brightAt = 0;
    fixture.engine.hostMedia = &host;
    fixtures::TempDir dir(L"video refresh");
    const std::wstring path = dir.File(L"clip.mpg");
    ASSERT_TRUE(profiler_test::WriteBytes(path, std::vector<BYTE>(9000, 0x5A)));
    CCatItem* item = nullptr;
    ASSERT_TRUE(fixture.Catalog()->AddItemFromFile(path.c_str(), &item, FALSE));
    for (int refresh = 0; refresh < 3; ++refresh) {
        ASSERT_TRUE(item->RefreshFromFile());
        EXPECT_EQ(item->GetThumbnailCount(), 1) << "refresh " << refresh;
    }
    item->SetAttributeText(CatAttribute::Title, L"Kept");
    // The change is saved after the refreshes. The Reopen below then reads it back from the stored
    // record together with the single thumbnail.
    EXPECT_TRUE(item->Save(FALSE));
    item->Release();
    fixture.Reopen();
    ASSERT_TRUE(fixture.Catalog()->FindItemByPath(path.c_str(), &item));
    EXPECT_EQ(Text(item, CatAttribute::Title), L"Kept");
    EXPECT_EQ(item->GetThumbnailCount(), 1);
    item->Release();
    fixture.Close();
}

}  // namespace
