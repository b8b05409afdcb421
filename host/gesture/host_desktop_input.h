#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "host/runloop/host_perform_token.h"
#include "host/view/host_geometry.h"

// A desktop's input as the phone's: the mouse's left button down, dragged
// and up is one finger; each notch of the wheel is a pinch of two fingers
// either side of the pointer that spread (or close) by a step and lift at
// once, and a touchpad's scroll in parts of a notch is one such pinch that
// lifts once the scroll has been quiet for a moment; fingers of a touch
// screen or touchpad
// are fingers; typed text, backspace and return go to the text field or
// text view that is first responder. Points are in the window's coordinates.
// Main thread, like the windows themselves.

namespace host {

class View;
class Window;

class DesktopInput {
public:
    static constexpr int kMouseFinger = 1;
    static constexpr int kWheelFingers[2] = {2, 3};
    static constexpr int kFirstDeviceFinger = 16;
    // The wheel's pinch: the fingers start this far either side of the
    // pointer, one notch scales their distance by kWheelStep (a notch
    // towards the user by its inverse); a scroll in parts of a notch lifts
    // them when nothing more came for kWheelQuietS. The span is wide enough
    // that a later pinch's fingers are never both taken for a second tap of
    // the last one's.
    static constexpr double kWheelHalfSpanPt = 100;
    static constexpr double kWheelStep = 1.1;
    static constexpr double kWheelQuietS = 0.25;

    // `window` answers the window input goes to (the key window; none: the
    // input is dropped). A touch sequence stays with the window it began in.
    explicit DesktopInput(std::function<std::shared_ptr<Window>()> window);
    ~DesktopInput();
    DesktopInput(const DesktopInput&) = delete;
    DesktopInput& operator=(const DesktopInput&) = delete;

    void mouseDown(Point p);
    void mouseDragged(Point p);
    void mouseUp(Point p);
    // `notches` away from the user (positive) zoom in.
    void wheel(Point p, double notches);
    // A finger of a touch device, named by the device's own numbers.
    void fingerDown(std::int64_t device, std::int64_t finger, Point p);
    void fingerMoved(std::int64_t device, std::int64_t finger, Point p);
    void fingerUp(std::int64_t device, std::int64_t finger, Point p);
    // The window lost the input (focus gone, window hidden): every finger
    // down is cancelled.
    void cancelTouches();

    // Keys for the focused text field or text view; false when none edits
    // or it refused.
    bool typeText(const std::string& utf8);
    bool deleteBackward();
    bool pressReturn();

    // Ends a wheel pinch at once (its fingers lift).
    void endWheelPinch();
    bool wheelPinchActive() const { return wheelFactor_ > 0; }
    // Whether a finger (the mouse's, the wheel's or a device's) is down.
    bool touching() const { return fingersDown_ > 0; }

    // The text field or text view of the window's tree that is first
    // responder, or null.
    static View* FocusedTextInput(View& window);

private:
    std::shared_ptr<Window> target();
    void placeWheelFingers();
    void scheduleWheelEnd();

    std::function<std::shared_ptr<Window>()> window_;
    std::shared_ptr<Window> tracking_;  // the window of the fingers down
    int fingersDown_ = 0;
    bool mouseDown_ = false;
    Point wheelCenter_;
    double wheelFactor_ = 0;  // 0: no wheel pinch
    PerformToken wheelEnd_;
    std::map<std::pair<std::int64_t, std::int64_t>, int> deviceFingers_;
    int nextDeviceFinger_ = kFirstDeviceFinger;
};

}  // namespace host
