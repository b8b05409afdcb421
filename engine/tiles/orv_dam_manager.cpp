#include "engine/tiles/orv_dam_manager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <set>
#include <string>
#include <system_error>

#include "engine/foundation/fs/path.h"
#include "engine/foundation/geo/orv_geo_point.h"
#include "engine/foundation/settings/orv_global_settings.h"
#include "engine/mapdb/image/image.h"
#include "engine/tiles/orv_dam_manager_internal.h"
#include "engine/tiles/orv_dds_info.h"
#include "engine/tiles/terrain/dam_api.h"
#include "engine/tiles/terrain/dam_context.h"
#include "engine/tiles/terrain/dam_contour.h"
#include "engine/tiles/terrain/dam_heights.h"
#include "engine/tiles/terrain/dam_records.h"
#include "engine/tiles/terrain/dam_texture.h"

namespace Orvane {

namespace DamInternal {

OrvDamBackend*& InstalledBackend() {
    static OrvDamBackend* backend = nullptr;
    return backend;
}

}  // namespace DamInternal

namespace {

namespace fs = std::filesystem;

constexpr double kDamTileSizeMM = 4096.0f;
constexpr const char* k3dDataDir = "3D/";
constexpr const char* k3dDynamicDatasetDir = "T3D/";
constexpr int32_t kInstalledOrigin = 2;

OrvDamBackend* TestBackend() { return DamInternal::InstalledBackend(); }

// The registry: every record it holds, and the library context that reads
// data set headers and tile tables (no blocks, no load buffer).
struct Registry {
    std::mutex mutex;
    std::map<OrvDamManager::DdsKeyT, std::unique_ptr<OrvDdsInfoEx>> datasets;
    DamContext* shared = nullptr;
    bool sharedCreated = false;

    ~Registry() {
        if (sharedCreated) Dam_DestroyDamLibContext(shared);
    }
    DamContext* Shared() {
        if (!sharedCreated) {
            shared = Dam_InitDamLibContext(0, nullptr, 0, 0, nullptr);
            sharedCreated = shared != nullptr;
        }
        return shared;
    }
};

Registry& Reg() {
    static Registry registry;
    return registry;
}

using Lock = std::lock_guard<std::mutex>;

}  // namespace

void DamInternal::ClearRegistry() {
    Lock lock(Reg().mutex);
    Reg().datasets.clear();
}

namespace {

std::string Utf8(const UNI::String& text) { return text.toUtf8(); }

// Names that become parts of paths (data set names from downloads and
// records, super-tile stems from data set files) must stay one plain name.
bool IsPlainName(const std::string& name) {
    return !name.empty() && name.find('/') == std::string::npos &&
           name.find('\\') == std::string::npos && name.find("..") == std::string::npos &&
           name.find('\0') == std::string::npos;
}

UNI::String EmbeddedPath() {
    const UNI::String path = OrvGlobalSettings::GetInstance().GetEmbeddedDataPath();
    return path.empty() ? path : Velmarsh::FileSystem::Path::Validate(path);
}

bool IsRegularFile(const std::string& path) {
    std::error_code ec;
    return fs::is_regular_file(fs::path(path), ec);
}

bool RenameFile(const std::string& from, const std::string& to) {
    std::error_code ec;
    fs::rename(fs::path(from), fs::path(to), ec);
    return !ec;
}

void ReadExtents(OrvDdsInfoEx& record) {
    DamContext* shared = Reg().Shared();
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    const std::string path = Utf8(record.GetCompletePath()) + ".dds";
    if (shared == nullptr || Dam_ReadDatasetExtents(shared, path.c_str(), &x0, &y0, &x1, &y1) != 1)
        return;
    if (!std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) || !std::isfinite(y1))
        return;
    record.bounds.lowerLeft = OrvGeoPoint(x0, y0);
    record.bounds.upperRight = OrvGeoPoint(x1, y1);
    record.centre = OrvGeoPoint((x0 + x1) / 2, (y0 + y1) / 2);
    record.usable = true;
}

// Inserts the record and reads its extents; false (record dropped) when its
// key is taken.
bool Register(std::unique_ptr<OrvDdsInfoEx> record, OrvDamManager::DdsKeyT key) {
    if (key == 0 || Reg().datasets.count(key) != 0) return false;
    OrvDdsInfoEx& kept = *record;
    Reg().datasets.emplace(key, std::move(record));
    ReadExtents(kept);
    return true;
}

// Removes an installed data set's files and record; the caller holds the
// lock. 0 removed, 1 failed or unknown, 2 in use.
int UninstallLocked(const UNI::String& embedded, const std::string& name) {
    if (embedded.empty() || !IsPlainName(name)) return 1;
    auto it = Reg().datasets.find(OrvDamManager::GetKey(UNI::String(name)));
    if (it == Reg().datasets.end()) return 1;
    if (it->second->bindCount > 0) return 2;
    const std::string t3d = Utf8(embedded) + k3dDynamicDatasetDir;
    const fs::path folder = fs::path(t3d + name);
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) return 1;
    int deleted = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, ec)) {
        std::error_code fileEc;
        if (!entry.is_regular_file(fileEc)) continue;
        if (!fs::remove(entry.path(), fileEc)) return 1;
        ++deleted;
    }
    if (ec || deleted == 0) return 1;
    if (!fs::remove(folder, ec) || ec) return 1;
    if (!fs::remove(fs::path(t3d + name + ".dds"), ec) || ec) return 1;
    Reg().datasets.erase(it);
    return 0;
}

