#pragma once

#include <memory>

#include "host/controller/host_view_controller.h"

// The search over the chart as the chart screen opens it: a screen with a
// delegate (the chart screen, told of what the user picks) and an optional
// section of positions typed as coordinates. The least screen is empty and
// tells its delegate nothing; the search screens fill it. Main thread.
namespace brisel {

class SearchViewControllerDelegate {
public:
    virtual ~SearchViewControllerDelegate() = default;
};

class SearchViewController : public host::ViewController {
public:
    // Not owned.
    void setDelegate(std::weak_ptr<SearchViewControllerDelegate> delegate) {
        delegate_ = std::move(delegate);
    }
    std::shared_ptr<SearchViewControllerDelegate> delegate() const { return delegate_.lock(); }
    void showLocationSection(bool show) { locationSectionShown_ = show; }
    bool locationSectionShown() const { return locationSectionShown_; }

private:
    std::weak_ptr<SearchViewControllerDelegate> delegate_;
    bool locationSectionShown_ = false;
};

}  // namespace brisel
