/*
 * Finds a picture by name, first in the main bundle and then in a picture bundle whose folder can
 * be changed while the program runs. That bundle is made by the first call that needs it and kept
 * in one state shared under a mutex.
 */
#include "app/ui/app_images.h"

#include <filesystem>
#include <memory>
#include <mutex>

#include "engine/features/orvi_item_geo.h"
#include "host/bundle/host_bundle.h"

namespace brisel {
namespace {

constexpr std::string_view kPictureExtension = ".png";
constexpr const char* kPictureBundle = "BriselImages.bundle";

struct PictureBundle {
    std::mutex mutex;
    std::string chosen;  // empty: beside the program
    std::shared_ptr<host::Bundle> bundle;
};

PictureBundle& Pictures() {
    static PictureBundle pictures;
    return pictures;
}

std::string DefaultFolder() {
    return (std::filesystem::path(host::Bundle::Main().path()) / kPictureBundle).string();
}

// The caller gets shared ownership, so a lookup under way keeps its bundle when another thread
// chooses a new folder.
std::shared_ptr<host::Bundle> CurrentBundle() {
    PictureBundle& p = Pictures();
    std::lock_guard lock(p.mutex);
    if (!p.bundle)
        p.bundle = std::make_shared<host::Bundle>(p.chosen.empty() ? DefaultFolder() : p.chosen);
    return p.bundle;
}

}  // namespace

std::string AppImagesFolder() { return CurrentBundle()->path(); }

void SetAppImagesFolder(std::string folder) {
    PictureBundle& p = Pictures();
    std::lock_guard lock(p.mutex);
    p.chosen = std::move(folder);
    // Dropping the bundle makes the next call build one for the new choice.
    p.bundle.reset();
}

host::ImageRef AppImage(std::string_view name) {
    if (name.empty()) return nullptr;
    if (host::ImageRef shipped = host::Image::named(name)) return shipped;
    // "icon_plus.png" goes on as "icon_plus"; ".png" alone becomes empty and yields null.
    if (name.ends_with(kPictureExtension)) name.remove_suffix(kPictureExtension.size());
    if (name.empty()) return nullptr;
    if (host::ImageRef shipped = host::Image::named(name)) return shipped;
    const std::shared_ptr<host::Bundle> bundle = CurrentBundle();
    return host::Image::named(name, bundle.get());
}

void RegisterAppImagesWithEngine() {
    OrviItemGeo::setResourceImageLookup([](std::string_view name) { return AppImage(name); });
}

}  // namespace brisel