Velmarsh::UTL::DateTime ReadTimestamp(const std::string& path) {
    Velmarsh::UTL::DateTime time(0ul);
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) return time;
    char text[20];
    const size_t got = std::fread(text, 1, sizeof text, f);
    std::fclose(f);
    DamParseTimestamp(text, got, time);
    return time;
}

bool WriteAll(const std::string& path, const std::string& bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && written;
}

}  // namespace

// ---------------------------------------------------------------------------
// Drawing context

OrvDamContext::OrvDamContext(int32_t loadBufferSize, int32_t blockCount)
    : mLoadBufferSize(loadBufferSize), mBlockCount(blockCount) {
    try {
        if (loadBufferSize > 0) mLoadBuffer.resize(static_cast<size_t>(loadBufferSize));
        mLib = Dam_InitDamLibContext(std::max(0, loadBufferSize),
                                     mLoadBuffer.empty() ? nullptr : mLoadBuffer.data(),
                                     std::max(0, blockCount), kDamLibBlockSize, nullptr);
    } catch (const std::bad_alloc&) {
        mLib = nullptr;  // cannot be bound
    }
}

OrvDamContext::~OrvDamContext() {
    if (mBound) OrvDamManager::Unbind(this);
    if (mLib != nullptr) Dam_DestroyDamLibContext(mLib);
    mLoaded.clear();
}

bool OrvDamContext::LoadDamTile(int32_t id) {
    if (!mBound) return false;
    if (OrvDamBackend* test = TestBackend()) {
        if (!test->LoadTile(*this, id)) return false;
    } else if (Dam_LoadTile(mLib, id) <= 0) {
        return false;
    }
    mLoaded.push_back(id);
    return true;
}

bool OrvDamContext::ReleaseDamTile(int32_t id) {
    if (!mBound || std::find(mLoaded.begin(), mLoaded.end(), id) == mLoaded.end()) return false;
    if (OrvDamBackend* test = TestBackend())
        test->ReleaseTile(*this, id);
    else
        Dam_ReleaseTile(mLib, id);
    mLoaded.erase(std::remove(mLoaded.begin(), mLoaded.end(), id), mLoaded.end());
    return true;
}

