#pragma once

#include <SDL.h>

// The desktop window's X side. Another client may destroy the window under
// SDL (a window manager's forced close, xdotool windowclose, xkill -id): X
// then answers SDL's next requests on it with BadWindow, which Xlib's
// default error handler turns into the end of the process. Watched, the
// window's loss is noticed instead: from its DestroyNotify, or from the
// first BadWindow about it, which is then ignored.
namespace host::display_x11 {

// Installs the process's X error handler, which passes on every error but
// those about the watched window; before SDL opens its connection.
void InstallErrorHandler();
// Starts watching `window` (and asks SDL for the X events); false when the
// window is not an X window (nothing is watched then).
bool Watch(SDL_Window* window);
// The window-manager event SDL hands on: true when it tells of the watched
// window's destruction.
bool IsDestruction(const SDL_SysWMmsg& message);
// Whether the watched window is gone.
bool WindowLost();

}  // namespace host::display_x11
