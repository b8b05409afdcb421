#include "host/display/host_display.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "host/display/host_display_x11.h"
#include "host/gesture/host_desktop_input.h"
#include "host/render/host_compositor.h"
#include "host/render/host_layer_tree_state.h"
#include "host/view/host_color.h"
#include "host/window/host_screen.h"
#include "host/window/host_screen_device.h"
#include "host/window/host_window.h"

namespace host {
namespace {

// A display of this density or more shows two pixels a point.
constexpr float kHighDensityDpi = 144;
// The longest a frame waits behind an animation's previous one.
constexpr auto kFrameInterval = std::chrono::microseconds(16'667);
// How often the display looks again while the app reports work in flight.
constexpr auto kBusyPoll = std::chrono::milliseconds(5);

// The screen of a window this size: the device's idiom, its safe area turned
// the way the window stands, and the size classes of that shape.
ScreenMetrics MetricsForSize(Size sizePt) {
    ScreenMetrics m = Screen::main().metrics();
    const DeviceScreen device = readDeviceScreen();
    const bool landscape = sizePt.width > sizePt.height;
    m.size = sizePt;
    if (landscape) {
        // A phone on its side: the cut-out's inset on both long sides.
        m.safeAreaInsets = {0, device.insetTopPt, device.insetBottomPt, device.insetTopPt};
    } else {
        m.safeAreaInsets = {device.insetTopPt, device.insetLeftPt, device.insetBottomPt,
                            device.insetRightPt};
    }
    if (m.traits.idiom == TraitIdiom::Pad) {
        m.traits.horizontalSizeClass = SizeClass::Regular;
        m.traits.verticalSizeClass = SizeClass::Regular;
    } else {
        m.traits.horizontalSizeClass = SizeClass::Compact;
        m.traits.verticalSizeClass = landscape ? SizeClass::Compact : SizeClass::Regular;
    }
    return m;
}

bool IsXrgb32(Uint32 format) {
    return format == SDL_PIXELFORMAT_RGB888 || format == SDL_PIXELFORMAT_ARGB8888;
}

}  // namespace

struct Display::Sdl {
    SDL_Window* window = nullptr;
    Uint32 wakeEvent = 0;
    std::atomic<bool> wakePending{false};
    std::vector<std::uint8_t> buffer;  // for a surface of another layout
};

Display::Display(double scale) : scale_(scale), sdl_(std::make_unique<Sdl>()) {}

std::unique_ptr<Display> Display::open(const DisplayOptions& options, std::string* why) {
    // The first click into the window is a touch like any other; fingers
    // are not made into a mouse and the mouse not into fingers (the input
    // does that itself); the window's own surface is drawn by the CPU.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    // Without a Wayland compositor named, the X server is the display:
    // asking Wayland first only prints its complaint.
    const char* chosen = std::getenv("SDL_VIDEODRIVER");
    const bool driverChosen = chosen != nullptr && *chosen != '\0';
    if (!driverChosen && std::getenv("WAYLAND_DISPLAY") == nullptr &&
        std::getenv("DISPLAY") != nullptr) {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
    }
    // Only the video and its events: joysticks and sensors would make the
    // event wait poll.
    // Before SDL's video: SDL keeps the handler it finds and puts it back
    // when it quits, when X may still report on a window already gone.
    display_x11::InstallErrorHandler();
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        if (why != nullptr) *why = SDL_GetError();
        return nullptr;
    }
    // SDL falls back to drawing nowhere; that is a display only when asked
    // for by name.
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    if (!driverChosen && (driver == "offscreen" || driver == "dummy")) {
        if (why != nullptr)
            *why = "no display server: neither DISPLAY nor WAYLAND_DISPLAY reach one";
        SDL_Quit();
        return nullptr;
    }
    double scale = options.scale;
    if (!(scale > 0)) {
        float dpi = 0;
        scale = SDL_GetDisplayDPI(0, nullptr, &dpi, nullptr) == 0 && dpi >= kHighDensityDpi ? 2 : 1;
    }
    std::unique_ptr<Display> display(new Display(scale));
    display->sdl_->wakeEvent = SDL_RegisterEvents(1);
    if (display->sdl_->wakeEvent == static_cast<Uint32>(-1)) {
        if (why != nullptr) *why = "no event number left for waking the main loop";
        return nullptr;  // the display's end quits SDL
    }
    display->title_ = options.title;
    return display;
}

Display::~Display() {
    RunLoop::main().setWaiter(nullptr);
    input_.reset();
    // A window destroyed by someone else is SDL's to forget all the same;
    // what X answers about it is ignored.
    if (sdl_->window != nullptr) SDL_DestroyWindow(sdl_->window);
    SDL_Quit();
}

bool Display::show(Size sizePt, std::string* error) {
    if (sdl_->window != nullptr) return true;
    const int w = std::max(1, static_cast<int>(std::ceil(sizePt.width * scale_ - 1e-9)));
    const int h = std::max(1, static_cast<int>(std::ceil(sizePt.height * scale_ - 1e-9)));
    sdl_->window = SDL_CreateWindow(title_.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                    w, h, SDL_WINDOW_RESIZABLE | SDL_WINDOW_SHOWN);
    if (sdl_->window == nullptr) {
        if (error != nullptr) *error = SDL_GetError();
        return false;
    }
    // Below this the toolbar covers the corner buttons.
    SDL_SetWindowMinimumSize(sdl_->window, MinimumPixels(kMinimumWidthPt),
                             MinimumPixels(kMinimumHeightPt));
    (void)display_x11::Watch(sdl_->window);
    input_ = std::make_unique<DesktopInput>([] { return Window::keyWindow(); });
    // Asked for less than the minimum: the window and the screen take it.
    int shownW = w;
    int shownH = h;
    SDL_GetWindowSize(sdl_->window, &shownW, &shownH);
    if (shownW < MinimumPixels(kMinimumWidthPt) || shownH < MinimumPixels(kMinimumHeightPt)) {
        resized(shownW, shownH);
    }
    SDL_StartTextInput();
    surfaceStale_ = true;
    RunLoop::main().setWaiter(this);
    return true;
}

void Display::runUntilClosed() {
    if (closeRequested_) {
        // Closed while another loop ran (start-up's): the stop the close
        // asked for is still pending, and this run takes it back.
        RunLoop::main().run();
        return;
    }
    while (!closeRequested_) RunLoop::main().run();
}

void Display::wake() {
    // Called under the loop's lock from any thread: one wake event in the
    // queue is enough until the display has taken it.
    if (sdl_->wakePending.exchange(true)) return;
    SDL_Event event{};
    event.type = sdl_->wakeEvent;
    if (SDL_PushEvent(&event) != 1) sdl_->wakePending = false;
}

void Display::wait(std::optional<std::chrono::steady_clock::time_point> until) {
    using std::chrono::steady_clock;
    (void)presentIfNeeded();
    const bool isBusy = busy && busy();
    // A gesture in progress is not a rest either (its end changes the
    // screen again), but nothing needs looking at until its next event.
    const bool touching = input_ && input_->touching();
    if (!isBusy && !touching && !animating_ && frame_.number > 0 &&
        (restReported_ != frame_.number || restKeys_ != keysPressed_)) {
        restReported_ = frame_.number;
        restKeys_ = keysPressed_;
        frame_.keysPressed = keysPressed_;
        if (onRest) onRest(frame_);
    }
    std::optional<steady_clock::time_point> deadline = until;
    const auto earlier = [&deadline](steady_clock::time_point t) {
        if (!deadline || t < *deadline) deadline = t;
    };
    if (animating_) earlier(frame_.at + kFrameInterval);
    if (isBusy) earlier(steady_clock::now() + kBusyPoll);
    SDL_Event event;
    int got = 0;
    if (!deadline) {
        got = SDL_WaitEvent(&event);
    } else {
        const auto left =
            std::chrono::ceil<std::chrono::milliseconds>(*deadline - steady_clock::now());
        const int ms = static_cast<int>(std::clamp<long long>(left.count(), 0, 1'000'000));
        got = ms == 0 ? SDL_PollEvent(&event) : SDL_WaitEventTimeout(&event, ms);
    }
    if (got == 0) return;
    handle(&event);
    while (SDL_PollEvent(&event) != 0) handle(&event);
}

void Display::requestClose() {
    // The wheel's fingers lift first, so that the zoom they made is the
    // one the app keeps.
    input_->endWheelPinch();
    closeRequested_ = true;
    RunLoop::main().stop();
}

Point Display::toPoints(double x, double y) const { return {x / scale_, y / scale_}; }

void Display::handle(const void* raw) {
    const SDL_Event& e = *static_cast<const SDL_Event*>(raw);
    if (e.type == sdl_->wakeEvent) {
        sdl_->wakePending = false;
        return;
    }
    switch (e.type) {
        case SDL_QUIT:
            requestClose();
            return;
        case SDL_SYSWMEVENT:
            if (e.syswm.msg != nullptr && display_x11::IsDestruction(*e.syswm.msg)) windowLost();
            return;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_CLOSE:
                    requestClose();
                    return;
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    resized(e.window.data1, e.window.data2);
                    return;
                case SDL_WINDOWEVENT_EXPOSED:
                case SDL_WINDOWEVENT_SHOWN:
                case SDL_WINDOWEVENT_RESTORED:
                    hidden_ = false;
                    surfaceStale_ = true;
                    return;
                case SDL_WINDOWEVENT_HIDDEN:
                case SDL_WINDOWEVENT_MINIMIZED:
                    hidden_ = true;
                    input_->cancelTouches();
                    return;
                default:
                    return;
            }
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
                input_->mouseDown(toPoints(e.button.x, e.button.y));
            return;
        case SDL_MOUSEMOTION:
            if (e.motion.which != SDL_TOUCH_MOUSEID && (e.motion.state & SDL_BUTTON_LMASK) != 0)
                input_->mouseDragged(toPoints(e.motion.x, e.motion.y));
            return;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
                input_->mouseUp(toPoints(e.button.x, e.button.y));
            return;
        case SDL_MOUSEWHEEL: {
            if (e.wheel.which == SDL_TOUCH_MOUSEID) return;
            const double notches = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED
                                       ? -static_cast<double>(e.wheel.preciseY)
                                       : static_cast<double>(e.wheel.preciseY);
            input_->wheel(toPoints(e.wheel.mouseX, e.wheel.mouseY), notches);
            return;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            int w = 0;
            int h = 0;
            SDL_GetWindowSize(sdl_->window, &w, &h);
            const Point p = toPoints(e.tfinger.x * w, e.tfinger.y * h);
            if (e.type == SDL_FINGERDOWN) {
                input_->fingerDown(e.tfinger.touchId, e.tfinger.fingerId, p);
            } else if (e.type == SDL_FINGERMOTION) {
                input_->fingerMoved(e.tfinger.touchId, e.tfinger.fingerId, p);
            } else {
                input_->fingerUp(e.tfinger.touchId, e.tfinger.fingerId, p);
            }
            return;
        }
        case SDL_TEXTINPUT:
            (void)input_->typeText(e.text.text);
            return;
        case SDL_KEYDOWN:
            if (e.key.repeat == 0) ++keysPressed_;
            if (e.key.keysym.sym == SDLK_BACKSPACE) {
                (void)input_->deleteBackward();
            } else if (e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER) {
                (void)input_->pressReturn();
            }
            return;
        default:
            return;
    }
}