bool OrvDamContext::ReleaseAllLoadedDamTiles() {
    if (!mBound) return false;
    for (int32_t id : mLoaded) {
        if (OrvDamBackend* test = TestBackend())
            test->ReleaseTile(*this, id);
        else
            Dam_ReleaseTile(mLib, id);
    }
    mLoaded.clear();
    return true;
}

void OrvDamContext::BeginNewRefinement() {
    if (mBound && TestBackend() == nullptr) Dam_BeginNewRefinement(mLib);
}

bool OrvDamContext::ReleaseBlocksProTiles(const int32_t* ids, int32_t count) {
    if (!mBound) return false;
    if (OrvDamBackend* test = TestBackend()) return test->ReleaseBlocks(*this, ids, count);
    if (ids == nullptr || count < 0) return false;
    int64_t free = int64_t{mBlockCount} - Dam_GetLoadedBlocks(mLib);
    int64_t need = 0;
    for (int32_t i = 0; i < count; ++i) need += std::max(0, Dam_GetTileBlocks(mLib, ids[i]));
    if (free >= need) return true;
    auto loadedBlocks = [&] {
        int64_t loaded = 0;
        for (int32_t i = 0; i < count; ++i)
            loaded += std::max(0, Dam_GetTileLoadedBlocks(mLib, ids[i]));
        return loaded;
    };
    if (free >= need - loadedBlocks()) return true;
    auto discard = [&](int64_t n) {
        return std::max(0, Dam_DiscardUnusedBlocks(
                               mLib, static_cast<int32_t>(std::clamp<int64_t>(n, 0, INT32_MAX))));
    };
    free += discard(need - free);
    if (free >= need - loadedBlocks()) return true;
    Dam_BeginNewRefinement(mLib);
    return free + discard(need - free) >= need;
}

OrvGeoRect OrvDamContext::WorldToDataset(const OrvGeoRect& world) {
    if (OrvDamBackend* test = TestBackend()) return test->WorldToDataset(*this, world);
    double x0 = world.lowerLeft.x, y0 = world.lowerLeft.y;
    double x1 = world.upperRight.x, y1 = world.upperRight.y;
    Dam_WorldToDataset(mLib, &x0, &y0);
    Dam_WorldToDataset(mLib, &x1, &y1);
    OrvGeoRect out;
    out.lowerLeft = OrvGeoPoint(x0, y0);
    out.upperRight = OrvGeoPoint(x1, y1);
    return out;
}

// ---------------------------------------------------------------------------
// Registry

OrvDamManager::DdsKeyT OrvDamManager::GetKey(const UNI::String& name) {
    uint32_t h = 0;
    for (char byte : Utf8(name)) {
        // The C locale's lower case of the signed byte, sign-extended.
        int c = static_cast<signed char>(byte);
        if (c >= 'A' && c <= 'Z') c += 'a' - 'A';
        h = static_cast<uint32_t>(c) ^ (h * 33u);
    }
    return h;
}

int OrvDamManager::LoadEmbeddedData() {
    Lock lock(Reg().mutex);
    const UNI::String embedded = EmbeddedPath();
    if (embedded.empty()) return 0;
    const std::string t3d = Utf8(embedded) + k3dDynamicDatasetDir;
    std::vector<fs::path> files;
    std::error_code ec;
    for (const fs::directory_entry& entry : fs::directory_iterator(fs::path(t3d), ec)) {
        std::error_code fileEc;
        if (entry.is_regular_file(fileEc)) files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) {
        const std::string name = file.stem().string();
        if (!IsPlainName(name)) continue;
        const DdsKeyT key = GetKey(UNI::String(name));
        // A name already registered (or sharing its key) is skipped; the rest
        // of the folder still registers.
        if (key == 0 || Reg().datasets.count(key) != 0) continue;
        Register(std::make_unique<OrvDdsInfoEx>(UNI::String(t3d), UNI::String(name + "/"),
                                                UNI::String(name), kInstalledOrigin),
                 key);
    }
    return 1;
}

