/*
 * Keeps a map from overlay kind to region codes in memory and mirrors it to one JSON file. The
 * constructor reads the file once through Parse and records how that went; it takes no lock, as no
 * other thread can hold the object yet. Later lookups and updates work on mCoverage under mMutex,
 * and an update writes the whole map back through Serialise.
 */
#include "engine/downloads/overlay_coverage.h"

#include <json/json.h>

#include <cerrno>
#include <cstring>
#include <exception>
#include <memory>

#include "engine/foundation/fs/path.h"
#include "host/store/host_atomic_file.h"

namespace Orvane {

const char* const OverlayCoverage::kOverlayCoverageFilename = "overlay_coverage.json";

namespace {

// One object of the file: an element that is no object, or has no string
// "overlay", says nothing.
void ReadEntry(const Json::Value& entry, OverlayCoverage::CoverageMap& coverage) {
    // JsonCpp throws on a member lookup in a value such as a string or number, and Parse calls
    // this outside its try block, so the type check has to come first.
    if (!entry.isObject()) return;
    const Json::Value& kind = entry["overlay"];
    if (!kind.isString()) return;
    OverlayCoverage::RegionCodes codes;
    const Json::Value& regions = entry["regions"];
    // An object without "regions" still records its kind, with an empty set: {"overlay":"ap2"}
    // gives ap2 -> {}. That is the form Serialise writes for an empty set, so it survives a round
    // trip.
    if (regions.isArray()) {
        for (const Json::Value& code : regions) {
            if (code.isString()) codes.insert(UNI::String(code.asString()));
        }
    }
    // A kind seen again takes the later regions.
    coverage[UNI::String(kind.asString())] = std::move(codes);
}

// JsonCpp ends its messages with a line feed, which would otherwise end up at the end of
// mLoadError.
std::string TrimmedMessage(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    return text;
}

}  // namespace

// For ap -> {x} and ap2 -> {} the text is [{"overlay":"ap","regions":["x"]},{"overlay":"ap2"}]; an
// empty map gives [].
std::string OverlayCoverage::Serialise(const CoverageMap& coverage) {
    Json::Value root(Json::arrayValue);
    for (const auto& [kind, codes] : coverage) {
        Json::Value entry(Json::objectValue);
        entry["overlay"] = kind.toUtf8();
        if (!codes.empty()) {
            // The reference points at the array stored inside entry, so the appends below land
            // there; it must not be used after entry is moved.
            Json::Value& regions = entry["regions"] = Json::Value(Json::arrayValue);
            for (const UNI::String& code : codes) regions.append(code.toUtf8());
        }
        root.append(std::move(entry));
    }
    // Members come in byte order of their keys, so "overlay" before
    // "regions"; the text ends with a line feed.
    return Json::FastWriter().write(root);
}

bool OverlayCoverage::Parse(std::string_view text, CoverageMap& coverage, std::string* error) {
    Json::CharReaderBuilder builder;
    builder["collectComments"] = false;
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value root;
    std::string messages;
    try {
        if (!reader->parse(text.data(), text.data() + text.size(), &root, &messages)) {
            if (error != nullptr) *error = TrimmedMessage(messages);
            return false;
        }
    } catch (const std::exception& e) {
        // The reader throws past its nesting limit.
        if (error != nullptr) *error = e.what();
        return false;
    }
    // Cleared only once the text has parsed, so a failed parse leaves the caller's map as it was.
    coverage.clear();
    // Valid JSON with another root, such as a number, gives an empty map and still answers true.
    if (root.isArray() || root.isObject()) {
        for (const Json::Value& entry : root) ReadEntry(entry, coverage);
    }
    return true;
}

OverlayCoverage::OverlayCoverage(const UNI::String& overlayFolder) {
    // No folder (no overlay data set known) is not the working folder.
    if (overlayFolder.empty()) return;
    mFilePath = Velmarsh::FileSystem::Path::Validate(overlayFolder) + kOverlayCoverageFilename;
    const std::string path = mFilePath.toUtf8();
    std::string bytes;
    if (!host::ReadWholeFile(path, bytes)) {
        // The status keeps its initial value Missing, as it does without a folder.
        if (errno == ENOENT) return;
        mLoadStatus = LoadStatus::Unreadable;
        mLoadError = path + ": " + std::strerror(errno);
        return;
    }
    std::string error;
    if (!Parse(bytes, mCoverage, &error)) {
        mCoverage.clear();
        mLoadStatus = LoadStatus::Invalid;
        mLoadError = path + ": not JSON: " + error;
        return;
    }
    mLoadStatus = LoadStatus::Loaded;
}

OverlayCoverage::RegionCodes OverlayCoverage::GetOverlayCoverage(
    const UNI::String& overlayKind) const {
    const OrvMutexLock lock(mMutex);
    return GetOverlayCoveragePrivate(overlayKind);
}

// Takes no lock, so a caller without the mutex would race with an update. It uses find because
// operator[] would add the kind.
OverlayCoverage::RegionCodes OverlayCoverage::GetOverlayCoveragePrivate(
    const UNI::String& overlayKind) const {
    const auto it = mCoverage.find(overlayKind);
    return it == mCoverage.end() ? RegionCodes() : it->second;
}

bool OverlayCoverage::UpdateOverlayCoverage(const UNI::String& overlayKind,
                                            const RegionCodes& regions) {
    const OrvMutexLock lock(mMutex);
    // The map changes before the file is tried, so false does not mean that the new regions were
    // dropped.
    mCoverage[overlayKind] = regions;
    if (mFilePath.empty()) return false;
    const std::string path = mFilePath.toUtf8();
    // Once per store: every killed writer would otherwise leave one more.
    if (!mSwept) {
        host::RemoveStaleTemporaries(path);
        mSwept = true;
    }
    // Written with the mutex still held, so two updates cannot reach the file in the wrong order.
    // After a failed load the map began empty, so the first rewrite holds just the updated kind.
    return host::ReplaceFileAtomically(path, Serialise(mCoverage));
}

bool OverlayCoverage::OverlayHasCoverage(const UNI::String& overlayKind) const {
    const OrvMutexLock lock(mMutex);
    const auto it = mCoverage.find(overlayKind);
    // A kind recorded with an empty set counts the same as an unknown one.
    return it != mCoverage.end() && !it->second.empty();
}

}  // namespace Orvane
