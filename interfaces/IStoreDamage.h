// IStoreDamage: what the engine's stores could not read when they were loaded at Initialize, so
// that the program tells the user at start what was lost and where the damaged file was kept.
// Answered by the engine main object.
#pragma once

#include <windows.h>
#include <unknwn.h>
#include <oleauto.h>

struct IStoreDamage : public IUnknown {
    enum Store { kCatalog = 0, kCategories = 1 };
    // S_OK when records of the store could not be read: read is how many items or categories were
    // read, held how many the file held (-1 when the damage hides it: a damaged stretch or a cut
    // end may have held any number), copyPath the copy of the damaged file (NULL when none could
    // be made). S_FALSE with 0, 0 and NULL when the store was read whole or is not loaded;
    // E_INVALIDARG for another store.
    virtual HRESULT STDMETHODCALLTYPE GetStoreDamage(int store, int* read, int* held, BSTR* copyPath) = 0;
    // S_OK with the number of tracks whose analysis the engine still holds when the catalog file
    // was empty or missing at Initialize: their items are gone, but importing their files again
    // brings them back with that analysis. S_FALSE with 0 otherwise.
    virtual HRESULT STDMETHODCALLTYPE GetLostCatalog(int* analysed) = 0;
    // S_OK with the categories that were made again at Initialize, with their members, from the
    // category text of their items because the category list held no record of them: their
    // count and their names, each followed by a NUL (the names hold no comma). S_FALSE with 0 and
    // NULL when none was.
    virtual HRESULT STDMETHODCALLTYPE GetRestoredCategories(int* count, BSTR* names) = 0;
    // S_OK with the number of songs in the catalog whose stored analysis or plot file was lost to
    // damage found at Initialize (a cut analysis store, records that no longer read, plot files
    // that do not read), and which are being analysed again; a tempo or key the user set stays.
    // storeDamaged tells whether the analysis store was damaged, plotFiles how many plot files
    // were. songsNamed is FALSE when the store cannot tell which songs it lost (it was left before
    // it kept the identities it held): songs then counts every song without a stored analysis or
    // plot file, a first analysis that never finished among them. S_FALSE with 0, FALSE, 0 and
    // TRUE when no song lost its analysis.
    virtual HRESULT STDMETHODCALLTYPE GetAnalysisRedone(int* songs, BOOL* storeDamaged, int* plotFiles,
                                                        BOOL* songsNamed) = 0;
};

__CRT_UUID_DECL(IStoreDamage, 0x96E9154C, 0x0B91, 0x4CE6, 0xA8, 0xF7, 0x1A, 0xD1, 0x02, 0xCE, 0xF0, 0x04)
inline constexpr IID IID_IStoreDamage = {0x96E9154C, 0x0B91, 0x4CE6, {0xA8, 0xF7, 0x1A, 0xD1, 0x02, 0xCE, 0xF0, 0x04}};
