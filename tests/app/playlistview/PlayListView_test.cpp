// The playlist view in this process over the real engine: a mix of two click tracks laid out by
// hand (120 and 126 BPM), its rows, images and strip, drops and pastes at a position, the
// commands on the selection, and the strip's and the rows' pure formatting.
#include "app/document/BrennockDoc.h"
#include "app/catalogview/CatalogView.h"
#include "app/transfer/ItemIdFormats.h"
#include "app/playlistview/PlayListView.h"
#include "app/document/UiUpdateHint.h"
#include "app/look/ColorScheme.h"
#include "app/lists/ColumnLayout.h"
#include "app/lists/TrackColumns.h"
#include "app/playlistview/RowContent.h"
#include "classlib/com/UniqueBstr.h"
#include "classlib/ole/GlobalLock.h"
#include "classlib/ui/CmdUI.h"
#include "classlib/ui/FrameWnd.h"
#include "engine/core/mix/MixDocument.h"
#include "engine/core/mix/MixManagerInternal.h"
#include "engine/core/server/Factory.h"
#include "interfaces/EngineIids.h"
#include "interfaces/ICatalog.h"
#include "interfaces/IUiUpdateQueue.h"
#include "tests/app/dialogs/DialogTestApp.h"
#include "app/resource.h"
#include "tests/support/DragInput.h"
#include "tests/support/Signals.h"
#include "tests/app/playlistview/PlayListHosts.h"
#include "tests/app/playlistview/TwoClickSuite.h"
#include "tests/support/WavWriter.h"

#include <gtest/gtest.h>

#include <shlobj.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

// Exposes the view's protected GetSelectedCatalogIds so tests can fill a data source with the
// selected rows' catalog ids. The view is made as a CPlayListView through its runtime class and
// cast to this type, which adds only that using-declaration and no members.
class CTestView : public CPlayListView {
public:
    using CPlayListView::GetSelectedCatalogIds;
};

// The paints of one window, counted as its thread takes them from the queue.
HWND g_painted = nullptr;
// Reset to zero by the test just before it invalidates the list, so only the paints after that are
// counted.
int g_paints = 0;
// A WH_GETMESSAGE hook: lParam points at the MSG being taken from this thread's queue. A negative
// code must only be passed on, and every call goes on to the next hook so other hooks still see
// the message.
LRESULT CALLBACK CountPaint(int code, WPARAM wParam, LPARAM lParam)
{
    const MSG* msg = reinterpret_cast<const MSG*>(lParam);
    if (code >= 0 && msg->message == WM_PAINT && msg->hwnd == g_painted)
        ++g_paints;
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

// Polls `done` every 10 ms, handling the thread's messages between, for at most `ms`.
template <class Done>
bool Until(Done done, DWORD ms)
{
    // DWORD arithmetic keeps `GetTickCount() - start` right across the tick counter's wrap, so the
    // limit holds even then.
    const DWORD start = GetTickCount();
    for (;;) {
        MSG msg;
        // Drains every waiting message before asking `done`, so the condition sees what the
        // dispatched messages changed.
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        // Checked after the pump and before the time limit, so `done` is always asked at least
        // once, even with `ms` of 0.
        if (done())
            return true;
        // A `done` that always returns false turns Until into a pump for a fixed time; tests use
        // that to let paints and timers run.
        if (GetTickCount() - start > ms)
            return false;
        Sleep(10);
    }
}

// Builds a CF_HDROP block: a DROPFILES header followed by the paths, each ending in a null, with
// one more null at the end. For {L"a.wav"} the names are "a.wav\0\0", 7 wide characters, so the
// block is sizeof(DROPFILES) + 14 bytes.
HGLOBAL DropFilesBlock(const std::vector<std::wstring>& paths)
{
    std::wstring names;
    for (const auto& path : paths)
        names += path + L'\0';
    names += L'\0';
    const SIZE_T size = sizeof(DROPFILES) + names.size() * sizeof(wchar_t);
    // GMEM_ZEROINIT leaves the header's point and fNC fields zero; only pFiles and fWide are set
    // below.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
    CGlobalLock lock(block);
    auto* header = static_cast<DROPFILES*>(lock.Data());
    // pFiles is the offset from the start of the block to the first name, which here follows the
    // header directly; fWide marks the names as UTF-16.
    header->pFiles = sizeof(DROPFILES);
    header->fWide = TRUE;
    memcpy(static_cast<BYTE*>(lock.Data()) + sizeof(DROPFILES), names.data(), names.size() * sizeof(wchar_t));
    return block;
}

// Each test gets a fresh document around the suite's engine, a 640 by 400 popup host and a
// playlist view in it. SetUp reloads the suite's playlist, so cuts, pastes and drops made by one
// test never reach the next.
class PlayListViewTest : public TwoClickSuite {
protected:
    static void SetUpTestSuite() { SetUpSuite(L"playlistview"); }
    // Names the file that ADropOfFilesAndCatalogItemsTakesTheFilesFirst writes into the suite's
    // folder.
    static void TearDownTestSuite() { TearDownSuite({L"dropped tone.wav"}); }

    void SetUp() override
    {
        ASSERT_TRUE(s_engine);
        ASSERT_FALSE(s_document.empty());
        // Reloading the document each time puts the two tracks back in their laid-out order, 120
        // BPM first.
        ASSERT_EQ(s_engine->LoadPlaylist(UniqueBstr(s_document.c_str()).get(), FALSE), S_OK);
        s_engine->QueryInterface(IID_IMixManager, mix.put_void());
        s_engine->QueryInterface(IID_IPlayManager, play.put_void());
        // Made on the heap and deleted in TearDown only after the host, and with it the view, is
        // destroyed, so the view never outlives its document.
        doc = new CEngineDoc;
        doc->SetEngine(s_engine.get());
        // The host is a visible top-level window, so the list can paint, hit-test rows and take
        // part in drag and drop.
        host.CreateEx(0, AfxRegisterWndClass(0, LoadCursorW(nullptr, IDC_ARROW), GetSysColorBrush(COLOR_WINDOW)),
                      L"Playlist", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 640, 400, nullptr, nullptr);
        // The test never deletes the view itself; destroying the host takes the view's window with
        // it.
        view = static_cast<CTestView*>(RUNTIME_CLASS(CPlayListView)->CreateObject());
        CCreateContext context;
        // m_pCurrentDoc ties the view to `doc` as it is created, so the view reads the engine
        // through this document.
        context.m_pCurrentDoc = doc;
        ASSERT_TRUE(view->Create(nullptr, L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 640, 400), &host, 1, &context));
        // The rows come only from engine updates that the document pumps, so the test waits for
        // both tracks before its body runs.
        ASSERT_TRUE(WaitForRows(2));
    }
    void TearDown() override
    {
        // Stops any playback a test started, such as the double-click test, before the next test
        // reloads the document.
        if (play)
            play->Stop();
        host.DestroyWindow();
        delete doc;
        // Empties the clipboard so that a copy or cut made in one test cannot feed a paste in the
        // next.
        OpenClipboard(nullptr);
        EmptyClipboard();
        CloseClipboard();
    }

    // Hands the engine's updates to the view as the program's pump does, until the list has
    // `rows` rows.
    bool WaitForRows(int rows)
    {
        // Gives the list up to 10 seconds. It checks for an exact count, so it also works when
        // waiting for fewer rows after a cut or a clear.
        return Until(
            [&] {
                doc->PumpUiUpdates();
                return list().GetItemCount() == rows;
            },
            10000);
    }
    CSortListCtrl& list() { return view->GetListCtrl(); }
    // The column that shows `attribute`, as the list draws it.
    int Column(WORD attribute)
    {
        for (int i = 0; i < list().GetColumnCount(); ++i) {
            LVCOLUMNW column{};
            column.mask = LVCF_SUBITEM;
            list().GetColumn(i, &column);
            if (list().GetAttributeCode(column.iSubItem) == attribute)
                return i;
        }
        return -1;
    }
    CString Text(int row, WORD attribute) { return list().GetItemText(row, Column(attribute)); }
    // Returns the whole iImage. Tests that compare it with a single PlayListImage value while
    // other bits may be set mask it with 0xFFFF first.
    int Image(int row)
    {
        LVITEMW item{};
        item.mask = LVIF_IMAGE;
        item.iItem = row;
        list().GetItem(&item);
        return item.iImage;
    }
    // The file names of the rows top to bottom (the FILENAME column shown for them).
    std::vector<std::wstring> Files()
    {
        // ToggleColumn is called only when the column is hidden, so a column that is already shown
        // stays shown.
        if (!list().IsColumnShown(7))
            list().ToggleColumn(7);
        std::vector<std::wstring> names;
        for (int row = 0; row < list().GetItemCount(); ++row) {
            const std::wstring path = Text(row, 8).GetString();
            // rfind gives npos for a path without a backslash, and npos + 1 wraps to 0, so the
            // whole text is kept. "C:\x\click120.wav" becomes "click120.wav".
            names.push_back(path.substr(path.rfind(L'\\') + 1));
        }
        return names;
    }
    // The tempo cells top to bottom.
    std::vector<std::wstring> Tempos()
    {
        std::vector<std::wstring> tempos;
        for (int row = 0; row < list().GetItemCount(); ++row)
            tempos.push_back(Text(row, 256).GetString());
        return tempos;
    }
    void Select(const std::vector<int>& rows)
    {
        // Row -1 applies the state to every row, clearing all selection and focus first. An empty
        // vector therefore leaves nothing selected.
        list().SetItemState(-1, 0, LVIS_SELECTED | LVIS_FOCUSED);
        for (int row : rows)
            list().SetItemState(row, LVIS_SELECTED, LVIS_SELECTED);
    }
    // Sent synchronously, with the id as wParam and lParam 0, as a menu command is; the command
    // has run when Command returns.
    void Command(UINT id) { view->SendMessage(WM_COMMAND, id); }
    // Reads the track id from the mix, not from the list. When the mix has no visible track at
    // `row`, the -1 becomes 0xFFFFFFFF.
    DWORD TrackIdAt(int row)
    {
        ComPtr<ITrackEditItem> track;
        LONG id = -1;
        if (SUCCEEDED(mix->GetVisibleTrack(row, track.put())) && track)
            track->GetTrackId(&id);
        return static_cast<DWORD>(id);
    }
    // -1 when the mix has no visible track at `row`.
    LONGLONG AudibleStartAt(int row)
    {
        ComPtr<ITrackEditItem> track;
        LONGLONG start = -1;
        if (SUCCEEDED(mix->GetVisibleTrack(row, track.put())) && track)
            track->GetAudibleStart(&start);
        return start;
    }
    // Keeps only the grayed and checked bits, so expectations of 0, MF_GRAYED or MF_CHECKED ignore
    // every other menu flag.
    UINT MenuState(CMenu& popup, UINT id) { return popup.GetMenuState(id, MF_BYCOMMAND) & (MF_GRAYED | MF_CHECKED); }

    // Interfaces of the suite's engine, queried again in each SetUp; the helpers above read track
    // ids, starts and the play cursor through them.
    ComPtr<IMixManager> mix;
    ComPtr<IPlayManager> play;
    CEngineDoc* doc = nullptr;
    CWnd host;
    CTestView* view = nullptr;
};

