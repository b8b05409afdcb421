#pragma once

#include <memory>

#include "host/view/host_view.h"

// The bottom bar of a community object's move on the chart: "Cancel", "To
// GPS" and "Apply" side by side over a thin top separator, each telling the
// bar's delegate. Main thread.
namespace host {
class Button;
}

namespace brisel {

class UgcMenuButtonsDelegate {
public:
    virtual ~UgcMenuButtonsDelegate() = default;
    virtual void cancelAction() = 0;
    virtual void confirmActionGPS() = 0;
    virtual void confirmAction() = 0;
};

class UgcMenuButtonsView : public host::View {
public:
    UgcMenuButtonsView(const host::Rect& frame, std::weak_ptr<UgcMenuButtonsDelegate> delegate);

    const std::shared_ptr<host::Button>& cancelButton() const { return cancel_; }
    const std::shared_ptr<host::Button>& toGPSButton() const { return toGps_; }
    const std::shared_ptr<host::Button>& applyButton() const { return apply_; }
    void hideSeparator(bool hidden);
    bool isSeparatorHidden() const;
    void layoutSubviews() override;

private:
    std::weak_ptr<UgcMenuButtonsDelegate> delegate_;
    std::shared_ptr<host::View> separator_;
    std::shared_ptr<host::Button> cancel_;
    std::shared_ptr<host::Button> toGps_;
    std::shared_ptr<host::Button> apply_;
};

}  // namespace brisel
