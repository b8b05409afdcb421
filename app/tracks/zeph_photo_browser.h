#pragma once

#include <cstddef>
#include <memory>
#include <optional>

#include "host/controller/host_view_controller.h"
#include "host/foundation/host_user_info.h"
#include "host/graphics/host_image.h"

// The full-screen browser of a track's photos, one at a time, with the
// remove, show-on-map and share actions its data source enables per photo.
// The least browser shows the current photo; the track screens complete it.
// Main thread.
namespace host {
class ImageView;
}

namespace brisel {

class ZephPhotoBrowser;

// What the browser asks of its data; each question's default is none, 0 or
// no.
class ZephPhotoBrowserDelegate {
public:
    virtual ~ZephPhotoBrowserDelegate() = default;
    virtual std::size_t numberOfPhotosInPhotoBrowser(ZephPhotoBrowser&) { return 0; }
    virtual host::ImageRef photoBrowserPhotoAtIndex(ZephPhotoBrowser&, std::size_t) {
        return nullptr;
    }
    virtual void photoBrowserWillRemovePhotoAtIndex(ZephPhotoBrowser&, std::size_t) {}
    virtual std::shared_ptr<host::View> photoBrowserCustomTitleViewForPhotoAtIndex(
        ZephPhotoBrowser&, std::size_t) {
        return nullptr;
    }
    virtual void photoBrowserWillShowPhotoOnMapAtIndex(ZephPhotoBrowser&, std::size_t) {}
    virtual bool photoBrowserShouldEnabledRemoveButtonAtIndex(ZephPhotoBrowser&, std::size_t) {
        return false;
    }
    virtual bool photoBrowserShouldEnabledShowOnMapButtonAtIndex(ZephPhotoBrowser&, std::size_t) {
        return false;
    }
    virtual bool photoBrowserShouldEnabledShareButtonAtIndex(ZephPhotoBrowser&, std::size_t) {
        return false;
    }
    virtual host::ObjectHandle photoBrowserItemMediaForPHAssetAtIndex(ZephPhotoBrowser&,
                                                                      std::size_t) {
        return {};
    }
};

class ZephPhotoBrowser : public host::ViewController {
public:
    struct Options {
        bool displayActionButton = false;
        bool displayNavArrows = false;
        bool displaySelectionButtons = false;
        bool alwaysShowControls = false;
        bool zoomPhotosToFill = false;
        bool enableGrid = false;
        bool startOnGrid = false;
        bool enableSwipeToDismiss = false;
        bool removeEnabled = false;
        bool showOnMapEnabled = false;
    };

    explicit ZephPhotoBrowser(std::weak_ptr<ZephPhotoBrowserDelegate> delegate);

    Options options;
    std::size_t currentIndex() const { return index_; }
    // Kept within the photos the delegate has when the browser reloads.
    void setCurrentPhotoIndex(std::size_t index) { index_ = index; }
    // Reads the count and shows the current photo (none: an empty page).
    void reloadData();
    std::size_t photoCount() const { return count_; }
    const std::shared_ptr<host::ImageView>& photoView() const { return photoView_; }

    // The user's actions on the current photo; each only while enabled (by
    // the options and the delegate); false when refused.
    bool removeCurrentPhoto();
    bool showCurrentPhotoOnMap();
    bool canShareCurrentPhoto();

private:
    std::weak_ptr<ZephPhotoBrowserDelegate> delegate_;
    std::shared_ptr<host::ImageView> photoView_;
    std::size_t index_ = 0;
    std::size_t count_ = 0;
};

// The photos a screen offers the browser (the track details panel); each
// question answers none when the screen does not answer it.
class PhotoBrowserDataSourceDelegate {
public:
    virtual ~PhotoBrowserDataSourceDelegate() = default;
    // Whether it answers resetPhotoBrowserDataSource, and the reset.
    virtual bool resetPhotoBrowserDataSource() { return false; }
    virtual std::optional<std::size_t> numberOfPhotos() { return std::nullopt; }
    virtual std::optional<host::ImageRef> photoAtIndex(std::size_t) { return std::nullopt; }
    virtual void photoBrowserDataSourceDelegateWillRemovePhotoAtIndex(std::size_t) {}
    virtual std::optional<std::shared_ptr<host::View>> customTitleViewForPhotoAtIndex(std::size_t) {
        return std::nullopt;
    }
    // The photo item to show on the map.
    virtual std::optional<host::ObjectHandle> willShowPhotoOnMapAtIndex(std::size_t) {
        return std::nullopt;
    }
    virtual std::optional<bool> shouldEnabledRemoveButtonAtIndex(std::size_t) {
        return std::nullopt;
    }
    virtual std::optional<bool> shouldEnabledShowOnMapButtonAtIndex(std::size_t) {
        return std::nullopt;
    }
    virtual std::optional<bool> shouldEnabledShareButtonAtIndex(std::size_t) {
        return std::nullopt;
    }
    virtual std::optional<host::ObjectHandle> photoItemAtIndex(std::size_t) { return std::nullopt; }
};

}  // namespace brisel
