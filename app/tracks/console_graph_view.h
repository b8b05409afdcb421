#pragma once
// The speed and altitude graph of a track under the chart, as the chart
// screen drives it: made with its buttons and layout switches, told which
// track to draw (live while recording), and moved to a time with the speed
// text. Drags, double taps and pinches on the graph go to its plot
// delegate; its show button to the buttons delegate. The least graph draws
// a plain band and keeps what it was told; the track screens complete it.
// Main thread.

#include <memory>
#include <optional>
#include <string>

#include "host/text/host_attributed_string.h"
#include "host/view/host_view.h"

class OrviItemAppTrack;

namespace brisel {

// The visible stretch of the graph's x axis.
struct GraphPlotRange {
    double location = 0;
    double length = 0;
};

class GraphPlotDelegate {
public:
    virtual ~GraphPlotDelegate() = default;
    virtual void graphWillMoveToXCPTvalue(double x, const GraphPlotRange& range) = 0;
    virtual void graphDoubleTapReceivedAtPoint(host::Point point, long x, double scaleRatio,
                                               const GraphPlotRange& range) = 0;
    virtual void graphWillChangeScaleWithRatio(double ratio, const GraphPlotRange& range) = 0;
};

class ConsoleGraphButtonsDelegate {
public:
    virtual ~ConsoleGraphButtonsDelegate() = default;
    virtual void graphShowButtonDidPress() = 0;
};

class ConsoleGraphView : public host::View {
public:
    ConsoleGraphView(const host::Rect& frame, bool enableButtonsControl, bool shouldAdjustLayout);

    // Not owned.
    void setDelegate(GraphPlotDelegate* delegate) { delegate_ = delegate; }
    GraphPlotDelegate* delegate() const { return delegate_; }
    void setButtonsDelegate(ConsoleGraphButtonsDelegate* delegate) { buttonsDelegate_ = delegate; }
    ConsoleGraphButtonsDelegate* buttonsDelegate() const { return buttonsDelegate_; }
    void setGraphsInteractionEnabled(bool enabled) { interactionEnabled_ = enabled; }
    bool graphsInteractionEnabled() const { return interactionEnabled_; }

    void drawGraphForTrack(const std::shared_ptr<OrviItemAppTrack>& track, bool liveMode);
    const std::shared_ptr<OrviItemAppTrack>& track() const { return track_; }
    bool liveMode() const { return liveMode_; }
    const std::shared_ptr<host::View>& graphIndicator() const { return graphIndicator_; }
    bool isShown() const;
    void updateGraphWithTimeTouched(float time, const host::AttributedString& speed,
                                    const std::optional<std::string>& altitude);
    float lastTimeTouched() const { return lastTime_; }
    const host::AttributedString& lastSpeedText() const { return lastSpeed_; }

    bool enableButtonsControl() const { return enableButtons_; }
    bool shouldAdjustLayout() const { return adjustLayout_; }

private:
    GraphPlotDelegate* delegate_ = nullptr;
    ConsoleGraphButtonsDelegate* buttonsDelegate_ = nullptr;
    bool interactionEnabled_ = true;
    bool enableButtons_;
    bool adjustLayout_;
    std::shared_ptr<OrviItemAppTrack> track_;
    bool liveMode_ = false;
    std::shared_ptr<host::View> graphIndicator_;
    float lastTime_ = 0;
    host::AttributedString lastSpeed_;
};

}  // namespace brisel