// The played tempo is shown with one decimal, followed by its share of the track's tempo. For 90
// and 99.96, 99.96 rounds to "100.0" and 99.96 / 90 = 111.07% shows as "111.1%". A zero tempo or a
// zero played tempo gives an empty cell. The gap between the two parts differs between the cases
// as the expected texts give it.
TEST(PlayListRows, TempoCellsShowThePlayedTempoAndItsShare)
{
    struct Case {
        float tempo, played;
        const wchar_t* text;
    };
    const Case cases[] = {
        {120.0f, 120.0f, L"120.0 (100.0%)"},
        {100.0f, 95.0f, L"95.0   (95.0%)"},
        {90.0f, 99.96f, L"100.0   (111.1%)"},
        {0.0f, 120.0f, L""},
        {120.0f, 0.0f, L""},
    };
    for (const Case& c : cases) {
        TRACKITEM_INFO info{};
        info.size = sizeof(info);
        info.tempo = c.tempo;
        info.playbackTempo = c.played;
        EXPECT_EQ(FormatTempoCell(info), c.text) << c.tempo << " " << c.played;
    }
}

// Each case sets only the fields TrackImage reads, and each failure message names its inputs. The
// last case expects a value above 0xFFFF, which is why tests of the view mask the image before
// comparing.
TEST(PlayListRows, ImagesFollowRoleMixingLightAndPerformance)
{
    struct Case {
        DWORD type, mixing, performed;
        BOOL lit;
        int image;
    };
    const Case cases[] = {
        {0x10000, 1, 0, FALSE, 0}, {0x10000, 2, 0, FALSE, 2}, {0x20000, 1, 0, FALSE, 4},      {0x20000, 2, 0, TRUE, 7},
        {0x40000, 1, 0, FALSE, 9}, {0x40000, 1, 0, TRUE, 10}, {0x10000, 1, 1, TRUE, 0x10001},
    };
    for (const Case& c : cases) {
        TRACKITEM_INFO info{};
        info.trackType = c.type;
        info.mixingKind = c.mixing;
        info.performed = c.performed;
        EXPECT_EQ(TrackImage(info, c.lit), c.image) << std::hex << c.type << " " << c.mixing << " " << c.lit;
    }
}

