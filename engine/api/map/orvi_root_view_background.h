#pragma once
// The patterned background behind the chart: a square image repeated over
// the view (inverted outside the day display mode) and, above it, a fake map
// layer that shows a still picture of the map while drawing is off (the app
// in the background).

#include <cstdint>
#include <memory>

#include "host/graphics/host_image.h"
#include "host/view/host_view.h"

namespace host {
class Bundle;
}

class OrviRootViewBackground : public host::View {
public:
    explicit OrviRootViewBackground(const host::Rect& frame);

    // Reads the "displayMode" parameter and, when it changed since the last
    // call, rebuilds the pattern from the image named by the
    // "mapBackgroundSquare" parameter (light grey when there is none).
    void adjustBackground();
    // The picture centred in the view; null clears it.
    void setFakeMapImage(const host::ImageRef& image);

    std::int32_t displayMode() const { return displayMode_; }
    const std::shared_ptr<host::Layer>& fakeMapLayer() const { return fakeMapLayer_; }

    // The bundle the square image is read from; the main bundle when null.
    static void setResourceBundle(std::shared_ptr<const host::Bundle> bundle);
    // The image with every colour channel inverted (alpha kept).
    static host::ImageRef invertedImage(const host::Image& image);

private:
    std::shared_ptr<host::Layer> fakeMapLayer_;
    std::int32_t displayMode_ = -1;
};
