/*
 * Paints a repeating image behind the chart and keeps one sublayer on top for a still map picture.
 * The constructor builds the pattern first and then adds the layer; later calls to
 * adjustBackground do work only when the display mode differs from the stored one. The image comes
 * from a bundle shared by all instances behind a mutex. Wherever no image results, plain light
 * grey takes its place.
 */
#include "engine/api/map/orvi_root_view_background.h"

#include <mutex>
#include <string>

#include "engine/api/map/quenmar.h"
#include "host/bundle/host_bundle.h"
#include "host/graphics/host_graphics_context.h"
#include "host/view/host_layer.h"

namespace {

std::mutex gBundleMutex;
std::shared_ptr<const host::Bundle> gBundle;

// Hands out a counted reference, so the image is loaded outside the lock and the bundle survives a
// replacement meanwhile.
std::shared_ptr<const host::Bundle> ResourceBundle() {
    std::lock_guard lock(gBundleMutex);
    return gBundle;
}

}  // namespace

OrviRootViewBackground::OrviRootViewBackground(const host::Rect& frame)
    : host::View(frame), fakeMapLayer_(std::make_shared<host::Layer>()) {
    adjustBackground();
    // A sublayer's frame is in the view's own coordinates, hence origin 0,0 and not the frame's
    // origin.
    fakeMapLayer_->setFrame(host::Rect(0, 0, frame.width(), frame.height()));
    layer().addSublayer(fakeMapLayer_);
}

void OrviRootViewBackground::setResourceBundle(std::shared_ptr<const host::Bundle> bundle) {
    std::lock_guard lock(gBundleMutex);
    gBundle = std::move(bundle);
}

host::ImageRef OrviRootViewBackground::invertedImage(const host::Image& image) {
    const host::Size size = image.size();
    host::GraphicsContext context(size, image.scale());
    if (!context.isValid()) {
        return nullptr;
    }
    const host::Rect whole(0, 0, size.width, size.height);
    // Copy puts the image's pixels down unchanged first; Difference then needs them as its
    // backdrop. An opaque channel of 200 becomes 255 - 200 = 55.
    context.setBlendMode(host::BlendMode::Copy);
    context.drawImage(image, whole);
    // White minus every channel: the night and dusk grids are light on dark.
    context.setBlendMode(host::BlendMode::Difference);
    context.setFillColor(host::Color::whiteColor());
    context.fillRect(whole);
    return context.makeImage();
}

void OrviRootViewBackground::adjustBackground() {
    const auto mode = static_cast<std::int32_t>(Quenmar::integerParameter("displayMode", 0));
    // The stored mode starts at -1, so a first call with the default mode 0 gets past this test. A
    // new image name or bundle takes effect only with the next mode change.
    if (mode == displayMode_) {
        return;
    }
    displayMode_ = mode;
    std::string name;
    if (const auto value = Quenmar::parameterValueForKey("mapBackgroundSquare")) {
        if (const std::string* text = value->AsString()) {
            name = *text;
        }
    }
    host::ImageRef image;
    if (!name.empty()) {
        const std::shared_ptr<const host::Bundle> bundle = ResourceBundle();
        image = host::Image::named(name, bundle.get());
    }
    // A failed inversion returns null and so ends in the grey branch below.
    if (image && mode != 1) {
        image = invertedImage(*image);
    }
    if (image) {
        setBackgroundColor(std::nullopt);
        setBackgroundPattern(image);
    } else {
        setBackgroundPattern(nullptr);
        setBackgroundColor(host::Color::lightGrayColor());
    }
}

void OrviRootViewBackground::setFakeMapImage(const host::ImageRef& image) {
    fakeMapLayer_->setContents(image);
    const host::Rect b = bounds();
    fakeMapLayer_->setPosition({b.midX(), b.midY()});
}
