// One scene of a timeline gallery (the program's set-up is tests/app/EngineProgramSetUp): the
// timeline view in a test frame over a mix loaded from its document, placed on the screen,
// painted, and saved as "<prefix>-<name>-<look>.bmp".
#pragma once

#include "app/document/BrennockDoc.h"
#include "gallery/common/GalleryRunner.h"
#include "interfaces/IBrennock.h"
#include "tests/app/playlistview/PlayListHosts.h"
#include "tests/app/timeline/view/TimelineHost.h"

#include <string>

class CTimelineGalleryScene {
public:
    // Loads the document into the engine and shows its view, `width` x `height`, on the axis
    // `mode` with the ruler's `labels`; the view is painted when the constructor returns.
    CTimelineGalleryScene(IBrennock* engine, const std::wstring& document, const wchar_t* prefix, int mode, int labels,
                          int width, int height);
    ~CTimelineGalleryScene();
    CTimelineGalleryScene(const CTimelineGalleryScene&) = delete;
    CTimelineGalleryScene& operator=(const CTimelineGalleryScene&) = delete;

    // Repaints everything and lets the windows settle.
    void Settle();
    void Save(GalleryShots& shots, const wchar_t* name);
    CDocument& Doc() { return m_doc; }
    CModesFrame& Frame() { return m_frame; }

    CTestTimelineView* view = nullptr;

private:
    std::wstring m_prefix;
    CEngineDoc m_doc;
    CModesFrame m_frame;
};
