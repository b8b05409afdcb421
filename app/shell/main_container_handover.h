#pragma once

#include <functional>
#include <memory>

namespace host {
class ViewController;
class Window;
}  // namespace host

// How the welcome pages leave for the app: on the main queue, while the page
// still lives, the window's root becomes a new main container shown full
// screen and the page's view leaves the screen. Nothing happens without a
// window or a way to make the container.
namespace brisel {

void HandOverToMainContainer(std::weak_ptr<host::ViewController> page,
                             std::function<std::shared_ptr<host::Window>()> window,
                             std::function<std::shared_ptr<host::ViewController>()> makeContainer);

}  // namespace brisel