int OrvDamManager::InstallDataset(const UNI::String& folder, const DatasetInfo& info) {
    const std::string name = Utf8(info.name);
    if (!IsPlainName(name)) return 1;
    const std::string source = Utf8(Velmarsh::FileSystem::Path::Validate(folder)) + name + ".dds";
    if (!IsRegularFile(source)) return 1;
    const std::string stamp = DamTimestampText(info.time);

    Lock lock(Reg().mutex);
    const UNI::String embedded = EmbeddedPath();
    if (UninstallLocked(embedded, name) == 2) return 2;
    if (embedded.empty()) return 1;
    const std::string t3d = Utf8(embedded) + k3dDynamicDatasetDir;
    std::error_code ec;
    fs::create_directories(fs::path(t3d), ec);
    const std::string target = t3d + name + ".dds";
    if (!RenameFile(source, target + ".temp") || !RenameFile(target + ".temp", target)) return 1;
    fs::create_directory(fs::path(t3d + name), ec);
    const std::string timestamp = t3d + name + "/timestamp.txt";
    if (!WriteAll(timestamp + ".temp", stamp) || !RenameFile(timestamp + ".temp", timestamp))
        return 1;
    return Register(std::make_unique<OrvDdsInfoEx>(UNI::String(t3d), UNI::String(name + "/"),
                                                   UNI::String(name), kInstalledOrigin),
                    GetKey(info.name))
               ? 0
               : 1;
}

int OrvDamManager::UninstallDataset(const UNI::String& name) {
    Lock lock(Reg().mutex);
    return UninstallLocked(EmbeddedPath(), Utf8(name));
}

int OrvDamManager::GetDatasetInfoList(std::vector<DatasetInfo>& list) {
    list.clear();
    const UNI::String embedded = EmbeddedPath();
    if (embedded.empty()) return 0;
    Lock lock(Reg().mutex);
    const std::string t3d = Utf8(embedded) + k3dDynamicDatasetDir;
    for (const auto& [key, record] : Reg().datasets) {
        const std::string name = Utf8(record->name);
        Velmarsh::UTL::DateTime time(0ul);
        if (IsPlainName(name)) time = ReadTimestamp(t3d + name + "/timestamp.txt");
        list.push_back(DatasetInfo{record->name, time});
    }
    return 1;
}

int OrvDamManager::InstallTile(const UNI::String& folder, const TileInfo& tile) {
    const UNI::String embedded = EmbeddedPath();
    if (embedded.empty()) return 1;
    const std::string stem = Utf8(tile.stem);
    const std::string name = Utf8(tile.dataset);
    if (!IsPlainName(stem) || !IsPlainName(name)) return 0;
    const std::string target = Utf8(embedded) + k3dDynamicDatasetDir + name + "/" + stem + ".tdm";
    const std::string source = Utf8(Velmarsh::FileSystem::Path::Validate(folder)) + stem + ".tdm";
    Lock lock(Reg().mutex);
    if (Reg().datasets.count(GetKey(tile.dataset)) == 0) return 0;
    if (!RenameFile(source, target + ".temp")) return 0;
    return RenameFile(target + ".temp", target) ? 1 : 0;
}

