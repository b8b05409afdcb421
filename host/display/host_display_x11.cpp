#include "host/display/host_display_x11.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include <atomic>

namespace host::display_x11 {
namespace {

// Xlib calls the error handler on the thread that reads the connection,
// which here is the main thread; the flags are atomic all the same.
std::atomic<unsigned long> gWatched{0};
std::atomic<bool> gLost{false};
XErrorHandler gPrevious = nullptr;

int OnXError(::Display* display, XErrorEvent* error) {
    const unsigned long watched = gWatched.load();
    if (watched != 0 && error->resourceid == watched &&
        (error->error_code == BadWindow || error->error_code == BadDrawable)) {
        gLost = true;
        return 0;
    }
    return gPrevious != nullptr ? gPrevious(display, error) : 0;
}

}  // namespace

bool Watch(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (window == nullptr || !SDL_GetWindowWMInfo(window, &info) ||
        info.subsystem != SDL_SYSWM_X11) {
        return false;
    }
    gWatched = static_cast<unsigned long>(info.info.x11.window);
    gLost = false;
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    return true;
}

void InstallErrorHandler() {
    const XErrorHandler current = XSetErrorHandler(&OnXError);
    if (current != &OnXError) gPrevious = current;
}

bool IsDestruction(const SDL_SysWMmsg& message) {
    if (message.subsystem != SDL_SYSWM_X11) return false;
    const XEvent& event = message.msg.x11.event;
    if (event.type != DestroyNotify || event.xdestroywindow.window != gWatched.load()) {
        return false;
    }
    gLost = true;
    return true;
}

bool WindowLost() { return gLost.load(); }

}  // namespace host::display_x11
