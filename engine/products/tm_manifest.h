#pragma once
// The plain-text list of map-file names kept beside map files ("lsGmps.txt"):
// one name a line, "\n" between lines, empty lines ignored. Names are read
// relative to the list's folder; repeated lines count once.

#include <cstddef>
#include <cstdint>
#include <set>

#include "engine/platform/uni/uni_string.h"

namespace Velmarsh::TileManager {

class Manifest {
public:
    Manifest() = default;
    Manifest(const Manifest&) = default;
    explicit Manifest(std::set<UNI::String> paths) : mPaths(std::move(paths)) {}

    // False for an empty path, a file that cannot be opened or examined, or
    // one that cannot be read whole (nothing is added then). With the check,
    // only names of existing files are kept.
    bool Read(const UNI::String& path, bool checkExistence);
    // The entries as written, without folder or existence check.
    void ReadBuffer(const char* buffer, size_t length);
    // Each line becomes the folder of manifestPath, "/" and the line (the line
    // alone for an empty manifestPath).
    void Parse(const char* buffer, size_t length, const UNI::String& manifestPath,
               bool checkExistence);
    // Writes every entry to a file beside the path and renames it over the
    // path, so that a failed write leaves the old list whole.
    bool Write(const UNI::String& path) const;

    bool Contains(const UNI::String& path) const { return mPaths.count(path) != 0; }
    const std::set<UNI::String>& Get() const { return mPaths; }
    size_t Size() const { return mPaths.size(); }

private:
    std::set<UNI::String> mPaths;
};

}  // namespace Velmarsh::TileManager
