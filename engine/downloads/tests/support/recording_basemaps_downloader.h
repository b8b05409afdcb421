/*
 * Turns the callbacks of a basemaps download into short text entries that a test can wait for and
 * compare. The downloader calls the overrides, which pass their text and request id to Add; Add
 * appends them under one mutex and wakes the waiting test. Answers to the downloader, such as
 * embedded copies and the install result, are read under the same mutex, so a test may change them
 * between calls. Entries are never cleared, so a wait is also satisfied by something recorded
 * before it began.
 */
#pragma once
// A basemaps downloader whose owner records, in arrival order and from any
// thread, what reaches it: statuses, error lists, installs (with the files
// the unpack folder held, which it then moves into the installation folder
// as the app does) and the processing end. Progress figures are kept apart.
// The embedded copies and the install answer are the test's.

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "engine/downloads/orv_basemaps_downloader.h"
#include "engine/foundation/utl_date_time.h"
#include "tests/support/generous_wait.h"

namespace downloads_fakes {

class RecordingBasemapsDownloader : public Orvane::OrvBasemapsDownloader {
public:
    struct Embedded {
        std::string path;
        Velmarsh::UTL::DateTime date;
    };

    // With the default empty folder, installs are recorded but no files are moved.
    explicit RecordingBasemapsDownloader(std::filesystem::path installFolder = {})
        : installFolder_(std::move(installFolder)) {}
    // Shut down here, while the overrides and the members they write still exist; both are gone by
    // the time the base destructor runs.
    ~RecordingBasemapsDownloader() override { Shutdown(); }

