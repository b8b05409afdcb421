#pragma once
// The terrain data sets as the terrain drawer asks for them: the registry of
// installed data sets (OrvDamManager) and a drawing context that a data set
// is lent to for one drawing (OrvDamContext), with the terrain library's
// texturing and contour calls on that context.
//
// The registry holds the data sets installed under the embedded data folder
// ("T3D/") and those added by path, keyed by a 32-bit hash of their names.
// A test backend (SetBackendForTests, in the tiles test support library) can
// stand in for the registry's drawing answers and the library.

#include <atomic>
#include <cstdint>
#include <vector>

#include "engine/foundation/geo/orv_geo_rect.h"
#include "engine/foundation/utl_date_time.h"
#include "engine/platform/uni/uni_string.h"

struct DamContext;

namespace Velmarsh::Daz::Image {
class Image;
}

namespace Orvane {

class OrvDamContext;

// What answers for the registry and the terrain library in tests. Every
// default is the answer of an engine without data sets.
class OrvDamBackend {
public:
    virtual ~OrvDamBackend() = default;
    virtual int GetMaxNumTilesbyCoverage(const OrvGeoRect& /*rect*/) { return 0; }
    virtual bool GetSuperTilesExtendsInRect(const OrvGeoRect& /*rect*/,
                                            std::vector<OrvGeoRect>& /*out*/) {
        return false;
    }
    virtual int SelectDdsInRect(const OrvGeoRect& /*rect*/, std::vector<uint32_t>& /*keys*/) {
        return 0;
    }
    virtual int Bind(OrvDamContext& /*context*/, uint32_t /*key*/) { return 0; }
    virtual bool Unbind(OrvDamContext& /*context*/) { return false; }
    virtual bool SelectTilesInBindedDds(OrvDamContext& /*context*/, const OrvGeoRect& /*rect*/,
                                        int32_t* /*ids*/, int32_t& count) {
        count = 0;
        return false;
    }
    virtual bool LoadTile(OrvDamContext& /*context*/, int32_t /*id*/) { return false; }
    virtual void ReleaseTile(OrvDamContext& /*context*/, int32_t /*id*/) {}
    virtual bool ReleaseBlocks(OrvDamContext& /*context*/, const int32_t* /*ids*/,
                               int32_t /*count*/) {
        return false;
    }
    // The library's calls: 0 drawn, -15 stopped (the context's abort flag
    // was seen), other negative values errors.
    virtual OrvGeoRect WorldToDataset(OrvDamContext& /*context*/, const OrvGeoRect& world) {
        return world;
    }
    virtual void SetHeightMap(OrvDamContext& /*context*/, int /*count*/, const float* /*limits*/,
                              const uint8_t* /*rgb*/) {}
    virtual int DrawShadingTexture(OrvDamContext& /*context*/, const OrvGeoRect& /*rect*/,
                                   Velmarsh::Daz::Image::Image& /*out*/,
                                   Velmarsh::Daz::Image::Image& /*work*/) {
        return -1;
    }
    virtual int DrawHeightmapTexture(OrvDamContext& /*context*/, const OrvGeoRect& /*rect*/,
                                     Velmarsh::Daz::Image::Image& /*out*/,
                                     Velmarsh::Daz::Image::Image& /*work*/) {
        return -1;
    }
    virtual int DrawContourLines(OrvDamContext& /*context*/, const OrvGeoRect& /*rect*/,
                                 Velmarsh::Daz::Image::Image& /*out*/, int /*levels*/,
                                 const int32_t* /*values*/, const uint32_t* /*colours*/,
                                 uint8_t* /*buffer*/, int /*capacity*/) {
        return -1;
    }
};

// One terrain drawer's context: the tiles it has loaded and the abort flag
// that the texturing calls poll.
class OrvDamContext {
public:
    static constexpr int32_t kDamLibBlockSize = 4096;

    OrvDamContext(int32_t loadBufferSize, int32_t blockCount);
    ~OrvDamContext();
    OrvDamContext(const OrvDamContext&) = delete;
    OrvDamContext& operator=(const OrvDamContext&) = delete;

    bool LoadDamTile(int32_t id);
    bool ReleaseDamTile(int32_t id);
    bool ReleaseAllLoadedDamTiles();
    // Makes room in the block cache for the tiles; false when there is none.
    bool ReleaseBlocksProTiles(const int32_t* ids, int32_t count);
    bool ReleaseBlocksProTile(int32_t id) { return ReleaseBlocksProTiles(&id, 1); }
    void BeginNewRefinement();
    const std::vector<int32_t>& LoadedTiles() const { return mLoaded; }

