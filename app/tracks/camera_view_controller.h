#pragma once

#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "host/controller/host_view_controller.h"
#include "host/graphics/host_image.h"

// The app's camera as the chart screen presents it: the user takes a photo
// or a video, and an accepted capture goes to the custom delegate with its
// photo-library identifier; the delegate hears when the camera has closed.
// The least camera takes nothing; the media screens replace it. Main
// thread.
namespace brisel {

// A photo (an image) or a video (the path of the file the camera wrote).
using CameraMedia = std::variant<std::monostate, host::ImageRef, std::string>;

class CustomCameraDelegate {
public:
    virtual ~CustomCameraDelegate() = default;
    virtual void didFinishTosaveMedia(const CameraMedia& media,
                                      const std::optional<std::string>& assetId) = 0;
    virtual void cameraDidClose() {}
};

class CameraViewController : public host::ViewController {
public:
    void setCustomCameraDelegate(std::weak_ptr<CustomCameraDelegate> delegate) {
        delegate_ = std::move(delegate);
    }
    std::shared_ptr<CustomCameraDelegate> customCameraDelegate() const { return delegate_.lock(); }
    // An accepted capture, told to the delegate.
    void acceptCapture(const CameraMedia& media, const std::optional<std::string>& assetId) {
        if (auto d = customCameraDelegate()) d->didFinishTosaveMedia(media, assetId);
    }
    void viewDidDisappear(bool animated) override {
        host::ViewController::viewDidDisappear(animated);
        if (auto d = customCameraDelegate()) d->cameraDidClose();
    }

private:
    std::weak_ptr<CustomCameraDelegate> delegate_;
};

}  // namespace brisel