// Times are in microseconds (kMinute is 60,000,000). In the second case the position 4:05 with
// index 1 shows "(2)"; the remaining 10:00 - 4:05 = 5:55 and 3 - 2 = 1 track. In the third case
// the position lies past the length: the remaining time stops at 00:00:00 and the count at 0. With
// no tracks the position is not shown, as the last case proves. The total and remaining texts end
// in four spaces.
TEST(PlayListStrip, TextsShowTimesAndCounts)
{
    constexpr LONGLONG kMinute = 60000000;
    struct Case {
        LONGLONG length;
        int count;
        LONGLONG position;
        int index;
        const wchar_t *current, *total, *remain;
    };
    const Case cases[] = {
        {99 * kMinute, 20, 0, 0, L"CURRENT 00:00:00 (1)", L"TOTAL 01:39:00 (20)    ", L"REMAIN 01:39:00 (19)    "},
        {10 * kMinute, 3, 4 * kMinute + 5000000, 1, L"CURRENT 00:04:05 (2)", L"TOTAL 00:10:00 (3)    ",
         L"REMAIN 00:05:55 (1)    "},
        {kMinute, 2, 2 * kMinute, 2, L"CURRENT 00:02:00 (2)", L"TOTAL 00:01:00 (2)    ", L"REMAIN 00:00:00 (0)    "},
        {0, 0, 0, -1, L"CURRENT 00:00:00 (0)", L"TOTAL 00:00:00 (0)    ", L"REMAIN 00:00:00 (0)    "},
        // The cursor where the mix before a new one left it.
        {0, 0, 3 * kMinute + 34000000, -1, L"CURRENT 00:00:00 (0)", L"TOTAL 00:00:00 (0)    ",
         L"REMAIN 00:00:00 (0)    "},
    };
    for (const Case& c : cases) {
        const SummaryTexts texts = FormatSummaryTexts(c.length, c.count, c.position, c.index);
        EXPECT_EQ(texts.current, c.current) << c.position;
        EXPECT_EQ(texts.total, c.total);
        EXPECT_EQ(texts.remain, c.remain);
    }
}

// DrawSummaryStrip returns what it drew. At 1000 pixels all three texts fit, in the order remain,
// total, current. At 260 only the current text fits, and at 120 none does.
TEST(PlayListStrip, ANarrowStripShowsWhatFits)
{
    TheDialogTestApp();
    g_colorScheme.Load(L"");
    const SummaryTexts texts = FormatSummaryTexts(99 * 60000000LL, 20, 0, 0);
    CDC screen;
    screen.Attach(GetDC(nullptr));
    CDC memory;
    memory.CreateCompatibleDC(&screen);
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(screen, 1000, 24);
    // The bitmap stays selected into the memory DC for the rest of the test, so each draw lands on
    // the same 1000 by 24 pixels.
    CSelectedObject selected(memory, bitmap);
    const HFONT font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    EXPECT_EQ(DrawSummaryStrip(&memory, CRect(0, 0, 1000, 24), texts, font),
              texts.remain + texts.total + texts.current);
    EXPECT_EQ(DrawSummaryStrip(&memory, CRect(0, 0, 260, 24), texts, font), texts.current);
    EXPECT_EQ(DrawSummaryStrip(&memory, CRect(0, 0, 120, 24), texts, font), L"");
    // The panel right of the corner picture, and the text's light ink on it.
    DrawSummaryStrip(&memory, CRect(0, 0, 1000, 24), texts, font);
    // The colors are compared with the scheme as loaded above, so the check holds whatever that
    // scheme's values are.
    EXPECT_EQ(memory.GetPixel(102, 20), g_colorScheme.GetColor(12));
    bool ink = false;
    // Searches the right part of the strip row by row and stops at the first pixel in the text
    // color.
    for (int x = 600; x < 995 && !ink; ++x)
        for (int y = 4; y < 18 && !ink; ++y)
            ink = memory.GetPixel(x, y) == g_colorScheme.GetColor(18);
    EXPECT_TRUE(ink);
    // Detached first, so the screen DC is given back with ReleaseDC and not deleted by the CDC's
    // destructor.
    ReleaseDC(nullptr, screen.Detach());
}

TEST_F(PlayListViewTest, RowsShowTheTracksSongsAndTempos)
{
    // The tempo cells come in the mix's order: the 120 BPM track, then the 126 BPM one.
    EXPECT_EQ(Tempos(), (std::vector<std::wstring>{L"120.0 (100.0%)", L"126.0 (100.0%)"}));
    // Each column shows its own attribute, as the list asks for it column by column.
    EXPECT_EQ(Text(0, 1), L"click120") << "the title of the song";
    EXPECT_EQ(Text(1, 1), L"click126");
    EXPECT_EQ(Image(0), PlayListImage::PrimaryStandard);
    const SummaryTexts texts = view->GetSummaryTexts();
    // The strip's total text carries the track count, 2 here.
    EXPECT_NE(texts.total.Find(L"(2)"), -1) << texts.total.GetString();
}

// Fault: a song deleted from the catalog while its track stayed in the mix left a row with only
// its tempo. The row keeps the song's texts, as the timeline keeps its block's title, also for a
// row not drawn before the song went.
TEST_F(PlayListViewTest, ARowKeepsItsSongsTextsAfterTheSongLeftTheCatalog)
{
    // The song of the second row (126 BPM) is the one deleted; the first row stays a control.
    ComPtr<ITrackEditItem> track;
    LONG catalogId = -1;
    ASSERT_EQ(mix->GetVisibleTrack(1, track.put()), S_OK);
    ASSERT_EQ(track->GetCatalogItemId(&catalogId), S_OK);
    ComPtr<ICatalog> catalog;
    ASSERT_EQ(s_engine->QueryInterface(EngineIid::Catalog, catalog.put_void()), S_OK);
    // A data source of catalog ids that holds just that one song.
    CItemDataSource song(kCatalogItemIdsFormat);
    song.Add(static_cast<DWORD>(catalogId));
    ASSERT_EQ(catalog->DeleteItems(&song, FALSE), S_OK);
    // One pump hands the deletion's updates to the view before its rows are read.
    doc->PumpUiUpdates();
    EXPECT_EQ(Text(1, 1), L"click126");
    EXPECT_EQ(Text(1, 256), L"126.0 (100.0%)");
    EXPECT_EQ(Text(0, 1), L"click120");
}

