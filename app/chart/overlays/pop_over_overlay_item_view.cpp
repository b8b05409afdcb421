#include "app/chart/overlays/pop_over_overlay_item_view.h"

#include <utility>

namespace brisel {

namespace {
host::Rect ContentFrame(const std::shared_ptr<host::View>& content) {
    return content ? host::Rect({0, 0}, content->bounds().size) : host::Rect();
}
}  // namespace

PopOverOverlayItemView::PopOverOverlayItemView(std::shared_ptr<host::View> content,
                                               ::OrviMercatorPoint geoCenter)
    : OrviOverlayItemView(ContentFrame(content), geoCenter, nullptr), content_(std::move(content)) {
    if (content_) addSubview(content_);
}

void PopOverOverlayItemView::hide() {
    if (PopOverOverlayDelegate* delegate = popOverDelegate) delegate->popOverBalloonDidDisappear();
}

}  // namespace brisel
