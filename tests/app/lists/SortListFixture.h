// A per-run profile and the program's colours for the track-list tests, with the stored layout
// written and read behind the list's back (reg.exe reads it independently).
#pragma once

#include "app/lists/ColumnLayout.h"
#include "app/lists/TrackColumns.h"
#include "app/look/ColorScheme.h"
#include "app/resource.h"
#include "tests/app/lists/TrackListOwner.h"
#include "tests/support/Programs.h"
#include "tests/toolkit/bars/TestProfile.h"

#include <string>
#include <vector>

class SortListTest : public TestProfile {
protected:
    static constexpr wchar_t kValue[] = L"Playlist Window Settings";

    void SetUp() override
    {
        TestProfile::SetUp();
        g_colorScheme.ComputeColors();
    }
    std::wstring SettingsKey() const { return SectionPath(L"Settings").Mid(5).str(); }
    std::vector<BYTE> StoredLayout() const { return QueryRegistryBinary(SettingsKey(), kValue); }
    void StoreLayout(const std::vector<StoredColumnRecord>& records)
    {
        const std::vector<BYTE> bytes = SerializeColumnLayout(records);
        WriteRaw(L"Settings", kValue, REG_BINARY, bytes.data(), static_cast<DWORD>(bytes.size()));
    }
    static std::vector<int> Widths(CSortListCtrl& list)
    {
        std::vector<int> widths;
        for (int i = 0; i < list.GetColumnCount(); ++i)
            widths.push_back(list.GetColumnWidth(i));
        return widths;
    }
    static std::vector<int> SubItems(CSortListCtrl& list)
    {
        std::vector<int> subItems;
        for (int i = 0; i < list.GetColumnCount(); ++i) {
            LVCOLUMNW column{};
            column.mask = LVCF_SUBITEM;
            list.GetColumn(i, &column);
            subItems.push_back(column.iSubItem);
        }
        return subItems;
    }
    // The owner's window rectangle for a list whose client area is `width` pixels wide.
    static RECT Place(int width, int height = 300) { return RECT{100, 100, 100 + width, 100 + height}; }
};
