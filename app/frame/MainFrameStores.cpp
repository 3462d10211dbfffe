// The main frame's word at start about the engine's stores: when the catalog or the category list
// could not be read whole, the user is told how many records were read, how many the files held
// (where the damage lets that be known) and where the damaged file was kept, instead of finding
// items or categories gone without a word; categories made again from their items' category text
// are named. When the catalog lost items, or held nothing while the analysis of its tracks is
// kept, the items are offered back. Songs whose stored analysis or plot file was lost are counted
// as they are analysed again; a plot file found damaged later, when first read, is told the same
// way with its song.
#include "app/frame/MainFrame.h"

#include "app/ResourceText.h"
#include "app/document/BstrResult.h"
#include "app/resource.h"
#include "classlib/ui/WindowedApp.h"
#include "interfaces/IStoreDamage.h"

namespace {

struct StoreTexts {
    int store;
    UINT counted;
    UINT uncounted;
    UINT one;
    UINT many;
};

constexpr StoreTexts kStores[] = {
    {IStoreDamage::kCatalog, IDS_CATALOG_UNREAD, IDS_CATALOG_UNREAD_UNCOUNTED, IDS_NOUN_ITEM, IDS_NOUN_ITEMS},
    {IStoreDamage::kCategories, IDS_CATEGORIES_UNREAD, IDS_CATEGORIES_UNREAD_UNCOUNTED, IDS_NOUN_CATEGORY,
     IDS_NOUN_CATEGORIES}};

// What was read of the store, how many it held, and where the damaged file was kept.
CString DamageText(const StoreTexts& texts, int read, int held, const wchar_t* copy)
{
    CString lost;
    if (held >= 0)
        lost.Format(LoadText(texts.counted), read, held, CountNoun(held, texts.one, texts.many).GetString());
    else
        lost.Format(LoadText(texts.uncounted), read, CountNoun(read, texts.one, texts.many).GetString());
    CString kept;
    if (!*copy)
        kept = LoadText(IDS_DAMAGED_NOT_COPIED);
    else
        kept.Format(LoadText(IDS_DAMAGED_COPY), copy);
    return lost + L" " + kept;
}

// The categories made again from their items' texts and, where the list's count is known, how
// many it held that no item named (they had no members, so nothing could make them again).
CString RestoredCategoriesText(IStoreDamage* stores, int read, int held)
{
    int count = 0;
    BstrResult names;
    if (stores->GetRestoredCategories(&count, names.put()) != S_OK)
        count = 0;
    CString text;
    if (count > 0) {
        CString list;
        const wchar_t* name = names.text();
        for (int i = 0; i < count; ++i, name += wcslen(name) + 1) {
            if (i > 0)
                list += L", ";
            list += name;
        }
        text.Format(LoadText(IDS_CATEGORIES_RESTORED), list.GetString());
    }
    const int memberless = held >= 0 ? held - read - count : 0;
    if (memberless > 0) {
        CString lost;
        lost.Format(LoadText(IDS_CATEGORIES_NOT_RESTORED), memberless,
                    CountNoun(memberless, IDS_NOUN_CATEGORY, IDS_NOUN_CATEGORIES).GetString());
        text += (text.IsEmpty() ? L"" : L" ") + lost;
    }
    return text;
}

// The songs analysed again because the analysis store or their plot files were damaged, and
// which of the two was; empty when no song lost its analysis.
CString AnalysisRedoneText(IStoreDamage* stores)
{
    int songs = 0;
    BOOL storeDamaged = FALSE;
    int plotFiles = 0;
    BOOL songsNamed = TRUE;
    if (stores->GetAnalysisRedone(&songs, &storeDamaged, &plotFiles, &songsNamed) != S_OK)
        return CString();
    const CString files = CountNoun(plotFiles, IDS_NOUN_FILE, IDS_NOUN_FILES);
    CString damaged;
    if (storeDamaged && plotFiles > 0)
        damaged.Format(LoadText(IDS_ANALYSIS_BOTH_DAMAGED), plotFiles, files.GetString());
    else if (plotFiles > 0)
        damaged.Format(LoadText(IDS_ANALYSIS_PLOTS_DAMAGED), plotFiles, files.GetString());
    else
        damaged = LoadText(IDS_ANALYSIS_STORE_DAMAGED);
    // A store that cannot name what it lost has every song without an analysis counted: saying
    // they are all analysed "again" would count a first analysis that never finished as a loss.
    CString text;
    text.Format(LoadText(songsNamed ? IDS_ANALYSIS_REDONE : IDS_ANALYSIS_REDONE_UNNAMED), damaged.GetString(), songs,
                CountNoun(songs, IDS_NOUN_SONG, IDS_NOUN_SONGS).GetString());
    return text;
}

}  // namespace

