#pragma once
// A multiple-files downloader that records what reaches its owner's
// notices, in arrival order, from any thread; each FileUpdate also notes
// whether its final file was there at the time of the call. Tests wait for
// the request's final status (bounded by the generous wait) and then compare.

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "engine/downloads/orv_multiple_files_downloader.h"
#include "tests/support/generous_wait.h"

namespace downloads_fakes {

struct FilesEntry {
    std::string what;  // "Status", "Error", "File"
    std::int32_t requestId = -1;
    std::int32_t state = -1;  // the status; the file's index
    std::vector<Orvane::DWNLMGR_STATUS_CODE> codes;
    bool updated = false;
    std::string path;          // the file's final path
    std::string lastModified;  // the file's answer date, ISO form
    bool present = false;      // the final file existed during FileUpdate

    bool operator==(const FilesEntry&) const = default;
};

class RecordingFilesDownloader : public Orvane::OrvMultipleFilesDownloader {
public:
    ~RecordingFilesDownloader() override { Shutdown(); }

    void StatusUpdate(std::int32_t requestId, Orvane::DWNLMGR_REQUEST_STATUS state) override {
        FilesEntry entry;
        entry.what = "Status";
        entry.requestId = requestId;
        entry.state = state;
        Add(entry);
    }
    void ErrorUpdate(std::int32_t requestId,
                     const std::vector<Orvane::DWNLMGR_STATUS_CODE>& codes) override {
        FilesEntry entry;
        entry.what = "Error";
        entry.requestId = requestId;
        entry.codes = codes;
        Add(entry);
    }
    void FileUpdate(OrvDownloadedFileInfo* info) override {
        FilesEntry entry;
        entry.what = "File";
        entry.requestId = info->mRequestId;
        entry.state = info->mFileIndex;
        entry.updated = info->mUpdated;
        entry.path = info->mPath.toUtf8();
        entry.lastModified = info->mLastModified.ToString().toUtf8();
        entry.present = std::filesystem::exists(entry.path);
        Add(entry);
    }

    std::vector<FilesEntry> Entries() const {
        std::lock_guard lock(mutex_);
        return entries_;
    }
    // False when the request did not end (ended or aborted) in time.
    bool WaitForEnd(std::int32_t requestId) const {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, testsupport::kGenerousWait, [&] {
            return std::any_of(entries_.begin(), entries_.end(), [&](const FilesEntry& e) {
                return e.what == "Status" && e.requestId == requestId &&
                       (e.state == Orvane::DOWNLOAD_ENDED || e.state == Orvane::DOWNLOAD_ABORTED);
            });
        });
    }

    // The download base's record operations, for a test that looks at a
    // request while it waits in the queue.
    using OrvDownloadManager::GetRequestRecord;

private:
    void Add(const FilesEntry& entry) {
        std::lock_guard lock(mutex_);
        entries_.push_back(entry);
        changed_.notify_all();
    }

    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::vector<FilesEntry> entries_;
};

}  // namespace downloads_fakes
