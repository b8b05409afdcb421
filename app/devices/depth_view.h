#pragma once

#include <functional>
#include <memory>

#include "host/ui/host_control.h"

// The pad's depth console: the depth an external source reports, shown
// beside the GPS button; a tap on it asks its delegate to open the external
// source's page. Until the devices screens draw its values it is a plain
// console of its fixed size that counts its reloads. Main thread.
namespace brisel {

class DepthViewDelegate {
public:
    virtual ~DepthViewDelegate() = default;
    virtual void depthConsoleIPadPressed() = 0;
};

class DepthView : public host::Control {
public:
    static constexpr double kWidthPt = 136;
    static constexpr double kHeightPt = 68;

    static std::shared_ptr<DepthView> loadDepthConsoleView();

    void setDelegate(std::weak_ptr<DepthViewDelegate> delegate) { delegate_ = std::move(delegate); }
    std::shared_ptr<DepthViewDelegate> delegate() const { return delegate_.lock(); }
    // Shows the source's latest depth again.
    virtual void reload() { ++reloads_; }
    int reloads() const { return reloads_; }

protected:
    DepthView();

private:
    std::weak_ptr<DepthViewDelegate> delegate_;
    int reloads_ = 0;
};

}  // namespace brisel
