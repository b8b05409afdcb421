/*
 * Hands out copies of the stored markers, and keeps photos and videos in two in-memory lists that
 * share one set of names. A media add tests the item, then its name against both lists, then
 * appends; a refusal goes through Fail and stores nothing. One mutex per manager covers its lists.
 */
#include <algorithm>

#include "engine/userdata/orvi_item_app_route.h"
#include "engine/userdata/orvi_item_media.h"
#include "engine/userdata/orvi_user_data_services.h"

namespace {

constexpr const char* kErrorDomain = "OrviUserData";

// Always false, so a refusal is a single return statement. A null error is allowed, and since only
// refusals write to it, a successful add leaves an earlier error in place.
bool Fail(std::optional<host::Error>* error, std::int64_t code, const std::string& reason) {
    if (error) {
        host::UserInfo info;
        info.setString(host::kErrorFailureReasonKey, reason);
        *error = host::Error(kErrorDomain, code, reason, info);
    }
    return false;
}

}  // namespace

std::int32_t OrviMarkerManager::markersWithPattern() const {
    const std::lock_guard lock(mItemsMutex);
    // Counts the stored markers without reading their names: two markers give 3, whatever they are
    // called.
    return mMarkers.empty() ? 0 : static_cast<std::int32_t>(mMarkers.size()) + 1;
}

std::vector<std::shared_ptr<OrviItemAppMarker>> OrviMarkerManager::getSimpleMarkersList() {
    const std::lock_guard lock(mItemsMutex);
    std::vector<std::shared_ptr<OrviItemAppMarker>> copies;
    copies.reserve(mMarkers.size());
    for (const auto& marker : mMarkers) {
        // New objects made under the lock, so renaming a returned marker leaves the stored one as
        // it was.
        copies.push_back(std::make_shared<OrviItemAppMarker>(*marker));
    }
    return copies;
}

bool OrviMediaManager::isNameAvailable(const std::string& name) const {
    const std::lock_guard lock(mediaMutex_);
    // Exact comparison, so "Photo001" and "photo001" are different names.
    const auto same = [&](const auto& item) { return item->itemName == name; };
    return std::none_of(photos_.begin(), photos_.end(), same) &&
           std::none_of(videos_.begin(), videos_.end(), same);
}

bool OrviMediaManager::addPhoto(const std::shared_ptr<OrviItemMediaPhoto>& photo,
                                std::optional<host::Error>* error) {
    // The null test has to come first, because the name is read through the pointer.
    if (!photo || photo->itemName.empty()) return Fail(error, -1, "Missing photo or name");
    if (!isNameAvailable(photo->itemName)) return Fail(error, -2, "Name already used");
    const std::lock_guard lock(mediaMutex_);
    photos_.push_back(photo);
    return true;
}

bool OrviMediaManager::addVideo(const std::shared_ptr<OrviItemMediaVideo>& video,
                                std::optional<host::Error>* error) {
    if (!video || video->itemName.empty()) return Fail(error, -1, "Missing video or name");
    if (!isNameAvailable(video->itemName)) return Fail(error, -2, "Name already used");
    const std::lock_guard lock(mediaMutex_);
    videos_.push_back(video);
    return true;
}

std::vector<std::shared_ptr<OrviItemMediaPhoto>> OrviMediaManager::getPhotoList() {
    const std::lock_guard lock(mediaMutex_);
    return photos_;
}

std::vector<std::shared_ptr<OrviItemMediaVideo>> OrviMediaManager::getVideoList() {
    const std::lock_guard lock(mediaMutex_);
    return videos_;
}