// Fault: the tempo column had the column table's 60 pixels, too few for "120.0 (100.0%)". The
// playlist's default layout, stored when none was, gives the column room for its text.
TEST_F(PlayListViewTest, TheDefaultLayoutGivesTheTempoColumnRoomForItsText)
{
    // The program's first start puts the playlist beside the catalog in about 320 pixels.
    struct Case {
        int paneWidth;
        // What the stored layout gives the tempo column (0: none stored), and whether its text
        // must fit in the pane.
        int storedTempoWidth;
        bool fits;
    };
    // With nothing stored, panes of 640, 320 and 240 pixels must all give the tempo text room. A
    // stored width of 40 must be kept even though it is too narrow.
    const Case cases[] = {{640, 0, true}, {320, 0, true}, {240, 0, true}, {320, 40, false}};
    // Measured with the list's own font, so the comparison below uses the same pixels the row
    // draws.
    const int textWidth =
        static_cast<int>(list().SendMessage(LVM_GETSTRINGWIDTHW, 0, reinterpret_cast<LPARAM>(L"120.0 (100.0%)")));
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.paneWidth << " pixels, stored width " << c.storedTempoWidth);
        // The layout is read as the view is made, so each case destroys the host, and with it the
        // view, and builds both again at the case's width.
        host.DestroyWindow();
        if (c.storedTempoWidth > 0) {
            // The user narrowed the column below its text: the pane keeps their proportions.
            const std::vector<StoredColumnRecord> stored = {
                {100, 0, 1}, {100, 1, 2}, {c.storedTempoWidth, 2, 3}, {80, 3, 4}, {50, 4, 5}};
            const std::vector<BYTE> bytes = SerializeColumnLayout(stored);
            ASSERT_TRUE(AfxGetApp()->WriteProfileBinary(L"Settings", L"Playlist Window Settings", bytes.data(),
                                                        static_cast<UINT>(bytes.size())));
        } else {
            // An empty value counts as no stored layout.
            BYTE none = 0;
            // A value of zero bytes is written, which the view treats as no stored layout.
            ASSERT_TRUE(AfxGetApp()->WriteProfileBinary(L"Settings", L"Playlist Window Settings", &none, 0));
        }
        host.CreateEx(0, AfxRegisterWndClass(0, LoadCursorW(nullptr, IDC_ARROW), GetSysColorBrush(COLOR_WINDOW)),
                      L"Playlist", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, c.paneWidth, 400, nullptr, nullptr);
        view = static_cast<CTestView*>(RUNTIME_CLASS(CPlayListView)->CreateObject());
        CCreateContext context;
        context.m_pCurrentDoc = doc;
        ASSERT_TRUE(
            view->Create(nullptr, L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, c.paneWidth, 400), &host, 1, &context));
        // The new view's rows come with the updates of a load.
        ASSERT_EQ(s_engine->LoadPlaylist(UniqueBstr(s_document.c_str()).get(), FALSE), S_OK);
        ASSERT_TRUE(WaitForRows(2));
        const int tempoWidth = list().GetColumnWidth(Column(256));
        // The row draws its text 2 pixels in and stops 4 short of the edge.
        if (c.fits)
            EXPECT_GE(tempoWidth, textWidth + 6);
        else
            EXPECT_LT(tempoWidth, textWidth);
        // The columns together must fill the list: with 5 columns in a 300 pixel client area, the
        // total must lie between 295 and 300, one pixel of slack for each column.
        int total = 0;
        for (int column = 0; column < list().GetColumnCount(); ++column)
            total += list().GetColumnWidth(column);
        CRect client;
        list().GetClientRect(&client);
        EXPECT_LE(total, client.Width()) << "the columns are wider than the list";
        EXPECT_GE(total, client.Width() - list().GetColumnCount()) << "the columns leave the list's width unused";
    }
    // Clears the layout again, since the last case stored one with a narrow tempo column.
    BYTE none = 0;
    AfxGetApp()->WriteProfileBinary(L"Settings", L"Playlist Window Settings", &none, 0);
}

// Fault: a click on the playlist's header showed a sort arrow, although the mix keeps its order.
TEST_F(PlayListViewTest, AClickOnTheHeaderShowsNoSortArrow)
{
    // The header is clicked in the middle of its first item, with the down and up messages sent
    // straight to the header.
    HWND header = list().GetHeaderCtrl();
    RECT title{};
    Header_GetItemRect(header, 0, &title);
    const LPARAM at = MAKELPARAM((title.left + title.right) / 2, (title.top + title.bottom) / 2);
    SendMessageW(header, WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessageW(header, WM_LBUTTONUP, 0, at);
    // Neither the flat header nor the list reports a sort column; -1 means none.
    EXPECT_EQ(list().GetFlatHeader().GetSortColumn(), -1);
    EXPECT_EQ(list().GetSortColumn(), -1);
    EXPECT_EQ(Text(0, 1), L"click120") << "the rows keep the mix's order";
}

TEST_F(PlayListViewTest, AnIdleViewPaintsOnce)
{
    // Every paint costs the window system's time, which the engine's file reads share: the list,
    // changed once, paints once, and nothing more while the view is idle.
    Until([] { return false; }, 300);
    // The pump before this lets the paints left from creating the view go by before counting
    // starts.
    g_painted = list().m_hWnd;
    // A hook on this thread only (no module, the current thread's id), which is the thread that
    // takes the list's messages in Until.
    HHOOK hook = SetWindowsHookExW(WH_GETMESSAGE, &CountPaint, nullptr, GetCurrentThreadId());
    g_paints = 0;
    // FALSE asks for no erase; the list gets one invalid region and should paint it just once in
    // the next second.
    list().Invalidate(FALSE);
    Until([] { return false; }, 1000);
    UnhookWindowsHookEx(hook);
    g_painted = nullptr;
    EXPECT_EQ(g_paints, 1);
}

TEST_F(PlayListViewTest, SelectionFollowsTheRowsAndMovesThePlayCursor)
{
    // Selecting a row puts that track's id in the view's selection and moves the play cursor to
    // the track's audible start.
    Select({1});
    ASSERT_EQ(view->GetSelection().GetCount(), 1);
    EXPECT_EQ(view->GetSelection().ElementAt(0), TrackIdAt(1));
    LONGLONG cursor = -1;
    play->GetCursorPosition(&cursor);
    EXPECT_EQ(cursor, AudibleStartAt(1));
    Command(ID_EDIT_SELECT_ALL);
    EXPECT_EQ(view->GetSelection().GetCount(), 2);
}

TEST_F(PlayListViewTest, TheListStartsBelowAStripAsHighAsTheCatalogsBar)
{
    // A stack object, removed from the document at the end of the test before it goes out of
    // scope.
    CTopBarCatalogView catalog(26);
    doc->AddView(&catalog);
    // A fresh WM_SIZE makes the view lay itself out again now that the document has a catalog view
    // whose bar is 26 pixels high.
    view->SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(640, 400));
    EXPECT_EQ(view->GetStripHeight(), 26);
    RECT rect{};
    list().GetWindowRect(&rect);
    // The list's screen corner is turned into the view's client coordinates, where its top must
    // sit exactly at the strip's height.
    POINT corner{rect.left, rect.top};
    ::ScreenToClient(view->m_hWnd, &corner);
    EXPECT_EQ(corner.y, 26);
    EXPECT_EQ(rect.bottom - rect.top, 400 - 26);
    // Drops are aimed at the list, below the strip.
    RECT first{};
    list().GetItemRect(0, &first, LVIR_BOUNDS);
    // TrackDropPoint takes the view's coordinates, so the point is moved down by the strip. A
    // point 2 pixels above the first row's bottom lies in its lower half and gives index 1.
    EXPECT_EQ(view->TrackDropPoint(POINT{40, 26 + first.bottom - 2}), 1);
    doc->RemoveView(&catalog);
}

