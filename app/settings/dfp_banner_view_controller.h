#pragma once

#include <memory>
#include <vector>

#include "host/controller/host_view_controller.h"

// The screen that hosts the ad service's message banners in the bottom
// container (phone) or the floating container (pad). One exists at a time;
// further banners are added to it. Its close button tells its delegate; its
// in-app links tell the link delegate. The least screen shows the banner
// views one above the other. Main thread.
namespace brisel {

class BannerObject;

class DFPBannerViewControllerDelegate {
public:
    virtual ~DFPBannerViewControllerDelegate() = default;
    virtual void bannerCloseButtonPressed() {}
    virtual void closeBanner() {}
};
class DFPInAppLinkDelegate {
public:
    virtual ~DFPInAppLinkDelegate() = default;
};

class DFPBannerViewController : public host::ViewController {
public:
    DFPBannerViewController() = default;
    explicit DFPBannerViewController(std::shared_ptr<BannerObject> banner);

    void setDelegate(std::weak_ptr<DFPBannerViewControllerDelegate> delegate) {
        delegate_ = std::move(delegate);
    }
    std::shared_ptr<DFPBannerViewControllerDelegate> delegate() const { return delegate_.lock(); }
    void setInappLinkdelegate(std::weak_ptr<DFPInAppLinkDelegate> delegate) {
        linkDelegate_ = std::move(delegate);
    }
    std::shared_ptr<DFPInAppLinkDelegate> inappLinkdelegate() const { return linkDelegate_.lock(); }
    void addBannerObject(std::shared_ptr<BannerObject> banner);
    // The first banner.
    std::shared_ptr<BannerObject> getBannerObject() const;
    const std::vector<std::shared_ptr<BannerObject>>& banners() const { return banners_; }

    void loadView() override;

private:
    std::vector<std::shared_ptr<BannerObject>> banners_;
    std::weak_ptr<DFPBannerViewControllerDelegate> delegate_;
    std::weak_ptr<DFPInAppLinkDelegate> linkDelegate_;
};

inline bool IsAdBannerController(const host::ViewController* controller) {
    return dynamic_cast<const DFPBannerViewController*>(controller) != nullptr;
}

}  // namespace brisel
