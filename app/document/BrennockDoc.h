// CBrennockDoc: the program's one document. It owns the engine object, turns new, open, save and
// close into engine calls, carries undo and redo to the mix manager, answers the views' questions
// about the mix and the catalog, keeps the modified mark in the title and the last playlist in the
// profile, and pumps the engine's update messages to the views and the frame (every 25 ms, from
// the main frame's timer). UI thread only.
#pragma once

#include "app/document/LoadReportMessage.h"
#include "classlib/com/ComPtr.h"
#include "classlib/ui/Document.h"
#include "interfaces/IBrennock.h"

#include <cstdint>

class CMainFrame;

class CBrennockDoc : public CDocument {
    DECLARE_DYNCREATE(CBrennockDoc)
public:
    CBrennockDoc() = default;

    BOOL IsModified() override;
    void SetModifiedFlag(BOOL modified = TRUE) override;
    BOOL OnNewDocument() override;
    // Only an engine answer of S_OK opens (and clears the modified flag); anything else is
    // reported, naming the file, and the open fails with the mix as it was. Before the engine was
    // made the path is only remembered for it; once its making failed, every open fails.
    BOOL OnOpenDocument(const wchar_t* path) override;
    // A mix opened from a playlist of file names (anything but a mix document) takes the list's
    // title but not its path: no save is ever aimed at the list, the first one asks for a mix
    // document's name.
    void SetPathName(const wchar_t* path, BOOL addToMru = TRUE) override;
    // Saves the mix; FALSE when there is no engine or it failed (both reported) or the path is a
    // text export, which never becomes the document's path. A saved mix clears the modified flag.
    // An empty mix goes over the document's own file, when that held tracks, only after a
    // question answered Yes.
    BOOL OnSaveDocument(const wchar_t* path) override;
    // A new, opened or closed playlist asks first about a modified mix (the class library's
    // SaveModified, which the template's New and recent files call too), with the close's
    // question naming the mix: Undo could bring an edited mix back after New, but not after Exit.
    CString GetSaveModifiedPrompt() override;
    // Opens a playlist as File > Open does once its path is chosen: the question about a modified
    // mix first, then the file; FALSE when it did not open.
    BOOL OpenPlaylist(const wchar_t* path);
    // The frame's close has asked already (ConfirmSaveOnClose), with the engine still running.
    BOOL CanCloseFrame(CFrameWnd* frame) override;

    // Binds and initialises the engine with the main window; once, from the frame's start-up. The
    // video montage library's object, when its library is installed, becomes the engine's outer
    // object, which answers the video interfaces through the engine.
    // The missing-file locator (none for NULL) is handed over as soon as the engine is
    // initialised, before any playlist opens, so that a reopened mix can ask for moved files.
    // Then the playlist named on the command line opens, or else the last one when
    // `reopenLastPlaylist` is set.
    BOOL CreateEngine(BOOL reopenLastPlaylist, HWND mainWindow, IUnknown* fileLocator = nullptr);
    // What a pump of the engine's updates carried: none, only moves of a play position (which the
    // engine reports on every tick of a playing stream), or others besides.
    enum class PumpedUpdates { None, PositionOnly, Others };
    // Hands every waiting engine update to the views and the frame.
    PumpedUpdates PumpUiUpdates();
    // Asks about unsaved changes of a modified mix, with or without a path, before the frame
    // closes; FALSE when the user cancelled or the save failed or was cancelled.
    BOOL ConfirmSaveOnClose();
    BOOL GetMainFrame(CMainFrame** out);

