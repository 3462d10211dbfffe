// ILoadReport: what the engine's last LoadPlaylist read the file as, and which files it and the
// catalog's last import and folder watching left out and why, so that the program tells the user in one message what
// a load or an import did not take in.
// Answered by the engine main object; the report belongs to the caller's thread of loads (the
// program's user-interface thread) and holds until the next load.
#pragma once

#include <windows.h>
#include <unknwn.h>
#include <oleauto.h>

struct ILoadReport : public IUnknown {
    enum Kind {
        kNothingRead = 0,  // the file could not be opened, or was not a list or a music file
        kMixDocument = 1,
        kPlaylist = 2,   // a list of file names
        kMusicFile = 3,  // a music file opened as a one-track list
    };
    // What the last load read the file as, and how many entries it left out.
    virtual HRESULT STDMETHODCALLTYPE GetLastLoad(int* kind, int* leftOutCount) = 0;
    // The index-th entry left out: the file's path (empty for a line of the list that names no
    // file) and the reason in words. E_INVALIDARG past the last.
    virtual HRESULT STDMETHODCALLTYPE GetLeftOut(int index, BSTR* path, BSTR* reason) = 0;
    // The same of the catalog's last import of files or a folder, once its status is complete.
    virtual HRESULT STDMETHODCALLTYPE GetImportLeftOutCount(int* count) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetImportLeftOut(int index, BSTR* path, BSTR* reason) = 0;
    // Takes from folder watching the files it left out since the last take: GetWatchLeftOut
    // reads them until the next take.
    virtual HRESULT STDMETHODCALLTYPE TakeWatchLeftOut(int* count) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetWatchLeftOut(int index, BSTR* path, BSTR* reason) = 0;
};

__CRT_UUID_DECL(ILoadReport, 0x4F0DB038, 0xD6D1, 0x43E3, 0xA8, 0x14, 0x6E, 0x76, 0x33, 0xDB, 0xAF, 0x58)
inline constexpr IID IID_ILoadReport = {0x4F0DB038, 0xD6D1, 0x43E3, {0xA8, 0x14, 0x6E, 0x76, 0x33, 0xDB, 0xAF, 0x58}};
