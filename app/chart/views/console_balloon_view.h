#pragma once

#include <string>

#include "app/panels/orvi_layout_view.h"

// A console shown as a balloon over the chart (the consoles controller makes
// it with the console's key as identifier): its values in the console cells
// of the interface file "ConsoleCollectionViewCell", on a rounded dark plate.
// The view itself is clear: it may cover the whole screen to catch the
// touches beside the plate, while the chart stays in sight; the plate is
// its content frame (kPlateSize at its top left until placed). Main thread.
namespace brisel {

class ConsoleBalloonView final : public OrviLayoutView {
public:
    static constexpr const char* kCellIdentifier = "ConsoleCell";
    static constexpr const char* kCellInterfaceFile = "ConsoleCollectionViewCell";
    // The plate of one value: room for its caption and a large value.
    static constexpr host::Size kPlateSize{160, 72};

    ConsoleBalloonView(const host::Rect& frame, std::string identifier);

protected:
    void registerCellClassWithCollectionView(host::CollectionView& collectionView) override;
    host::CollectionViewCellRef prepareCollectionView(host::CollectionView& collectionView,
                                                      host::IndexPath path,
                                                      const OrviLayoutItem& item) override;
    void didBuildCollectionView(host::CollectionView& collectionView) override;
};

}  // namespace brisel
