#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/view/host_animation.h"

// The view animation block in progress on this thread, through which layer
// setters turn changes into animations (see View::animate). Internal to the
// view module.

namespace host {

class Layer;

// Counts the animations one block started and runs the block's completion
// once all of them stopped.
class AnimationCompletionGroup {
public:
    explicit AnimationCompletionGroup(std::function<void(bool)> completion)
        : completion_(std::move(completion)) {}
    void started() { ++pending_; }
    void stopped(bool finished);
    // The block is over: with nothing started, the completion runs on the
    // next turn of the main queue.
    void sealed(const std::shared_ptr<AnimationCompletionGroup>& self);

private:
    std::function<void(bool)> completion_;
    int pending_ = 0;
    bool sealed_ = false;
    bool allFinished_ = true;
};

struct AnimationBlock {
    double durationS = 0.25;
    double delayS = 0;
    TimingCurve curve = TimingCurve::EaseInEaseOut;
    double repeatCount = 0;
    bool autoreverses = false;
    bool beginFromCurrentState = true;
    std::shared_ptr<AnimationCompletionGroup> group;

    // Key-frame blocks collect every change with its time instead of
    // animating at once; the animations are built when the block ends.
    bool keyframes = false;
    double keyframeStart = 0;  // of the addKeyframe() being run, 0..1
    double keyframeEnd = 1;
    struct Track {
        std::weak_ptr<Layer> layer;
        std::string keyPath;
        std::vector<AnimatableValue> values;
        std::vector<double> times;
    };
    std::vector<Track> tracks;
};

// The innermost block of this thread; null outside blocks and while
// animations are disabled.
AnimationBlock* CurrentAnimationBlock();

}  // namespace host
