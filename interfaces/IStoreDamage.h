// IStoreDamage: what the engine's stores could not read when they were loaded at Initialize, so
// that the program tells the user once at start what was lost and where the damaged file was
// kept. Answered by the engine main object.
#pragma once

#include <windows.h>
#include <unknwn.h>
#include <oleauto.h>

struct IStoreDamage : public IUnknown {
    enum Store { kCatalog = 0, kCategories = 1 };
    // S_OK with the count of records that could not be read (at least so many items or categories
    // were lost) and the path of the damaged file's copy (NULL when no copy could be made);
    // S_FALSE with 0 and NULL when the store was read whole or is not loaded; E_INVALIDARG for
    // another store.
    virtual HRESULT STDMETHODCALLTYPE GetUnreadRecords(int store, int* count, BSTR* copyPath) = 0;
};

__CRT_UUID_DECL(IStoreDamage, 0x96E9154C, 0x0B91, 0x4CE6, 0xA8, 0xF7, 0x1A, 0xD1, 0x02, 0xCE, 0xF0, 0x04)
inline constexpr IID IID_IStoreDamage = {0x96E9154C, 0x0B91, 0x4CE6, {0xA8, 0xF7, 0x1A, 0xD1, 0x02, 0xCE, 0xF0, 0x04}};
