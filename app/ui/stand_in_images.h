#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>

#include "host/graphics/host_image.h"

// Pictures by asset name for screens whose artwork may be missing: the app's
// picture (AppImage: the main bundle's, else the picture bundle's) when there
// is one, else the stand-in `draw` makes, drawn once per name and kept. Safe
// to ask from any thread.
namespace brisel {

class StandInImages {
public:
    using Draw = std::function<host::ImageRef(const std::string& name)>;
    explicit StandInImages(Draw draw) : draw_(std::move(draw)) {}

    host::ImageRef get(std::string_view name);

private:
    Draw draw_;
    std::mutex mutex_;
    std::map<std::string, host::ImageRef, std::less<>> drawn_;
};

}  // namespace brisel