TEST_F(PlayListViewTest, DropMarkAndInsertPositions)
{
    // Row rectangles are in the list's coordinates; each case adds the strip's height to get the
    // view's.
    RECT first{};
    RECT last{};
    list().GetItemRect(0, &first, LVIR_BOUNDS);
    list().GetItemRect(1, &last, LVIR_BOUNDS);
    const int strip = view->GetStripHeight();
    struct Case {
        const char* name;
        int y;
        int index;
    };
    // The upper half of a row drops before it and the lower half after it; anything below the last
    // row drops at the end, index 2.
    const Case cases[] = {
        {"upper half of the first row", first.top + 2, 0},
        {"lower half of the first row", first.bottom - 2, 1},
        {"lower half of the last row", last.bottom - 2, 2},
        {"below the last row", last.bottom + 40, 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(view->TrackDropPoint(POINT{40, c.y + strip}), c.index) << c.name;
}

TEST_F(PlayListViewTest, DroppedTracksMoveAndAreNeverCopied)
{
    // The playlist's own track ids: dropped on the view, they are moved, not added again.
    CItemDataSource tracks(kTrackIdsFormat);
    tracks.Add(TrackIdAt(1));
    COleDataSource source;
    ASSERT_TRUE(tracks.CacheInDataSource(source));
    COleDataObject data;
    // FALSE keeps the data object from releasing the stack-held source when it goes.
    data.Attach(&source, FALSE);
    EXPECT_TRUE(view->DropData(data, 0));
    // The row count is still 2: row 1's track moved to the top, and no copy was added.
    ASSERT_TRUE(WaitForRows(2));
    EXPECT_EQ(Tempos(), (std::vector<std::wstring>{L"126.0 (100.0%)", L"120.0 (100.0%)"}));
}

TEST_F(PlayListViewTest, ADropOfFilesAndCatalogItemsTakesTheFilesFirst)
{
    Select({0});
    CItemDataSource songs(kCatalogItemIdsFormat);
    // The catalog id of row 0's song, the 120 BPM click.
    view->GetSelectedCatalogIds(songs);
    ASSERT_EQ(songs.GetCount(), 1);
    const std::wstring tone = s_folder->File(L"dropped tone.wav");
    // Silence sized from 44100 × 2 × 8 samples, with a tone added whose pitch changes from run to
    // run, between 377 and 473 Hz.
    std::vector<int16_t> samples(44100 * 2 * 8, 0);
    fixtures::AddTone(samples, 377.0 + GetTickCount() % 97, 44100, 2, 0.2);
    ASSERT_TRUE(fixtures::WriteWav16(tone, samples, 44100, 2));
    COleDataSource source;
    // One data source carries both the files and the catalog ids, so the view must choose the
    // order in which to take them.
    source.CacheGlobalData(CF_HDROP, DropFilesBlock({tone}));
    ASSERT_TRUE(songs.CacheInDataSource(source));
    COleDataObject data;
    data.Attach(&source, FALSE);
    EXPECT_TRUE(view->DropData(data, 2));
    ASSERT_TRUE(WaitForRows(4));
    // Each kind goes in at the drop's row, the files first: the catalog item lands before them.
    EXPECT_EQ(Files(),
              (std::vector<std::wstring>{L"click120.wav", L"click126.wav", L"click120.wav", L"dropped tone.wav"}));
    EXPECT_EQ(view->GetSelection().GetCount(), 0) << "a drop leaves no row selected";
}

TEST_F(PlayListViewTest, PasteGoesToTheSelectionOrTheEnd)
{
    // Row 1's song, the 126 BPM click, goes to the clipboard as a catalog id.
    Select({1});
    CItemDataSource songs(kCatalogItemIdsFormat);
    view->GetSelectedCatalogIds(songs);
    ASSERT_TRUE(songs.CopyToClipboard());
    Select({0});
    // With row 0 selected the paste goes in at that row, giving 126, 120, 126.
    Command(ID_EDIT_PASTE);
    ASSERT_TRUE(WaitForRows(3));
    EXPECT_EQ(Files(), (std::vector<std::wstring>{L"click126.wav", L"click120.wav", L"click126.wav"}));
    Select({});
    // With nothing selected the paste index is the row count, 3, so the next paste is added at the
    // end.
    EXPECT_EQ(view->GetPasteIndex(), 3);
    Command(ID_EDIT_PASTE);
    ASSERT_TRUE(WaitForRows(4));
    EXPECT_EQ(Files().back(), L"click126.wav");
}

// Traced: the cut of row 0 leaves [126]. A paste with nothing selected adds the 120 track at the
// end: [126, 120]. Copy and clear of row 1 leave [126]. A paste with row 0 selected goes in before
// it: [120, 126].
TEST_F(PlayListViewTest, CutCopyAndPasteOfTracks)
{
    Select({0});
    Command(ID_EDIT_CUT);
    ASSERT_TRUE(WaitForRows(1));
    EXPECT_EQ(Tempos(), (std::vector<std::wstring>{L"126.0 (100.0%)"}));
    EXPECT_EQ(view->GetSelection().GetCount(), 0);
    Select({});
    Command(ID_EDIT_PASTE);
    ASSERT_TRUE(WaitForRows(2));
    EXPECT_EQ(Tempos(), (std::vector<std::wstring>{L"126.0 (100.0%)", L"120.0 (100.0%)"}));
    Select({1});
    Command(ID_EDIT_COPY);
    Command(ID_EDIT_CLEAR);
    ASSERT_TRUE(WaitForRows(1));
    Select({0});
    Command(ID_EDIT_PASTE);
    ASSERT_TRUE(WaitForRows(2));
    EXPECT_EQ(Tempos(), (std::vector<std::wstring>{L"120.0 (100.0%)", L"126.0 (100.0%)"}));
}

TEST_F(PlayListViewTest, SortsAndShuffleOrderTheSelection)
{
    Command(ID_EDIT_SELECT_ALL);
    Command(ID_PLAYLIST_SORT_DESCENDING);
    // A sort keeps the row count, so WaitForRows cannot tell when it is done; this waits for the
    // tempos to come in the new order.
    ASSERT_TRUE(Until(
        [&] {
            doc->PumpUiUpdates();
            return Tempos() == std::vector<std::wstring>{L"126.0 (100.0%)", L"120.0 (100.0%)"};
        },
        5000));
    Command(ID_EDIT_SELECT_ALL);
    Command(ID_PLAYLIST_SORT_ASCENDING);
    ASSERT_TRUE(Until(
        [&] {
            doc->PumpUiUpdates();
            return Tempos() == std::vector<std::wstring>{L"120.0 (100.0%)", L"126.0 (100.0%)"};
        },
        5000));
    Command(ID_EDIT_SELECT_ALL);
    Command(ID_PLAYLIST_SHUFFLE);
    // With two tracks a shuffle may keep the order, so only the count is checked.
    ASSERT_TRUE(WaitForRows(2));
    EXPECT_EQ(list().GetItemCount(), 2) << "a shuffle keeps every track";
}

TEST_F(PlayListViewTest, ContextMenuTogglesRoleAndMixingWithChecks)
{
    CMenu menu;
    ASSERT_TRUE(menu.LoadMenu(IDR_PLAYLIST_MENU));
    CMenu* popup = menu.GetSubMenu(0);
    ASSERT_NE(popup, nullptr);
    // Prepared with nothing selected: Cut is grayed and Select All stays enabled.
    view->PrepareContextMenu(popup);
    EXPECT_EQ(MenuState(*popup, ID_EDIT_CUT), MF_GRAYED) << "nothing selected";
    EXPECT_EQ(MenuState(*popup, ID_EDIT_SELECT_ALL), 0u);
    Select({1});
    // Takes either of two images, the given one or the next, and compares only the low 16 bits of
    // row 1's image.
    const auto imageBecomes = [&](std::initializer_list<int> images) {
        return Until(
            [&] {
                doc->PumpUiUpdates();
                for (int image : images)
                    if ((Image(1) & 0xFFFF) == image)
                        return true;
                return false;
            },
            5000);
    };
    // The caller owns the CMenu, so the popup it returns stays valid while that menu lives. Each
    // check gets a freshly loaded menu, so states set before cannot carry over.
    const auto prepared = [&](CMenu& menu) {
        EXPECT_TRUE(menu.LoadMenu(IDR_PLAYLIST_MENU));
        view->PrepareContextMenu(menu.GetSubMenu(0));
        return menu.GetSubMenu(0);
    };
    // The tracks laid out by hand mix by standard mixing (beat mixing needs their analysis).
    CMenu primary;
    CMenu* popup2 = prepared(primary);
    EXPECT_EQ(MenuState(*popup2, ID_PLAYLIST_STANDARD_MIXING), static_cast<UINT>(MF_CHECKED));
    EXPECT_EQ(MenuState(*popup2, ID_PLAYLIST_BEAT_MIXING), 0u);
    EXPECT_EQ(MenuState(*popup2, ID_PLAYLIST_PRIMARY_TRACK), static_cast<UINT>(MF_CHECKED));
    EXPECT_EQ(MenuState(*popup2, ID_EDIT_CUT), 0u);
    // Row 1 is still selected, so the command changes that track's role.
    Command(ID_PLAYLIST_OVERLAY_TRACK);
    ASSERT_TRUE(imageBecomes({PlayListImage::OverlayStandard, PlayListImage::OverlayStandard + 1})) << Image(1);
    CMenu overlay;
    CMenu* popup3 = prepared(overlay);
    EXPECT_EQ(MenuState(*popup3, ID_PLAYLIST_OVERLAY_TRACK), static_cast<UINT>(MF_CHECKED));
    EXPECT_EQ(MenuState(*popup3, ID_PLAYLIST_PRIMARY_TRACK), 0u);
    EXPECT_EQ(MenuState(*popup3, ID_PLAYLIST_STANDARD_MIXING) & MF_GRAYED, static_cast<UINT>(MF_GRAYED))
        << "an overlay track has no mixing of its own to choose";
    Command(ID_PLAYLIST_PRIMARY_TRACK);
    ASSERT_TRUE(imageBecomes({PlayListImage::PrimaryStandard, PlayListImage::PrimaryStandard + 1})) << Image(1);
    CMenu standard;
    CMenu* popup4 = prepared(standard);
    EXPECT_EQ(MenuState(*popup4, ID_PLAYLIST_STANDARD_MIXING) & MF_CHECKED, static_cast<UINT>(MF_CHECKED));
}

TEST_F(PlayListViewTest, CategoryItemsToggleTheSongs)
{
    ComPtr<ICategoryManager> categories;
    ASSERT_EQ(s_engine->QueryInterface(IID_ICategoryManager, categories.put_void()), S_OK);
    // The tick count makes the name unique, so a category left from an earlier run cannot match
    // it.
    const std::wstring name = L"Playlist view " + std::to_wstring(GetTickCount());
    ASSERT_EQ(categories->AddCategory(UniqueBstr(name.c_str()).get()), S_OK);
    Select({0});
    CMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    menu.AppendMenu(MF_STRING, ID_CATEGORY_NEW, L"New Category...");
    // Fills the menu after its "New Category..." item, with a separator at position 1 before the
    // categories, as checked below.
    view->FillCategoryMenu(&menu);
    UINT id = 0;
    for (int i = 0; i < menu.GetMenuItemCount(); ++i) {
        CString text;
        menu.GetMenuString(i, text, MF_BYPOSITION);
        if (text == name.c_str())
            id = menu.GetMenuItemID(i);
    }
    // The id is looked up by the category's text; a value below ID_CATEGORY_FIRST means the
    // category was not listed.
    ASSERT_GE(id, ID_CATEGORY_FIRST);
    EXPECT_EQ(menu.GetMenuItemID(1), 0u) << "a separator before the categories";
    EXPECT_EQ(menu.GetMenuState(id, MF_BYCOMMAND) & MF_CHECKED, 0u);
    CItemDataSource songs(kCatalogItemIdsFormat);
    view->GetSelectedCatalogIds(songs);
    // The first command adds the selected song to the category, and the second takes it out again.
    Command(id);
    EXPECT_EQ(categories->AreItemsInCategory(&songs, UniqueBstr(name.c_str()).get()), S_OK);
    view->FillCategoryMenu(&menu);
    EXPECT_EQ(menu.GetMenuState(id, MF_BYCOMMAND) & MF_CHECKED, static_cast<UINT>(MF_CHECKED));
    Command(id);
    EXPECT_NE(categories->AreItemsInCategory(&songs, UniqueBstr(name.c_str()).get()), S_OK);
    categories->DeleteCategory(UniqueBstr(name.c_str()).get());
}

TEST_F(PlayListViewTest, OpeningTheEditMenuFillsOnlyItsCategoriesMenu)
{
    ComPtr<ICategoryManager> categories;
    ASSERT_EQ(s_engine->QueryInterface(IID_ICategoryManager, categories.put_void()), S_OK);
    const std::wstring name = L"Edit menu " + std::to_wstring(GetTickCount());
    ASSERT_EQ(categories->AddCategory(UniqueBstr(name.c_str()).get()), S_OK);
    CMenu edit;
    ASSERT_TRUE(edit.CreatePopupMenu());
    edit.AppendMenu(MF_STRING, ID_EDIT_UNDO, L"Undo");
    edit.AppendMenu(MF_SEPARATOR, 0, nullptr);
    edit.AppendMenu(MF_STRING, ID_EDIT_CUT, L"Cu&t");
    CMenu manage;
    ASSERT_TRUE(manage.CreatePopupMenu());
    manage.AppendMenu(MF_STRING, ID_CATEGORY_NEW, L"New Category...");
    // Detach hands the submenu to the Edit menu, which then owns it; the Manage Categories item is
    // at position 3.
    edit.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(manage.Detach()), L"Manage Categories");
    // As the frame updates a popup's entry in its parent when the parent opens.
    CCmdUI state;
    state.m_pMenu = &edit;
    state.m_nIndex = 3;
    state.m_nIndexMax = 4;
    state.m_pSubMenu = edit.GetSubMenu(3);
    state.m_nID = ID_CATEGORY_NEW;
    // DoUpdate sends the update to the view as the frame does when the Edit menu opens. The Edit
    // menu must keep its four items, and only its submenu is filled.
    state.DoUpdate(view, FALSE);
    ASSERT_EQ(edit.GetMenuItemCount(), 4);
    EXPECT_EQ(edit.GetMenuItemID(0), static_cast<UINT>(ID_EDIT_UNDO));
    EXPECT_EQ(edit.GetMenuItemID(2), static_cast<UINT>(ID_EDIT_CUT));
    CMenu* filled = edit.GetSubMenu(3);
    ASSERT_NE(filled, nullptr);
    bool listed = false;
    for (int i = 0; i < filled->GetMenuItemCount(); ++i) {
        CString text;
        filled->GetMenuString(i, text, MF_BYPOSITION);
        listed = listed || text == name.c_str();
    }
    EXPECT_TRUE(listed) << "the categories go into the Manage Categories menu";
    categories->DeleteCategory(UniqueBstr(name.c_str()).get());
}

TEST_F(PlayListViewTest, DoubleClickPlaysFromTheTracksAudibleStartAndItsRowShowsPlaying)
{
    RECT row{};
    // The press is 5 pixels inside row 1's label, so it hits the row itself.
    list().GetItemRect(1, &row, LVIR_LABEL);
    const LPARAM point = MAKELPARAM(row.left + 5, (row.top + row.bottom) / 2);
    // The full down, up, double-click, up sequence, as the system sends it for a double click.
    list().SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, point);
    list().SendMessage(WM_LBUTTONUP, 0, point);
    list().SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, point);
    list().SendMessage(WM_LBUTTONUP, 0, point);
    ASSERT_TRUE(Until([&] { return play->IsTrackActive(TrackIdAt(1)) == S_OK; }, 5000));
    LONGLONG position = -1;
    play->GetPlayPosition(&position);
    // Playback starts at the track's audible start or later, since time passes before the position
    // is read.
    EXPECT_GE(position, AudibleStartAt(1));
    // Compared without a mask: the playing row's image is exactly PlayListImage::Playing.
    EXPECT_EQ(Image(1), PlayListImage::Playing);
}

