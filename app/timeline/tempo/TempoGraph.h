// CTempoGraph: the strip below the tracks that shows the mix's tempo as a line through the tempo
// points of the primary tracks (CTempoPoint, one per start, end, ramp-in and ramp-out tempo
// marker). The view owns it, gives it its layout slot, rebuilds it with the track list, draws it
// and hit-tests it after the ruler. Its vertical axis follows the points in view. The points hold
// their blocks: the view drops a block's points before it deletes the block. UI thread only.
#pragma once

#include "app/timeline/panes/Polyline.h"
#include "app/timeline/panes/TimelinePane.h"
#include "app/timeline/tempo/TempoAxis.h"
#include "classlib/com/ComPtr.h"
#include "interfaces/IMasterBeatMap.h"

#include <memory>
#include <optional>
#include <vector>

class CTempoPoint;
class CTrackBlock;
class CTrackList;

// Tempo marker types, the mask the graph reads them with, and the order a track's points keep.
inline constexpr DWORD kTempoStartMarker = 0x100000;
inline constexpr DWORD kTempoEndMarker = 0x200000;
inline constexpr DWORD kTempoRampInMarker = 0x400000;
inline constexpr DWORD kTempoRampOutMarker = 0x800000;
inline constexpr DWORD kTempoMarkerTypes = 0x1F00000;

class CTempoGraph : public CTimelinePane {
public:
    CTempoGraph();
    ~CTempoGraph() override;

    bool HitTest(int x, int y, CTimelinePane** pane) override;
    void Draw(CTimelineDrawContext& context) override;
    bool HitTestHover(int x, int y, CTimelinePane** pane) override;

    // Points anew from the primary tracks of the list, in list order.
    void Rebuild(CTrackList& tracks);
    // Deletes the points of a block that is about to go.
    void RemoveBlock(const CTrackBlock* block);
    void Clear();
    int GetPointCount() const { return static_cast<int>(m_points.size()); }
    CTempoPoint* GetPoint(int index) const { return m_points.at(static_cast<size_t>(index)).get(); }
    const TempoAxis& GetAxis() const { return m_axis; }

    // The points' placement in the last paint's geometry: the x of a mix time (none when it
    // cannot be had), whether it lies in the content, and the y of a tempo.
    std::optional<int> TimeToX(LONGLONG time) const;
    bool IsInsideContent(int x) const { return x >= m_geometry.content.left && x <= m_geometry.content.right; }
    int TempoToY(float tempo) const;
    std::optional<float> YToTempo(int x, int y) const;
    // The points' 8-point Arial, made once for the graph rather than once a point and paint.
    CFont& GetPointFont(CDC& dc);

private:
    std::optional<TempoPlace> PlaceOf(const CTempoPoint& point) const;
    std::optional<CMusicTime> MusicTimeOf(LONGLONG time) const;
    void AppendTrackPoints(CTrackBlock& block, LONGLONG& previousRampOut);
    void DrawLabels(CDC& dc, const CRect& fill);
    static std::optional<CRect> KeepInside(CRect label, const CRect& fill);

    std::vector<std::unique_ptr<CTempoPoint>> m_points;
    CRect m_lineClip;
    CPolyline m_line;
    ComPtr<IMasterBeatMap> m_beatMap;
    TempoAxis m_axis;
    CTimelineDrawContext m_geometry;  // the last paint's, without its device context
    CFont m_pointFont;
};
