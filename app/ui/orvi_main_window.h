#pragma once

#include <functional>
#include <memory>

// The app's main window as the application delegate knows it. The toolkit's
// alerts and device questions look for their presenter there; the scene
// delegate installs the window it builds. Without a provider, or before a
// window exists, there is none.
namespace host {
class Window;
}

namespace brisel {

using MainWindowProvider = std::function<std::shared_ptr<host::Window>()>;

// Replaces the provider (an empty one: no main window).
void SetMainWindowProvider(MainWindowProvider provider);
std::shared_ptr<host::Window> MainWindow();

}  // namespace brisel
