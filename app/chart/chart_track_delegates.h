#pragma once
// What hears the track graph and the playback manager for the chart screen:
// one object passing each report on to the screen's operation of the same
// name, so that the screen need not derive from every protocol.

#include "app/chart/chart_view_controller.h"
#include "app/tracks/console_graph_view.h"
#include "app/tracks/playback_manager.h"
#include "app/tracks/track_details_view_controller.h"

namespace brisel {

class ChartTrackDelegates final : public GraphPlotDelegate,
                                  public ConsoleGraphButtonsDelegate,
                                  public PlaybackManagerDelegate,
                                  public TrackDetailsEventsProtocol {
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

private:
    ChartViewController& chart_;
};

}  // namespace brisel
