/*
 * Styles a collection view as a rounded dark plate and fills its cells with the console's values.
 * One identifier serves to register the cell, load it and dequeue it, so these uses must change
 * together. Each prepared cell takes its layout from the item and its value from the item's key.
 */
#include "app/chart/views/console_balloon_view.h"

#include <utility>

#include "app/panels/console_collection_view_cell.h"
#include "host/view/host_color.h"
#include "host/view/host_layer.h"

namespace brisel {
namespace {

constexpr double kCornerRadiusPt = 8;

}  // namespace

ConsoleBalloonView::ConsoleBalloonView(const host::Rect& frame, std::string identifier)
    : OrviLayoutView(frame, std::move(identifier)) {
    setBackgroundColor(host::Color::clearColor());
    setContentFrame(host::Rect(host::Point{0, 0}, kPlateSize));
}

void ConsoleBalloonView::didBuildCollectionView(host::CollectionView& collectionView) {
    collectionView.setBackgroundColor(host::Color::rgba(0.09, 0.13, 0.2, 0.9));
    collectionView.layer().setCornerRadius(kCornerRadiusPt);
    // Without masking, the corner radius would round only the background, and cells could draw
    // over the corners.
    collectionView.layer().setMasksToBounds(true);
}

void ConsoleBalloonView::registerCellClassWithCollectionView(host::CollectionView& collectionView) {
    collectionView.registerCell(
        kCellIdentifier, [] { return ConsoleCollectionViewCell::loadFromNib(kCellIdentifier); });
}

host::CollectionViewCellRef ConsoleBalloonView::prepareCollectionView(
    host::CollectionView& collectionView, host::IndexPath path, const OrviLayoutItem& item) {
    auto cell = collectionView.dequeueReusableCell(kCellIdentifier, path);
    // A cell of another class is returned as dequeued, with neither layout nor value.
    if (auto* console = dynamic_cast<ConsoleCollectionViewCell*>(cell.get())) {
        console->prepareLayoutFromItem(item);
        console->showValue(valueForKey(item.key));
    }
    return cell;
}

}  // namespace brisel