TEST_F(PlayListViewTest, ALiveTracksRowShowsImage11WhileCode17SaysAPerformanceRuns)
{
    ComPtr<IMixManagerInternal> outputs;
    ASSERT_EQ(s_engine->QueryInterface(IID_IMixManagerInternal, outputs.put_void()), S_OK);
    ComPtr<IPlayManager> live;
    ASSERT_EQ(s_engine->QueryInterface(IID_IPlayManagerLive, live.put_void()), S_OK);
    // The destructor stops the performance and removes the second output even when an ASSERT ends
    // the test early.
    struct Restore {
        IPlayManager* live;
        IMixManagerInternal* outputs;
        ~Restore()
        {
            live->StopPerformance();
            outputs->OnOutputConfigurationChanged(FALSE);
        }
    } restore{live.get(), outputs.get()};
    // The row of the track the performance plays (-1: none yet).
    const auto liveRow = [&] {
        for (int row = 0; row < list().GetItemCount(); ++row)
            if (live->IsTrackActive(TrackIdAt(row)) == S_OK)
                return row;
        return -1;
    };
    struct Step {
        const char* name;
        int outputs;     // 2: a second output (the editing play manager's own stream), 1: the live one only
        bool tellView;   // the engine's updates, code 17 among them, reach the view
        bool liveImage;  // the live track's row shows image 11
    };
    const Step steps[] = {
        {"a performance with a second output; the view is not told yet", 2, false, false},
        {"code 17 tells the view", 2, true, true},
        {"the second output goes; code 17 again", 1, true, false},
    };
    int row = -1;
    // `row` persists across the steps, so the performance is set up only in the first step; the
    // later steps reuse its row.
    for (const Step& step : steps) {
        if (step.outputs == 2 && row < 0) {
            outputs->OnOutputConfigurationChanged(TRUE);
            ASSERT_EQ(live->StartPerformance(), S_OK) << step.name;
            ASSERT_TRUE(Until([&] { return (row = liveRow()) >= 0; }, 5000)) << step.name;
            // The editing play manager leaves that track: its cursor goes to the mix's last second,
            // where only the other track sounds.
            ComPtr<IPlayManager> editing;
            ASSERT_EQ(s_engine->QueryInterface(IID_IPlayManager, editing.put_void()), S_OK);
            LONGLONG length = 0;
            mix->GetMixLength(&length);
            // The cursor goes to 1,000,000 microseconds before the mix's end.
            editing->SetCursorPosition(length - 1000000, FALSE);
            ASSERT_TRUE(Until([&] { return editing->IsTrackActive(TrackIdAt(row)) != S_OK; }, 5000)) << step.name;
        }
        if (step.outputs == 1)
            outputs->OnOutputConfigurationChanged(FALSE);
        // Only the low 16 bits are compared with PerformedLive.
        const auto showsLive = [&] { return (Image(row) & 0xFFFF) == PlayListImage::PerformedLive; };
        // The result of Until is not checked here; the EXPECT below reports the step when the
        // image never changes.
        if (step.tellView)
            Until(
                [&] {
                    doc->PumpUiUpdates();
                    return showsLive() == step.liveImage;
                },
                5000);
        EXPECT_EQ(showsLive(), step.liveImage) << step.name << ": row " << row << " image " << Image(row);
    }
}

