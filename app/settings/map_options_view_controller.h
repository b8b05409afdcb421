#pragma once

#include <memory>

#include "host/controller/host_view_controller.h"

// The map options screen as the chart screen opens it: made from its
// interface file "MapOptionsViewController" with the chart screen as its
// delegate. Its rows (chart kind, layers, overlays) belong to the settings
// screens; until they are built it is an empty screen. Main thread.
namespace brisel {

class MapOptionsViewController : public host::ViewController {
public:
    static constexpr const char* kNibName = "MapOptionsViewController";

    static std::shared_ptr<MapOptionsViewController> fromNib() {
        return std::make_shared<MapOptionsViewController>();
    }
    // The screen that opened it (the chart screen), held weakly.
    void setDelegate(std::weak_ptr<host::ViewController> delegate) {
        delegate_ = std::move(delegate);
    }
    std::shared_ptr<host::ViewController> delegate() const { return delegate_.lock(); }

private:
    std::weak_ptr<host::ViewController> delegate_;
};

}  // namespace brisel
