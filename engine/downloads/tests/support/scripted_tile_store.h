/*
 * Answers the client's store calls from scripts and keeps records of them, with one mutex guarding
 * scripts and records alike. The setters may be used before or between the client's calls, and the
 * accessors return copies, so a test can inspect the records while client threads go on working.
 * Both install overloads meet in Record, which picks the result, and the plain maintenance calls
 * meet in Touch, which counts them. An install leaves the scripted installed versions as they
 * were, so a later filter still sees what the test set.
 */
#pragma once
// A tile store for the tiles service client's tests: the missing tiles of
// every area, the installed coverage (as a count of tiles per kind, cut into
// pages), the installed versions and the result of each install are
// scripted; every call is recorded. Thread-safe: the client calls it from
// the callers', the worker's and the utility thread.

#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "engine/downloads/orv_tile_store.h"

namespace downloads_fakes {

class ScriptedTileStore : public Orvane::OrvTileStore {
public:
    // The real store's page for a kind without coverage (not well-formed
    // XML; sent as it is).
    static constexpr const char* kEmptyPage =
        "<?xml version=\"1.0\" ?><root id=\"T08\"> <root id=\"T32\" />";

    // What Check answers with `missing` for the kind (filtered by family).
    void SetMissing(int kind, std::vector<std::string> names) {
        std::lock_guard lock(mutex_);
        missing_[kind] = std::move(names);
    }
    // Installed tiles of the kind, for the coverage pages.
    void SetCoverageCount(int kind, unsigned tiles) {
        std::lock_guard lock(mutex_);
        coverage_[kind] = tiles;
    }
    void SetCoverageFails(bool fails) {
        std::lock_guard lock(mutex_);
        coverageFails_ = fails;
    }
    void SetInstalledVersion(const std::string& name, int kind, std::int32_t version) {
        std::lock_guard lock(mutex_);
        installed_[{name, kind}] = version;
    }
    // Results of the next installs, in order; then kInstalled. `always`
    // answers every install instead.
    void QueueInstallResults(std::vector<int> results) {
        std::lock_guard lock(mutex_);
        // Appends, so results left from an earlier call are used up first.
        for (int r : results) results_.push_back(r);
    }
    // While the value is zero or more the queued results stay unused; a negative value brings the
    // queue back into play.
    void SetAlwaysInstallResult(int result) {
        std::lock_guard lock(mutex_);
        always_ = result;
    }
    void SetPublishedCoverageDate(std::string date) {
        std::lock_guard lock(mutex_);
        coverageDate_ = std::move(date);
    }

    // Recorded calls.
    struct Install {
        std::string path;  // the file, or "<memory>" for data
        int version = 0;
        int result = 0;
    };
    std::vector<Install> Installs() const {
        std::lock_guard lock(mutex_);
        return installs_;
    }
    // Counts exist for Check, GetCoverageStringList and the calls that go through Touch. Other
    // names, such as the installs, give 0.
    int Count(const std::string& call) const {
        std::lock_guard lock(mutex_);
        const auto found = calls_.find(call);
        return found != calls_.end() ? found->second : 0;
    }
    std::vector<std::pair<std::string, std::string>> PublishedCoverageInstalls() const {
        std::lock_guard lock(mutex_);
        return published_;
    }

