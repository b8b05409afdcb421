#pragma once
// Images that count where their last owner let them go: the main thread or
// another one.

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "host/graphics/host_image.h"
#include "host/runloop/host_main_queue.h"

namespace testsupport {

struct ImageFrees {
    std::atomic<int> onMainThread{0};
    std::atomic<int> elsewhere{0};
    int total() const { return onMainThread.load() + elsewhere.load(); }
};

// A 2 x 2 image whose end is counted in `frees`, kept alive by the image.
inline host::ImageRef WatchedImage(const std::shared_ptr<ImageFrees>& frees) {
    auto pixels = std::make_shared<const std::vector<std::uint8_t>>(16, 0x7f);
    return host::ImageRef(
        new host::Image(2, 2, std::move(pixels), 1.0, host::ImageOrientation::Up),
        [frees](const host::Image* image) {
            ++(host::main_queue::isMainThread() ? frees->onMainThread : frees->elsewhere);
            delete image;
        });
}

}  // namespace testsupport