    void StatusUpdate(std::int32_t requestId, Orvane::DWNLMGR_REQUEST_STATUS state) override {
        // As the app's size check does: the total is read, then the request
        // is called off, from inside the report.
        if (state == Orvane::DESCRIPTION_REQUEST_ENDED && abortAfterDescription_) {
            // Both calls into the base are made without holding mutex_, since a report sent from
            // inside them comes back to Add and would lock it again. The total is recorded ahead
            // of this status, and so is anything AbortRequest reports before it returns.
            const std::uint64_t total = GetRequestRecordTotalBytes(requestId);
            Add("total " + std::to_string(total), requestId);
            AbortRequest(requestId);
        }
        Add("status " + std::to_string(state), requestId);
    }
    void ErrorUpdate(std::int32_t requestId,
                     const std::vector<Orvane::DWNLMGR_STATUS_CODE>& codes) override {
        std::string text = "errors";
        // Codes 18 and 19 give "errors 18 19"; an empty list gives just "errors".
        for (const auto code : codes) text += " " + std::to_string(code);
        Add(text, requestId);
    }
    void ProgressUpdate(std::int32_t /*requestId*/, std::uint64_t downloaded,
                        std::uint64_t total) override {
        // Doesn't wake waiters, because the waits look at entries only.
        std::lock_guard lock(mutex_);
        progress_.push_back({downloaded, total});
    }
    bool IsEmbedded(const UNI::String& name, UNI::String& path,
                    Velmarsh::UTL::DateTime& date) override {
        std::lock_guard lock(mutex_);
        const auto found = embedded_.find(name.toUtf8());
        // On a miss, path and date are left as the caller set them.
        if (found == embedded_.end()) return false;
        path = UNI::String(found->second.path);
        date = found->second.date;
        return true;
    }
    bool InstallUpdate(std::int32_t type, const UNI::String& folder,
                       Orvane::DWNLMGR_INSTALL_STATUS status) override {
        // The end of processing is always accepted, whatever install answer is set. It has no
        // request id, so -1 is recorded, as it is for installs.
        if (status == Orvane::FINISHED) {
            Add("finished " + std::to_string(type) + " '" + folder.toUtf8() + "'", -1);
            return true;
        }
        std::vector<std::string> names;
        // All names are collected before anything is moved, so the folder doesn't change while it
        // is being walked.
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder.toUtf8())) {
            if (!entry.is_regular_file()) continue;
            names.push_back(std::filesystem::relative(entry.path(), folder.toUtf8()).string());
        }
        // Directory order is unspecified; sorting makes the entry text the same on every run.
        std::sort(names.begin(), names.end());
        // Names the folder that holds the unpack folder: type 7 with files b and a/x in "/t/12/u"
        // gives "install 7 12 a/x b".
        std::string text = "install " + std::to_string(type) + " " +
                           std::filesystem::path(folder.toUtf8()).parent_path().filename().string();
        for (const std::string& name : names) text += " " + name;
        // The lock is held just for this read, so the file moves don't block other reports and Add
        // can lock again below.
        const bool answer = [&] {
            std::lock_guard lock(mutex_);
            return installAnswer_;
        }();
        // A refused install leaves the files in the unpack folder but is still recorded.
        if (answer && !installFolder_.empty()) {
            for (const std::string& name : names) {
                const auto to = installFolder_ / name;
                std::filesystem::create_directories(to.parent_path());
                // A rename can't cross filesystems and throws if it fails, so both folders must be
                // on the same one. A file already at the target is replaced.
                std::filesystem::rename(std::filesystem::path(folder.toUtf8()) / name, to);
            }
        }
        // Recorded after the moves, so a test woken by this entry finds the files in place.
        Add(text, -1);
        return answer;
    }

    void SetEmbedded(const std::string& name, Embedded copy) {
        std::lock_guard lock(mutex_);
        // A second call with the same name replaces the earlier copy.
        embedded_[name] = std::move(copy);
    }
    // Before the first download only.
    void AbortAfterDescription() { abortAfterDescription_ = true; }
    void SetInstallAnswer(bool answer) {
        std::lock_guard lock(mutex_);
        installAnswer_ = answer;
    }

    // "status 4", "errors 18 19", "install 7 <folder> <files>", "finished 0 ''".
    std::vector<std::string> Entries() const {
        std::lock_guard lock(mutex_);
        std::vector<std::string> texts;
        for (const auto& [text, id] : entries_) texts.push_back(text);
        return texts;
    }
    // Runs parallel to Entries: the id at index 2 belongs to the text at index 2. Reports may
    // arrive between the two calls, but entries are only appended, so the common part still lines
    // up.
    std::vector<std::int32_t> Ids() const {
        std::lock_guard lock(mutex_);
        std::vector<std::int32_t> ids;
        for (const auto& [text, id] : entries_) ids.push_back(id);
        return ids;
    }
    std::vector<std::pair<std::uint64_t, std::uint64_t>> Progress() const {
        std::lock_guard lock(mutex_);
        return progress_;
    }
    // False when no entry `text` arrived in time.
    bool WaitFor(const std::string& text) const {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, testsupport::kGenerousWait, [&] {
            // Matches the whole text, so waiting for "errors 18" isn't satisfied by "errors 18
            // 19".
            return std::any_of(entries_.begin(), entries_.end(),
                               [&](const auto& entry) { return entry.first == text; });
        });
    }
    // The request's last status, once no other report can follow it.
    bool WaitForEnd() const {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, testsupport::kGenerousWait, [&] {
            // Looks at the text and not the id: on an object that runs a second request, the first
            // one's final status ends the wait at once.
            return std::any_of(entries_.begin(), entries_.end(), [](const auto& entry) {
                return entry.first == "status 3" || entry.first == "status 5" ||
                       entry.first == "status 6" || entry.first == "status 2";
            });
        });
    }

    using OrvBasemapsDownloader::Cache;
    using OrvDownloadManager::GetRequestRecord;

private:
    void Add(const std::string& text, std::int32_t id) {
        std::lock_guard lock(mutex_);
        entries_.emplace_back(text, id);
        // Wakes every waiter, since threads may be waiting for different entries.
        changed_.notify_all();
    }

    std::filesystem::path installFolder_;
    // Not recursive, so no method may call Add while holding it.
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::vector<std::pair<std::string, std::int32_t>> entries_;
    std::vector<std::pair<std::uint64_t, std::uint64_t>> progress_;
    std::map<std::string, Embedded> embedded_;
    bool installAnswer_ = true;
    // Read in StatusUpdate without the lock, hence the rule to set it before the first download.
    bool abortAfterDescription_ = false;
};

}  // namespace downloads_fakes
