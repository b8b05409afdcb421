// The chart screen's published properties: what the app's other screens
// reach through the shell's facade beyond the operations the other areas of
// the chart screen answer themselves.

#include <memory>
#include <utility>

#include "app/chart/chart_view_controller.h"
#include "app/tracks/track_details_view_controller.h"
#include "app/ui/orvi_navigation_controller.h"

namespace brisel {

// Answers requests for the chart screen's properties by operation code. This method tells whether
// a code belongs to the group; the others each serve one form of request: fetching a component,
// asking a yes-or-no question, setting a switch, running a plain action, or running an action that
// takes an object. A code that reaches the wrong form is ignored, or answered with false or an
// empty handle. A new operation therefore needs an entry in this list as well as a case in the
// method for its form.
bool ChartViewController::PropertiesRespondTo(ChartOperation operation) const {
    switch (operation) {
        case ChartOperation::udsManager:
        case ChartOperation::udsMediator:
        case ChartOperation::favorites:
        case ChartOperation::setFavorites:
        case ChartOperation::clearFavoriteList:
        case ChartOperation::weatherIsActive:
        case ChartOperation::setWeatherIsActive:
        case ChartOperation::setMapTilesButtonPressed:
        case ChartOperation::plotterLinkManager:
        case ChartOperation::squareView:
        case ChartOperation::depthView:
        case ChartOperation::poiOverlayController:
        case ChartOperation::tcOverlayController:
        case ChartOperation::addMarkerOnTheFly:
        case ChartOperation::resultNavigationController:
        case ChartOperation::photoBrowserDataSourceDelegate:
        case ChartOperation::setPhotoBrowserDataSourceDelegate:
        case ChartOperation::removeTutorialHint:
            return true;
        default:
            return false;
    }
}

host::ObjectHandle ChartViewController::PropertyComponent(ChartOperation which) {
    switch (which) {
        case ChartOperation::udsManager:
            return host::ObjectHandle(udsManager_);
        case ChartOperation::udsMediator:
            return host::ObjectHandle(udsMediator_);
        // A caller that adds an item to the returned list must hand the whole list back through
        // setFavorites for the chart to take it over.
        case ChartOperation::favorites:
            // A copy: the list itself changes only through the chart screen,
            // which stores and announces it.
            return host::ObjectHandle(std::make_shared<FavoriteItems>(favorites_));
        case ChartOperation::plotterLinkManager:
            return host::ObjectHandle(plotterLinkManager_);
        case ChartOperation::squareView:
            return host::ObjectHandle(squareView_);
        case ChartOperation::depthView:
            return host::ObjectHandle(depthView_);
        case ChartOperation::poiOverlayController:
            return host::ObjectHandle(poi_);
        case ChartOperation::tcOverlayController:
            return host::ObjectHandle(tc_);
        case ChartOperation::addMarkerOnTheFly:
            return host::ObjectHandle(addMarker_);
        case ChartOperation::resultNavigationController:
            return host::ObjectHandle(resultNavigationController_);
        case ChartOperation::photoBrowserDataSourceDelegate:
            return photoBrowserDataSourceDelegate();
        // An unknown code gives an empty handle, so callers have to test the result.
        default:
            return {};
    }
}

// The replay's details panel is the photo browser's source.
host::ObjectHandle ChartViewController::photoBrowserDataSourceDelegate() const {
    // Without a panel the handle is a default one, not one made from a null pointer.
    return trackDetailsController_ ? host::ObjectHandle(trackDetailsController_)
                                   : host::ObjectHandle();
}

// Getter and setter share the field of the details panel, so setting a source here also replaces
// the panel the chart screen itself refers to.
void ChartViewController::setPhotoBrowserDataSourceDelegate(const host::ObjectHandle& delegate) {
    trackDetailsController_ = delegate.get<TrackDetailsViewController>();
}

// The code is tested first, so a question this group does not know gets the same false as inactive
// weather.
bool ChartViewController::PropertyQuestion(ChartOperation which) {
    return which == ChartOperation::weatherIsActive && weatherIsActive_;
}

void ChartViewController::PropertySetSwitch(ChartOperation which, bool on) {
    switch (which) {
        case ChartOperation::setWeatherIsActive:
            // Goes through the setter instead of writing the field, so a switch set from outside
            // takes the same path as one set by the chart itself.
            setWeatherIsActive(on);
            break;
        case ChartOperation::setMapTilesButtonPressed:
            setMapTilesButtonPressed(on);
            break;
        default:
            break;
    }
}

// Other codes pass without effect or report to the caller.
void ChartViewController::PropertyAction(ChartOperation which) {
    if (which == ChartOperation::clearFavoriteList) clearFavoriteList();
}

// The operation decides which type the object is read as: a list of favourites for the first case,
// a track details panel for the second.
void ChartViewController::PropertyObjectAction(ChartOperation which,
                                               const host::ObjectHandle& object) {
    switch (which) {
        case ChartOperation::setFavorites:
            // No list is an empty one.
            if (const auto favorites = object.get<FavoriteItems>()) {
                setFavorites(*favorites);
            } else {
                // Reached when the handle yields no list. The stored favourites are then replaced
                // by nothing rather than left alone, so a null object is a way to clear them.
                setFavorites({});
            }
            break;
        case ChartOperation::setPhotoBrowserDataSourceDelegate:
            setPhotoBrowserDataSourceDelegate(object);
            break;
        default:
            break;
    }
}

}  // namespace brisel
