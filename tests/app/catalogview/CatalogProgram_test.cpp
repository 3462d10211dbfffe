// The catalog view in the real program over the real engine, by real input only: music files
// pasted into the catalog with Ctrl+V, a row cut with Ctrl+X under each stored delete choice and
// pasted into the playlist, and a row selected before a search moves the rows under it, then
// previewed (heard in a sound sink of the test's own: each file is a tone of its own) and deleted
// from its context menu. The catalog starts empty: the one the program tests share is set aside.
#include "app/dialogs/DialogIds.h"
#include "app/resource.h"
#include "classlib/com/UniqueBstr.h"
#include "interfaces/ICategoryManager.h"
#include "tests/app/ProgramCatalog.h"
#include "tests/app/ProgramRun.h"
#include "tests/app/session/ProgramLists.h"
#include "tests/engine/catalog/analysis/KeyPieces.h"
#include "tests/engine/playback/output/OutputTestSupport.h"
#include "tests/support/DialogScript.h"
#include "tests/support/DragInput.h"
#include "tests/support/Signals.h"
#include "tests/support/SoundSink.h"
#include "tests/support/TempDir.h"
#include "tests/support/WavWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

namespace {

using session::CellText;
using session::RowCount;
using session::SelectedRows;

// The catalog view's preview bar: its first control bar (AFX_IDW_CONTROLBAR_FIRST).
constexpr int kPreviewBarId = 0xE800;
constexpr DWORD kAnalysisMs = 180000;
constexpr wchar_t kAnalysisDone[] = L"BPM Calculation and Plot Creation is complete";
constexpr wchar_t kDeleteQuestion[] = L"Catalog Delete Options";
constexpr wchar_t kPropertiesTitle[] = L"Catalog Item Properties";
// Wine's mixer format, in which the program's sound reaches the sink (32-bit float stereo).
constexpr unsigned kSinkRate = 48000;
constexpr LONGLONG kSinkFrameBytes = 2 * sizeof(float);

// The music: a steady tone of its own in each file, so that what the sink heard tells which played.
struct ToneFile {
    const wchar_t* title;
    double hz;
};
constexpr ToneFile kAster{L"Aster", 440.0};
constexpr ToneFile kBirch{L"Birch tone", 660.0};
constexpr ToneFile kCedar{L"Cedar tone", 990.0};
// Typed into the search box: it leaves out the first row, so the other two move up a row.
constexpr wchar_t kSearch[] = L"tone";

std::vector<BYTE> FileBytes(const std::wstring& path)
{
    std::ifstream file(path.c_str(), std::ios::binary);
    return std::vector<BYTE>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

bool IsTitle(const std::wstring& cell, const ToneFile& tone)
{
    return cell.rfind(tone.title, 0) == 0;
}

// The row whose title is the tone's, or -1.
int RowOf(HWND list, const ToneFile& tone)
{
    for (int row = 0; row < RowCount(list); ++row)
        if (IsTitle(CellText(list, row, L"TITLE"), tone))
            return row;
    return -1;
}

// The text of a control of the program as the control holds it (WM_GETTEXT, which the system
// carries across processes; a combo box's caption is not its edit's text).
std::wstring BoxText(HWND box)
{
    wchar_t text[256] = L"";
    SendMessageTimeoutW(box, WM_GETTEXT, 256, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG, 5000, nullptr);
    return text;
}

POINT RowPoint(HWND list, int row)
{
    const RECT rect = session::RowRect(list, row);
    return {rect.left + 30, (rect.top + rect.bottom) / 2};
}

// The tone of `tones` loudest in the sink's last `seconds`, or null when none is heard.
const ToneFile* LoudestTone(const std::vector<ToneFile>& tones, double seconds)
{
    const std::vector<float> sink = outputtest::ReadSink(true);
    const auto frames = static_cast<size_t>(seconds * kSinkRate);
    if (sink.size() / 2 < frames)
        return nullptr;
    const size_t from = sink.size() / 2 - frames;
    const ToneFile* loudest = nullptr;
    double loudestLevel = 0.01;
    for (const ToneFile& tone : tones) {
        const double level = outputtest::ToneLevel(sink, from, frames, tone.hz, kSinkRate);
        if (level > loudestLevel) {
            loudest = &tone;
            loudestLevel = level;
        }
    }
    return loudest;
}

class CatalogProgram : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_engineData.Ready()) << "the engine's data folder could not be set aside";
        DeleteProgramProfile();
        for (const ToneFile& tone : {kAster, kBirch, kCedar})
            ASSERT_TRUE(fixtures::WriteWav16(Path(tone), fixtures::Tone(tone.hz, 20.0, 44100, 2, 0.3), 44100, 2));
    }
    void TearDown() override { DeleteProgramProfile(); }

    std::wstring Path(const ToneFile& tone) const { return m_folder.File(std::wstring(tone.title) + L".wav"); }

    // The program started, its windows found and the files pasted into its catalog with Ctrl+V, the
    // import's progress dialog closed and the frame back in front, and the files analysed; false (the
    // failure reported) when any of it did not happen.
    bool StartWith(ProgramRun& run, const std::vector<ToneFile>& tones)
    {
        m_main = run.Started() ? run.WaitForMainWindow(kProgramMs) : nullptr;
        if (!m_main)
            return false;
        WaitForNoSplash(run.ProcessId(), kProgramMs);
        m_catalog = FindChildById(m_main, IDC_CATALOG_LIST);
        m_playlist = FindChildById(m_main, IDC_PLAYLIST_LIST);
        std::vector<std::wstring> paths;
        for (const ToneFile& tone : tones)
            paths.push_back(Path(tone));
        if (!m_catalog || !m_playlist || !session::PutFilesOnClipboard(paths)) {
            ADD_FAILURE() << "no catalog or playlist, or the clipboard refused the files";
            return false;
        }
        BringToFront(m_main);
        ClickControl(m_catalog);
        PressCtrlKey(m_main, 'V');
        // The paste holds the frame behind the import's modal progress dialog, and the rows come
        // before the dialog goes: a key sent then would go to the dialog, and a person waits for it to
        // close. The status reads "complete" from the start already, so the rows' tempos tell that the
        // analysis of these files is done.
        const auto count = static_cast<int>(tones.size());
        const DWORD pid = run.ProcessId();
        if (!WaitUntil([&] { return RowCount(m_catalog) == count && VisibleDialogs(pid).empty(); }, kAnalysisMs)) {
            GUITHREADINFO keyboard{};
            keyboard.cbSize = sizeof(keyboard);
            GetGUIThreadInfo(GetWindowThreadProcessId(m_main, nullptr), &keyboard);
            SaveScreenshot(L"catalog-paste-not-imported");
            ADD_FAILURE() << "the pasted files were not imported: " << RowCount(m_catalog) << " rows ("
                          << RowCount(m_playlist) << " in the playlist), " << VisibleDialogs(pid).size()
                          << " dialogs open; the clipboard offers a file list: "
                          << !!IsClipboardFormatAvailable(CF_HDROP)
                          << ", the catalog list has the keyboard: " << (keyboard.hwndFocus == m_catalog)
                          << " (screenshot catalog-paste-not-imported)";
            return false;
        }
        if (!WaitUntil([&] { return GetForegroundWindow() == m_main; })) {
            ADD_FAILURE() << "the frame is not in front after the import's dialog closed";
            return false;
        }
        const auto analysed = [&] {
            for (int row = 0; row < count; ++row)
                if (CellText(m_catalog, row, L"BPM").empty())
                    return false;
            return StatusText(m_main) == kAnalysisDone;
        };
        if (!WaitUntil(analysed, kAnalysisMs)) {
            ADD_FAILURE() << "the pasted files were not analysed";
            return false;
        }
        return true;
    }

    fixtures::TempDir m_keep{L"catalog program data"};
    SetAsideEngineData m_engineData{m_keep};
    fixtures::TempDir m_folder{L"catalog program"};
    HWND m_main = nullptr;
    HWND m_catalog = nullptr;
    HWND m_playlist = nullptr;
};