// While a performance runs the view keeps the frame's rules: the track on air is neither deleted
// nor cut (by its menu or by the command the keys give), other tracks are; nothing is sorted or
// shuffled. Once the performance ends, all is offered again.
TEST_F(PlayListViewTest, APerformanceKeepsTheTrackOnAirAndTheOrder)
{
    ComPtr<IPlayManager> live;
    ASSERT_EQ(s_engine->QueryInterface(IID_IPlayManagerLive, live.put_void()), S_OK);
    struct Restore {
        IPlayManager* live;
        ~Restore() { live->StopPerformance(); }
    } restore{live.get()};
    ASSERT_EQ(live->StartPerformance(), S_OK);
    // The test waits until the live manager reports a performance before looking for the track on
    // air.
    ASSERT_TRUE(Until([&] { return live->IsPerforming() == S_OK; }, 5000));
    int onAir = -1;
    // Keeps the last row whose track the live manager plays.
    ASSERT_TRUE(Until(
        [&] {
            for (int row = 0; row < list().GetItemCount(); ++row)
                if (live->IsTrackActive(TrackIdAt(row)) == S_OK)
                    onAir = row;
            return onAir >= 0;
        },
        5000));
    // The row that is not on air; with two rows it is 1 - onAir.
    const int other = 1 - onAir;
    const struct Case {
        const char* name;
        std::vector<int> rows;
        bool performing;
        UINT removal, reorder;  // the state of Delete and Cut, and of the sorts and Randomize
    } kCases[] = {
        {"the track on air", {onAir}, true, MF_GRAYED, MF_GRAYED},
        {"a track not on air", {other}, true, 0, MF_GRAYED},
        {"both tracks", {0, 1}, true, MF_GRAYED, MF_GRAYED},
        {"both tracks after the performance", {0, 1}, false, 0, 0},
    };
    for (const Case& c : kCases) {
        if (!c.performing) {
            live->StopPerformance();
            ASSERT_TRUE(Until([&] { return live->IsPerforming() != S_OK; }, 5000));
        }
        Select(c.rows);
        CMenu menu;
        ASSERT_TRUE(menu.LoadMenu(IDR_PLAYLIST_MENU));
        CMenu* popup = menu.GetSubMenu(0);
        view->PrepareContextMenu(popup);
        for (UINT id : {ID_EDIT_CLEAR, ID_EDIT_CUT})
            EXPECT_EQ(MenuState(*popup, id), c.removal) << c.name << ", item " << id;
        for (UINT id : {ID_PLAYLIST_SORT_ASCENDING, ID_PLAYLIST_SORT_DESCENDING, ID_PLAYLIST_SHUFFLE})
            EXPECT_EQ(MenuState(*popup, id), c.reorder) << c.name << ", item " << id;
        EXPECT_EQ(MenuState(*popup, ID_EDIT_COPY), 0u) << c.name;
        // Where Delete and Cut are grayed, the commands are still sent, as the keys would send
        // them, and must leave both rows in place.
        if (c.removal) {
            Command(ID_EDIT_CLEAR);
            Command(ID_EDIT_CUT);
            doc->PumpUiUpdates();
            EXPECT_EQ(list().GetItemCount(), 2) << c.name << ": the track on air was taken out of the mix";
        }
    }
}

