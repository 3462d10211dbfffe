// CLivePositionPane: during a performance, hatches the tracks from the content's left edge up to
// the live play position (a pattern combined by AND, so the played part darkens). The pattern's
// left and top are kept on even pixels so it stays put while the view scrolls.
#pragma once

#include "app/timeline/panes/TimelinePane.h"
#include "interfaces/IBrennock.h"

#include <cstdint>
#include <optional>

class CWnd;

class CLivePositionPane : public CTimelinePane {
public:
    CLivePositionPane();

    void Draw(CTimelineDrawContext& context) override;

    void SetEngine(IBrennock* engine) { m_pEngine = engine; }
    // A new live position: the newly played part (widened 20 pixels left) is invalidated.
    void SetTime(int64_t time, const CTimelineDrawContext& geometry, CWnd* view);
    int64_t GetTime() const { return m_nTime; }

    static constexpr int kPatternWidth = 16;
    // Tall enough for any view: the cells are laid across, not down.
    static constexpr int kPatternHeight = 2048;

private:
    IBrennock* m_pEngine = nullptr;
    int64_t m_nTime = 0;
    std::optional<CMusicTime> m_musicTime;
    CBitmap m_pattern;
};
