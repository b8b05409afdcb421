#pragma once
// The regions in which each overlay kind ("ap", "ap2" ...) has coverage, as
// the overlay service last told, kept in "overlay_coverage.json" of the
// overlay folder. The aerial-photo overlay downloader writes it after each
// coverage answer; the tiles manager reads it to tell whether an overlay is
// available in an area.
//
// The file is a JSON array, one object per kind in byte order of the kinds:
// {"overlay":kind,"regions":[codes in byte order]}, the "regions" key left
// out for an empty set; written on one line without blanks and ended by a
// line feed. Reading also takes an object whose member values are such
// objects; a kind that occurs twice takes the later regions. Elements that
// are not objects, objects without a string "overlay", and region codes that
// are not strings are left out.
//
// A missing file gives an empty store; so does an unreadable or invalid one,
// which is left as it is until the next update replaces it. LoadStatus and
// LoadError tell which and why. Updates replace the file atomically: a
// failed write keeps the previous file whole, and the store keeps the new
// set either way.
//
// Any thread may call; each operation but GetOverlayCoveragePrivate holds
// the store's mutex for its whole run, the file's rewrite included.

#include <map>
#include <set>
#include <string>
#include <string_view>

#include "engine/platform/thread/orv_mutex.h"
#include "engine/platform/uni/uni_string.h"

namespace Orvane {

class OverlayCoverage {
public:
    using RegionCodes = std::set<UNI::String>;
    using CoverageMap = std::map<UNI::String, RegionCodes>;

    enum class LoadStatus {
        Loaded,      // the file was read
        Missing,     // no file: nothing learned yet
        Unreadable,  // the file could not be read (a folder, no permission ...)
        Invalid,     // the file's text is not JSON
    };

    static const char* const kOverlayCoverageFilename;  // "overlay_coverage.json"

    // Reads the file of the folder. Without a folder the store has no file:
    // it starts empty and its updates stay in memory (and answer false).
    explicit OverlayCoverage(const UNI::String& overlayFolder);
    OverlayCoverage(const OverlayCoverage&) = delete;
    OverlayCoverage& operator=(const OverlayCoverage&) = delete;

    // A copy of the kind's regions; empty for an unknown kind.
    RegionCodes GetOverlayCoverage(const UNI::String& overlayKind) const;
    // The same for a caller that holds the mutex (Mutex()).
    RegionCodes GetOverlayCoveragePrivate(const UNI::String& overlayKind) const;
    // Replaces (or adds) the kind's regions and rewrites the file; false when
    // the file could not be replaced (the previous one stays).
    bool UpdateOverlayCoverage(const UNI::String& overlayKind, const RegionCodes& regions);
    // Whether the kind has coverage in some region.
    bool OverlayHasCoverage(const UNI::String& overlayKind) const;

    // Empty without a folder.
    const UNI::String& FilePath() const { return mFilePath; }
    // How the constructor found the file, and for Unreadable and Invalid the
    // reason, naming the file.
    LoadStatus GetLoadStatus() const { return mLoadStatus; }
    const std::string& LoadError() const { return mLoadError; }
    OrvMutex& Mutex() const { return mMutex; }

    // The file's text for a map, and the map of a file's text (false, with
    // the parser's message in error when given, for a text that is not JSON).
    static std::string Serialise(const CoverageMap& coverage);
    static bool Parse(std::string_view text, CoverageMap& coverage, std::string* error);

private:
    mutable OrvMutex mMutex;
    UNI::String mFilePath;
    CoverageMap mCoverage;
    LoadStatus mLoadStatus = LoadStatus::Missing;
    std::string mLoadError;
    bool mSwept = false;  // stale temporaries of killed writers removed
};

}  // namespace Orvane
