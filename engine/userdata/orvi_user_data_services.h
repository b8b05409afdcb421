#pragma once
// The user-data services (markers, routes, tracks, media and their helpers)
// that the engine start makes and the facade reaches, with only the
// operations the facade calls. The user-data subsystem builds them and
// registers their creation hooks with the facade, and the archive factories
// of the four managers and of the entry point with the shared archive class
// registry.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/userdata/orvi_item_app_route.h"
#include "engine/userdata/orvi_item_media.h"
#include "host/archive/host_archiver.h"

// The managers' change notices, posted on any thread with one of the keys,
// whose value is the item's identifier (a deleted marker's notice also
// carries its marker type under "markerType").
inline constexpr const char* kMarkerManagerDidChangeDBNotification =
    "MarkerManagerDidChangeDBNotification";
inline constexpr const char* kAddedMarkerUUIDKey = "addedMarkerUUID";
inline constexpr const char* kDeletedMarkerUUIDKey = "deletedMarkerUUID";
inline constexpr const char* kChangedMarkerUUIDKey = "changedMarkerUUID";
inline constexpr const char* kDisassociatedMarkerUUIDKey = "disassociatedMarkerUUID";
inline constexpr const char* kMediaDBDidChangeNotification = "mediaDBdidChange";
inline constexpr const char* kAddedMediaUUIDKey = "addedMediaUUID";
inline constexpr const char* kDeletedMediaUUIDKey = "deletedMediaUUID";
inline constexpr const char* kChangedMediaUUIDKey = "changedMediaUUID";
class OrviItemAppTrack;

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
    // The standard markers (marker type 0) in list order, as copies; a
    // manager that keeps none answers an empty list.
    virtual std::vector<std::shared_ptr<OrviItemAppMarker>> getSimpleMarkersList() { return {}; }
    // A copy of one marker by identifier; none when absent.
    virtual std::shared_ptr<OrviItemAppMarker> getMarkerWithUUID(const std::string& /*uuid*/) {
        return nullptr;
    }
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

    // The stored tracks. The plain manager keeps the tracks added to it in
    // memory; the user-data subsystem's archives them.
    virtual std::int32_t getTrackCount() const;
    // Another track may be recorded while 1000 or fewer are stored.
    virtual bool canCreateNewTrack() const { return getTrackCount() <= 1000; }
    // Adds the track unless one with its identifier is stored; a free name
    // is given when `isValidName` is false. False when it was not added.
    virtual bool addTrackToArchive(const std::shared_ptr<OrviItemAppTrack>& track,
                                   bool isValidName);

private:
    mutable std::mutex tracksMutex_;
    std::vector<std::shared_ptr<OrviItemAppTrack>> tracks_;
};
class OrviMediaManager : public OrviUserDataManager {
public:
    static constexpr const char* kArchivedName = "MediaManager";
    static constexpr const char* kClassName = "OrviMediaManager";
    // The user's photos and videos in list order, as copies; a manager that
    // keeps none answers empty lists.
    virtual std::vector<std::shared_ptr<OrviItemMediaPhoto>> getPhotoList() { return {}; }
    virtual std::vector<std::shared_ptr<OrviItemMediaVideo>> getVideoList() { return {}; }
    // A copy of one photo or video by identifier; none when absent.
    virtual std::shared_ptr<OrviItem> getMediaWithUUID(const std::string& /*uuid*/) {
        return nullptr;
    }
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
