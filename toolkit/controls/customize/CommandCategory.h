// CUVCommandCategory: one group of commands as the Customize dialog lists them (a top-level menu,
// or a toolbar's buttons): its id, its name and its descriptors. The descriptors are copies the
// category owns: each keeps both texts, the command, the style, its own copy of the normal icon
// and its own copy of the custom record; the other icons are not copied. UI thread only.
#pragma once

#include "classlib/core/String.h"
#include "toolkit/bars/look/Icon.h"
#include "toolkit/controls/customize/CommandDescriptor.h"

#include <memory>
#include <vector>

class CUVCommandCategory {
public:
    CUVCommandCategory(int id, const CString& name) : m_nId(id), m_strName(name) {}
    CUVCommandCategory(const CUVCommandCategory&) = delete;
    CUVCommandCategory& operator=(const CUVCommandCategory&) = delete;

    int GetId() const { return m_nId; }
    const CString& GetName() const { return m_strName; }

    // Appends a copy of `descriptor` (see above).
    void Add(const CUVCommandDescriptor& descriptor);
    // Removes the first descriptor of `command`; FALSE when the category has none.
    BOOL Remove(UINT command);
    int GetCount() const { return static_cast<int>(m_entries.size()); }
    const CUVCommandDescriptor& GetAt(int index) const { return m_entries[static_cast<size_t>(index)]->descriptor; }

private:
    struct Entry {
        CUVCommandDescriptor descriptor;
        CUVIconHandle icon;  // the copy of the normal icon the descriptor names
    };

    int m_nId;
    CString m_strName;
    std::vector<std::unique_ptr<Entry>> m_entries;
};

// What "build categories" is raised with (as its argument): each builder appends its categories.
using UVCommandCategoryArray = std::vector<std::unique_ptr<CUVCommandCategory>>;
