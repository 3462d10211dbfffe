// A command category keeps copies of its descriptors: its own copy of the normal icon (gone with
// the category, the original untouched), its own custom record, both texts, command and style.
#include "toolkit/controls/customize/CommandCategory.h"

#include "tests/toolkit/controls/customize/IsIcon.h"

#include <gtest/gtest.h>

namespace {

TEST(UVCommandCategory, KeepsCopiesOfItsDescriptors)
{
    // Both icons are copies the test owns, not the shared stock icon, so IsIcon can later tell
    // whether the category destroyed or kept them; the test destroys them itself at the end.
    HICON normal = CopyIcon(LoadIconW(nullptr, IDI_APPLICATION));
    HICON hot = CopyIcon(LoadIconW(nullptr, IDI_APPLICATION));
    CUVCommandDescriptor original;
    original.text = L"&Effects\nEffect chains";
    original.popupText = L"&Effects";
    original.style = 1;
    original.command = 0;
    original.normalIcon = normal;
    original.hotIcon = hot;
    CUVToolBarButtonInfo record;
    record.menuId = 4300;
    original.record = record;

    // Declared outside the block so the category's copy can still be checked after the category's
    // destructor has run at the closing brace.
    HICON copied = nullptr;
    {
        CUVCommandCategory category(1003, L"Tools");
        EXPECT_EQ(category.GetId(), 1003);
        EXPECT_TRUE(category.GetName() == L"Tools");
        category.Add(original);
        // Changing the original after Add shows the category kept a descriptor of its own: a
        // shared record or text would read 1 and "changed" below instead of 4300 and the first
        // text.
        original.record->menuId = 1;
        original.text = L"changed";
        ASSERT_EQ(category.GetCount(), 1);
        const CUVCommandDescriptor& copy = category.GetAt(0);
        EXPECT_TRUE(copy.text == L"&Effects\nEffect chains");
        EXPECT_TRUE(copy.popupText == L"&Effects");
        EXPECT_EQ(copy.style, 1);
        EXPECT_EQ(copy.command, 0u);
        ASSERT_TRUE(copy.record.has_value());
        EXPECT_EQ(copy.record->menuId, 4300u) << "a record of its own";
        copied = copy.normalIcon;
        EXPECT_NE(copied, normal);
        EXPECT_TRUE(IsIcon(copied));
        EXPECT_EQ(copy.hotIcon, nullptr) << "only the first icon is copied";
    }
    EXPECT_FALSE(IsIcon(copied)) << "the copy goes with the category";
    EXPECT_TRUE(IsIcon(normal)) << "the original stays its owner's";
    DestroyIcon(normal);
    DestroyIcon(hot);
}

}  // namespace
