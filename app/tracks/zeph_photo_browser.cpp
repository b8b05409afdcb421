/*
 * Shows one photo at a time in an image view that fills the page, taking the count and the
 * pictures from a delegate held weakly. Reloading stores the count and brings the index within it.
 * The actions test the index against that stored count, so they are refused until a reload has
 * found photos. Each action also needs a living delegate, its option switched on and the
 * delegate's consent for that photo.
 */
#include "app/tracks/zeph_photo_browser.h"

#include <utility>

#include "host/ui/host_image_view.h"
#include "host/view/host_color.h"

namespace brisel {

ZephPhotoBrowser::ZephPhotoBrowser(std::weak_ptr<ZephPhotoBrowserDelegate> delegate)
    : delegate_(std::move(delegate)) {
    view()->setBackgroundColor(host::Color::blackColor());
    photoView_ = std::make_shared<host::ImageView>(nullptr);
    photoView_->setFrame(view()->bounds());
    photoView_->setAutoresizingMask(host::AutoresizingFlexibleWidth |
                                    host::AutoresizingFlexibleHeight);
    view()->addSubview(photoView_);
}

void ZephPhotoBrowser::reloadData() {
    const auto delegate = delegate_.lock();
    count_ = delegate ? delegate->numberOfPhotosInPhotoBrowser(*this) : 0;
    if (count_ == 0) {
        index_ = 0;
        photoView_->setImage(nullptr);
        return;
    }
    // With index 4 of 5 photos, a delegate that now reports 4 moves the index to 3. After a
    // removal in the middle the index stays and shows the photo that followed.
    if (index_ >= count_) index_ = count_ - 1;
    photoView_->setContentMode(options.zoomPhotosToFill ? host::ContentMode::ScaleAspectFill
                                                        : host::ContentMode::ScaleAspectFit);
    photoView_->setImage(delegate->photoBrowserPhotoAtIndex(*this, index_));
}

bool ZephPhotoBrowser::removeCurrentPhoto() {
    const auto delegate = delegate_.lock();
    if (!delegate || !options.removeEnabled || index_ >= count_ ||
        !delegate->photoBrowserShouldEnabledRemoveButtonAtIndex(*this, index_)) {
        return false;
    }
    delegate->photoBrowserWillRemovePhotoAtIndex(*this, index_);
    // The count is read again only after the delegate was told, so a photo it dropped there is no
    // longer counted.
    reloadData();
    return true;
}

bool ZephPhotoBrowser::showCurrentPhotoOnMap() {
    const auto delegate = delegate_.lock();
    if (!delegate || !options.showOnMapEnabled || index_ >= count_ ||
        !delegate->photoBrowserShouldEnabledShowOnMapButtonAtIndex(*this, index_)) {
        return false;
    }
    delegate->photoBrowserWillShowPhotoOnMapAtIndex(*this, index_);
    return true;
}

bool ZephPhotoBrowser::canShareCurrentPhoto() {
    const auto delegate = delegate_.lock();
    return delegate && options.displayActionButton && index_ < count_ &&
           delegate->photoBrowserShouldEnabledShareButtonAtIndex(*this, index_);
}

}  // namespace brisel
