#pragma once

#include <functional>

#include "host/view/host_view.h"

// The view of a container controller: it lays its parts out through the
// container, whatever the container's subclasses do in their own layout hooks.

namespace host {

class ContainerView : public View {
public:
    using View::View;
    std::function<void()> onLayout;
    void layoutSubviews() override {
        if (onLayout) {
            onLayout();
        }
    }
};

}  // namespace host
