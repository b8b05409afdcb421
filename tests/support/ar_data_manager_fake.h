#pragma once
// An auto-routing data store for tests: it records every call, keeps a cache
// of network name -> date per data set, and answers installs with what the
// test scripted (kDone by default; kNetworkInUse for the next n installs of
// a network). Installing a proute caches its network with the date given;
// an installed file is checked with `unzip -t` before it counts, the way the
// router's store unpacks it. Put it in with
// OrvARDataManager::SetStoreForTests and take it out (null) afterwards.

#include <sys/wait.h>

#include <cstdlib>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "engine/autorouting/orv_ar_data_manager.h"
#include "engine/foundation/utl_date_time.h"
#include "engine/platform/uni/uni_string.h"

namespace testsupport {

class RecordingARDataManager : public Orvane::OrvARDataManager::Store {
public:
    using DateTime = Velmarsh::UTL::DateTime;

    struct Call {
        std::string what;
        std::string argument;  // the path, file name or folder
        std::string dataSet;
    };

    bool AddDataSet(const UNI::String& folder, int origin, const UNI::String& name,
                    const std::vector<std::uint8_t>&) override {
        std::lock_guard lock(mutex_);
        calls_.push_back({"add", folder.toUtf8() + "|" + std::to_string(origin), name.toUtf8()});
        cache_[name.toUtf8()];
        return true;
    }
    int InstallPRoute(const UNI::String& path, const DateTime& date,
                      const UNI::String& dataSet) override {
        const std::string file = path.toUtf8();
        const std::string network = Network(file);
        std::lock_guard lock(mutex_);
        calls_.push_back({"install", file, dataSet.toUtf8()});
        auto busy = inUse_.find(network);
        if (busy != inUse_.end() && busy->second > 0) {
            busy->second -= 1;
            return Orvane::OrvARDataManager::kNetworkInUse;
        }
        if (!ArchiveIsWhole(file)) return Orvane::OrvARDataManager::kFailed;
        cache_[dataSet.toUtf8()][network] = date;
        installed_.push_back(network);
        return Orvane::OrvARDataManager::kDone;
    }
    bool IsProuteInCache(const UNI::String& fileName, DateTime& date,
                         const UNI::String& dataSet) override {
        std::lock_guard lock(mutex_);
        const auto set = cache_.find(dataSet.toUtf8());
        if (set == cache_.end()) return false;
        const auto found = set->second.find(Network(fileName.toUtf8()));
        if (found == set->second.end()) return false;
        date = found->second;
        return true;
    }
    bool SaveCacheOnDisk(const UNI::String& dataSet) override {
        std::lock_guard lock(mutex_);
        calls_.push_back({"save", "", dataSet.toUtf8()});
        return true;
    }
    int UninstallPRoute(const UNI::String& fileName, const UNI::String& dataSet) override {
        std::lock_guard lock(mutex_);
        calls_.push_back({"uninstall", fileName.toUtf8(), dataSet.toUtf8()});
        return cache_[dataSet.toUtf8()].erase(Network(fileName.toUtf8())) != 0
                   ? Orvane::OrvARDataManager::kDone
                   : Orvane::OrvARDataManager::kFailed;
    }
    void UninstallPRoutesNotInList(const std::vector<UNI::String>& fileNames,
                                   const UNI::String& dataSet) override {
        std::set<std::string> kept;
        for (const UNI::String& name : fileNames) kept.insert(Network(name.toUtf8()));
        std::lock_guard lock(mutex_);
        std::string listed;
        for (const UNI::String& name : fileNames) listed += name.toUtf8() + ";";
        calls_.push_back({"uninstall-not-in-list", listed, dataSet.toUtf8()});
        auto& cached = cache_[dataSet.toUtf8()];
        for (auto it = cached.begin(); it != cached.end();) {
            it = kept.count(it->first) == 0 ? cached.erase(it) : std::next(it);
        }
    }

    // Scripting and inspection.
    void Cache(const std::string& dataSet, const std::string& network, const DateTime& date) {
        std::lock_guard lock(mutex_);
        cache_[dataSet][network] = date;
    }
    void KeepInUse(const std::string& network, int installs) {
        std::lock_guard lock(mutex_);
        inUse_[network] = installs;
    }
    std::vector<Call> Calls() const {
        std::lock_guard lock(mutex_);
        return calls_;
    }
    std::vector<Call> CallsOf(const std::string& what) const {
        std::vector<Call> kept;
        for (const Call& call : Calls()) {
            if (call.what == what) kept.push_back(call);
        }
        return kept;
    }
    std::set<std::string> CachedNetworks(const std::string& dataSet) const {
        std::lock_guard lock(mutex_);
        std::set<std::string> names;
        const auto set = cache_.find(dataSet);
        if (set == cache_.end()) return names;
        for (const auto& entry : set->second) names.insert(entry.first);
        return names;
    }
    std::vector<std::string> Installed() const {
        std::lock_guard lock(mutex_);
        return installed_;
    }

    static std::string Network(const std::string& fileName) {
        return Orvane::OrvARDataManager::NetworkNameOf(UNI::String(BaseName(fileName))).toUtf8();
    }

private:
    static std::string BaseName(const std::string& path) {
        const std::size_t slash = path.rfind('/');
        return slash == std::string::npos ? path : path.substr(slash + 1);
    }
    // `unzip -t`, the archive format's own reader, says whether the file
    // is a whole ZIP archive.
    static bool ArchiveIsWhole(const std::string& path) {
        if (path.find('\'') != std::string::npos) return false;
        const std::string command = "unzip -tqq '" + path + "' >/dev/null 2>&1";
        const int status = std::system(command.c_str());
        return status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

    mutable std::mutex mutex_;  // guards everything below
    std::vector<Call> calls_;
    std::map<std::string, std::map<std::string, DateTime>> cache_;  // data set -> network
    std::map<std::string, int> inUse_;
    std::vector<std::string> installed_;
};

}  // namespace testsupport