CString CMainFrame::TakeDamagedPlotReport()
{
    const int count = static_cast<int>(m_damagedPlotSongs.size());
    if (count == 0)
        return CString();
    CString songs;
    for (const CString& song : m_damagedPlotSongs)
        songs += (songs.IsEmpty() ? L"" : L", ") + song;
    m_damagedPlotSongs.clear();
    CString damaged;
    damaged.Format(LoadText(IDS_PLOT_DAMAGED_NAMED), count, CountNoun(count, IDS_NOUN_FILE, IDS_NOUN_FILES).GetString(),
                   songs.GetString());
    CString text;
    text.Format(LoadText(IDS_ANALYSIS_REDONE), damaged.GetString(), count,
                CountNoun(count, IDS_NOUN_SONG, IDS_NOUN_SONGS).GetString());
    return text;
}

void CMainFrame::ReportUnreadStores()
{
    const auto stores = QueryEngine<IStoreDamage>(IID_IStoreDamage);
    if (!stores)
        return;
    int analysed = 0;
    const bool catalogEmptied = stores->GetLostCatalog(&analysed) == S_OK;
    bool catalogDamaged = false;
    bool anyDamaged = false;
    CString message;
    for (const auto& entry : kStores) {
        int read = 0;
        int held = 0;
        BstrResult copy;
        const bool damaged = stores->GetStoreDamage(entry.store, &read, &held, copy.put()) == S_OK;
        CString told;
        // A catalog that held nothing is told with the analysis it left, below.
        if (damaged && !(entry.store == IStoreDamage::kCatalog && catalogEmptied)) {
            told = DamageText(entry, read, held, copy.text());
            anyDamaged = true;
            catalogDamaged = catalogDamaged || entry.store == IStoreDamage::kCatalog;
        }
        if (entry.store == IStoreDamage::kCategories) {
            const CString restored = RestoredCategoriesText(stores.get(), read, damaged ? held : -1);
            if (!restored.IsEmpty())
                told += (told.IsEmpty() ? L"" : L" ") + restored;
        }
        if (told.IsEmpty())
            continue;
        if (!message.IsEmpty())
            message += L"\n\n";
        message += told;
    }
    if (anyDamaged)
        message += L"\n\n" + LoadText(IDS_DAMAGED_LEFT);
    const CString analysis = AnalysisRedoneText(stores.get());
    if (!analysis.IsEmpty())
        message += (message.IsEmpty() ? L"" : L"\n\n") + analysis;
    if (catalogEmptied) {
        CString lost;
        lost.Format(LoadText(IDS_CATALOG_LOST), analysed,
                    CountNoun(analysed, IDS_NOUN_TRACK, IDS_NOUN_TRACKS).GetString());
        OfferLostCatalogItems(message, lost, IDS_CATALOG_LOST_IMPORT, IDS_CATALOG_LOST_HOW);
    } else if (catalogDamaged) {
        OfferLostCatalogItems(message, CString(), IDS_CATALOG_DAMAGED_IMPORT, IDS_CATALOG_DAMAGED_HOW);
    } else if (!message.IsEmpty()) {
        AfxMessageBox(message, MB_OK | MB_ICONEXCLAMATION);
    }
}
