#pragma once

#include <functional>
#include <memory>
#include <string>

#include "host/graphics/host_image.h"

// What the chart screen needs of the social screens at its start: the
// user's profile and boat pictures it moves out of an older storage, and the
// helper that imports shared-location links. The least store keeps the
// pictures in memory for the process; the least helper resolves no link.
// The social screens complete both. Main thread.
namespace brisel {

class UserProfileManager {
public:
    static void setPhotoProfile(host::ImageRef image);
    static void setPhotoBoat(host::ImageRef image);
    static host::ImageRef photoProfile();
    static host::ImageRef photoBoat();
    // Forgets both pictures.
    static void resetForTests();
};

class SharingSheetImportHelper {
public:
    virtual ~SharingSheetImportHelper() = default;
    // Resolves a shared-destination link; the least helper resolves none.
    virtual void applyWithLocationUrl(const std::string& /*url*/) {}
    virtual void applyPendingLocationUrl() {}
};

std::shared_ptr<SharingSheetImportHelper> MakeSharingSheetImportHelper();
// An empty maker puts the least helper back.
void SetSharingSheetImportHelperFactoryForTests(
    std::function<std::shared_ptr<SharingSheetImportHelper>()> maker);

}  // namespace brisel
