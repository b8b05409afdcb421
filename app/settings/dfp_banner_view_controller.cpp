#include "app/settings/dfp_banner_view_controller.h"

#include <utility>

#include "app/chart/views/banner_object.h"
#include "host/view/host_view.h"

namespace brisel {

DFPBannerViewController::DFPBannerViewController(std::shared_ptr<BannerObject> banner) {
    if (banner) banners_.push_back(std::move(banner));
}

void DFPBannerViewController::addBannerObject(std::shared_ptr<BannerObject> banner) {
    if (!banner) return;
    banners_.push_back(banner);
    if (isViewLoaded() && banner->dfpBannerView()) view()->addSubview(banner->dfpBannerView());
}

std::shared_ptr<BannerObject> DFPBannerViewController::getBannerObject() const {
    return banners_.empty() ? nullptr : banners_.front();
}

void DFPBannerViewController::loadView() {
    auto root = std::make_shared<host::View>(host::Rect(0, 0, 320, 100));
    for (const auto& banner : banners_) {
        if (banner->dfpBannerView()) root->addSubview(banner->dfpBannerView());
    }
    setView(root);
}

}  // namespace brisel
