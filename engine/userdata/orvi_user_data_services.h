#pragma once
// The user-data services (markers, routes, tracks, media and their helpers)
// that the engine start makes and the facade reaches, with only the
// operations the facade calls. The user-data subsystem builds them and
// registers their creation hooks with the facade, and the archive factories
// of the four managers and of the entry point with the shared archive class
// registry.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "engine/userdata/orvi_item_app_route.h"
#include "engine/userdata/orvi_item_media.h"
#include "host/archive/host_archiver.h"
#include "host/foundation/host_error.h"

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
    virtual std::vector<std::shared_ptr<OrviItemAppMarker>> getSimpleMarkersList();
    // A copy of one marker by identifier; none when absent.
    virtual std::shared_ptr<OrviItemAppMarker> getMarkerWithUUID(const std::string& /*uuid*/) {
        return nullptr;
    }

    // At most this many standard markers are stored.
    static constexpr std::int64_t kMaxMarkers = 1000;

    // The adds keep the markers in memory; the user-data subsystem's manager
    // stores and archives them. Every marker counts as a standard one until
    // marker kinds exist. Any thread.
    virtual std::int64_t getStandardMarkersCount() const;
    // The number to use in the next default marker name (0 when none is
    // stored).
    virtual std::int32_t markersWithPattern() const;
    // Refused with error code -1 for no marker or an empty name and -2 when
    // 1000 standard markers exist; a taken name is replaced by a free one
    // unless isValidName.
    virtual bool addMarker(const std::shared_ptr<OrviItemAppMarker>& marker, bool isValidName,
                           host::Error* error);
    // Adds the marker keeping its name (-1 for no marker).
    virtual bool addMarker(const std::shared_ptr<OrviItemAppMarker>& marker, host::Error* error);
    void clear() override;

protected:
    mutable std::mutex mItemsMutex;
    std::vector<std::shared_ptr<OrviItemAppMarker>> mMarkers;
};
class OrviRouteManager : public OrviUserDataManager {
public:
    static constexpr const char* kArchivedName = "RouteManager";
    static constexpr const char* kClassName = "OrviRouteManager";
    static constexpr std::size_t kMaxRoutes = 1000;

    // The number of stored routes.
    virtual std::size_t getRouteCount() const;
    // A new route fits while fewer than kMaxRoutes are stored.
    bool canCreateNewRoute() const { return getRouteCount() < kMaxRoutes; }
    // Refused with -2 ("Reached the upper limits") when 1000 routes exist and
    // -1 ("Route already exist") for a known identifier or no route; a taken
    // name is replaced by a free one unless isValidName.
    virtual bool addRoute(const std::shared_ptr<OrviItemAppRoute>& route, bool isValidName,
                          host::Error* error);
    void clear() override;

protected:
    mutable std::mutex mItemsMutex;
    std::vector<std::shared_ptr<OrviItemAppRoute>> mRoutes;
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
    // memory; the user-data subsystem's archives them. Any thread.
    virtual std::int64_t getTrackCount() const;
    // Another track may be recorded while 1000 or fewer are stored.
    virtual bool canCreateNewTrack() const { return getTrackCount() <= 1000; }
    // Adds the track unless it is none or its identifier is known (error
    // code -1). Without isValidName a taken name is replaced by a free one,
    // and a track without a name is called by the first free "Track N".
    virtual bool addTrackToArchive(const std::shared_ptr<OrviItemAppTrack>& track, bool isValidName,
                                   host::Error* error = nullptr);
    void clear() override;

protected:
    mutable std::mutex mItemsMutex;
    std::vector<std::shared_ptr<OrviItemAppTrack>> mTracks;
};
class OrviMediaManager : public OrviUserDataManager {
public:
    static constexpr const char* kArchivedName = "MediaManager";
    static constexpr const char* kClassName = "OrviMediaManager";
    // The user's photos and videos in list order, as copies; a manager that
    // keeps none answers empty lists.
    virtual std::vector<std::shared_ptr<OrviItemMediaPhoto>> getPhotoList();
    virtual std::vector<std::shared_ptr<OrviItemMediaVideo>> getVideoList();
    // A copy of one photo or video by identifier; none when absent.
    virtual std::shared_ptr<OrviItem> getMediaWithUUID(const std::string& /*uuid*/) {
        return nullptr;
    }

    // Whether no photo or video has the name. The plain manager keeps its
    // media in memory.
    virtual bool isNameAvailable(const std::string& name) const;
    // False with error code -1 for a missing item or an empty name, -2 for
    // a name already taken.
    virtual bool addPhoto(const std::shared_ptr<OrviItemMediaPhoto>& photo,
                          std::optional<host::Error>* error);
    virtual bool addVideo(const std::shared_ptr<OrviItemMediaVideo>& video,
                          std::optional<host::Error>* error);

private:
    mutable std::mutex mediaMutex_;
    std::vector<std::shared_ptr<OrviItemMediaPhoto>> photos_;
    std::vector<std::shared_ptr<OrviItemMediaVideo>> videos_;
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

// The GPX reader of user items: markers from waypoints, routes and tracks,
// in file order. The user-data subsystem registers its reader's maker; until
// then no file is read and every import finds nothing.
class OrviObjectListConverter {
public:
    // Files above this size are not read.
    static constexpr std::uintmax_t kMaxFileBytes = 26214400;
    using Maker = std::function<std::unique_ptr<OrviObjectListConverter>(const std::string& path)>;

    // path: the reader's working folder.
    explicit OrviObjectListConverter(std::string path) : mPath(std::move(path)) {}
    virtual ~OrviObjectListConverter() = default;
    // The registered reader on the working folder, else this plain one.
    static std::unique_ptr<OrviObjectListConverter> initWithPath(const std::string& path);
    // Replaces the maker (an empty one: the plain reader again).
    static void setMaker(Maker maker);

    const std::string& path() const { return mPath; }
    // The items of the file: empty when it is empty, too large, unreadable
    // or not GPX (the plain reader reads nothing).
    virtual std::vector<std::shared_ptr<OrviItem>> importArchiveFromGPX(const std::string& file);

private:
    std::string mPath;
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
    // Whether the followed route's path must be computed again (the boat
    // settings changed); the least controller never asks.
    virtual bool needToRecalculatePath() const { return false; }
};
