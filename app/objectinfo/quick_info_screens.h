#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engine/api/map/orvi_mercator.h"
#include "engine/features/orvi_item.h"
#include "host/controller/host_view_controller.h"

// The object-info screens the chart screen opens: the details screen of one
// item (chosen by its kind) and the list of every object at a point. Until
// the object-info screens install theirs, no item has a details screen and
// the list is a plain screen titled by the number of objects. Main thread.
namespace brisel {

// Which details screen a screen of ours is: the chart screen presents each
// kind its own way (modally, as the left panel or in the floating panel).
enum class QuickInfoDetailScreen {
    None,  // not a details screen
    ItemMediaZephPhoto,
    MarkerInfo,
    TrackDetails,
    RouteDetails,
    HLCDetails,
    ObjectDetails,
    ObjectInfo,
};

class QuickInfoScreens {
public:
    virtual ~QuickInfoScreens() = default;
    // The details screen of the item, none when its kind has none.
    virtual std::shared_ptr<host::ViewController> viewcontrollerForOrviItem(
        const std::shared_ptr<OrviItem>& /*item*/, ::OrviMercatorPoint /*point*/) {
        return nullptr;
    }
    // The kind of a details screen made above; until the screens exist
    // nothing is one.
    virtual QuickInfoDetailScreen detailScreenKind(const host::ViewController& /*screen*/) {
        return QuickInfoDetailScreen::None;
    }
    // The list of the objects at the point (none: nothing there).
    virtual std::shared_ptr<host::ViewController> quickInfoViewController(
        const std::optional<std::vector<std::shared_ptr<OrviItem>>>& objects,
        ::OrviMercatorPoint point);

    // The details screens the balloon's info button opens, one maker per
    // kind; until the object-info screens exist there are none.
    // Another boater's shared location, and any other marker.
    virtual std::shared_ptr<host::ViewController> markerInfoForSharedLocation(
        const std::shared_ptr<OrviItem>& /*item*/) {
        return nullptr;
    }
    virtual std::shared_ptr<host::ViewController> markerInfo(
        const std::shared_ptr<OrviItem>& /*item*/) {
        return nullptr;
    }
    // A community point of interest, any other chart feature (with the
    // chart screen's favourites, which the screen reads itself) and an AIS
    // target.
    virtual std::shared_ptr<host::ViewController> communityDetails(
        const std::shared_ptr<OrviItem>& /*item*/) {
        return nullptr;
    }
    virtual std::shared_ptr<host::ViewController> objectInfo(
        const std::shared_ptr<OrviItem>& /*item*/) {
        return nullptr;
    }
    virtual std::shared_ptr<host::ViewController> aisDetails(
        const std::shared_ptr<OrviItem>& /*item*/) {
        return nullptr;
    }
};

QuickInfoScreens& SharedQuickInfoScreens();
void SetQuickInfoScreensForTests(std::shared_ptr<QuickInfoScreens> screens);

}  // namespace brisel
