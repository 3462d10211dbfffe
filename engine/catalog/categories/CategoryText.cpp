/*
 * Keeps a list of category names as one CString whose elements are separated by commas, and reads
 * it, tests it, adds to it and removes from it. SplitElements is the shared reader used by every
 * function here except AppendCategoryName and IsStorableCategoryName.
 */
#include "engine/catalog/categories/CategoryText.h"

#include <algorithm>
#include <vector>

namespace {

constexpr wchar_t kSeparator = L',';

std::vector<CString> SplitElements(const CString& text)
{
    std::vector<CString> elements;
    // The loop runs while start <= length, so a trailing separator gives one final empty element:
    // "a,b," splits into "a", "b", "", and "a,,b" into "a", "", "b".
    int start = 0;
    while (start <= text.GetLength()) {
        int end = text.Find(kSeparator, start);
        if (end < 0)
            end = text.GetLength();
        elements.push_back(text.Mid(start, end - start));
        start = end + 1;
    }
    return elements;
}

}  // namespace

std::vector<CString> CategoryNamesOf(const CString& text)
{
    std::vector<CString> names;
    if (text.IsEmpty())
        return names;
    // Empty elements and repeats are dropped, and each name keeps its first place: "b,,a,b" gives
    // "b", "a".
    for (CString& element : SplitElements(text))
        if (!element.IsEmpty() && std::find(names.begin(), names.end(), element) == names.end())
            names.push_back(std::move(element));
    return names;
}

bool HasCategoryName(const CString& text, const CString& name)
{
    if (text.IsEmpty())
        return false;
    // An empty name is found only where the text holds an empty element, as in "a,,b".
    for (const CString& element : SplitElements(text))
        if (element == name)
            return true;
    return false;
}

CString AppendCategoryName(const CString& text, const CString& name)
{
    if (text.IsEmpty())
        return name;
    // No check is made for a name already present or for a name holding the separator.
    return text + L"," + name;
}

CString RemoveCategoryName(const CString& text, const CString& name)
{
    CString rebuilt;
    bool first = true;
    // Every copy of name is dropped, and so is every empty element: "a,,b,a" without "a" gives
    // "b".
    for (const CString& element : SplitElements(text)) {
        if (element == name || element.IsEmpty())
            continue;
        if (!first)
            rebuilt += L",";
        rebuilt += element;
        first = false;
    }
    return rebuilt;
}

bool IsStorableCategoryName(const CString& name)
{
    return !name.IsEmpty() && name.Find(kSeparator) < 0;
}
