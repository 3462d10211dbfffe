// CUVCustomToolBar: a toolbar the user made in the Customize dialog (or that came back from
// "CustomBars-Info" at start-up). It starts empty with an image list of its own that takes the
// images of the buttons dropped on it, is customisable from construction (its saved state, under
// its control id, brings its buttons back), and offers rename and delete to the Toolbars page.
// Its object is never deleted at once: after its window it waits in the customise session's
// deletion queue until customise mode ends (the page that deleted it may still hold it).
//
// Not handled here: creating, floating, saving and loading the user toolbars of a frame (the
// session's user-toolbar operations, UserToolbars.h).
#pragma once

#include "toolkit/bars/toolbar/ToolBar.h"

class CUVCustomToolBar : public CUVToolBar {
    DECLARE_DYNCREATE(CUVCustomToolBar)
public:
    // The image list's first allocation and growth.
    static constexpr int kInitialImages = 11;
    static constexpr int kImageGrowth = 1;

    CUVCustomToolBar();

    // The base's entry with rename and delete, marked as a user toolbar.
    CUVToolbarEntry& GetResetHandler(CUVToolbarEntry& entry) override;
    // A new name goes into the window text and, while the bar floats, its floating frame's
    // caption; TRUE when the name changed.
    BOOL Rename(const wchar_t* name);
    // Destroys the bar and deletes its saved buttons, so that a later bar with its id starts empty.
    void Delete();

protected:
    int OnCreate(LPCREATESTRUCT cs);
    void PostNcDestroy() override;

    CString m_strName;

    DECLARE_MESSAGE_MAP()
};
