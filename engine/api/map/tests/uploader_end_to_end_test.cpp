// The user-data uploader end to end: the engine configured with the maker's
// HTTPS fake as its main server and started, a signed-in user's token in the
// network settings, and an uploader made as the user-data API makes it (the
// app's "Library/" folder as root, switched on with the user's sharing
// permission, then asked to retry what waits). A marker handed over by its
// identifier is produced as GPX by the subclass and reaches the fake.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include "engine/api/map/quenmar.h"
#include "engine/api/map/tests/main_service_facade_test.h"
#include "engine/api/map/tests/quenmar_test_env.h"
#include "engine/net/orv_network_settings.h"
#include "engine/net/orv_user_data_uploader.h"
#include "engine/net/vmh_transport_settings.h"
#include "engine/platform/uni/uni_string.h"
#include "tests/support/eventually.h"
#include "tests/support/loopback_server.h"
#include "tests/support/service_fakes.h"

namespace uploader_end_to_end_test {

namespace fs = std::filesystem;

constexpr char kMarker[] = "9C1E7A20-5B3D-4F6A-8E2C-1D0B9A8F7E61";

// The user-data API's subclass: a marker's file is its GPX waypoint, written
// into the app's temporary folder; the outcomes are kept.
class UserDataUploaderT : public Orvane::OrvUserDataUploader {
public:
    UserDataUploaderT(const std::string& library, fs::path scratch)
        : OrvUserDataUploader(UNI::String(library)), scratch_(std::move(scratch)) {
        fs::create_directories(scratch_);
    }
    ~UserDataUploaderT() override { Shutdown(); }

    static std::string Gpx(const std::string& uuid) {
        return "<?xml version=\"1.0\"?><gpx version=\"1.1\" creator=\"Brisel\"><wpt "
               "lat=\"37.8150\" lon=\"-122.4800\"><name>Anchorage</name><desc>" +
               uuid + "</desc></wpt></gpx>";
    }
    std::vector<int> Outcomes() const {
        std::lock_guard lock(mutex_);
        return outcomes_;
    }

protected:
    void CreateFileForUpload(const FileBaseInfo& item, UNI::String& path) override {
        const fs::path file = scratch_ / (std::string(item.uuid.cString()) + ".gpx");
        std::ofstream(file, std::ios::binary) << Gpx(item.uuid.cString());
        path = UNI::String(file.string());
    }
    void NotifyUploadCompleted(int status) override {
        std::lock_guard lock(mutex_);
        outcomes_.push_back(status);
    }

private:
    const fs::path scratch_;
    mutable std::mutex mutex_;
    std::vector<int> outcomes_;
};

using UploaderEndToEndTest = quenmar_test::MainServiceFacadeTest;

TEST_F(UploaderEndToEndTest, AMarkerHandedOverByIdentifierReachesTheMainService) {
    const std::string library = quenmar_test::Home() + "/Library/";
    const fs::path folder = fs::path(library) / "data_collection";
    fs::remove_all(folder);
    UserDataUploaderT uploader(library, fs::path(quenmar_test::Home()) / "tmp" / "uploads");
    uploader.EnableTracksUpload(true);
    uploader.RetryPending();
    ASSERT_TRUE(testsupport::Eventually([&] { return uploader.IsConfigured(); }));
    ASSERT_TRUE(uploader.Upload(Orvane::OrvUserDataUploader::FileBaseInfo{
        UNI::String(kMarker), Orvane::OrvUserDataUploader::kMarker}));
    ASSERT_TRUE(testsupport::Eventually([&] { return !uploader.Outcomes().empty(); }));
    uploader.Shutdown();

    EXPECT_EQ(uploader.Outcomes(), std::vector<int>{200});
    const auto stored = fakes.StoredObjects();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].first, "format=gpx&type=1");
    EXPECT_EQ(stored[0].second, UserDataUploaderT::Gpx(kMarker));
    for (const auto& request : fakes.Main().Requests()) {
        if (request.path != "/api/v4//data/store_object") continue;
        EXPECT_EQ(request.Header("Authorization"), "Bearer " + jwt);
    }
    // Nothing is left waiting: the file went, the list holds no item.
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(folder)) {
        left.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(left, std::vector<std::string>{"cache.bin"});
}

}  // namespace uploader_end_to_end_test
