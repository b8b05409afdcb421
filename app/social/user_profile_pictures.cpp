/*
 * Holds the user's profile and boat pictures in memory and makes the helper for shared-location
 * links. The static picture calls share one record and lock its mutex for each read or write. The
 * helper comes from a separate factory slot, which that mutex does not cover.
 */
#include "app/social/user_profile_pictures.h"

#include <mutex>
#include <utility>

#include "app/ui/orvi_factory_slot.h"

namespace brisel {
namespace {
// One mutex covers both pictures, so no setter can run between the two resets in resetForTests.
struct Pictures {
    std::mutex mutex;
    host::ImageRef profile;
    host::ImageRef boat;
};
Pictures& Stored() {
    static Pictures pictures;
    return pictures;
}
FactorySlot<SharingSheetImportHelper>& HelperSlot() {
    static FactorySlot<SharingSheetImportHelper> slot(
        [] { return std::make_shared<SharingSheetImportHelper>(); });
    return slot;
}
}  // namespace

void UserProfileManager::setPhotoProfile(host::ImageRef image) {
    const std::lock_guard lock(Stored().mutex);
    Stored().profile = std::move(image);
}
void UserProfileManager::setPhotoBoat(host::ImageRef image) {
    const std::lock_guard lock(Stored().mutex);
    Stored().boat = std::move(image);
}
host::ImageRef UserProfileManager::photoProfile() {
    // The return value is made before the lock is released, because locals are destroyed after the
    // return expression is evaluated.
    const std::lock_guard lock(Stored().mutex);
    return Stored().profile;
}
host::ImageRef UserProfileManager::photoBoat() {
    const std::lock_guard lock(Stored().mutex);
    return Stored().boat;
}
void UserProfileManager::resetForTests() {
    const std::lock_guard lock(Stored().mutex);
    Stored().profile.reset();
    Stored().boat.reset();
}

std::shared_ptr<SharingSheetImportHelper> MakeSharingSheetImportHelper() {
    return HelperSlot().make();
}
void SetSharingSheetImportHelperFactoryForTests(
    std::function<std::shared_ptr<SharingSheetImportHelper>()> maker) {
    HelperSlot().install(std::move(maker));
}

}  // namespace brisel
