// The catalog view's figures over the engine's large catalog: Page Down, a sort by a header click,
// a search keystroke, Select All and Copy, and 1,000 code-4 updates, each from its input to the
// end of the paint it causes.
#include "app/catalogview/CatalogView.h"
#include "app/document/UiUpdateHint.h"
#include "bench/views/ViewBench.h"
#include "interfaces/ICatDisplayItemMgr.h"

#include <commctrl.h>

#include <cstdio>

namespace bench {

namespace {

constexpr UINT kEditCopy = 0xE122;
constexpr UINT kEditSelectAll = 0xE12A;
constexpr int kPages = 100;
constexpr int kUpdates = 1000;
constexpr int kSelectAllRounds = 5;
// Typed one character per step and then erased with as many backspaces, giving 2 * 8 = 16 steps a
// round.
constexpr wchar_t kTyped[] = L"Track 12";

// A click on the middle of header item `column`.
void ClickHeader(HWND header, int column)
{
    // Press and release at the item's centre, sent directly to the header, so the click is handled
    // before the call returns.
    RECT item{};
    Header_GetItemRect(header, column, &item);
    const LPARAM at = MAKELPARAM((item.left + item.right) / 2, (item.top + item.bottom) / 2);
    SendMessageW(header, WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessageW(header, WM_LBUTTONUP, 0, at);
}

// Maps a display column to its subitem index, then to the list's attribute code; gives 0 when
// GetColumn fails.
WORD AttributeOfColumn(CSortListCtrl& list, int column)
{
    LVCOLUMNW info{};
    info.mask = LVCF_SUBITEM;
    return list.GetColumn(column, &info) ? list.GetAttributeCode(info.iSubItem) : 0;
}

// Gives 0 when the item cannot be fetched, is null, or reports no id.
DWORD IdAtRow(ICatDisplayItemMgr* items, int row)
{
    ComPtr<ICatDisplayItem> item;
    DWORD id = 0;
    if (FAILED(items->GetItemAt(row, item.put())) || !item || FAILED(item->GetId(&id)))
        return 0;
    return id;
}

void PageScroll(CEngineDoc& doc, CCatalogView& view)
{
    CSortListCtrl& list = view.GetListCtrl();
    // Home before each of the three rounds, then 100 timed Page Downs, hence "x 3" in the label.
    const auto rounds = TimeRounds(
        doc, kPages, [&] { list.SendMessage(WM_KEYDOWN, VK_HOME, 0); },
        [&](int) { list.SendMessage(WM_KEYDOWN, VK_NEXT, 0); });
    char what[160];
    std::snprintf(what, sizeof what, "Page Down from the top (%d rows a page, the focused row selected), %d pages x 3",
                  list.GetCountPerPage(), kPages);
    // Worst-case target 16 ms and median target 8 ms.
    PrintWithPaint(what, rounds, 16.0, 8.0);
}

void Sort(CEngineDoc& doc, CCatalogView& view, ICatDisplayItemMgr* items)
{
    CSortListCtrl& list = view.GetListCtrl();
    HWND header = list.GetHeaderCtrl();
    // Title ascending and descending, then artist: with a selected row deep in the list, whose
    // place the view finds again after each sort.
    const int columns[] = {0, 0, 1, 1};
    // Before each round, Home and 20 Page Downs leave a selected row deep in the list. The steps
    // click columns 0, 0, 1, 1, so each column's second click reverses its order.
    const auto rounds = TimeRounds(
        doc, 4,
        [&] {
            list.SendMessage(WM_KEYDOWN, VK_HOME, 0);
            for (int page = 0; page < 20; ++page)
                list.SendMessage(WM_KEYDOWN, VK_NEXT, 0);
        },
        [&](int step) { ClickHeader(header, columns[step]); });
    PrintWithPaint("a sort by a header click (title up and down, artist up and down), 4 x 3", rounds, 250.0);
    // The same four sorts called on the engine alone: ascending on steps 0 and 2, descending on
    // steps 1 and 3. The paint after each lets the view catch up outside the timed span.
    std::vector<std::vector<double>> engine(kRounds);
    for (auto& round : engine) {
        for (int step = 0; step < 4; ++step) {
            const double start = NowMs();
            items->Sort(AttributeOfColumn(list, columns[step]), step % 2 == 0);
            round.push_back(NowMs() - start);
            PaintAfterUpdates(doc);
        }
    }
    PrintRounds("  the engine's share: its Sort of the same columns called alone", engine, 0);
}

void Search(CEngineDoc& doc, CCatalogView& view)
{
    // The characters go to the search box's first child window, its edit control.
    HWND edit = ::GetWindow(view.GetSearchBox().m_hWnd, GW_CHILD);
    const int typed = static_cast<int>(wcslen(kTyped));
    // Steps 0 to 7 type the characters and steps 8 to 15 send backspaces, leaving the box empty at
    // the end of each round.
    const auto rounds = TimeRounds(
        doc, 2 * typed, [&] { ::SetFocus(edit); },
        [&](int step) { SendMessageW(edit, WM_CHAR, step < typed ? kTyped[step] : VK_BACK, 1); });
    char what[160];
    std::snprintf(what, sizeof what,
                  "a keystroke in the search box (\"%ls\" typed and taken back, the list filtered each time), %d x 3",
                  kTyped, 2 * typed);
    PrintWithPaint(what, rounds, 100.0);
}

void SelectAllAndCopy(CEngineDoc& doc, CCatalogView& view)
{
    CSortListCtrl& list = view.GetListCtrl();
    // Each round holds one value per series, so PrintRounds sees five rounds of a single step.
    std::vector<std::vector<double>> selects(kSelectAllRounds), copies(kSelectAllRounds), both(kSelectAllRounds);
    for (int round = 0; round < kSelectAllRounds; ++round) {
        list.SetFocus();
        list.SendMessage(WM_KEYDOWN, VK_HOME, 0);
        PaintAfterUpdates(doc);
        Pump();
        // Select All and Copy are timed separately, each to the end of its paint; the total is
        // their sum.
        const double select = TimeToPainted(doc, [&] { view.SendMessage(WM_COMMAND, kEditSelectAll); });
        const double copy = TimeToPainted(doc, [&] { view.SendMessage(WM_COMMAND, kEditCopy); });
        selects[round].push_back(select);
        copies[round].push_back(copy);
        both[round].push_back(select + copy);
        Pump();
    }
    char what[160];
    // The count printed is the selection left by the last round.
    std::snprintf(what, sizeof what, "Select All then Copy (%lld catalog ids on the clipboard), %d rounds",
                  static_cast<long long>(view.GetSelection().GetCount()), kSelectAllRounds);
    PrintRounds(what, both, 200.0);
    PrintRounds("  of it Select All", selects, 0);
    PrintRounds("  of it Copy", copies, 0);
    // Back to the top and an empty clipboard, so the later figures do not start with every row
    // selected and the ids still held.
    list.SendMessage(WM_KEYDOWN, VK_HOME, 0);
    if (OpenClipboard(nullptr)) {
        EmptyClipboard();
        CloseClipboard();
    }
}

void ItemUpdates(CEngineDoc& doc, CCatalogView& view, ICatDisplayItemMgr* items, int count)
{
    CSortListCtrl& list = view.GetListCtrl();
    // Home, then 50 Page Downs painted, leaves a page deep in the list on the screen.
    list.SendMessage(WM_KEYDOWN, VK_HOME, 0);
    for (int page = 0; page < 50; ++page)
        list.SendMessage(WM_KEYDOWN, VK_NEXT, 0);
    PaintAfterUpdates(doc);
    // As the analysis reports them: items all over the list, a page of them on the screen.
    const int shownFirst = list.GetTopIndex();
    const int shown = list.GetCountPerPage();
    std::vector<DWORD> ids;
    for (int i = 0; i < kUpdates; ++i) {
        // The first `shown` updates hit the rows on the screen; the rest are spread by i * 7919
        // mod count. With 50,000 items, i = 100 gives 791,900 mod 50,000 = 41,900.
        const int row = i < shown ? shownFirst + i : static_cast<int>((static_cast<long long>(i) * 7919) % count);
        ids.push_back(IdAtRow(items, row));
    }
    // A single step per round: all 1,000 hints go out in one timed input, followed by one paint.
    const auto rounds = TimeRounds(
        doc, 1, [] {},
        [&](int) {
            for (DWORD id : ids) {
                CUiUpdateHint hint(4, id);
                doc.UpdateAllViews(nullptr, HINT_UI_UPDATE, &hint);
            }
        });
    char what[160];
    std::snprintf(what, sizeof what, "%d code-4 updates (%d of them rows on the screen) and the paint after them",
                  kUpdates, shown);
    PrintWithPaint(what, rounds, 50.0);
}

}  // namespace

void BenchCatalogView(CEngineDoc& doc, CCatalogView& view)
{
    ComPtr<ICatDisplayItemMgr> items;
    doc.GetEngine()->QueryInterface(IID_ICatDisplayItemMgr, items.put_void());
    int count = 0;
    // Stops before any figure if the manager is missing, its count fails, the list's rows differ
    // from that count, or the catalog is empty.
    if (!items || FAILED(items->GetCount(&count)) || view.GetListCtrl().GetItemCount() != count || count == 0) {
        std::printf("bench_views: the catalog view does not list the engine's catalog\n");
        return;
    }
    std::printf("the catalog view over %d catalog items (real engine, this process; one-minute load average %.1f on "
                "%lu processors); each figure from the input to the end of the paint it causes, the engine's "
                "updates handed to both views as the program's pump does:\n",
                count, MachineLoad(), GetActiveProcessorCount(ALL_PROCESSOR_GROUPS));
    view.GetListCtrl().SetFocus();
    PageScroll(doc, view);
    Sort(doc, view, items.get());
    Search(doc, view);
    SelectAllAndCopy(doc, view);
    // Gets the catalog's count for the modulo that spreads the updated rows.
    ItemUpdates(doc, view, items.get(), count);
}

}  // namespace bench
