#pragma once

#include <chrono>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "host/runloop/host_run_loop.h"
#include "host/view/host_geometry.h"

// Putting the app on a real screen: one desktop window (SDL2 over the X
// server or Wayland) that shows the process's key window, the size of that
// window in points times a scale. A frame is drawn by the compositor straight
// into the window's surface when the layer tree changed, and one a display
// refresh while an animation runs; an idle window draws nothing and the
// thread sleeps. The main loop's waits go through the window system's event
// queue, so timers, animations and other threads' posts run as before while
// the window's events come in: the mouse and the wheel become touches
// (host/gesture/host_desktop_input.h), keys reach the focused text field, a
// resize changes the screen's size, traits and safe area and the window lays
// out again, and closing the window asks the owner to end the app.

namespace host {

class DesktopInput;
class Window;

struct DisplayOptions {
    std::string title = "Brisel";
    // Pixels per point; 0: 2 on a high-density display (144 dots an inch or
    // more), 1 otherwise.
    double scale = 0;
};

// A presented frame, for whoever measures or waits for them.
struct DisplayFrame {
    std::uint64_t number = 0;                  // 1 for the first
    std::chrono::steady_clock::time_point at;  // when it reached the screen
    std::chrono::microseconds drawTime{0};     // composing and presenting
    std::chrono::microseconds composeTime{0};  // composing alone
    int pixelWidth = 0;
    int pixelHeight = 0;
    // Key presses the window had taken when this frame came to rest. Whoever
    // drives the window from outside ends its input with a key press and
    // waits for a rest that counts it: by then every event it sent before
    // has been handled and drawn (a rest seen earlier may predate them).
    std::uint64_t keysPressed = 0;
};

class Display final : private RunLoopWaiter {
public:
    // Connects to the display. Null, with the reason in *why, when there is
    // none (no display server named, or it refuses).
    static std::unique_ptr<Display> open(const DisplayOptions& options, std::string* why);
    ~Display() override;
    Display(const Display&) = delete;
    Display& operator=(const Display&) = delete;

    // The scale chosen: the options', or the display's density.
    double scale() const { return scale_; }

    // Opens the window at `sizePt` (the key window's size) and makes the
    // main loop wait through its events. False with a reason on failure.
    bool show(Size sizePt, std::string* error);
    // Runs the main loop until the window is closed (or SIGINT / SIGTERM
    // arrive, which the window system turns into a close).
    void runUntilClosed();
    bool closeRequested() const { return closeRequested_; }

    // After each presented frame.
    std::function<void(const DisplayFrame&)> onFrame;
    // Asked whenever the main loop goes idle: whether the app has work in
    // flight elsewhere (a drawing thread). While it answers yes the display
    // looks again every few milliseconds; when it answers no, onRest is
    // called once for the frame on screen (and once more when a key press
    // arrives at rest, though it changed nothing).
    std::function<bool()> busy;
    std::function<void(const DisplayFrame&)> onRest;
    // Asked before each frame: while it answers no, nothing is drawn and the
    // window shows what it showed before (nothing at first). Unset: always.
    std::function<bool()> ready;

    // The smallest window, in points: a phone's screen of the first
    // generation, below which the chart screen's toolbar covers its corner
    // buttons.
    static constexpr double kMinimumWidthPt = 320;
    static constexpr double kMinimumHeightPt = 480;

    std::uint64_t framesPresented() const { return frame_.number; }

private:
    explicit Display(double scale);
    // RunLoopWaiter.
    void wait(std::optional<std::chrono::steady_clock::time_point> until) override;
    void wake() override;

    void handle(const void* event);
    void requestClose();
    // The window was destroyed by someone else.
    void windowLost();
    int MinimumPixels(double points) const {
        return static_cast<int>(std::ceil(points * scale_ - 1e-9));
    }
    void resized(int pixelWidth, int pixelHeight);
    // Draws and presents when the tree changed, something animates or the
    // surface was lost; true when it did.
    bool presentIfNeeded();
    Point toPoints(double x, double y) const;

    double scale_ = 1;
    std::string title_;
    struct Sdl;
    std::unique_ptr<Sdl> sdl_;
    std::unique_ptr<DesktopInput> input_;
    bool closeRequested_ = false;
    bool surfaceStale_ = true;
    bool hidden_ = false;
    std::uint64_t lastDigest_ = 0;
    bool animating_ = false;
    DisplayFrame frame_;
    std::uint64_t restReported_ = 0;
    std::uint64_t keysPressed_ = 0;
    std::uint64_t restKeys_ = 0;
};

}  // namespace host
