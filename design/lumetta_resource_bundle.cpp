#include "design/lumetta_resource_bundle.h"

#include <mutex>

#include "host/bundle/host_bundle.h"
#include "host/bundle/host_color_catalog.h"

namespace lumetta {
namespace {

// Guards the two below: the lookup happens once under it.
std::mutex gBundleMutex;
bool gLookedUp = false;
std::shared_ptr<host::Bundle> gBundle;

}  // namespace

std::shared_ptr<host::Bundle> ResourceBundle() {
    std::lock_guard<std::mutex> lock(gBundleMutex);
    if (!gLookedUp) {
        gBundle = host::Bundle::ForIdentifier(kResourceBundleIdentifier);
        gLookedUp = true;
    }
    return gBundle;
}

std::optional<host::Color> NamedColor(std::string_view name) {
    const std::shared_ptr<host::Bundle> bundle = ResourceBundle();
    return host::ColorNamed(name, bundle.get());
}

host::Color NamedColorOr(std::string_view name, double red, double green, double blue,
                         double alpha) {
    if (std::optional<host::Color> named = NamedColor(name)) return *named;
    return host::Color::rgba(red, green, blue, alpha);
}

void ResetResourceBundleForTests() {
    std::lock_guard<std::mutex> lock(gBundleMutex);
    gLookedUp = false;
    gBundle.reset();
}

}  // namespace lumetta