    // May be set from another thread while a texturing call runs.
    void SetAbortDrawingFlag(int flag) { mAbort.store(flag); }
    int GetAbortDrawingFlag() const { return mAbort.load(); }

    OrvGeoRect WorldToDataset(const OrvGeoRect& world);
    void SetHeightMap(int count, const float* limits, const uint8_t* rgb);
    int DrawShadingTexture(const OrvGeoRect& rect, Velmarsh::Daz::Image::Image& out,
                           Velmarsh::Daz::Image::Image& work);
    int DrawHeightmapTexture(const OrvGeoRect& rect, Velmarsh::Daz::Image::Image& out,
                             Velmarsh::Daz::Image::Image& work);
    int DrawContourLines(const OrvGeoRect& rect, Velmarsh::Daz::Image::Image& out, int levels,
                         const int32_t* values, const uint32_t* colours, uint8_t* buffer,
                         int capacity);

    int32_t LoadBufferSize() const { return mLoadBufferSize; }
    int32_t BlockCount() const { return mBlockCount; }
    bool IsBound() const { return mBound; }
    uint32_t BoundKey() const { return mKey; }
    // The terrain library context; null when it could not be created.
    DamContext* Library() const { return mLib; }

private:
    friend class OrvDamManager;

    bool mBound = false;
    uint32_t mKey = 0;
    DamContext* mLib = nullptr;
    int32_t mLoadBufferSize;
    int32_t mBlockCount;
    std::vector<uint8_t> mLoadBuffer;
    std::atomic<int> mAbort{0};
    std::vector<int32_t> mLoaded;
};

class OrvDamManager {
public:
    using DdsKeyT = uint32_t;

    struct DatasetInfo {
        UNI::String name;
        Velmarsh::UTL::DateTime time;
    };
    struct TileInfo {
        UNI::String stem;  // super-tile file name without ".tdm"
        UNI::String dataset;
        int32_t request = 0;
    };

    virtual ~OrvDamManager() = default;

    // The key of a data set name: h = lower(c) ^ (h * 33) over its bytes.
    static DdsKeyT GetKey(const UNI::String& name);

    // Registers the data sets under the embedded data folder's "T3D/"; 0 when
    // that folder is not set.
    static int LoadEmbeddedData();
    // 0 installed, 1 failed, 2 in use.
    static int InstallDataset(const UNI::String& folder, const DatasetInfo& info);
    // 0 removed, 1 failed or unknown, 2 in use.
    static int UninstallDataset(const UNI::String& name);
    static int GetDatasetInfoList(std::vector<DatasetInfo>& list);
    // 0 when the data set is not registered or the file could not be moved
    // into place; 1 otherwise (also without an embedded data folder).
    static int InstallTile(const UNI::String& folder, const TileInfo& tile);
    static int GetMissingTilesInRect(const OrvGeoRect& rect, std::vector<TileInfo>& list);
    static OrvGeoRect ExpandRectToGrid(const OrvGeoRect& rect, double step);
    // The data set's key, or 0 when one of that name is registered.
    static DdsKeyT AddDds(const UNI::String& path, int32_t origin);
    static bool ReleaseDds(DdsKeyT key);

    static int32_t GetMaxNumTilesbyCoverage(const OrvGeoRect& rect);
    // False when no super tile lies in the rectangle.
    static bool GetSuperTilesExtendsInRect(const OrvGeoRect& rect, std::vector<OrvGeoRect>& out);
    // The keys of the data sets that meet the rectangle (list cleared first).
    static int SelectDdsInRect(const OrvGeoRect& rect, std::vector<DdsKeyT>& keys);
    // 1 bound, 0 refused.
    static int Bind(OrvDamContext* context, DdsKeyT key);
    static bool Unbind(OrvDamContext* context);
    // `count` is the capacity on entry and the number written on return.
    static bool SelectTilesInBindedDds(OrvDamContext* context, const OrvGeoRect& rect, int32_t* ids,
                                       int32_t& count);

    // Test hook, defined in the tiles test-support library; null puts the
    // engine's answers back. Not locked: set it before drawing starts.
    static void SetBackendForTests(OrvDamBackend* backend);
};

}  // namespace Orvane