void Display::resized(int pixelWidth, int pixelHeight) {
    surfaceStale_ = true;
    // The minimum is the window manager's to keep; without one (or against
    // a client resizing the window) the window grows back to it.
    const int minW = MinimumPixels(kMinimumWidthPt);
    const int minH = MinimumPixels(kMinimumHeightPt);
    if (pixelWidth < minW || pixelHeight < minH) {
        pixelWidth = std::max(pixelWidth, minW);
        pixelHeight = std::max(pixelHeight, minH);
        SDL_SetWindowSize(sdl_->window, pixelWidth, pixelHeight);
    }
    const Size sizePt{pixelWidth / scale_, pixelHeight / scale_};
    if (!(sizePt.width > 0 && sizePt.height > 0)) return;
    const ScreenMetrics metrics = MetricsForSize(sizePt);
    if (metrics == Screen::main().metrics()) return;
    Screen::main().setMetrics(metrics);
    const std::shared_ptr<Window> window = Window::keyWindow();
    if (!window) return;
    input_->cancelTouches();
    window->setSafeAreaInsets(metrics.safeAreaInsets);
    window->setTraitCollection(metrics.traits);
    window->transitionToSize(sizePt);
}

void Display::windowLost() {
    if (closeRequested_) return;
    hidden_ = true;
    // Lost is closed: the app ends as after a close, its state saved.
    requestClose();
}