// The stored answer of the delete question: none, "leave the file" or "delete the file", each
// with "Don't ask again".
struct StoredChoice {
    const char* name;
    bool stored;
    DWORD deleteFile;
};

void PrintTo(const StoredChoice& choice, std::ostream* out)
{
    *out << choice.name;
}

// Each case with Wine's windows left to no window manager (the tests' default) and to one (as a
// person runs the program): the keys take other paths.
class CatalogCut : public CatalogProgram,
                   public testing::WithParamInterface<std::tuple<StoredChoice, ProgramWindows>> {};

// Ctrl+X on a row, whatever the stored choice: the row leaves the catalog without a question, its
// music file stays on disk as it was, and Ctrl+V in the playlist brings the song in as a track.
TEST_P(CatalogCut, KeepsTheMusicFileAndPastesIntoThePlaylist)
{
    const auto& [choice, windows] = GetParam();
    if (choice.stored) {
        WriteSettingsDword(L"Catalog Delete Repeat", 1);
        WriteSettingsDword(L"Catalog Delete Music File", choice.deleteFile);
    }
    const std::vector<BYTE> before = FileBytes(Path(kBirch));
    ASSERT_FALSE(before.empty());
    ProgramRun run(BuildFolder(L"bin") + L"\\Carrowfold.exe", L"", WelcomeDialog::Suppressed, windows);
    ASSERT_TRUE(StartWith(run, {kAster, kBirch}));

    const int row = RowOf(m_catalog, kBirch);
    ASSERT_GE(row, 0);
    session::ClickAt(RowPoint(m_catalog, row));
    ASSERT_TRUE(WaitUntil([&] { return SelectedRows(m_catalog) == std::vector<int>{row}; })) << "no row selected";
    PressCtrlKey(m_main, 'X');
    const bool cut = WaitUntil([&] { return RowCount(m_catalog) == 1 || !VisibleDialogs(run.ProcessId()).empty(); });
    if (!VisibleDialogs(run.ProcessId()).empty()) {
        ADD_FAILURE() << "Ctrl+X asked the delete question";
        PressKey(VK_RETURN);
    }
    ASSERT_TRUE(cut && WaitUntil([&] { return RowCount(m_catalog) == 1; })) << "the row did not leave the catalog";
    EXPECT_TRUE(IsTitle(CellText(m_catalog, 0, L"TITLE"), kAster)) << "the other row left";
    Sleep(1000);
    EXPECT_TRUE(FileBytes(Path(kBirch)) == before) << "the cut song's music file is gone or changed";

    ClickControl(m_playlist);
    PressCtrlKey(m_main, 'V');
    EXPECT_TRUE(WaitUntil([&] { return RowCount(m_playlist) == 1; }, kProgramMs))
        << "Ctrl+V in the playlist added " << RowCount(m_playlist) << " tracks";
    EXPECT_TRUE(WaitUntil([&] { return IsTitle(CellText(m_playlist, 0, L"TITLE"), kBirch); }))
        << "the playlist's track is not the cut song";
    EXPECT_TRUE(FileBytes(Path(kBirch)) == before) << "the pasted song's music file is gone or changed";
    run.Kill();
}

