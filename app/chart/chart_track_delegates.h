#pragma once
// What hears the track graph, the playback manager, the details panel and
// the track consoles for the chart screen:
// one object passing each report on to the screen's operation of the same
// name, so that the screen need not derive from every protocol.

#include "app/chart/chart_view_controller.h"
#include "app/panels/orvi_layout_view.h"
#include "app/tracks/console_graph_view.h"
#include "app/tracks/playback_manager.h"
#include "app/tracks/track_details_view_controller.h"

namespace brisel {

class ChartTrackDelegates final : public GraphPlotDelegate,
                                  public ConsoleGraphButtonsDelegate,
                                  public PlaybackManagerDelegate,
                                  public TrackDetailsEventsProtocol,
                                  public OrviLayoutActionDelegate {
public:
    explicit ChartTrackDelegates(ChartViewController& chart) : chart_(chart) {}

    void graphWillMoveToXCPTvalue(double x, const GraphPlotRange& /*range*/) override {
        chart_.graphWillMoveToXCPTvalue(x);
    }
    void graphDoubleTapReceivedAtPoint(host::Point point, long x, double scaleRatio,
                                       const GraphPlotRange& /*range*/) override {
        chart_.graphDoubleTapReceivedAtPoint(point, x, scaleRatio);
    }
    void graphWillChangeScaleWithRatio(double ratio, const GraphPlotRange& /*range*/) override {
        chart_.graphWillChangeScaleWithRatio(ratio);
    }
    void graphShowButtonDidPress() override { chart_.graphShowButtonDidPress(); }
    void playbackPinPositionDidChange(::OrviMercatorPoint point) override {
        chart_.playbackPinPositionDidChange(point);
    }
    void playbackSliderPositionDidChange(float value) override {
        chart_.playbackSliderPositionDidChange(value);
    }
    void playbackCurrentSegmentDidChange(
        const std::shared_ptr<OrviTrackSegment>& segment) override {
        chart_.playbackCurrentSegmentDidChange(segment);
    }
    void playbackTrackValuesDidChange(const PlaybackValues& values, float currentTime) override {
        chart_.playbackTrackValuesDidChange(values, currentTime);
    }
    void playbackTrackStaticValuesDidChange(const PlaybackValues& values) override {
        chart_.playbackTrackStaticValuesDidChange(values);
    }
    void trackDetailsDidSelectSegment(const std::shared_ptr<OrviTrackSegment>& segment) override {
        chart_.trackDetailsDidSelectSegment(segment);
    }
    void trackDetailsDidPresentUserPhoto() override { chart_.trackDetailsDidPresentUserPhoto(); }
    void trackDetailsWillShowUserPhoto(const host::ObjectHandle& photo) override {
        chart_.updatedPlaybackUIwithUserPhoto(photo);
    }
    void trackDetailsDidSelectPOI(const std::shared_ptr<OrviItem>& item,
                                  double creationDate) override {
        chart_.trackDetailsDidSelectPOI(item, creationDate);
    }
    void retrieveConsoleValues() override { chart_.retrieveConsoleValues(); }
    // The track consoles' taps: the least layout view has no groups, so
    // every item is of group 0.
    void layoutViewDidSelectItem(OrviLayoutView& view, const OrviLayoutItem& item) override {
        chart_.didSelectItem(item.key, 0, view);
    }
    void layoutViewDidTouchContainerView(OrviLayoutView& /*view*/) override {
        chart_.didTouchContainerView();
    }

private:
    ChartViewController& chart_;
};

}  // namespace brisel
