// The catalog view's profile values (section "Settings") and the sizes of its layout.
#pragma once

#include <windows.h>

inline constexpr wchar_t kCatalogSettings[] = L"Settings";
inline constexpr wchar_t kShowPreviewBar[] = L"Show Catalog Preview Toolbar";
inline constexpr wchar_t kCatalogSortColumn[] = L"Catalog Sort Column";
inline constexpr wchar_t kCatalogSortAscending[] = L"Catalog Sort Ascending";
inline constexpr wchar_t kCatalogLayoutValue[] = L"Catalog Window Settings";

inline constexpr SIZE kPreviewImageSize{11, 10};
inline constexpr int kTopBarHeight = 23;
// The skin picture left of the two boxes.
inline constexpr int kTopBarPictureWidth = 100;
inline constexpr int kPreviewBarHeight = 18;
inline constexpr int kPreviewBarWidth = 80;
// The position of the categories' popup in the context menu, when it has one.
inline constexpr int kContextCategoryPosition = 16;

// Colour-scheme entries of the view's own drawing.
inline constexpr int kTopBarColor = 50;
inline constexpr int kStripColor = 55;
// White: the title reads on the dark strip, and black on light grey where the progress inverts it.
inline constexpr int kStripTextColor = 16;
inline constexpr int kBorderColor = 45;
