#pragma once
// The user-data uploader as the user-data API derives it: a pending item's
// file is a small GPX document written into a folder of the test's, and
// every outcome is kept in arrival order. Items the test names are not
// produced (an empty path, as a marker deleted meanwhile would give).

#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/net/orv_user_data_uploader.h"
#include "engine/platform/uni/uni_string.h"
#include "tests/support/eventually.h"

namespace nettest {

class RecordingUserDataUploader : public Orvane::OrvUserDataUploader {
public:
    RecordingUserDataUploader(const std::string& root, std::filesystem::path producedFolder)
        : OrvUserDataUploader(UNI::String(root)), produced_(std::move(producedFolder)) {
        std::filesystem::create_directories(produced_);
    }
    ~RecordingUserDataUploader() override { Shutdown(); }

    // The bytes a produced item's file holds.
    static std::string Content(const std::string& uuid, int type) {
        return "<gpx version=\"1.1\"><wpt uuid=\"" + uuid + "\" type=\"" + std::to_string(type) +
               "\"/></gpx>";
    }

    void DoNotProduce(const std::string& uuid) {
        std::lock_guard lock(mutex_);
        unproduced_.insert(uuid);
    }
    std::vector<int> Outcomes() const {
        std::lock_guard lock(mutex_);
        return outcomes_;
    }
    std::vector<std::string> Created() const {
        std::lock_guard lock(mutex_);
        return created_;
    }
    bool WaitForOutcomes(std::size_t n) const {
        return testsupport::Eventually([&] { return Outcomes().size() >= n; });
    }

protected:
    void CreateFileForUpload(const FileBaseInfo& item, UNI::String& path) override {
        const std::string uuid(item.uuid.cString());
        std::lock_guard lock(mutex_);
        created_.push_back(uuid);
        path = UNI::String();
        if (unproduced_.count(uuid) != 0) return;
        const std::filesystem::path file = produced_ / (uuid + ".gpx");
        std::ofstream(file, std::ios::binary) << Content(uuid, item.type);
        path = UNI::String(file.string());
    }
    void NotifyUploadCompleted(int status) override {
        std::lock_guard lock(mutex_);
        outcomes_.push_back(status);
    }

private:
    const std::filesystem::path produced_;
    mutable std::mutex mutex_;
    std::set<std::string> unproduced_;
    std::vector<std::string> created_;
    std::vector<int> outcomes_;
};

}  // namespace nettest
