/*
 * Keeps markers, routes and tracks in memory and chooses the reader that imports user items. Each
 * add refuses bad input through Fail, and the adds that take isValidName can also give the item a
 * free name before appending it. A manager's list is touched only under its mItemsMutex, which the
 * naming helpers expect their caller to hold already. The reader's maker is one process-wide value
 * under its own mutex: setMaker replaces it, and initWithPath falls back to the plain reader when
 * it yields none.
 */
#include "engine/userdata/orvi_user_data_services.h"

#include <algorithm>
#include <string>
#include <unordered_set>
#include <utility>

#include "engine/userdata/orvi_item_app_track.h"

namespace {

constexpr const char* kDomain = "OrvaneViewerErrorDomain";

// Code and reason go out only when the caller passed an error; the result is false either way.
bool Fail(host::Error* error, std::int64_t code, const char* reason) {
    if (error != nullptr) {
        host::UserInfo info;
        info.setString(host::kErrorFailureReasonKey, reason);
        *error = host::Error(kDomain, code, reason, std::move(info));
    }
    return false;
}

// The names the items have, looked up once per addition rather than once
// per candidate (a store of thousands of tracks named "Track n" made every
// addition quadratic).
template <class Items>
std::unordered_set<std::string> NamesOf(const Items& items) {
    // Takes no lock, so the caller holds the list's mutex. Items are dereferenced unchecked, which
    // works because the adds refuse null pointers.
    std::unordered_set<std::string> names;
    names.reserve(items.size());
    for (const auto& item : items) names.insert(item->itemName);
    return names;
}

// `name`, or the first of "name 1", "name 2", ... that no item has.
std::string FreeName(const std::unordered_set<std::string>& taken, const std::string& name) {
    // The number is appended to the whole name, even one that ends in a number: with "Marker 1"
    // taken, the next is "Marker 1 1", then "Marker 1 2". The loop ends because the set is finite.
    if (!taken.contains(name)) return name;
    for (std::size_t n = 1;; ++n) {
        std::string candidate = name + " " + std::to_string(n);
        if (!taken.contains(candidate)) return candidate;
    }
}

// The inner call passes a set of strings, for which the non-template overload is preferred;
// without that overload this template would call itself.
template <class Items>
std::string FreeName(const Items& items, const std::string& name) {
    return FreeName(NamesOf(items), name);
}

// An empty identifier never counts as known, so several items without one can be stored side by
// side.
template <class Items>
bool KnownIdentifier(const Items& items, const std::string& uuid) {
    return !uuid.empty() && std::any_of(items.begin(), items.end(),
                                        [&](const auto& item) { return item->uuid == uuid; });
}

// Function-local statics are built on first use, so a maker can be registered even while other
// globals are still being initialised. ConverterMaker returns a bare reference, so hold this mutex
// around every use of it.
std::mutex& ConverterMakerMutex() {
    static std::mutex mutex;
    return mutex;
}
OrviObjectListConverter::Maker& ConverterMaker() {
    static OrviObjectListConverter::Maker maker;
    return maker;
}

}  // namespace

std::int64_t OrviMarkerManager::getStandardMarkersCount() const {
    const std::lock_guard lock(mItemsMutex);
    return static_cast<std::int64_t>(mMarkers.size());
}

bool OrviMarkerManager::addMarker(const std::shared_ptr<OrviItemAppMarker>& marker,
                                  bool isValidName, host::Error* error) {
    if (!marker || marker->itemName.empty()) return Fail(error, -1, "Invalid marker");
    const std::lock_guard lock(mItemsMutex);
    // Reads the size directly, since getStandardMarkersCount would lock the same non-recursive
    // mutex again. With 999 stored the add goes through; with 1000 it is refused.
    if (static_cast<std::int64_t>(mMarkers.size()) >= kMaxMarkers) {
        return Fail(error, -2, "Reached the upper limits");
    }
    // Renames the caller's own object, so the caller can read the final name from its pointer
    // afterwards.
    if (!isValidName) marker->itemName = FreeName(mMarkers, marker->itemName);
    mMarkers.push_back(marker);
    return true;
}

bool OrviMarkerManager::addMarker(const std::shared_ptr<OrviItemAppMarker>& marker,
                                  host::Error* error) {
    if (!marker) return Fail(error, -1, "Invalid marker");
    const std::lock_guard lock(mItemsMutex);
    mMarkers.push_back(marker);
    return true;
}

void OrviMarkerManager::clear() {
    const std::lock_guard lock(mItemsMutex);
    mMarkers.clear();
}

std::size_t OrviRouteManager::getRouteCount() const {
    const std::lock_guard lock(mItemsMutex);
    return mRoutes.size();
}

bool OrviRouteManager::addRoute(const std::shared_ptr<OrviItemAppRoute>& route, bool isValidName,
                                host::Error* error) {
    if (!route) return Fail(error, -1, "Route already exist");
    const std::lock_guard lock(mItemsMutex);
    if (mRoutes.size() >= kMaxRoutes) {
        return Fail(error, -2, "Reached the upper limits");
    }
    // Tested after the limit, so a known route offered to a full list is refused with -2, not -1.
    if (KnownIdentifier(mRoutes, route->uuid)) return Fail(error, -1, "Route already exist");
    if (!isValidName) route->itemName = FreeName(mRoutes, route->itemName);
    mRoutes.push_back(route);
    return true;
}

void OrviRouteManager::clear() {
    const std::lock_guard lock(mItemsMutex);
    mRoutes.clear();
}

void OrviTrackManager::clear() {
    const std::lock_guard lock(mItemsMutex);
    mTracks.clear();
}

std::int64_t OrviTrackManager::getTrackCount() const {
    const std::lock_guard lock(mItemsMutex);
    return static_cast<std::int64_t>(mTracks.size());
}

bool OrviTrackManager::addTrackToArchive(const std::shared_ptr<OrviItemAppTrack>& track,
                                         bool isValidName, host::Error* error) {
    if (!track) return Fail(error, -1, "Invalid track");
    const std::lock_guard lock(mItemsMutex);
    if (KnownIdentifier(mTracks, track->uuid)) return Fail(error, -1, "Track already exist");
    // An unnamed track is numbered even when isValidName is true. The lowest free number wins:
    // with "Track 1" and "Track 3" stored, the new one becomes "Track 2".
    if (track->itemName.empty()) {
        const std::unordered_set<std::string> taken = NamesOf(mTracks);
        for (std::size_t n = 1;; ++n) {
            std::string name = "Track " + std::to_string(n);
            if (!taken.contains(name)) {
                track->itemName = std::move(name);
                break;
            }
        }
    } else if (!isValidName) {
        track->itemName = FreeName(mTracks, track->itemName);
    }
    mTracks.push_back(track);
    return true;
}

std::unique_ptr<OrviObjectListConverter> OrviObjectListConverter::initWithPath(
    const std::string& path) {
    Maker maker;
    {
        // The maker is copied out and called after the lock is released, so it may take its time
        // or call setMaker itself without a deadlock.
        const std::lock_guard lock(ConverterMakerMutex());
        maker = ConverterMaker();
    }
    if (maker) {
        if (auto reader = maker(path)) return reader;
    }
    return std::make_unique<OrviObjectListConverter>(path);
}

void OrviObjectListConverter::setMaker(Maker maker) {
    const std::lock_guard lock(ConverterMakerMutex());
    ConverterMaker() = std::move(maker);
}

std::vector<std::shared_ptr<OrviItem>> OrviObjectListConverter::importArchiveFromGPX(
    const std::string& /*file*/) {
    return {};
}
