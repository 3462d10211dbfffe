// Small panes that stand in for the concrete timeline panes: each claims its rectangle (or not),
// has the kind, id and owner it is given, and writes its name into a shared log when it is laid
// out or drawn.
#pragma once

#include "app/timeline/track/TrackBlockParts.h"
#include "classlib/com/ComPtr.h"
#include "interfaces/ITrackEditItem.h"

#include <array>
#include <string>
#include <vector>

namespace timelinetest {

using PaneLog = std::vector<std::string>;

// A rectangle's edges, comparable and printable.
inline std::array<LONG, 4> Edges(const RECT& rect)
{
    return {rect.left, rect.top, rect.right, rect.bottom};
}

template <class Base>
class CLoggingPane : public Base {
public:
    CLoggingPane(std::string name, PaneLog* log, RECT rect = {}, int kind = 0, LONG id = 0,
                 ITrackEditItem* owner = nullptr)
        : m_name(std::move(name)), m_log(log), m_kind(kind), m_id(id), m_owner(ComPtr<ITrackEditItem>::copy(owner))
    {
        Base::SetRect(rect.left, rect.top, rect.right, rect.bottom);
    }
    bool HitTest(int x, int y, CTimelinePane** pane) override
    {
        if (!claims || !PtInRect(&this->m_rect, POINT{x, y}))
            return false;
        *pane = this;
        return true;
    }
    bool HitTestHover(int x, int y, CTimelinePane** pane) override { return HitTest(x, y, pane); }
    void Draw(CTimelineDrawContext&) override { Log("draw"); }
    int GetEditFlags() override { return m_kind; }
    LONG GetObjectId() override { return m_id; }
    bool QueryOwner(ITrackEditItem** owner) override { return m_owner && SUCCEEDED(m_owner.copy_to(owner)); }
    const std::string& Name() const { return m_name; }

    bool claims = true;

protected:
    void Log(const char* what)
    {
        if (m_log)
            m_log->push_back(std::string(what) + " " + m_name);
    }

private:
    std::string m_name;
    PaneLog* m_log;
    int m_kind;
    LONG m_id;
    ComPtr<ITrackEditItem> m_owner;
};

using CTestPane = CLoggingPane<CTimelinePane>;

// A segment takes the rectangle it is given for the paint when it lays itself out.
class CTestSegment : public CLoggingPane<CTrackSegmentBase> {
public:
    using CLoggingPane::CLoggingPane;
    void LayOut(const CTimelineDrawContext&) override
    {
        Log("layout");
        SetRect(laidOut.left, laidOut.top, laidOut.right, laidOut.bottom);
    }
    RECT laidOut{};
};

class CTestHeader : public CLoggingPane<CTrackHeaderBase> {
public:
    using CLoggingPane::CLoggingPane;
    void RefreshRemaining(CWnd*) override { Log("remaining"); }
};

}  // namespace timelinetest