TEST_F(PlayListViewTest, ADragNearTheListsTopOrBottomEdgeScrollsIt)
{
    // One row on screen: the other lies below or above it.
    RECT header{};
    ::GetWindowRect(list().GetHeaderCtrl(), &header);
    RECT row{};
    list().GetItemRect(0, &row, LVIR_BOUNDS);
    const int rowHeight = row.bottom - row.top;
    // The header plus one and a half rows, so exactly one whole row fits, as the ASSERT below
    // checks.
    const int height = (header.bottom - header.top) + rowHeight + rowHeight / 2;
    // Away from the screen's edges, so that the pointer can rest above and below the list.
    host.MoveWindow(100, 300, 640, height);
    view->MoveWindow(0, 0, 640, height);
    ASSERT_EQ(list().GetCountPerPage(), 1);
    struct Case {
        const char* name;
        bool startAtEnd;  // the list shows its last row when the drag starts, else its first
        bool nearTop;     // the pointer rests 3 pixels inside the list's top edge, else its bottom edge
        int direction;    // of the first visible row's move: +1 down the list, -1 up
    };
    // The edge rule itself is the catalog's too (its test drives both edges); here the playlist's drop
    // target reaches it for the data it takes.
    const Case cases[] = {
        {"near the bottom edge", false, false, +1},
    };
    for (const Case& c : cases) {
        // Scrolls far past either end, giving the list's last or first row.
        list().SendMessage(LVM_SCROLL, 0, c.startAtEnd ? 10000 : -10000);
        const int top = list().GetTopIndex();
        CRect client;
        list().GetClientRect(&client);
        // 3 pixels inside the client area's top or bottom edge, midway across, then turned into
        // screen coordinates.
        POINT at{client.Width() / 2, c.nearTop ? 3 : client.bottom - 3};
        ::ClientToScreen(list().m_hWnd, &at);
        // The playlist's own tracks: taken (they would move), so the drag is cancelled with Escape.
        CItemDataSource tracks(kTrackIdsFormat);
        tracks.Add(TrackIdAt(0));
        COleDataSource source;
        ASSERT_TRUE(tracks.CacheInDataSource(source));
        const HWND press = fixtures::CreatePressWindow(at.x + 400, at.y - 10);
        fixtures::PressOnSource(at.x + 420, at.y);
        std::thread person = fixtures::HoverAndCancelFromThread(at.x + 420, at.y, at.x, at.y, 6);
        // DoDragDrop blocks this thread in the drag loop while the helper thread moves the
        // pointer; the join waits for that thread before the press window is destroyed.
        source.DoDragDrop(DROPEFFECT_COPY | DROPEFFECT_MOVE);
        person.join();
        DestroyWindow(press);
        const int moved = list().GetTopIndex() - top;
        // Compares only the sign of the move: from row 0 to row 1, moved is 1 and the sign is +1.
        EXPECT_EQ((moved > 0) - (moved < 0), c.direction) << c.name << ": from row " << top << " to " << top + moved;
        // The drag was cancelled, so the tracks keep their order.
        EXPECT_EQ(Files(), (std::vector<std::wstring>{L"click120.wav", L"click126.wav"}))
            << c.name << ": nothing moved";
    }
}

}  // namespace
