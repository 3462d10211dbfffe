/*
 * Builds a popup frame whose client area is the requested size, creates the timeline view filling
 * it over a document, and hands the view the engine-ready hint. The other helpers push engine
 * update hints through the document and drain the thread's queue so the view handles them and
 * paints.
 */
#include "tests/app/timeline/view/TimelineHost.h"

#include "classlib/ui/Document.h"

CTestTimelineView* MakeTimelineView(CModesFrame& frame, CDocument& doc, int width, int height)
{
    RECT outer{0, 0, width, height};
    // Grows the rectangle by the popup's non-client edges, so the client area comes out `width` by
    // `height`.
    AdjustWindowRectEx(&outer, WS_POPUP, FALSE, 0);
    if (!frame.CreateEx(0, AfxRegisterWndClass(0, LoadCursorW(nullptr, IDC_ARROW), nullptr), L"Timeline",
                        WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, outer.right - outer.left,
                        outer.bottom - outer.top, nullptr, nullptr))
        return nullptr;
    auto* view = static_cast<CTestTimelineView*>(RUNTIME_CLASS(CTimelineView)->CreateObject());
    CCreateContext context;
    // Passing the document in the create context attaches the view to it during Create.
    context.m_pCurrentDoc = &doc;
    if (!view->Create(nullptr, L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, width, height), &frame, AFX_IDW_PANE_FIRST,
                      &context))
        return nullptr;
    // The view's initial update runs before it receives the engine-ready hint.
    view->OnInitialUpdate();
    doc.UpdateAllViews(nullptr, HINT_ENGINE_READY);
    return view;
}

void SendEngineUpdate(CDocument& doc, uint32_t code, uint32_t value)
{
    CUiUpdateHint hint(code, value);
    doc.UpdateAllViews(nullptr, HINT_UI_UPDATE, &hint);
}

void PumpMessages()
{
    MSG msg;
    // The loop returns as soon as the queue is empty and never waits for new messages.
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}
