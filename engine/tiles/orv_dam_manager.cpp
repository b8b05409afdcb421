#include "engine/tiles/orv_dam_manager.h"

#include <algorithm>

#include "engine/tiles/orv_dam_manager_internal.h"

namespace Orvane {

namespace DamInternal {

OrvDamBackend*& InstalledBackend() {
    static OrvDamBackend* backend = nullptr;
    return backend;
}

}  // namespace DamInternal

namespace {

OrvDamBackend& Backend() {
    static OrvDamBackend none;
    OrvDamBackend* installed = DamInternal::InstalledBackend();
    return installed != nullptr ? *installed : none;
}

}  // namespace

OrvDamContext::OrvDamContext(int32_t loadBufferSize, int32_t blockCount)
    : mLoadBufferSize(loadBufferSize), mBlockCount(blockCount) {}

OrvDamContext::~OrvDamContext() {
    if (mBound) OrvDamManager::Unbind(this);
}

bool OrvDamContext::LoadDamTile(int32_t id) {
    if (!mBound || !Backend().LoadTile(*this, id)) return false;
    mLoaded.push_back(id);
    return true;
}

bool OrvDamContext::ReleaseDamTile(int32_t id) {
    if (!mBound || std::find(mLoaded.begin(), mLoaded.end(), id) == mLoaded.end()) return false;
    Backend().ReleaseTile(*this, id);
    mLoaded.erase(std::remove(mLoaded.begin(), mLoaded.end(), id), mLoaded.end());
    return true;
}

bool OrvDamContext::ReleaseAllLoadedDamTiles() {
    if (!mBound) return false;
    for (int32_t id : mLoaded) Backend().ReleaseTile(*this, id);
    mLoaded.clear();
    return true;
}

bool OrvDamContext::ReleaseBlocksProTiles(const int32_t* ids, int32_t count) {
    return mBound && Backend().ReleaseBlocks(*this, ids, count);
}

OrvGeoRect OrvDamContext::WorldToDataset(const OrvGeoRect& world) {
    return Backend().WorldToDataset(*this, world);
}

void OrvDamContext::SetHeightMap(int count, const float* limits, const uint8_t* rgb) {
    Backend().SetHeightMap(*this, count, limits, rgb);
}

int OrvDamContext::DrawShadingTexture(const OrvGeoRect& rect, Velmarsh::Daz::Image::Image& out,
                                      Velmarsh::Daz::Image::Image& work) {
    return Backend().DrawShadingTexture(*this, rect, out, work);
}

int OrvDamContext::DrawHeightmapTexture(const OrvGeoRect& rect, Velmarsh::Daz::Image::Image& out,
                                        Velmarsh::Daz::Image::Image& work) {
    return Backend().DrawHeightmapTexture(*this, rect, out, work);
}

int OrvDamContext::DrawContourLines(const OrvGeoRect& rect, Velmarsh::Daz::Image::Image& out,
                                    int levels, const int32_t* values, const uint32_t* colours,
                                    uint8_t* buffer, int capacity) {
    return Backend().DrawContourLines(*this, rect, out, levels, values, colours, buffer, capacity);
}

int32_t OrvDamManager::GetMaxNumTilesbyCoverage(const OrvGeoRect& rect) {
    return std::max(0, Backend().GetMaxNumTilesbyCoverage(rect));
}

bool OrvDamManager::GetSuperTilesExtendsInRect(const OrvGeoRect& rect,
                                               std::vector<OrvGeoRect>& out) {
    out.clear();
    return Backend().GetSuperTilesExtendsInRect(rect, out) && !out.empty();
}

int OrvDamManager::SelectDdsInRect(const OrvGeoRect& rect, std::vector<DdsKeyT>& keys) {
    keys.clear();
    Backend().SelectDdsInRect(rect, keys);
    return static_cast<int>(keys.size());
}

int OrvDamManager::Bind(OrvDamContext* context, DdsKeyT key) {
    if (context == nullptr || key == 0 || context->mBound) return 0;
    if (Backend().Bind(*context, key) != 1) return 0;
    context->mBound = true;
    return 1;
}

bool OrvDamManager::Unbind(OrvDamContext* context) {
    if (context == nullptr || !context->mBound) return false;
    context->mBound = false;
    return Backend().Unbind(*context);
}

bool OrvDamManager::SelectTilesInBindedDds(OrvDamContext* context, const OrvGeoRect& rect,
                                           int32_t* ids, int32_t& count) {
    if (context == nullptr || !context->mBound || ids == nullptr || count <= 0) {
        count = 0;
        return false;
    }
    const int32_t capacity = count;
    const bool found = Backend().SelectTilesInBindedDds(*context, rect, ids, count);
    count = std::clamp(count, 0, capacity);
    return found && count > 0;
}

}  // namespace Orvane