int OrvDamManager::GetMissingTilesInRect(const OrvGeoRect& rect, std::vector<TileInfo>& list) {
    list.clear();
    const UNI::String embedded = EmbeddedPath();
    if (embedded.empty()) return 0;
    const int32_t capacity = std::clamp(GetMaxNumTilesbyCoverage(rect), 0, 16384);
    std::vector<int32_t> indices(static_cast<size_t>(capacity));
    const std::string t3d = Utf8(embedded) + k3dDynamicDatasetDir;
    Lock lock(Reg().mutex);
    DamContext* shared = Reg().Shared();
    if (shared == nullptr || capacity == 0) return 1;
    for (const auto& [key, record] : Reg().datasets) {
        if (!record->BoundsIntersect(rect)) continue;
        const std::string name = Utf8(record->name);
        const std::string dds = Utf8(record->GetCompletePath()) + ".dds";
        if (Dam_OpenDataset(shared, dds.c_str()) != 1) continue;
        std::set<std::string> stems;
        const int32_t n =
            Dam_GetTilesInRect(shared, rect.lowerLeft.x, rect.lowerLeft.y, rect.upperRight.x,
                               rect.upperRight.y, 0, indices.data(), capacity);
        for (int32_t i = 0; i < std::min(n, capacity); ++i) {
            char text[25] = {};
            if (Dam_GetSuperTileFileNameByTileIndex(shared, indices[static_cast<size_t>(i)],
                                                    text) <= 0)
                continue;
            const std::string stem(text, strnlen(text, sizeof text));
            // A stem read from the data set file is a plain name or nothing.
            if (!IsPlainName(stem) || !IsPlainName(name) || !stems.insert(stem).second) continue;
            if (!IsRegularFile(t3d + name + "/" + stem + ".tdm"))
                list.push_back(TileInfo{UNI::String(stem), record->name, 0});
        }
        Dam_CloseDataset(shared);
    }
    return 1;
}

OrvGeoRect OrvDamManager::ExpandRectToGrid(const OrvGeoRect& rect, double step) {
    const double inv = 1.0 / step;
    OrvGeoRect out;
    out.lowerLeft = OrvGeoPoint(std::floor(rect.lowerLeft.x * inv) * step,
                                std::ceil(rect.lowerLeft.y * inv) * step);
    out.upperRight = OrvGeoPoint(std::ceil(rect.upperRight.x * inv) * step,
                                 std::floor(rect.upperRight.y * inv) * step);
    return out;
}

OrvDamManager::DdsKeyT OrvDamManager::AddDds(const UNI::String& path, int32_t origin) {
    const Velmarsh::FileSystem::Path parts(path);
    const UNI::String name = parts.GetFileName();
    if (!IsPlainName(Utf8(name))) return 0;
    Lock lock(Reg().mutex);
    for (const auto& [key, record] : Reg().datasets)
        if (record->name == name) return 0;
    const DdsKeyT key = GetKey(name);
    Register(std::make_unique<OrvDdsInfoEx>(parts.GetPath(), UNI::String(k3dDataDir), name, origin),
             key);
    return key;
}

bool OrvDamManager::ReleaseDds(DdsKeyT key) {
    Lock lock(Reg().mutex);
    auto it = Reg().datasets.find(key);
    if (key == 0 || it == Reg().datasets.end()) return false;
    if (it->second->bindCount > 0)
        it->second->registered = false;
    else
        Reg().datasets.erase(it);
    return true;
}

int32_t OrvDamManager::GetMaxNumTilesbyCoverage(const OrvGeoRect& rect) {
    if (OrvDamBackend* test = TestBackend())
        return std::max(0, test->GetMaxNumTilesbyCoverage(rect));
    const OrvGeoRect g = ExpandRectToGrid(rect, kDamTileSizeMM);
    const double inv = 1.0 / kDamTileSizeMM;
    const double w = std::trunc(std::fabs(g.upperRight.x - g.lowerLeft.x) * inv + 0.5) + 2;
    const double h = std::trunc(std::fabs(g.upperRight.y - g.lowerLeft.y) * inv + 0.5) + 2;
    const double product = w * h;
    // A rectangle of NaN or beyond the world sizes nothing.
    if (!(product >= 0)) return 0;
    return product > INT32_MAX ? INT32_MAX : static_cast<int32_t>(product);
}