INSTANTIATE_TEST_SUITE_P(StoredDeleteChoices, CatalogCut,
                         testing::Combine(testing::Values(StoredChoice{"None", false, 0},
                                                          StoredChoice{"LeaveTheFile", true, 0},
                                                          StoredChoice{"DeleteTheFile", true, 1}),
                                          testing::Values(ProgramWindows::Unmanaged, ProgramWindows::Managed)),
                         [](const testing::TestParamInfo<std::tuple<StoredChoice, ProgramWindows>>& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    ProgramWindowsName(std::get<1>(info.param));
                         });

// A row selected (its properties by Ctrl+E open centred on the frame), then a search typed that
// leaves out the row above it: the selection stays on the song (now a row higher); the preview
// bar's Preview plays that song (its tone in the sink); its context menu's Delete asks (the
// question, centred on the frame, names no song), and OK with "leave the file" removes that song
// and no other, and every music file stays on disk. With Wine's windows unmanaged and managed.
class CatalogSearch : public CatalogProgram, public testing::WithParamInterface<ProgramWindows> {};

TEST_P(CatalogSearch, SelectionPreviewAndDeleteFollowTheSong)
{
    ProgramRun run(BuildFolder(L"bin") + L"\\Carrowfold.exe", L"", WelcomeDialog::Suppressed, GetParam());
    ASSERT_TRUE(StartWith(run, {kAster, kBirch, kCedar}));
    const int row = RowOf(m_catalog, kBirch);
    ASSERT_GE(row, 0);
    ASSERT_LT(RowOf(m_catalog, kAster), row) << "the search would not move the selected song";
    session::ClickAt(RowPoint(m_catalog, row));
    ASSERT_TRUE(WaitUntil([&] { return SelectedRows(m_catalog) == std::vector<int>{row}; })) << "no row selected";
    // Ctrl+E on it: its properties open centred on the frame.
    PressCtrlKey(m_main, 'E');
    const HWND properties = WaitForDialogTitled(run.ProcessId(), kPropertiesTitle, 10000);
    ASSERT_NE(properties, nullptr) << "Ctrl+E opened no properties";
    const POINT propertiesOff = CentreOffset(properties, m_main);
    EXPECT_LE(std::abs(propertiesOff.x), kCentredWithin) << "the properties are not centred on the frame";
    EXPECT_LE(std::abs(propertiesOff.y), kCentredWithin) << "the properties are not centred on the frame";
    PostMessageW(properties, WM_COMMAND, IDCANCEL, 0);
    ASSERT_TRUE(WaitUntil([&] { return !IsWindow(properties); })) << "the properties did not close";

    ClickControl(FindChildById(m_main, IDC_SEARCH_BOX));
    TypeText(kSearch);
    ASSERT_TRUE(WaitUntil([&] { return RowCount(m_catalog) == 2; })) << "the search left " << RowCount(m_catalog);
    // The rows settle once the list has redrawn after the search.
    Sleep(500);
    const std::vector<int> selected = SelectedRows(m_catalog);
    ASSERT_EQ(selected.size(), 1u) << "the search left " << selected.size() << " rows selected";
    const std::wstring shown = CellText(m_catalog, selected[0], L"TITLE");
    EXPECT_TRUE(IsTitle(shown, kBirch)) << "the row shown selected is " << testing::PrintToString(shown);

    const HWND previewBar = FindChildById(GetParent(m_catalog), kPreviewBarId);
    RECT button{};
    ASSERT_TRUE(previewBar && ToolbarButtonRect(previewBar, ID_CATALOG_PREVIEW, &button)) << "no Preview button";
    const LONGLONG previewed = fixtures::SinkBytes();
    session::ClickAt({(button.left + button.right) / 2, (button.top + button.bottom) / 2});
    ASSERT_TRUE(WaitUntil([&] { return fixtures::SinkBytes() - previewed > 2 * kSinkRate * kSinkFrameBytes; }, 20000))
        << "the preview was not heard";
    const ToneFile* heard = LoudestTone({kAster, kBirch, kCedar}, 1.0);
    ASSERT_NE(heard, nullptr) << "the preview was not heard";
    EXPECT_TRUE(IsTitle(shown, *heard)) << "Preview played " << testing::PrintToString(std::wstring(heard->title))
                                        << " with " << testing::PrintToString(shown) << " shown selected";
    RECT stop{};
    ASSERT_TRUE(ToolbarButtonRect(previewBar, ID_CATALOG_PREVIEW_STOP, &stop));
    session::ClickAt({(stop.left + stop.right) / 2, (stop.top + stop.bottom) / 2});

    // The context menu of the row shown selected (a right click keeps a selected row's selection).
    const POINT at = RowPoint(m_catalog, selected[0]);
    fixtures::SendMouse(0, at.x, at.y);
    fixtures::SendMouse(MOUSEEVENTF_RIGHTDOWN, at.x, at.y);
    fixtures::SendMouse(MOUSEEVENTF_RIGHTUP, at.x, at.y);
    ASSERT_TRUE(WaitForPopupMenu(run.ProcessId(), 10000)) << "no context menu";
    PressKey('D');
    const HWND question = WaitForDialogTitled(run.ProcessId(), kDeleteQuestion, 10000);
    ASSERT_NE(question, nullptr) << "Delete asked nothing";
    const POINT questionOff = CentreOffset(question, m_main);
    EXPECT_LE(std::abs(questionOff.x), kCentredWithin) << "the question is not centred on the frame";
    EXPECT_LE(std::abs(questionOff.y), kCentredWithin) << "the question is not centred on the frame";
    EXPECT_EQ(SendMessageW(GetDlgItem(question, IDC_DELETE_KEEP_FILE), BM_GETCHECK, 0, 0), BST_CHECKED)
        << "the question does not offer to leave the file";
    BringToFront(question);
    PressKey(VK_RETURN);
    ASSERT_TRUE(WaitUntil([&] { return RowOf(m_catalog, kBirch) < 0; })) << "OK deleted nothing";
    // The search stays, with its rows less the song deleted.
    const HWND searchBox = FindChildById(m_main, IDC_SEARCH_BOX);
    Sleep(500);
    EXPECT_EQ(BoxText(searchBox), kSearch) << "the deletion ended the search";
    EXPECT_GE(RowOf(m_catalog, kCedar), 0) << "the song deleted is not the one selected";
    EXPECT_EQ(RowCount(m_catalog), 1) << "the rows are not the search's less the song deleted";
    for (const ToneFile& tone : {kAster, kBirch, kCedar})
        EXPECT_NE(GetFileAttributesW(Path(tone).c_str()), INVALID_FILE_ATTRIBUTES) << "a music file is gone";

    // Ctrl+A in the search box selects its text: Backspace then clears it, and the search ends.
    ClickControl(searchBox);
    PressCtrlKey(m_main, 'A');
    PressKey(VK_BACK);
    EXPECT_TRUE(WaitUntil([&] { return BoxText(searchBox).empty(); }, 5000))
        << "Ctrl+A and Backspace left " << testing::PrintToString(BoxText(searchBox));
    EXPECT_TRUE(WaitUntil([&] { return RowCount(m_catalog) == 2; }, 5000)) << "the search did not end";
    run.Kill();
}

