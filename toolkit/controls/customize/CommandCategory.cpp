/*
 * Keeps a category's descriptors as owned entries, each with its own icon copy, and removes them
 * by command.
 */
#include "toolkit/controls/customize/CommandCategory.h"

#include <algorithm>

void CUVCommandCategory::Add(const CUVCommandDescriptor& descriptor)
{
    auto entry = std::make_unique<Entry>();
    CUVCommandDescriptor& copy = entry->descriptor;
    copy.text = descriptor.text;
    copy.popupText = descriptor.popupText;
    copy.command = descriptor.command;
    copy.style = descriptor.style;
    copy.record = descriptor.record;
    if (descriptor.normalIcon) {
        // The entry's icon holder keeps the copy the descriptor names. Each entry sits behind a
        // unique_ptr, so references from GetAt survive vector growth.
        entry->icon.Reset(CopyIcon(descriptor.normalIcon));
        copy.normalIcon = entry->icon.Get();
    }
    m_entries.push_back(std::move(entry));
}

BOOL CUVCommandCategory::Remove(UINT command)
{
    const auto found = std::find_if(m_entries.begin(), m_entries.end(),
                                    [command](const auto& entry) { return entry->descriptor.command == command; });
    if (found == m_entries.end())
        return FALSE;
    // Erasing destroys the entry together with its icon copy.
    m_entries.erase(found);
    return TRUE;
}
