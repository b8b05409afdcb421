/*
 * Finds the design system's resource bundle and reads its colours. A colour request goes from
 * NamedColorOr through NamedColor to ResourceBundle, which keeps the result of one lookup in two
 * globals under a mutex. RegisterResourceBundle makes the bundle findable and then clears those
 * globals, so that the next request searches again.
 */
#include "design/lumetta_resource_bundle.h"

#include <dlfcn.h>

#include <filesystem>
#include <mutex>

#include "host/bundle/host_bundle.h"
#include "host/bundle/host_color_catalog.h"

namespace lumetta {
namespace {

// Guards the two below: the lookup happens once under it.
std::mutex gBundleMutex;
// Also set when the lookup found nothing, so a null gBundle alone doesn't tell "not found" from
// "not looked up yet".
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

std::string ResourceBundlePath() {
    // The library's own file, found through an address inside it.
    Dl_info info{};
    if (::dladdr(reinterpret_cast<const void*>(&ResourceBundlePath), &info) == 0 ||
        info.dli_fname == nullptr) {
        return {};
    }
    std::error_code ignored;
    // The loader may report a relative path or a symbolic link; resolving it first makes
    // parent_path the library's real folder.
    const std::filesystem::path library =
        std::filesystem::weakly_canonical(info.dli_fname, ignored);
    return (library.parent_path() / "Lumetta.bundle").string();
}

bool RegisterResourceBundle() {
    if (host::Bundle::ForIdentifier(kResourceBundleIdentifier) == nullptr) {
        const std::string path = ResourceBundlePath();
        std::error_code ignored;
        if (path.empty() || !std::filesystem::is_directory(path, ignored)) return false;
        auto bundle = std::make_shared<host::Bundle>(path);
        // A folder of the right name that holds some other bundle is refused before it can be
        // registered.
        if (bundle->Identifier() != kResourceBundleIdentifier) return false;
        host::Bundle::Register(std::move(bundle));
    }
    // A colour read before now may have found no bundle and kept that.
    {
        // The inner scope frees the mutex before ResourceBundle locks it again; std::mutex is not
        // recursive, so keeping it would deadlock.
        std::lock_guard<std::mutex> lock(gBundleMutex);
        gLookedUp = false;
        gBundle.reset();
    }
    return ResourceBundle() != nullptr;
}

void ResetResourceBundleForTests() {
    std::lock_guard<std::mutex> lock(gBundleMutex);
    gLookedUp = false;
    gBundle.reset();
}

}  // namespace lumetta