INSTANTIATE_TEST_SUITE_P(WineWindows, CatalogSearch,
                         testing::Values(ProgramWindows::Unmanaged, ProgramWindows::Managed),
                         ProgramWindowsParamName());

// The category box's open list walked by keys with "Hausmusik" chosen: Up in the open list only
// highlights, and Esc leaves the category as it was; Up and Enter apply the whole catalog. Which
// category applies shows as the box's choice once the list is opened and closed again by Esc.
// With Wine's windows unmanaged and managed.
class CategoryList : public CatalogProgram, public testing::WithParamInterface<ProgramWindows> {};

TEST_P(CategoryList, MovingThroughTheOpenListOnlyHighlights)
{
    {
        ComPtr<IBrennock> engine = CreateEngineInProcess();
        ASSERT_TRUE(engine);
        ComPtr<ICategoryManager> categories;
        ASSERT_TRUE(SUCCEEDED(engine->QueryInterface(IID_ICategoryManager, categories.put_void())) && categories);
        const UniqueBstr name(L"Hausmusik");
        EXPECT_EQ(categories->AddCategory(name.get()), S_OK);
        categories.reset();
        engine->Shutdown();
    }
    ProgramRun run(BuildFolder(L"bin") + L"\\Carrowfold.exe", L"", WelcomeDialog::Suppressed, GetParam());
    m_main = run.Started() ? run.WaitForMainWindow(kProgramMs) : nullptr;
    ASSERT_NE(m_main, nullptr);
    WaitForNoSplash(run.ProcessId(), kProgramMs);
    const HWND box = FindChildById(m_main, IDC_CATEGORY_BOX);
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(WaitUntil([&] { return SendMessageW(box, CB_GETCOUNT, 0, 0) == 2; })) << "no category in the box";
    const auto dropped = [&] { return SendMessageW(box, CB_GETDROPPEDSTATE, 0, 0) != 0; };
    const auto chosen = [&] { return static_cast<int>(SendMessageW(box, CB_GETCURSEL, 0, 0)); };
    // The list opened by a click (F4, the box's own key, where the click only gave it the keyboard),
    // then the keys pressed in it.
    const auto inOpenList = [&](std::initializer_list<WORD> keys) {
        BringToFront(m_main);
        if (!dropped()) {
            ClickControl(box);
            if (!WaitUntil(dropped, 1000))
                PressKey(VK_F4);
        }
        if (!WaitUntil(dropped)) {
            ADD_FAILURE() << "the list did not open";
            return;
        }
        for (const WORD key : keys) {
            PressKey(key);
            Sleep(200);
        }
        EXPECT_TRUE(WaitUntil([&] { return !dropped(); }, 5000)) << "the list stayed open";
        Sleep(300);
    };
    inOpenList({VK_DOWN, VK_RETURN});
    ASSERT_EQ(chosen(), 1) << "Down and Enter did not choose Hausmusik";
    inOpenList({VK_ESCAPE});
    ASSERT_EQ(chosen(), 1) << "Hausmusik did not apply";

    inOpenList({VK_UP, VK_ESCAPE});
    EXPECT_EQ(chosen(), 1) << "Esc did not leave the category as it was";
    inOpenList({VK_ESCAPE});
    EXPECT_EQ(chosen(), 1) << "Up in the open list applied another category";

    inOpenList({VK_UP, VK_RETURN});
    EXPECT_EQ(chosen(), 0) << "Up and Enter did not choose the whole catalog";
    inOpenList({VK_ESCAPE});
    EXPECT_EQ(chosen(), 0) << "Enter did not apply the whole catalog";
    run.Kill();
}

