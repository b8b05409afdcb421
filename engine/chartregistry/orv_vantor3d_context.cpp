/*
 * Lists one folder, sorts its files by extension into a route helper and hands that helper out by
 * raw pointer. The helper stores only paths: its queries return false and leave their outputs as
 * they were, so a walk over a route finds no links. Opening and closing both drop the current
 * helper, so a pointer taken before either call must not be used after it.
 */
#include "engine/chartregistry/orv_vantor3d_context.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>
#include <utility>

#include "engine/foundation/fs/path.h"

namespace Orvane {

namespace {

std::string LowerAscii(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

}  // namespace

RouteHelper::RouteHelper(UNI::String dataFile, std::vector<UNI::String> geometryFiles,
                         std::vector<UNI::String> networkFiles)
    : mDataFile(std::move(dataFile)),
      mGeometryFiles(std::move(geometryFiles)),
      mNetworkFiles(std::move(networkFiles)) {}

bool RouteHelper::GetNetworkExtents(int&, int&, int&, int&) const { return false; }

bool RouteHelper::GetNetworkLinksInRect(int, int, int, int, std::vector<ORV_FEATUREID>&) const {
    return false;
}

bool RouteHelper::GetShapeForFeatureId(const ORV_FEATUREID&, std::vector<ORV_POINT>&) const {
    return false;
}

bool RouteHelper::GetFeatureFromId(const ORV_FEATUREID&, COrvFeature&) const { return false; }

bool NetworkRoute::GetConnectedSegments(const ORV_FEATUREID& id, std::vector<ORV_LINKID>& out,
                                        int end) const {
    // Emptied before the checks, so a failing call leaves no links of an earlier one.
    out.clear();
    // Without a network no link has a shape, so none meets another.
    std::vector<ORV_POINT> shape;
    // The null test comes first because the last operand dereferences the helper.
    if (mHelper == nullptr || (end != kFirstPoint && end != kLastPoint) ||
        !mHelper->GetShapeForFeatureId(id, shape)) {
        return false;
    }
    return !out.empty();
}

OrvVantor3DContext::OrvVantor3DContext() = default;
OrvVantor3DContext::~OrvVantor3DContext() = default;

bool OrvVantor3DContext::AddDataSet(const UNI::String& folder) {
    // Dropped first, so a failure below leaves no data set open, even when one was open before.
    mHelper.reset();
    const UNI::String base = Velmarsh::FileSystem::Path::Validate(folder) + "vantor3d/";
    std::error_code error;
    std::vector<std::string> names;
    // With the error code, a folder that cannot be opened gives an empty walk and is refused after
    // the loop.
    for (const auto& entry : std::filesystem::directory_iterator(base.cString(), error)) {
        if (entry.is_regular_file(error)) names.push_back(entry.path().filename().string());
    }
    if (error) return false;
    // Directory order is unspecified; sorting makes the choice of the data file repeatable: of
    // "b.bin" and "a.bin", "a.bin" is taken.
    std::sort(names.begin(), names.end());

    UNI::String data;
    std::vector<UNI::String> geometry, network;
    for (const std::string& name : names) {
        const std::string extension =
            LowerAscii(Velmarsh::FileSystem::Path(UNI::String(name)).GetFileExtension().cString());
        const UNI::String path = base + name.c_str();
        if (extension == "bin" && data.empty()) data = path;
        if (extension == "g3d") geometry.push_back(path);
        if (extension == "net") network.push_back(path);
    }
    if (data.empty()) return false;
    mHelper = std::make_unique<RouteHelper>(data, std::move(geometry), std::move(network));
    return true;
}

bool OrvVantor3DContext::CloseDataSet() {
    if (mHelper == nullptr) return false;
    mHelper.reset();
    return true;
}

}  // namespace Orvane