bool OrvDamManager::GetSuperTilesExtendsInRect(const OrvGeoRect& rect,
                                               std::vector<OrvGeoRect>& out) {
    out.clear();
    if (OrvDamBackend* test = TestBackend())
        return test->GetSuperTilesExtendsInRect(rect, out) && !out.empty();
    const int32_t capacity = std::clamp(GetMaxNumTilesbyCoverage(rect), 0, 8192);
    std::vector<int32_t> indices(static_cast<size_t>(capacity));
    Lock lock(Reg().mutex);
    DamContext* shared = Reg().Shared();
    if (shared == nullptr || capacity == 0) return true;
    std::set<int32_t> seen;
    for (const auto& [key, record] : Reg().datasets) {
        if (!record->BoundsIntersect(rect)) continue;
        const std::string dds = Utf8(record->GetCompletePath()) + ".dds";
        if (Dam_OpenDataset(shared, dds.c_str()) != 1) continue;
        const int32_t n =
            Dam_GetSuperTilesInRect(shared, rect.lowerLeft.x, rect.lowerLeft.y, rect.upperRight.x,
                                    rect.upperRight.y, 0, indices.data(), capacity);
        for (int32_t i = 0; i < std::min(n, capacity); ++i) {
            const int32_t k = indices[static_cast<size_t>(i)];
            double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
            if (Dam_GetSuperTileExtents(shared, k, &x0, &y0, &x1, &y1) != 1) continue;
            if (!seen.insert(k).second) continue;
            double x = x0, y = y0;
            Dam_DatasetToWorld(shared, &x, &y);
            x = static_cast<float>(x);
            y = static_cast<float>(y);
            OrvGeoRect box;
            box.lowerLeft = OrvGeoPoint(x, y);
            box.upperRight = OrvGeoPoint(x + (x1 - x0) + 1.0 / 4096, y + (y1 - y0) + 1.0 / 4096);
            out.push_back(box);
        }
        Dam_CloseDataset(shared);
    }
    return true;
}

int OrvDamManager::SelectDdsInRect(const OrvGeoRect& rect, std::vector<DdsKeyT>& keys) {
    keys.clear();
    if (OrvDamBackend* test = TestBackend()) {
        test->SelectDdsInRect(rect, keys);
        return static_cast<int>(keys.size());
    }
    Lock lock(Reg().mutex);
    for (const auto& [key, record] : Reg().datasets)
        if (record->BoundsIntersect(rect)) keys.push_back(key);
    return static_cast<int>(keys.size());
}

int OrvDamManager::Bind(OrvDamContext* context, DdsKeyT key) {
    if (context == nullptr || key == 0 || context->mBound) return 0;
    if (OrvDamBackend* test = TestBackend()) {
        if (test->Bind(*context, key) != 1) return 0;
        context->mKey = key;
        context->mBound = true;
        return 1;
    }
    Lock lock(Reg().mutex);
    auto it = Reg().datasets.find(key);
    if (it == Reg().datasets.end() || !it->second->registered || !it->second->usable) return 0;
    if (context->mLib == nullptr) return 0;
    OrvDdsInfoEx& record = *it->second;
    const std::string dds = Utf8(record.GetCompletePath()) + ".dds";
    if (Dam_OpenDataset(context->mLib, dds.c_str()) != 1) return 0;
    const std::string data = Utf8(record.folder + record.dataFolder);
    if (Dam_SetDataPath(context->mLib, data.c_str()) != 1) {
        // A folder too long for the library cannot serve the tile files.
        Dam_CloseDataset(context->mLib);
        return 0;
    }
    ++record;
    context->mKey = key;
    context->mBound = true;
    return 1;
}

bool OrvDamManager::Unbind(OrvDamContext* context) {
    if (context == nullptr || !context->mBound) return false;
    if (OrvDamBackend* test = TestBackend()) {
        context->mBound = false;
        return test->Unbind(*context);
    }
    Lock lock(Reg().mutex);
    Dam_CloseDataset(context->mLib);
    context->mBound = false;
    auto it = Reg().datasets.find(context->mKey);
    if (it == Reg().datasets.end()) return false;
    --*it->second;
    if (!it->second->registered && it->second->bindCount == 0) Reg().datasets.erase(it);
    return true;
}