    // Questions the views ask of the engine: each queries its service, makes its call and lets
    // it go; 0 or FALSE when the engine or the service is missing. Texts are cut to fit `size`
    // characters including the terminator.
    int GetTrackCount();
    int GetCatalogItemCount();
    BOOL GetCatalogItemTextAt(int index, WORD attribute, wchar_t* buffer, int size);
    BOOL GetCatalogItemText(DWORD id, WORD attribute, wchar_t* buffer, int size);
    BOOL FindCatalogItemIndex(DWORD id, int* index);
    BOOL FindTrackIndexByCatalogItem(DWORD catalogItemId, int* index);
    BOOL FindTrackIndexByTrackId(DWORD trackId, int* index);
    BOOL SortCatalogItems(WORD column, BOOL order);
    BOOL GetCatalogItemDuration(DWORD id, LONGLONG* duration);
    // "\"title\" by artist" of a catalog item, "unknown" for an empty artist.
    BOOL FormatCatalogItemTitle(DWORD id, CString* text);
    BOOL FormatMixTrackTitle(DWORD trackId, CString* text);

    IBrennock* GetEngine() const { return m_pEngine.get(); }
    BOOL IsEngineReady() const { return m_bEngineReady; }
    BOOL IsAltDisplay() const { return m_bAltDisplay; }

protected:
    // One reference to the engine's service `T` (asked by `iid`), empty without engine or service.
    template <class T>
    ComPtr<T> QueryEngine(REFIID iid);
    // The engine's answer for the visible tracks, walked from the first until it fails: the
    // position of the first track whose catalog item id (or track id) is `id`.
    BOOL FindTrackIndex(DWORD id, BOOL byCatalogItem, int* index);
    // What the document does with one update after the views: the modified flag, the tracks of
    // a refreshed catalog item, the progress texts in the frame's status bar.
    void ActOnUiUpdate(uint32_t code, uint32_t value);
    // The analysis progress line with the count of the songs left, when there are any.
    CString AnalysisLine() const;

    // Makes the document a new one without a file: no path, the default title.
    void ForgetPath();
    // Creation and initialisation of the engine; FALSE (reported) when either failed.
    BOOL BindEngine(HWND mainWindow, IUnknown* fileLocator);
    // The playlist a start opens: the one named on the command line, else the last one.
    void OpenStartPlaylist(BOOL reopenLastPlaylist);
    // "Failed to open document." with the file's path and why (`loaded`: the load's result).
    void ReportOpenFailure(const wchar_t* path, HRESULT loaded, const LoadOutcome& outcome);
    // The entries an open or append left out, in one message; nothing when none were.
    void ReportLeftOut(const wchar_t* path, const LoadOutcome& outcome);
    // The engine's load or initialisation failure again, for a command that needs the engine.
    void ReportNoEngine();
    BOOL IsEngineReadyOrReported();
    // Whether an empty mix may be written to `path`: asked when that is the document's own file
    // and it held tracks.
    BOOL ConfirmEmptySave(const wchar_t* path);
    // The question of the close about the mix's changes, with the playlist's name.
    CString SaveQuestion();
    void OnFileOpen();
    void OnFileAppend();
    void OnFileClose();
    void OnFileSave();
    void OnFileSaveAs();
    void OnEditUndo();
    void OnEditRedo();
    void OnUpdateEditUndo(CCmdUI* cmdUI);
    void OnUpdateEditRedo(CCmdUI* cmdUI);
    void OnAltDisplay();
    void OnUpdateAltDisplay(CCmdUI* cmdUI);

    ComPtr<IBrennock> m_pEngine;
    ComPtr<IUnknown> m_pOuterObject;
    BOOL m_bEngineReady = FALSE;
    BOOL m_bEngineCreationTried = FALSE;  // the engine's creation was tried (opens no longer wait for it)
    BOOL m_bAltDisplay = FALSE;
    CString m_strPendingPath;
    // The last open was of a music file: the mix it made has no file of its own.
    BOOL m_bOpenedMusicFile = FALSE;
    // The document's file held tracks when it was last opened or saved.
    BOOL m_bDocumentHeldTracks = FALSE;
    // How many catalog items the engine last said wait for their analysis (0 until it says).
    int m_nAnalysisWaiting = 0;
    // The last analysis progress line: without the count, and as the status bar was given it.
    CString m_strAnalysisProgress;
    CString m_strAnalysisLineShown;

    DECLARE_MESSAGE_MAP()
};

// The file title of a path: its name without folder and extension.
CString PathFileTitle(const wchar_t* path);
