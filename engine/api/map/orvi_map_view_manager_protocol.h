#pragma once
// What the map view asks of the map's controller (the map manager): every
// touch, zoom, centring, rotation and auto-zoom request of the view goes
// through it. Each request has an empty default, so a controller that does
// not take a request leaves it dropped. Main thread only.

#include <vector>

#include "engine/api/map/orvi_mercator.h"
#include "host/view/host_geometry.h"
#include "host/view/host_responder.h"

class MapViewManagerProtocol {
public:
    virtual ~MapViewManagerProtocol() = default;

    // The zoom the view clamps a new centre with; 0 when none is known.
    virtual float metersPerUnits() { return 0; }
    virtual void mapViewNeedToSetGeoCenter(OrviMercatorPoint /*center*/) {}
    // Hard redraw, asked when the view joins or leaves a superview.
    virtual void reDrawAllTiles() {}

    // One zoom step about a point of the container view; the point comes to
    // the centre.
    virtual void mapViewNeedToZoomInAtPoint(host::Point /*point*/) {}
    virtual void mapViewNeedToZoomOutAtPoint(host::Point /*point*/) {}

    // Animated centring.
    virtual void mapViewNeedToSetGeoCenterAnimatedly(OrviMercatorPoint /*center*/) {}
    virtual void mapViewNeedToSetGeoCenterAnimatedlyWithDuration(OrviMercatorPoint /*center*/,
                                                                 double /*durationS*/) {}
    virtual void mapViewNeedToSetGeoCenterAnimatedlyWithRotationAngle(OrviMercatorPoint /*center*/,
                                                                      float /*radians*/) {}
    virtual void mapViewNeedToSetGeoCenterAnimatedlyWithRotationAngleWithDuration(
        OrviMercatorPoint /*center*/, float /*radians*/, double /*durationS*/) {}
    virtual void mapViewNeedToSetGeoCenterAnimatedlyWithMpu(OrviMercatorPoint /*center*/,
                                                            float /*mpu*/) {}
    virtual void mapViewNeedToRotateAnimatedly(float /*radians*/) {}

    // Auto-zoom: the map fits the points.
    virtual void mapViewNeedToSetAutozoomCenterForPoints(
        const std::vector<OrviMercatorPoint>& /*points*/, int /*zoomLimit*/, bool /*animated*/) {}
    virtual void mapViewNeedToSetAutozoomCenterForPointAndPoint(OrviMercatorPoint /*first*/,
                                                                OrviMercatorPoint /*second*/,
                                                                bool /*animated*/) {}

    // Every touch on the map, as the map view received it.
    virtual void mapTouchesDidBegin(const host::TouchList& /*touches*/,
                                    const host::Event* /*event*/) {}
    virtual void mapTouchesDidMove(const host::TouchList& /*touches*/,
                                   const host::Event* /*event*/) {}
    virtual void mapTouchesDidEnd(const host::TouchList& /*touches*/,
                                  const host::Event* /*event*/) {}
    virtual void mapTouchesDidCancel(const host::TouchList& /*touches*/,
                                     const host::Event* /*event*/) {}
};