bool OrvDamManager::SelectTilesInBindedDds(OrvDamContext* context, const OrvGeoRect& rect,
                                           int32_t* ids, int32_t& count) {
    if (context == nullptr || !context->mBound || ids == nullptr || count <= 0) {
        if (TestBackend() != nullptr) count = 0;
        return false;
    }
    const int32_t capacity = count;
    if (OrvDamBackend* test = TestBackend()) {
        const bool found = test->SelectTilesInBindedDds(*context, rect, ids, count);
        count = std::clamp(count, 0, capacity);
        return found && count > 0;
    }
    Lock lock(Reg().mutex);
    if (Reg().datasets.count(context->mKey) == 0) return false;
    const int32_t n = Dam_GetTilesInRect(context->mLib, rect.lowerLeft.x, rect.lowerLeft.y,
                                         rect.upperRight.x, rect.upperRight.y, 0, ids, capacity);
    count = std::clamp(n, 0, capacity);
    return count > 0;
}

// ---------------------------------------------------------------------------
// Drawing through the bound data set

namespace {

// An engine image seen as the library's packed texture: the image's own
// pixels when its rows are packed, otherwise a packed copy written back
// after the call.
class PackedView {
public:
    explicit PackedView(Velmarsh::Daz::Image::Image& image) : mImage(image) {
        const int32_t depth = image.depth;
        if (image.pixels == nullptr || image.width <= 0 || image.height <= 0 || depth <= 0 ||
            depth > 4)
            return;
        const size_t unit = depth == 2 ? 2 : depth == 4 ? 4 : 1;
        mRowBytes = static_cast<size_t>(image.stride) * unit;
        mPacked = static_cast<size_t>(image.width) * static_cast<size_t>(depth);
        if (mRowBytes < mPacked ||
            mRowBytes * static_cast<size_t>(image.height) > static_cast<size_t>(image.size) + 4)
            return;
        texture.width = image.width;
        texture.height = image.height;
        texture.bytesPerPixel = static_cast<uint8_t>(depth);
        if (mRowBytes == mPacked) {
            texture.data = image.pixels;
            return;
        }
        mCopy.resize(mPacked * static_cast<size_t>(image.height));
        for (int32_t y = 0; y < image.height; ++y)
            std::copy_n(image.pixels + mRowBytes * static_cast<size_t>(y), mPacked,
                        mCopy.data() + mPacked * static_cast<size_t>(y));
        texture.data = mCopy.data();
    }
    ~PackedView() {
        if (mCopy.empty()) return;
        for (int32_t y = 0; y < mImage.height; ++y)
            std::copy_n(mCopy.data() + mPacked * static_cast<size_t>(y), mPacked,
                        mImage.pixels + mRowBytes * static_cast<size_t>(y));
    }
    PackedView(const PackedView&) = delete;
    PackedView& operator=(const PackedView&) = delete;

    bool Ok() const { return texture.data != nullptr; }
    DamTexture texture;

private:
    Velmarsh::Daz::Image::Image& mImage;
    size_t mRowBytes = 0;
    size_t mPacked = 0;
    std::vector<uint8_t> mCopy;
};

}  // namespace

void OrvDamContext::SetHeightMap(int count, const float* limits, const uint8_t* rgb) {
    if (OrvDamBackend* test = TestBackend()) return test->SetHeightMap(*this, count, limits, rgb);
    if (mLib != nullptr && limits != nullptr && rgb != nullptr)
        Dam_SetHeightMap(mLib, count, limits, rgb);
}

