#include "app/ui/stand_in_images.h"

#include "app/ui/app_images.h"

namespace brisel {

host::ImageRef StandInImages::get(std::string_view name) {
    if (host::ImageRef bundled = AppImage(name)) return bundled;
    std::lock_guard lock(mutex_);
    auto found = drawn_.find(name);
    if (found != drawn_.end()) return found->second;
    host::ImageRef image = draw_(std::string(name));
    drawn_.emplace(std::string(name), image);
    return image;
}

}  // namespace brisel
