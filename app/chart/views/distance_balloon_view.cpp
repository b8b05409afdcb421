#include "app/chart/views/distance_balloon_view.h"

#include "host/text/host_font.h"

namespace brisel {

DistanceBalloonView::DistanceBalloonView(const host::Rect& frame) : host::View(frame) {}

std::shared_ptr<DistanceBalloonView> DistanceBalloonView::FromInterfaceFile() {
    auto view = std::make_shared<DistanceBalloonView>(host::Rect(0, 0, kWidthPt, kHeightPt));
    view->nameLabel = std::make_shared<host::Label>(host::Rect(6, 2, kWidthPt - 12, 14));
    view->valueLabel = std::make_shared<host::Label>(host::Rect(6, 16, 70, 26));
    view->unitLabel = std::make_shared<host::Label>(host::Rect(78, 22, kWidthPt - 84, 18));
    view->nameLabel->setFont(host::Font::systemFont(11));
    view->valueLabel->setFont(host::Font::boldSystemFont(20));
    view->unitLabel->setFont(host::Font::systemFont(13));
    view->valueLabel->setTextAlignment(host::TextAlignment::Right);
    for (const auto& label : {view->nameLabel, view->valueLabel, view->unitLabel}) {
        label->setTextColor(host::Color::whiteColor());
        view->addSubview(label);
    }
    return view;
}

}  // namespace brisel