    bool Check(const UNI::String& family, const Orvane::OrvGeoPoint&, const Orvane::OrvGeoPoint&,
               bool missing, int kind, std::vector<UNI::String>& names) override {
        std::lock_guard lock(mutex_);
        ++calls_["Check"];
        // With missing false the call is counted and succeeds, but adds no names.
        if (!missing) return true;
        for (const std::string& name : missing_[kind]) {
            // Searching backwards from position 0 can only match at the start, so this is a prefix
            // test: family "T08" keeps "T0800001" and drops "T3200001". An empty family keeps
            // every name.
            if (family.empty() || name.rfind(family.toUtf8(), 0) == 0) {
                names.emplace_back(name);
            }
        }
        return true;
    }
    bool GetCoverageStringList(std::vector<UNI::String>& pages, int kind,
                               unsigned pageSize) override {
        std::lock_guard lock(mutex_);
        ++calls_["GetCoverageStringList"];
        // A scripted failure is still counted and leaves pages as they came in.
        if (coverageFails_) return false;
        const unsigned tiles = coverage_[kind];
        // A page size of 0 has to end here, because the loop below would not advance with it.
        if (tiles == 0 || pageSize == 0) {
            pages.emplace_back(kEmptyPage);
            return true;
        }
        for (unsigned first = 0; first < tiles; first += pageSize) {
            // The last page takes the rest: 250 tiles with a page size of 100 give pages starting
            // at 0, 100 and 200 with 100, 100 and 50 tiles.
            const unsigned count = std::min(pageSize, tiles - first);
            pages.emplace_back("<?xml version=\"1.0\" ?><coverage kind=\"" + std::to_string(kind) +
                               "\" first=\"" + std::to_string(first) + "\" tiles=\"" +
                               std::to_string(count) + "\"/>");
        }
        return true;
    }
    void FilterAlreadyUpToDateTiles(std::vector<Orvane::OrvTileDescriptor>& tiles,
                                    std::uint64_t& totalBytes) override {
        std::lock_guard lock(mutex_);
        std::vector<Orvane::OrvTileDescriptor> kept;
        for (const auto& tile : tiles) {
            const auto found = installed_.find({tile.name.toUtf8(), tile.type});
            // The same or a newer installed version makes a tile superfluous: with version 5
            // installed, an offered 5 is dropped and an offered 6 is kept.
            if (found != installed_.end() && found->second >= tile.version) {
                // The caller must have counted this tile's size in the total already, or the
                // unsigned subtraction wraps around.
                totalBytes -= tile.size;
                continue;
            }
            kept.push_back(tile);
        }
        tiles = std::move(kept);
    }
    int SingleInstall(const UNI::String& path, int version) override {
        return Record(path.toUtf8(), version);
    }
    int SingleInstall(const void*, std::uint32_t, int version) override {
        return Record("<memory>", version);
    }
    bool SetLastUpdated() override { return Touch("SetLastUpdated"); }
    bool ResetLastUpdated() override { return Touch("ResetLastUpdated"); }
    bool SaveCacheOnDisk() override { return Touch("SaveCacheOnDisk"); }
    bool FlushCoverageDB() override { return Touch("FlushCoverageDB"); }
    bool GetPublishedUGDcoverageLastModifiedDate(UNI::String& date) override {
        std::lock_guard lock(mutex_);
        date = UNI::String(coverageDate_);
        // Reports false until the test has published a date.
        return !coverageDate_.empty();
    }
    bool InstallPublishedCoverage(const UNI::String& file, const UNI::String&,
                                  const UNI::String& date) override {
        std::lock_guard lock(mutex_);
        published_.emplace_back(file.toUtf8(), date.toUtf8());
        return true;
    }

private:
    bool Touch(const std::string& call) {
        std::lock_guard lock(mutex_);
        ++calls_[call];
        return true;
    }
    // Picks the result in a fixed order: the constant answer, then the front of the queue, then
    // kInstalled. With two results queued, the third install gets kInstalled. The result is stored
    // along with the call.
    int Record(const std::string& path, int version) {
        std::lock_guard lock(mutex_);
        int result = kInstalled;
        if (always_ >= 0) {
            result = always_;
        } else if (!results_.empty()) {
            result = results_.front();
            results_.pop_front();
        }
        installs_.push_back({path, version, result});
        return result;
    }

    // Mutable, so that the const accessors can lock it too.
    mutable std::mutex mutex_;
    std::map<int, std::vector<std::string>> missing_;
    std::map<int, unsigned> coverage_;
    bool coverageFails_ = false;
    std::map<std::pair<std::string, int>, std::int32_t> installed_;
    std::deque<int> results_;
    // Negative means no constant answer, so a negative result can be scripted only through the
    // queue.
    int always_ = -1;
    std::string coverageDate_;
    std::vector<Install> installs_;
    std::map<std::string, int> calls_;
    std::vector<std::pair<std::string, std::string>> published_;
};

}  // namespace downloads_fakes
