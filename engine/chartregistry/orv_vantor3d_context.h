#pragma once
// The 3D vector database of the routing networks: a data set in the folder
// "vantor3d/" of a routing data folder (its first ".bin" file, every ".g3d"
// and every ".net" file), the route helper that answers network queries
// over it, and the walk from a link to the links that meet it.
//
// No layout of these files is defined for this engine yet, so a data set
// opens with its file lists and no network: every query answers "none".
// Callers see the same answers as for a region without routing network.

#include <memory>
#include <vector>

#include "engine/chartregistry/orv_vantor3d_types.h"
#include "engine/platform/uni/uni_string.h"

namespace Orvane {

class RouteHelper {
public:
    RouteHelper(UNI::String dataFile, std::vector<UNI::String> geometryFiles,
                std::vector<UNI::String> networkFiles);

    const UNI::String& GetDataFile() const { return mDataFile; }
    const std::vector<UNI::String>& GetGeometryFiles() const { return mGeometryFiles; }
    const std::vector<UNI::String>& GetNetworkFiles() const { return mNetworkFiles; }

    // The network's corners (x1, y1, x2, y2, Mercator metres); false when no
    // network is open.
    bool GetNetworkExtents(int& x1, int& y1, int& x2, int& y2) const;
    // Appends every link of every network tile the rectangle touches; true
    // when it touches at least one tile.
    bool GetNetworkLinksInRect(int x1, int y1, int x2, int y2,
                               std::vector<ORV_FEATUREID>& out) const;
    // The feature's points in order; false when it cannot be loaded.
    bool GetShapeForFeatureId(const ORV_FEATUREID& id, std::vector<ORV_POINT>& out) const;
    // False when the feature cannot be read.
    bool GetFeatureFromId(const ORV_FEATUREID& id, COrvFeature& out) const;

private:
    UNI::String mDataFile;
    std::vector<UNI::String> mGeometryFiles;
    std::vector<UNI::String> mNetworkFiles;
};

class NetworkRoute {
public:
    static constexpr int kFirstPoint = 1;
    static constexpr int kLastPoint = 2;

    explicit NetworkRoute(const RouteHelper* helper) : mHelper(helper) {}

    // Replaces `out` with the links that meet `id` at that end (kFirstPoint
    // or kLastPoint); false when there are none.
    bool GetConnectedSegments(const ORV_FEATUREID& id, std::vector<ORV_LINKID>& out, int end) const;

private:
    const RouteHelper* mHelper;
};

class OrvVantor3DContext {
public:
    OrvVantor3DContext();
    ~OrvVantor3DContext();
    OrvVantor3DContext(const OrvVantor3DContext&) = delete;
    OrvVantor3DContext& operator=(const OrvVantor3DContext&) = delete;

    // Opens folder + "vantor3d/" in place of the data set open so far; false
    // (and none open) when that folder holds no ".bin" file.
    bool AddDataSet(const UNI::String& folder);
    // False when no data set is open.
    bool CloseDataSet();
    // The open data set's helper, or null; it lives until the data set closes.
    RouteHelper* GetRouteHelper() { return mHelper.get(); }

private:
    std::unique_ptr<RouteHelper> mHelper;
};

}  // namespace Orvane
