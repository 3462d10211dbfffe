/*
 * Tests CPlotFileManager, which keeps plot files named "<number>.cfm" in the directory given by
 * the "Profile Cache Directory" setting, along with an index, cacheindex.dat, holding a count word
 * and 32-byte entries. Each test sets that directory before creating a manager and calling
 * Initialise, which loads the index and reconciles it against the files on disk. Plots are made
 * with CreatePlotFile, written, and then given to Register, which keeps the entries most recently
 * used first. The tests cover file-name parsing, the default settings, survival across a restart,
 * least-recently-used trimming in whole MiB, reconciling, and start-up with damaged indexes or
 * damaged plot files.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>

#include "tests/engine/catalog/ProfilerTestSupport.h"
#include "engine/catalog/plots/PlotFileManager.h"
#include "engine/core/server/EngineFolders.h"
#include "tests/support/TempDir.h"

using namespace profiler_test;

namespace {

class PlotFileManagerTest : public ::testing::Test {
protected:
    // The trailing backslash matters: GetSettings returns the directory in that form, and the test
    // of a missing directory compares against Path() + "\\".
    void SetUp() override { UseDirectory(m_dir.Path() + L"\\"); }

    void UseDirectory(const std::wstring& directory)
    {
        // The manager reads this setting when it is initialised, so it must be written before the
        // manager is created.
        m_app.App().WriteProfileString(L"Settings", L"Profile Cache Directory", directory.c_str());
    }

    // Writes a plot file of `size` bytes in total for id through the manager and registers it.
    std::wstring AddPlot(CPlotFileManager& manager, const CMusicFileId& id, DWORD levelBytes, BOOL touch = TRUE)
    {
        std::unique_ptr<CPlotFile> plot = manager.CreatePlotFile(id);
        EXPECT_TRUE(plot);
        if (!plot)
            return {};
        const Bytes levels(levelBytes, 5);
        EXPECT_TRUE(plot->Write(levels.data(), levelBytes, nullptr, 0));
        // The path is read before the move, because Register takes ownership of the plot.
        const std::wstring path = plot->GetPath().GetString();
        manager.Register(std::move(plot), touch);
        return path;
    }

    std::wstring IndexPath() const { return m_dir.File(L"cacheindex.dat"); }

    TestApp m_app;
    fixtures::TempDir m_dir{L"plotcache"};
};

// Returns the entries' numbers in the manager's order, which is how the tests check that order.
std::vector<int32_t> Numbers(CPlotFileManager& manager)
{
    std::vector<int32_t> numbers;
    for (const PROF_STORE_ITEM& entry : manager.GetEntries())
        numbers.push_back(entry.number);
    return numbers;
}

// A path that does not parse fails the test and gives 0.
int32_t NumberOf(const std::wstring& path)
{
    int32_t number = 0;
    EXPECT_TRUE(CPlotFileManager::ParseFileNumber(path.c_str(), &number)) << std::string(path.begin(), path.end());
    return number;
}

}  // namespace

// Parsing takes a full path, a minus sign, and INT32_MAX, but refuses 2147483648 because it does
// not fit in int32_t. The extension matches in any case, a dot in a directory name is not taken as
// the extension, and ".cfm" alone is refused because it has no digits.
TEST(PlotFileNames, NumbersAreDecimalNamesWithTheCfmExtension)
{
    struct Case {
        const wchar_t* name;
        BOOL ok;
        int32_t number;
    } cases[] = {
        {L"C:\\cache\\123.cfm", TRUE, 123},
        {L"-42.cfm", TRUE, -42},
        {L"2147483647.cfm", TRUE, INT32_MAX},
        {L"2147483648.cfm", FALSE, 0},
        {L"12a.cfm", FALSE, 0},
        {L".cfm", FALSE, 0},
        {L"12.cfp", FALSE, 0},
        {L"C:\\x.y\\7.CFM", TRUE, 7},
        {L"99999999999.cfm", FALSE, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name, c.name + wcslen(c.name)));
        int32_t number = 0;
        EXPECT_EQ(CPlotFileManager::ParseFileNumber(c.name, &number), c.ok);
        if (c.ok) {
            EXPECT_EQ(number, c.number);
        }
    }
}

// An empty setting counts as no setting: the manager falls back to "Archive\" under the engine
// data folder with a maximum of 100, writes the directory back, and creates it on disk.
TEST_F(PlotFileManagerTest, WithoutASettingTheDefaultDirectoryIsWrittenBack)
{
    m_app.App().WriteProfileString(L"Settings", L"Profile Cache Directory", L"");
    CPlotFileManager manager;
    ASSERT_TRUE(manager.Initialise());
    CString directory;
    int maxSize = 0;
    manager.GetSettings(&directory, &maxSize);
    EXPECT_STREQ(directory.GetString(), (GetEngineDataFolder() + L"Archive\\").GetString());
    EXPECT_EQ(maxSize, 100);
    EXPECT_STREQ(m_app.App().GetProfileString(L"Settings", L"Profile Cache Directory").GetString(),
                 directory.GetString());
    EXPECT_NE(GetFileAttributesW(directory.GetString()), INVALID_FILE_ATTRIBUTES);
}

TEST_F(PlotFileManagerTest, WrittenPlotIsFoundByIdentityAgainAfterARestart)
{
    const CMusicFileId id = MakeId(1);
    std::wstring path;
    {
        CPlotFileManager manager;
        ASSERT_TRUE(manager.Initialise());
        path = AddPlot(manager, id, 100);
        EXPECT_EQ(manager.GetEntryCount(), 1);
        const PROF_STORE_ITEM entry = manager.GetEntries()[0];
        EXPECT_EQ(entry.number, NumberOf(path));
        // The size in the entry is the plot file's size on disk.
        EXPECT_EQ(entry.size, ReadBytes(path).size());
    }
    // The index holds the count word, then one raw 32-byte entry.
    const Bytes index = ReadBytes(IndexPath());
    // The count is 1, read from its low byte, and the 16 bytes after the count word are the
    // identity.
    ASSERT_EQ(index.size(), 2u + 32u);
    EXPECT_EQ(index[0], 1);
    EXPECT_EQ(std::memcmp(&index[2], id.GetBytes(), 16), 0);

    // A fresh manager finds the plot only through the index written by the first one.
    CPlotFileManager restarted;
    ASSERT_TRUE(restarted.Initialise());
    std::unique_ptr<CPlotFile> plot = restarted.OpenPlotFile(id);
    ASSERT_TRUE(plot);
    Bytes bytes;
    ASSERT_TRUE(plot->GetPlotBytes(bytes, nullptr));
    EXPECT_EQ(bytes, Bytes(100, 5));
    EXPECT_FALSE(restarted.OpenPlotFile(MakeId(2)));
}

TEST_F(PlotFileManagerTest, RegisterOrdersByUseAndTouchMovesToTheFront)
{
    CPlotFileManager manager;
    ASSERT_TRUE(manager.Initialise());
    const int32_t a = NumberOf(AddPlot(manager, MakeId(1), 10));
    const int32_t b = NumberOf(AddPlot(manager, MakeId(2), 10));
    const int32_t c = NumberOf(AddPlot(manager, MakeId(3), 10, FALSE));
    // A touched Register puts the entry at the front and an untouched one at the back, so a, then
    // b, then an untouched c gives {b, a, c}.
    EXPECT_EQ(Numbers(manager), (std::vector<int32_t>{b, a, c}));

    // Registering c again with touch moves it to the front. Registering a again without touch then
    // leaves the order as it was instead of moving a to the back.
    manager.Register(manager.OpenPlotFile(MakeId(3)), TRUE);
    EXPECT_EQ(Numbers(manager), (std::vector<int32_t>{c, b, a}));
    manager.Register(manager.OpenPlotFile(MakeId(1)), FALSE);
    EXPECT_EQ(Numbers(manager), (std::vector<int32_t>{c, b, a}));
}

TEST_F(PlotFileManagerTest, NewAnalysisOfTheSameFileReplacesItsPlot)
{
    CPlotFileManager manager;
    ASSERT_TRUE(manager.Initialise());
    const std::wstring first = AddPlot(manager, MakeId(1), 10);
    const std::wstring second = AddPlot(manager, MakeId(1), 20);
    // A second plot for the same identity takes over the entry and deletes the first plot's file.
    EXPECT_EQ(manager.GetEntryCount(), 1);
    EXPECT_FALSE(FileExists(first));
    EXPECT_TRUE(FileExists(second));
    EXPECT_EQ(Numbers(manager), (std::vector<int32_t>{NumberOf(second)}));
}

// Maximum 1 MiB, four plots of 600 KiB: 2,400 KiB count as 2 MiB, so the least recently used
// goes; 1,800 KiB count as 1 and stay.
TEST_F(PlotFileManagerTest, TrimDeletesTheLeastRecentlyUsedInWholeMiB)
{
    m_app.App().WriteProfileInt(L"Settings", L"Profile Cache Max Size", 1);
    CPlotFileManager manager;
    ASSERT_TRUE(manager.Initialise());
    // 614,400 bytes minus 44 leaves 614,356 level bytes, so each plot file is exactly 600 KiB.
    const DWORD levels = 600 * 1024 - 12 - 8 - 24;  // form header, chunk header, trailer
    const std::wstring oldest = AddPlot(manager, MakeId(1), levels);
    EXPECT_EQ(ReadBytes(oldest).size(), 600u * 1024);
    const std::wstring second = AddPlot(manager, MakeId(2), levels);
    const std::wstring third = AddPlot(manager, MakeId(3), levels);
    EXPECT_EQ(manager.GetEntryCount(), 3);
    const std::wstring fourth = AddPlot(manager, MakeId(4), levels);
    // The oldest plot was at the back of the list, so it is the one trimmed; the rest stay most
    // recent first.
    EXPECT_EQ(Numbers(manager), (std::vector<int32_t>{NumberOf(fourth), NumberOf(third), NumberOf(second)}));
    EXPECT_FALSE(FileExists(oldest));
    EXPECT_TRUE(FileExists(second));
}

TEST_F(PlotFileManagerTest, NoLimitKeepsEverything)
{
    // A maximum of -1 is the setting for no limit.
    m_app.App().WriteProfileInt(L"Settings", L"Profile Cache Max Size", -1);
    CPlotFileManager manager;
    ASSERT_TRUE(manager.Initialise());
    for (unsigned i = 0; i < 3; ++i)
        AddPlot(manager, MakeId(i + 1), 700 * 1024);
    EXPECT_EQ(manager.GetEntryCount(), 3);
}

TEST_F(PlotFileManagerTest, ReconcileAddsUnknownFilesAndDropsEntriesWithoutFiles)
{
    std::wstring gone;
    {
        CPlotFileManager manager;
        ASSERT_TRUE(manager.Initialise());
        AddPlot(manager, MakeId(1), 10);
        gone = AddPlot(manager, MakeId(2), 10);
    }
    // The file is deleted while no manager is running, so only the next Initialise can find the
    // gap.
    ASSERT_TRUE(DeleteFileW(gone.c_str()));
    // A plot file copied in by hand, a damaged one, and a file whose name is not a number.
    ASSERT_TRUE(WriteBytes(m_dir.File(L"777.cfm"), Form("CFP1", {Chunk("plot", PlotBody({1, 2}, MakeId(3)))})));
    ASSERT_TRUE(WriteBytes(m_dir.File(L"778.cfm"), Bytes(50, 0x33)));
    ASSERT_TRUE(WriteBytes(m_dir.File(L"notes.cfm"), Bytes(5, 1)));

    CPlotFileManager manager;
    ASSERT_TRUE(manager.Initialise());
    std::set<int32_t> numbers;
    for (const PROF_STORE_ITEM& entry : manager.GetEntries())
        numbers.insert(entry.number);
    // The two entries are identity 1 and the file numbered 777.
    EXPECT_EQ(numbers.size(), 2u);
    EXPECT_TRUE(numbers.count(777));
    EXPECT_FALSE(numbers.count(NumberOf(gone)));
    EXPECT_TRUE(manager.OpenPlotFile(MakeId(3)));
    EXPECT_FALSE(manager.OpenPlotFile(MakeId(2)));
    EXPECT_FALSE(FileExists(m_dir.File(L"778.cfm")));
    EXPECT_TRUE(FileExists(m_dir.File(L"notes.cfm")));
}

TEST_F(PlotFileManagerTest, UnreadablePlotIsDroppedSoThatItIsAnalysedAgain)
{
    CPlotFileManager manager;
    ASSERT_TRUE(manager.Initialise());
    const std::wstring path = AddPlot(manager, MakeId(1), 10);
    // A plot whose identity no longer matches is not used.
    Bytes damaged = ReadBytes(path);
    // The plot has no table, so this byte lies in the 24-byte trailer counted in the trim test.
    damaged[damaged.size() - 20] ^= 0xFF;
    ASSERT_TRUE(WriteBytes(path, damaged));
    // A failed open also removes the entry and deletes the file, so the track is analysed again.
    EXPECT_FALSE(manager.OpenPlotFile(MakeId(1)));
    EXPECT_EQ(manager.GetEntryCount(), 0);
    EXPECT_FALSE(FileExists(path));
}

TEST_F(PlotFileManagerTest, RemoveDeletesFileAndEntry)
{
    CPlotFileManager manager;
    ASSERT_TRUE(manager.Initialise());
    const std::wstring path = AddPlot(manager, MakeId(1), 10);
    CMusicFileId id;
    // Index 0 exists, and index 1 is past the one entry and fails.
    ASSERT_TRUE(manager.GetEntryId(0, &id));
    EXPECT_TRUE(id == MakeId(1));
    EXPECT_FALSE(manager.GetEntryId(1, &id));
    EXPECT_TRUE(manager.Remove(MakeId(1)));
    EXPECT_FALSE(FileExists(path));
    // A second Remove finds no entry and returns FALSE.
    EXPECT_FALSE(manager.Remove(MakeId(1)));
}

TEST_F(PlotFileManagerTest, SettingADirectoryThatDoesNotExistChangesNothing)
{
    CPlotFileManager manager;
    ASSERT_TRUE(manager.Initialise());
    // A missing directory is refused and both settings keep their old values, including the
    // maximum of 5 given with it.
    EXPECT_FALSE(manager.SetSettings((m_dir.Path() + L"\\missing").c_str(), 5));
    CString directory;
    int maxSize = 0;
    manager.GetSettings(&directory, &maxSize);
    EXPECT_STREQ(directory.GetString(), (m_dir.Path() + L"\\").c_str());
    EXPECT_EQ(maxSize, 100);

    fixtures::TempDir other(L"plotcache-other");
    ASSERT_TRUE(WriteBytes(other.File(L"5.cfm"), Form("CFP1", {Chunk("plot", PlotBody({1}, MakeId(9)))})));
    // The switch succeeds, the directory gains a trailing backslash, and both settings are written
    // to the profile.
    EXPECT_TRUE(manager.SetSettings(other.Path().c_str(), 7));
    manager.GetSettings(&directory, &maxSize);
    EXPECT_STREQ(directory.GetString(), (other.Path() + L"\\").c_str());
    EXPECT_EQ(maxSize, 7);
    EXPECT_STREQ(m_app.App().GetProfileString(L"Settings", L"Profile Cache Directory").GetString(),
                 directory.GetString());
    EXPECT_EQ(m_app.App().GetProfileInt(L"Settings", L"Profile Cache Max Size", 0), 7u);
    // The only entry is the file already in the new directory, so entries made under the old
    // directory are not carried over.
    EXPECT_EQ(Numbers(manager), (std::vector<int32_t>{5}));
}

// Damaged cache indexes (fixed seed): start-up never crashes, and the entries always name
// distinct plot files that exist.
TEST_F(PlotFileManagerTest, DamagedCacheIndexesNeverCrashStartUp)
{
    std::vector<std::wstring> paths;
    {
        CPlotFileManager manager;
        ASSERT_TRUE(manager.Initialise());
        for (unsigned i = 0; i < 6; ++i)
            paths.push_back(AddPlot(manager, MakeId(i + 1), 50 + i));
    }
    const Bytes good = ReadBytes(IndexPath());
    // Six entries of 32 bytes follow the 2-byte count word.
    ASSERT_EQ(good.size(), 2u + 6 * 32);
    std::mt19937 random(424242);
    for (int round = 0; round < 300; ++round) {
        SCOPED_TRACE(round);
        Bytes data = good;
        // There are four kinds of damage: a cut, bit flips, a count word replaced by 6, 6 or 2
        // bytes (which moves every entry after it), and one entry copied over another, which can
        // be over itself.
        switch (random() % 4) {
        case 0:
            data.resize(random() % (data.size() + 1));
            break;
        case 1:
            for (int flips = 1 + random() % 8; flips > 0; --flips)
                data[random() % data.size()] ^= static_cast<BYTE>(1u << (random() % 8));
            break;
        case 2: {  // the count word escaped to huge values
            const Bytes counts[] = {{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}, {0xFF, 0xFF, 0x10, 0, 0, 0}, {0xFE, 0xFF}};
            const Bytes& count = counts[random() % 3];
            data.erase(data.begin(), data.begin() + 2);
            data.insert(data.begin(), count.begin(), count.end());
            break;
        }
        default: {  // a copied entry: one file named twice
            const size_t from = 2 + (random() % 6) * 32;
            const size_t to = 2 + (random() % 6) * 32;
            std::copy(good.begin() + static_cast<long>(from), good.begin() + static_cast<long>(from + 32),
                      data.begin() + static_cast<long>(to));
            break;
        }
        }
        ASSERT_TRUE(WriteBytes(IndexPath(), data));
        CPlotFileManager manager;
        ASSERT_TRUE(manager.Initialise());
        std::set<int32_t> numbers;
        for (const PROF_STORE_ITEM& entry : manager.GetEntries()) {
            // Each number is named only once and its file exists, whatever the index said.
            EXPECT_TRUE(numbers.insert(entry.number).second) << "number " << entry.number << " twice";
            wchar_t name[32];
            swprintf(name, 32, L"%d.cfm", entry.number);
            EXPECT_TRUE(FileExists(m_dir.File(name)));
        }
        // Every plot file on disk is known again after reconciling.
        EXPECT_EQ(manager.GetEntryCount(), 6);
    }
}

// A plot file cut while the program was closed is found at the next start, not at its track's
// first drawing: it is removed with its entry and its identity kept for the catalog to tell. A
// file without an entry is known by the identity it still holds; one that holds none is only
// space. A file damaged without a change of size is taken as its entry recorded it and found at
// its first use.
TEST_F(PlotFileManagerTest, DamagedPlotFilesAreFoundAtStartByTheirIdentities)
{
    const CMusicFileId id = MakeId(7);
    // An odd number of levels: the "plot" chunk is padded, and the form counts the pad.
    const Bytes levels(101, 9);
    const Bytes table(40, 3);
    const auto writePlot = [&]() {
        CPlotFileManager manager;
        EXPECT_TRUE(manager.Initialise());
        std::unique_ptr<CPlotFile> plot = manager.CreatePlotFile(id);
        // The table makes the file longer than the plot chunk, so a cut can land inside the table.
        EXPECT_TRUE(plot && plot->Write(levels.data(), DWORD(levels.size()), table.data(), DWORD(table.size())));
        const std::wstring path = plot ? plot->GetPath().GetString() : std::wstring();
        manager.Register(std::move(plot), TRUE);
        return path;
    };
    // This plot is written only to learn the bytes of a whole file. It and the index are then
    // deleted so that each row starts from an empty cache.
    const std::wstring probe = writePlot();
    const Bytes whole = ReadBytes(probe);
    ASSERT_TRUE(DeleteFileW(probe.c_str()));
    ASSERT_TRUE(DeleteFileW(IndexPath().c_str()));
    // 12 bytes of form header and 8 of chunk header come before the end of the plot chunk.
    const size_t plotEnd = 12 + 8 + 126;
    // The table follows in a chunk of its own, with an 8-byte header and 40 bytes of data.
    ASSERT_EQ(whole.size(), plotEnd + 8 + table.size());
    const auto cut = [&](size_t length) { return Bytes(whole.begin(), whole.begin() + std::ptrdiff_t(length)); };
    Bytes scrambled = whole;
    // This damage keeps the file's size. With an entry it survives start-up and fails only at its
    // first open; without an entry it is deleted but not named, because no identity can be read
    // from it.
    for (size_t i = 0; i < scrambled.size(); ++i)
        scrambled[i] = static_cast<BYTE>((i * 2654435761u) >> 13);
    // indexed says whether the index keeps an entry for the file, damaged whether start-up deletes
    // the file, named whether its identity is reported by GetDamagedAtStart, and usable whether
    // OpenPlotFile later succeeds.
    const struct {
        const char* damage;
        Bytes bytes;
        bool indexed;
        bool damaged;
        bool named;
        bool usable;
    } rows[] = {
        {"whole", whole, true, false, false, true},
        {"zero length", {}, true, true, true, false},
        {"cut in the form's header", cut(6), true, true, true, false},
        {"cut at the form's header", cut(12), true, true, true, false},
        {"cut in the plot chunk", cut(80), true, true, true, false},
        {"cut at the plot chunk's end", cut(plotEnd), true, true, true, false},
        {"cut in the table", cut(plotEnd + 20), true, true, true, false},
        {"scrambled", scrambled, true, false, false, false},
        {"whole, without an entry", whole, false, false, false, true},
        {"cut in the table, without an entry", cut(plotEnd + 20), false, true, true, false},
        {"cut in the plot chunk, without an entry", cut(80), false, true, false, false},
        {"scrambled, without an entry", scrambled, false, true, false, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.damage);
        // Each row starts by writing and registering a fresh plot, so the index holds its entry
        // unless it is deleted next.
        const std::wstring path = writePlot();
        if (!row.indexed) {
            ASSERT_TRUE(DeleteFileW(IndexPath().c_str()));
        }
        ASSERT_TRUE(WriteBytes(path, row.bytes));
        {
            CPlotFileManager manager;
            ASSERT_TRUE(manager.Initialise());
            EXPECT_EQ(manager.GetDamagedAtStart(),
                      row.named ? std::vector<CMusicFileId>{id} : std::vector<CMusicFileId>{});
            EXPECT_EQ(FileExists(path), !row.damaged);
            EXPECT_EQ(manager.GetEntryCount(), row.damaged ? 0 : 1);
            EXPECT_EQ(manager.OpenPlotFile(id) != nullptr, row.usable);
        }
        // A second start reports nothing, because the damaged file was already reported and
        // removed. Remove then clears the plot before the next row, and its result is ignored
        // since the entry may already be gone.
        CPlotFileManager next;
        ASSERT_TRUE(next.Initialise());
        EXPECT_TRUE(next.GetDamagedAtStart().empty()) << "told once";
        next.Remove(id);
    }
}
