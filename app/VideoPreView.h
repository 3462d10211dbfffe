// CVideoPreView: the video montage's view (lower right pane, shown only with a video player in
// the engine). For now an empty pane; the preview and its montage come with the video windows.
#pragma once

#include "classlib/ui/View.h"

class CVideoPreView : public CView {
    DECLARE_DYNCREATE(CVideoPreView)
protected:
    CVideoPreView() = default;
    void OnDraw(CDC*) override {}
};