int OrvDamContext::DrawShadingTexture(const OrvGeoRect& rect, Velmarsh::Daz::Image::Image& out,
                                      Velmarsh::Daz::Image::Image& work) {
    if (OrvDamBackend* test = TestBackend())
        return test->DrawShadingTexture(*this, rect, out, work);
    if (!mBound || mLib == nullptr) return -1;
    PackedView target(out);
    PackedView scratch(work);
    if (!target.Ok() || !scratch.Ok()) return -24;
    const double r[4] = {rect.lowerLeft.x, rect.lowerLeft.y, rect.upperRight.x, rect.upperRight.y};
    Dam_SetAbortDrawingFlag(mLib, mAbort.exchange(0));
    return DatasetMgr_DrawTexture(mLib->datasetMgr, mLib, 2, r, &target.texture, 0, 1,
                                  &scratch.texture, 0);
}

int OrvDamContext::DrawHeightmapTexture(const OrvGeoRect& rect, Velmarsh::Daz::Image::Image& out,
                                        Velmarsh::Daz::Image::Image& work) {
    if (OrvDamBackend* test = TestBackend())
        return test->DrawHeightmapTexture(*this, rect, out, work);
    if (!mBound || mLib == nullptr) return -1;
    PackedView target(out);
    PackedView scratch(work);
    if (!target.Ok() || !scratch.Ok()) return -24;
    const double r[4] = {rect.lowerLeft.x, rect.lowerLeft.y, rect.upperRight.x, rect.upperRight.y};
    Dam_SetAbortDrawingFlag(mLib, mAbort.exchange(0));
    return DatasetMgr_DrawTexture(mLib->datasetMgr, mLib, 1, r, &target.texture,
                                  target.texture.bytesPerPixel == 4 ? 1 : 0, 1, &scratch.texture,
                                  0);
}

int OrvDamContext::DrawContourLines(const OrvGeoRect& rect, Velmarsh::Daz::Image::Image& out,
                                    int levels, const int32_t* values, const uint32_t* colours,
                                    uint8_t* buffer, int capacity) {
    if (OrvDamBackend* test = TestBackend())
        return test->DrawContourLines(*this, rect, out, levels, values, colours, buffer, capacity);
    if (!mBound || mLib == nullptr || levels <= 0 || values == nullptr || colours == nullptr)
        return -1;
    PackedView target(out);
    if (!target.Ok()) return -24;
    const int32_t bytes = target.texture.bytesPerPixel;
    if (bytes != 2 && bytes != 4) return -25;
    std::vector<float> intervals(static_cast<size_t>(levels));
    for (int i = 0; i < levels; ++i)
        intervals[static_cast<size_t>(i)] = static_cast<float>(values[i]);
    // The colours packed at the pixel size, as the library reads them.
    std::vector<uint16_t> colours16;
    const void* packedColours = colours;
    if (bytes == 2) {
        for (int i = 0; i < levels; ++i) colours16.push_back(static_cast<uint16_t>(colours[i]));
        packedColours = colours16.data();
    }
    DamTexture raster;
    raster.width = target.texture.width + 1;
    raster.height = target.texture.height + 1;
    raster.bytesPerPixel = 2;
    std::vector<uint8_t> cells(static_cast<size_t>(raster.width) * raster.height * 2);
    raster.data = cells.data();
    std::vector<int32_t> ownVertices;
    int32_t* vertices = reinterpret_cast<int32_t*>(buffer);
    if (vertices == nullptr || capacity <= 0) {
        ownVertices.resize(size_t{100000} * 3);
        vertices = ownVertices.data();
        capacity = 100000;
    }
    const double r[4] = {rect.lowerLeft.x, rect.lowerLeft.y, rect.upperRight.x, rect.upperRight.y};
    Dam_SetAbortDrawingFlag(mLib, mAbort.exchange(0));
    return DatasetMgr_GetContourLines(mLib->datasetMgr, mLib, r, &target.texture,
                                      bytes == 4 ? 1 : 0, levels, intervals.data(), packedColours,
                                      vertices, capacity, &raster, 0);
}

}  // namespace Orvane