INSTANTIATE_TEST_SUITE_P(WineWindows, CategoryList, testing::Values(ProgramWindows::Unmanaged, ProgramWindows::Managed),
                         ProgramWindowsParamName());

// The catalog written through File > Export Catalog (the menu by Alt+F, then the arrow keys): the
// key column of the list, by file path; empty when no list was written.
std::map<std::wstring, std::wstring> ExportedKeys(const ProgramRun& run, HWND main, const std::wstring& list)
{
    std::map<std::wstring, std::wstring> keys;
    DeleteFileW(list.c_str());
    PressAltKey(main, 'F');
    if (!WaitForPopupMenu(run.ProcessId(), 10000)) {
        SaveScreenshot(L"catalog-keys-no-file-menu");
        ADD_FAILURE() << "Alt and F opened no File menu (screenshot catalog-keys-no-file-menu)";
        return keys;
    }
    Sleep(300);
    // From the first item down past New, Open, Append, Close, Save, Save As, Export Playlist,
    // CD-Recordable and Import Catalog to "&Export Catalog...", whose letter Export Playlist shares.
    for (int i = 0; i < 9; ++i)
        PressKey(VK_DOWN);
    PressKey(VK_RETURN);
    const HWND dialog = WaitForDialogTitled(run.ProcessId(), L"Export Catalog", 10000);
    if (!dialog) {
        ADD_FAILURE() << "no Export Catalog dialog";
        return keys;
    }
    if (!ChooseFile(dialog, list) ||
        !WaitUntil([&] { return !FileBytes(list).empty() && VisibleDialogs(run.ProcessId()).empty(); }, kProgramMs)) {
        ADD_FAILURE() << "no list written";
        return keys;
    }
    Sleep(500);
    const std::vector<BYTE> bytes = FileBytes(list);
    std::istringstream lines(std::string(bytes.begin(), bytes.end()));
    for (std::string line; std::getline(lines, line);) {
        std::vector<std::string> fields;
        std::istringstream columns(line);
        for (std::string field; std::getline(columns, field, '\t');)
            fields.push_back(field);
        if (fields.size() > 8)
            keys[std::wstring(fields[0].begin(), fields[0].end())] = std::wstring(fields[8].begin(), fields[8].end());
    }
    return keys;
}

