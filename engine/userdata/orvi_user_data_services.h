#pragma once
// The user-data services (markers, routes, tracks, media and their helpers)
// that the engine start makes and the facade reaches, with only the
// operations the facade calls. The user-data subsystem builds them and
// registers their creation hooks with the facade, and the archive factories
// of the four managers and of the entry point with the shared archive class
// registry.

#include <cstddef>
#include <memory>

#include "host/archive/host_archiver.h"

// A manager of one kind of user data, archived inside the entry point.
class OrviUserDataManager : public host::Archivable {
public:
    // Removes every item.
    virtual void clear() = 0;
};

// The archived class names of the four managers, written by earlier releases
// and mapped onto the current classes when the archive is read.
class OrviMarkerManager : public OrviUserDataManager {
public:
    static constexpr const char* kArchivedName = "MarkerManager";
    static constexpr const char* kClassName = "OrviMarkerManager";
};
class OrviRouteManager : public OrviUserDataManager {
public:
    static constexpr const char* kArchivedName = "RouteManager";
    static constexpr const char* kClassName = "OrviRouteManager";
    static constexpr std::size_t kMaxRoutes = 1000;
    // The number of stored routes; the plain manager stores none.
    virtual std::size_t getRouteCount() const { return 0; }
    // A new route fits while fewer than kMaxRoutes are stored.
    bool canCreateNewRoute() const { return getRouteCount() < kMaxRoutes; }
};
class OrviTrackManager : public OrviUserDataManager {
public:
    static constexpr const char* kArchivedName = "TrackManager";
    static constexpr const char* kClassName = "OrviTrackManager";
    // Recovers a track whose recording was interrupted and adds it to the
    // list; safe from a background queue. No recording is known to the
    // plain manager, so it has nothing to recover.
    virtual void storePendingTrackIfNeeded() {}
};
class OrviMediaManager : public OrviUserDataManager {
public:
    static constexpr const char* kArchivedName = "MediaManager";
    static constexpr const char* kClassName = "OrviMediaManager";
};

// The root of the user-data archive "<home>/Documents/routeTrackMarker".
class OrviRoutesTracksMarkersEntryPoint : public host::Archivable {
public:
    static constexpr const char* kClassName = "OrviRoutesTracksMarkersEntryPoint";
    virtual std::shared_ptr<OrviMarkerManager> markerManager() const = 0;
    virtual std::shared_ptr<OrviRouteManager> routeManager() const = 0;
    virtual std::shared_ptr<OrviTrackManager> trackManager() const = 0;
    virtual std::shared_ptr<OrviMediaManager> mediaManager() const = 0;
};

// The shared auto-routing depth-mask layer.
class OrviARMaskLayer {
public:
    virtual ~OrviARMaskLayer() = default;
    virtual void startVisualizzation() = 0;
    virtual void stopVisualizzation() = 0;
    virtual void setBoatDraft(float draftFeet) = 0;
};

class OrviTrackRecorder {
public:
    virtual ~OrviTrackRecorder() = default;
};
class OrviTrackInfoUtility {
public:
    virtual ~OrviTrackInfoUtility() = default;
};
class OrviConverter {
public:
    virtual ~OrviConverter() = default;
};
class OrviUDSManager {
public:
    virtual ~OrviUDSManager() = default;
};
class OrviUserDataUploader {
public:
    virtual ~OrviUserDataUploader() = default;
};
class OrviRouteController {
public:
    virtual ~OrviRouteController() = default;
};
