#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "host/gesture/host_gesture_recognizer.h"
#include "host/gesture/host_touch.h"

// Turns raw finger input on a window into touches: each new finger is hit
// tested in the window's tree, the gesture recognisers of the hit view and of
// its ancestors see the touch first, then the hit view (and up its responder
// chain). A recogniser that recognises with cancels-touches on takes the
// touches away from the views: they get touchesCancelled and nothing more.
// A touch sequence runs from the first finger down to the last finger up.

namespace host {

class View;

struct Finger {
    int id;
    Point location;  // window coordinates
};

class TouchDispatcher final : public GestureArbiter {
public:
    // Fingers that go down within this time and distance of the last lift
    // count as a further tap.
    static constexpr double kMultiTapIntervalS = 0.35;
    static constexpr double kMultiTapDistancePt = 45;

    // `window` is borrowed and must outlive the dispatcher.
    explicit TouchDispatcher(View& window);
    ~TouchDispatcher() override;
    TouchDispatcher(const TouchDispatcher&) = delete;
    TouchDispatcher& operator=(const TouchDispatcher&) = delete;

    // One call makes one event. Fingers already down (or not down) are
    // ignored by touchesBegan (or by the others).
    void touchesBegan(const std::vector<Finger>& fingers);
    void touchesMoved(const std::vector<Finger>& fingers);
    void touchesEnded(const std::vector<int>& fingerIds);
    // The system took the touches (an incoming call, a window change).
    void cancelAllTouches();

    View& window() const { return window_; }
    bool isTracking() const { return !touches_.empty(); }
    std::size_t activeTouchCount() const { return touches_.size(); }

    bool recognizerWillLeavePossible(GestureRecognizer& recognizer) override;

private:
    enum class ViewDelivery { NotYet, Delivered, Cancelled };
    struct Active {
        std::unique_ptr<Touch> touch;
        ViewDelivery delivery = ViewDelivery::NotYet;
    };

    Active* find(int id);
    Active* find(const Touch* touch);
    TouchList allTouches() const;
    void deliverToViews(TouchPhase phase, const TouchList& changed, const Event& event);
    void cancelViewTouchesOf(GestureRecognizer& recognizer);
    void endSequenceIfDone();

    View& window_;
    std::vector<Active> touches_;
    std::vector<std::shared_ptr<GestureRecognizer>> recognizers_;  // of this sequence
    std::vector<std::shared_ptr<GestureRecognizer>> recognized_;   // left Possible in it
    std::vector<std::unique_ptr<Touch>> finished_;  // kept to the end of the sequence
    Point lastLiftLocation_;
    Clock::TimePoint lastLiftTime_{-1'000'000'000};
    int lastTapCount_ = 0;
    const Event* currentEvent_ = nullptr;
};

}  // namespace host