// Two songs of a known key pasted into the catalog and analysed by the program: the exported
// catalog names the major song major and the minor one minor. Then the catalog is made to look as
// an earlier version left it (the major song's key analysed as D minor, the minor song's key set
// by the user to G major); at the next start the program analyses both files again, the major
// song is named major once more and the user's key stays.
class CatalogKeys : public CatalogProgram, public testing::WithParamInterface<ProgramWindows> {};

TEST_P(CatalogKeys, MajorSongsAreNamedMajorAlsoInACatalogAnalysedBefore)
{
    const struct {
        ToneFile file;
        int tonic, mode;
        const wchar_t* key;  // as the list writes it
    } songs[] = {{{L"Organ in D major", 0.0}, 2, 2, L"D M"}, {{L"Organ in C minor", 0.0}, 0, 1, L"C m"}};
    std::vector<ToneFile> files;
    for (const auto& song : songs) {
        analysis_fixtures::KeyPiece piece;
        piece.tonic = song.tonic;
        piece.mode = song.mode;
        piece.bpm = 90.0 + 2.0 * song.tonic;
        ASSERT_TRUE(fixtures::WriteWav16(Path(song.file), analysis_fixtures::RenderKeyPiece(piece), piece.rate, 2));
        files.push_back(song.file);
    }
    const std::wstring list = m_folder.File(L"exported.txt");
    const std::wstring major = Path(songs[0].file);
    const std::wstring minor = Path(songs[1].file);
    {
        ProgramRun run(BuildFolder(L"bin") + L"\\Carrowfold.exe", L"", WelcomeDialog::Suppressed, GetParam());
        ASSERT_TRUE(StartWith(run, files));
        std::map<std::wstring, std::wstring> keys = ExportedKeys(run, m_main, list);
        EXPECT_EQ(keys[major], L"D M");
        EXPECT_EQ(keys[minor], L"C m");
        run.Kill();
    }

    ASSERT_TRUE(MakeKeysOutdated({{major, 2, 1}, {minor, 3, 2, 7, 2}}));
    ProgramRun run(BuildFolder(L"bin") + L"\\Carrowfold.exe", L"", WelcomeDialog::Suppressed, GetParam());
    m_main = run.Started() ? run.WaitForMainWindow(kProgramMs) : nullptr;
    ASSERT_NE(m_main, nullptr);
    WaitForNoSplash(run.ProcessId(), kProgramMs);
    // The status reads "complete" also before anything was analysed (a start with an empty catalog
    // shows it): the analysis is waited for until it was seen running and has stayed complete a while.
    ASSERT_TRUE(WaitForProgramAnalysis(m_main, kAnalysisMs)) << "the files were not analysed again";
    std::map<std::wstring, std::wstring> keys = ExportedKeys(run, m_main, list);
    EXPECT_EQ(keys[major], L"D M") << "the outdated analysis's key was replaced";
    EXPECT_EQ(keys[minor], L"G M") << "the user's key stays";
    run.Kill();
}

INSTANTIATE_TEST_SUITE_P(WineWindows, CatalogKeys, testing::Values(ProgramWindows::Unmanaged, ProgramWindows::Managed),
                         ProgramWindowsParamName());

}  // namespace