bool Display::presentIfNeeded() {
    if (display_x11::WindowLost()) windowLost();
    if (sdl_->window == nullptr || hidden_ || (ready && !ready())) return false;
    const std::shared_ptr<Window> window = Window::keyWindow();
    if (!window) return false;
    window->layoutIfNeeded();
    const LayerTreeState state = ReadLayerTreeState(window->layer());
    if (!surfaceStale_ && !animating_ && !state.animating && state.digest == lastDigest_) {
        return false;
    }
    const auto start = std::chrono::steady_clock::now();
    SDL_Surface* surface = SDL_GetWindowSurface(sdl_->window);
    if (surface == nullptr) return false;
    RenderOptions options;
    options.scale = scale_;
    options.background = Color::whiteColor();
    options.layoutFirst = false;
    const Size sizePt = window->bounds().size;
    const bool covers = std::ceil(sizePt.width * scale_ - 1e-9) >= surface->w &&
                        std::ceil(sizePt.height * scale_ - 1e-9) >= surface->h;
    if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
    if (IsXrgb32(surface->format->format)) {
        if (!covers) SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 255, 255, 255));
        (void)RenderViewIntoPixels(*window, static_cast<std::uint8_t*>(surface->pixels), surface->w,
                                   surface->h, surface->pitch, options);
    } else {
        const std::size_t row = static_cast<std::size_t>(surface->w) * 4;
        sdl_->buffer.assign(row * static_cast<std::size_t>(surface->h), 0xff);
        (void)RenderViewIntoPixels(*window, sdl_->buffer.data(), surface->w, surface->h,
                                   static_cast<int>(row), options);
        SDL_ConvertPixels(surface->w, surface->h, SDL_PIXELFORMAT_ARGB8888, sdl_->buffer.data(),
                          static_cast<int>(row), surface->format->format, surface->pixels,
                          surface->pitch);
    }
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    const auto composed = std::chrono::steady_clock::now();
    SDL_UpdateWindowSurface(sdl_->window);
    surfaceStale_ = false;
    animating_ = state.animating;
    // Drawing cleared the layers' requests to draw: the state to compare
    // the next change with is the one after it.
    lastDigest_ = ReadLayerTreeState(window->layer()).digest;
    const auto end = std::chrono::steady_clock::now();
    frame_.number += 1;
    frame_.at = end;
    frame_.drawTime = std::chrono::duration_cast<std::chrono::microseconds>(end - start);
    frame_.composeTime = std::chrono::duration_cast<std::chrono::microseconds>(composed - start);
    frame_.pixelWidth = surface->w;
    frame_.pixelHeight = surface->h;
    if (onFrame) onFrame(frame_);
    return true;
}

}  // namespace host
