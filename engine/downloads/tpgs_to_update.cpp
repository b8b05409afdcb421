#include "engine/downloads/tpgs_to_update.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <utility>

#include "engine/chartlib/view/ch2_rect.h"
#include "engine/downloads/regions_tile_coverage.h"
#include "engine/downloads/tiles_data_installer.h"
#include "engine/downloads/tiles_data_library.h"
#include "engine/foundation/geo/orv_conversion.h"
#include "engine/products/tiles_single_thread_executor.h"
#include "engine/tiles/orv_tile_overlay.h"

namespace Orvane {
namespace {

namespace Tdd = TilesDataDownloader;
using Tdd::DownloadContentType;

const UNI::String& ApExtension() {
    static const UNI::String extension(".ap");
    return extension;
}
const UNI::String& Ap2Extension() {
    static const UNI::String extension(".ap2");
    return extension;
}
const UNI::String& Ap3Extension() {
    static const UNI::String extension(".ap3");
    return extension;
}
const UNI::String& FullCoverageOverlay() {
    static const UNI::String extension("ap4");
    return extension;
}

// Every zoom level of an overlay set.
constexpr int kAllZooms = -100;
// The tile-data types of the installed files that replace each content.
constexpr int kContent4TileDataType = 1;
constexpr int kContent16TileDataType = 3;

bool Has(DownloadContentType content, DownloadContentType kind) {
    return (content & kind) != DownloadContentType::None;
}

ViewCorners_tag Whole(const OrvGeoRect& rect) {
    // Rounded toward zero, as the chart library's integer rectangles are.
    return {static_cast<int32_t>(std::trunc(rect.lowerLeft.x)),
            static_cast<int32_t>(std::trunc(rect.lowerLeft.y)),
            static_cast<int32_t>(std::trunc(rect.upperRight.x)),
            static_cast<int32_t>(std::trunc(rect.upperRight.y))};
}

bool ContainsWhole(const ViewCorners_tag& outer, const ViewCorners_tag& inner) {
    return outer.x1 <= inner.x1 && outer.y1 <= inner.y1 && inner.x2 <= outer.x2 &&
           inner.y2 <= outer.y2;
}

bool Installed(const DazDescriptor& descriptor) { return descriptor.installationDate > kNoDate; }

// Result extents indexed by the cells of a grid they overlap, so that the
// extents that may contain a candidate are those of the cell of its
// lower-left corner (a containing extent holds that corner). Extents over
// many cells, and wrapped ones, are kept apart and always examined.
class ContainmentIndex {
public:
    ContainmentIndex(const std::vector<OrvGeoRect>& all) {
        bool first = true;
        for (const OrvGeoRect& r : all) {
            if (r.lowerLeft.x > r.upperRight.x) continue;
            if (first) {
                mMinX = r.lowerLeft.x;
                mMinY = r.lowerLeft.y;
                mMaxX = r.upperRight.x;
                mMaxY = r.upperRight.y;
                first = false;
                continue;
            }
            mMinX = std::min(mMinX, r.lowerLeft.x);
            mMinY = std::min(mMinY, r.lowerLeft.y);
            mMaxX = std::max(mMaxX, r.upperRight.x);
            mMaxY = std::max(mMaxY, r.upperRight.y);
        }
        mCellW = std::max((mMaxX - mMinX) / kSide, 1.0);
        mCellH = std::max((mMaxY - mMinY) / kSide, 1.0);
        mCells.resize(static_cast<std::size_t>(kSide) * kSide);
    }

    void Add(const OrvGeoRect& r) {
        mRects.push_back(r);
        const std::size_t index = mRects.size() - 1;
        if (r.lowerLeft.x > r.upperRight.x) {
            mLarge.push_back(index);
            return;
        }
        const int x0 = Column(r.lowerLeft.x);
        const int x1 = Column(r.upperRight.x);
        const int y0 = Row(r.lowerLeft.y);
        const int y1 = Row(r.upperRight.y);
        if ((x1 - x0 + 1) * (y1 - y0 + 1) > kMaxCellsPerRect) {
            mLarge.push_back(index);
            return;
        }
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x) mCells[Cell(x, y)].push_back(index);
        }
    }

    bool AnyContains(const OrvGeoRect& candidate) const {
        for (std::size_t index : mLarge) {
            if (mRects[index].Contains(candidate)) return true;
        }
        if (candidate.lowerLeft.x > candidate.upperRight.x) {
            return std::any_of(mRects.begin(), mRects.end(),
                               [&](const OrvGeoRect& r) { return r.Contains(candidate); });
        }
        if (candidate.lowerLeft.x < mMinX || candidate.lowerLeft.y < mMinY ||
            candidate.lowerLeft.x > mMaxX || candidate.lowerLeft.y > mMaxY) {
            return false;
        }
        for (std::size_t index :
             mCells[Cell(Column(candidate.lowerLeft.x), Row(candidate.lowerLeft.y))]) {
            if (mRects[index].Contains(candidate)) return true;
        }
        return false;
    }

private:
    static constexpr int kSide = 128;
    static constexpr int kMaxCellsPerRect = 64;

    int Column(double x) const {
        return std::clamp(static_cast<int>((x - mMinX) / mCellW), 0, kSide - 1);
    }
    int Row(double y) const {
        return std::clamp(static_cast<int>((y - mMinY) / mCellH), 0, kSide - 1);
    }
    static std::size_t Cell(int x, int y) { return static_cast<std::size_t>(y) * kSide + x; }

    double mMinX = 0;
    double mMinY = 0;
    double mMaxX = 0;
    double mMaxY = 0;
    double mCellW = 1;
    double mCellH = 1;
    std::vector<OrvGeoRect> mRects;
    std::vector<std::size_t> mLarge;
    std::vector<std::vector<std::size_t>> mCells;
};

// One coverage fetch waited for. Shared with the fetch's callback and with
// Abort, so that an answer arriving after the search gave up finds it alive.
struct FetchWait {
    std::mutex mutex;
    std::condition_variable done;
    bool answered = false;
    int result = 0;

    void Answer(int value) {
        {
            const std::lock_guard<std::mutex> lock(mutex);
            if (answered) return;
            answered = true;
            result = value;
        }
        done.notify_all();
    }
};

}  // namespace

const OrvGeoRect TPGsToUpdate::kWholeWorld(-20038300, -17779936, 20038300, 17779936);

class TPGsToUpdate::Impl {
public:
    Impl(std::shared_ptr<TilesDataInstaller> installer, std::shared_ptr<TilesDataLibrary> library)
        : mStore(std::move(installer)),
          mLibrary(std::move(library)),
          mExecutor(std::make_unique<Tdd::SingleThreadExecutor>()) {}

    ~Impl() {
        Shutdown();
        const std::lock_guard<std::mutex> lock(mMutex);
        mCoverage.reset();
        mCurrentRequest.reset();
        mCurrentWait.reset();
    }

    void SetRegionTilesCoverage(std::shared_ptr<OrvNetwork::RegionsTileCoverage> coverage) {
        const std::lock_guard<std::mutex> lock(mMutex);
        mCoverage = std::move(coverage);
    }

    std::shared_ptr<OrvNetwork::RegionsTileCoverage> Coverage() const {
        const std::lock_guard<std::mutex> lock(mMutex);
        return mCoverage;
    }

    // Runs what is still queued (each answering aborted) and joins, while
    // the members the tasks use are alive.
    void Shutdown() {
        Abort();
        std::unique_ptr<Tdd::SingleThreadExecutor> executor;
        {
            const std::lock_guard<std::mutex> lock(mExecutorMutex);
            executor = std::move(mExecutor);
        }
        executor.reset();
    }

    void GetNewTpgsFromOld(DownloadContentType content, Callback callback) {
        const std::lock_guard<std::mutex> lock(mExecutorMutex);
        if (!mExecutor) return;
        mAbort = false;
        mExecutor->Push([this, content, callback = std::move(callback)] {
            ReturnedList result = Search(content);
            if (callback) callback(std::move(result));
        });
    }

    void Abort() {
        mAbort = true;
        std::shared_ptr<TilesDataLibrary::Request> request;
        std::shared_ptr<FetchWait> wait;
        {
            const std::lock_guard<std::mutex> lock(mMutex);
            request = mCurrentRequest;
            wait = mCurrentWait;
        }
        if (request) request->Abort();
        // The library may never answer once it is shut down: the search
        // stops waiting now.
        if (wait) wait->Answer(static_cast<int>(Tdd::TilesDataDownloader::eOpResult::aborted));
    }

    bool AllPremiumRegionsHasSPSLCoverage(const OrvGeoRect& rect) const {
        const auto coverage = Coverage();
        return !coverage || coverage->CheckRegionsWithFullCoverage(FullCoverageOverlay(), rect);
    }

    bool IsTileToFilter(const DazDescriptor& descriptor) {
        const OrvGeoRect extent = descriptor.GetExtent();
        const auto coverage = Coverage();
        if (coverage && coverage->CheckRegionsWithFullCoverage(FullCoverageOverlay(), extent)) {
            return true;
        }
        std::vector<OrvGeoRect> covers = mStore->GetInstalledExtents(kContent4TileDataType, extent);
        for (const Tdd::CoverageTileInfo& file : mStore->GetCoverageTileList(
                 DownloadContentType::Flag20, Conversion::ToSemicirclesBoundingBox(extent))) {
            covers.push_back(Conversion::ToOrvGeoRect(Tdd::GetBoundingBox(file)));
        }
        return IsExtentCovered(extent, covers);
    }

    void DeleteOldTpgs(const OrvGeoRect& rect, DownloadContentType content) {
        if (Has(content, DownloadContentType::Flag18)) {
            Uninstall(Ap3Extension(), rect, kContent16TileDataType);
        }
        if (!Has(content, DownloadContentType::Flag20)) return;
        const auto coverage = Coverage();
        if (!coverage ||
            coverage->CheckRegionsWithFullCoverage(FullCoverageOverlay(), kWholeWorld)) {
            Uninstall(ApExtension(), rect, kContent4TileDataType);
        }
        if (!coverage || coverage->CheckRegionsWithFullCoverage(FullCoverageOverlay(), rect)) {
            Uninstall(Ap2Extension(), rect, kContent4TileDataType);
        }
    }

private:
    // An image goes only where installed files of the replacing content
    // cover it all: a search that found nothing removes nothing.
    void Uninstall(const UNI::String& extension, const OrvGeoRect& rect, int tileDataType) {
        OrvTileOverlay overlay(extension);
        for (const DazDescriptor& image : overlay.SelectTpgs(rect, kAllZooms, UNI::String())) {
            if (!Installed(image)) continue;
            const OrvGeoRect extent = image.GetExtent();
            if (!IsExtentCovered(extent, mStore->GetInstalledExtents(tileDataType, extent))) {
                continue;
            }
            // An image in use stays until the next call.
            overlay.UninstallDaz(image, UNI::String());
        }
    }

    ReturnedList Search(DownloadContentType content) {
        ReturnedList result;
        if (Has(content, DownloadContentType::Flag20)) {
            const auto coverage = Coverage();
            if (!coverage ||
                coverage->CheckRegionsWithFullCoverage(FullCoverageOverlay(), kWholeWorld)) {
                result = SearchKind(ApExtension(), DownloadContentType::Flag20);
                if (result.result == 0) {
                    ReturnedList more = SearchKind(Ap2Extension(), DownloadContentType::Flag20);
                    result.result = more.result;
                    MergeList(more.tiles, result.tiles);
                }
            }
        }
        if (Has(content, DownloadContentType::Flag18) && result.result == 0) {
            ReturnedList more = SearchKind(Ap3Extension(), DownloadContentType::Flag18);
            result.result = more.result;
            MergeList(more.tiles, result.tiles);
        }
        if (result.result != 0) result.tiles.clear();
        return result;
    }

    ReturnedList SearchKind(const UNI::String& extension, DownloadContentType content) {
        std::vector<DazDescriptor> installed = GetInstalledTpgs(extension);
        const std::vector<OrvGeoRect> extents = FilterBBox(installed);
        int fetched = 0;
        for (const OrvGeoRect& extent : extents) {
            auto box = Conversion::ToSemicirclesBoundingBox(extent);
            if (!mStore->FitMissingCoverageBoundingBox(box)) continue;
            if (mAbort) return {2, {}};
            fetched = Fetch(box, content);
            if (fetched != 0) break;
        }
        if (fetched == 2) return {2, {}};
        if (fetched != 0) return {1, {}};
        ReturnedList found;
        for (const OrvGeoRect& extent : extents) {
            MergeList(
                mStore->GetCoverageTileList(content, Conversion::ToSemicirclesBoundingBox(extent)),
                found.tiles);
        }
        return found;
    }

    int Fetch(const TilesDataLibrary::Box& box, DownloadContentType content) {
        auto wait = std::make_shared<FetchWait>();
        {
            const std::lock_guard<std::mutex> lock(mMutex);
            mCurrentWait = wait;
        }
        auto request =
            mLibrary->FetchTilesCoverage(box, content,
                                         [wait](Tdd::TilesDataDownloader::TilesCoverageResponseSt,
                                                Tdd::TilesDataDownloader::eOpResult result) {
                                             wait->Answer(static_cast<int>(result));
                                         });
        {
            const std::lock_guard<std::mutex> lock(mMutex);
            mCurrentRequest = request;
        }
        // An Abort between the flag test and the request's recording.
        if (mAbort) {
            if (request) request->Abort();
            wait->Answer(2);
        }
        std::unique_lock<std::mutex> lock(wait->mutex);
        wait->done.wait(lock, [&] { return wait->answered; });
        return wait->result;
    }

    std::shared_ptr<TilesDataInstaller> mStore;
    std::shared_ptr<TilesDataLibrary> mLibrary;
    std::atomic<bool> mAbort{false};
    mutable std::mutex mMutex;  // the three members below
    std::shared_ptr<TilesDataLibrary::Request> mCurrentRequest;
    std::shared_ptr<FetchWait> mCurrentWait;
    std::shared_ptr<OrvNetwork::RegionsTileCoverage> mCoverage;
    std::mutex mExecutorMutex;  // the executor's pointer, not its queue
    std::unique_ptr<Tdd::SingleThreadExecutor> mExecutor;
};

TPGsToUpdate::TPGsToUpdate(std::shared_ptr<TilesDataInstaller> installer,
                           std::shared_ptr<TilesDataLibrary> library)
    : mImpl(std::make_unique<Impl>(std::move(installer), std::move(library))) {}

TPGsToUpdate::~TPGsToUpdate() = default;

void TPGsToUpdate::SetRegionTilesCoverage(
    std::shared_ptr<OrvNetwork::RegionsTileCoverage> coverage) {
    mImpl->SetRegionTilesCoverage(std::move(coverage));
}

void TPGsToUpdate::GetNewTpgsFromOld(DownloadContentType content, Callback callback) {
    mImpl->GetNewTpgsFromOld(content, std::move(callback));
}

void TPGsToUpdate::DeleteOldTpgs(const OrvGeoRect& rect, DownloadContentType content) {
    mImpl->DeleteOldTpgs(rect, content);
}

void TPGsToUpdate::Abort() { mImpl->Abort(); }

void TPGsToUpdate::Shutdown() { mImpl->Shutdown(); }

bool TPGsToUpdate::AllPremiumRegionsHasSPSLCoverage(const OrvGeoRect& rect) {
    return mImpl->AllPremiumRegionsHasSPSLCoverage(rect);
}

bool TPGsToUpdate::IsTileToFilter(const DazDescriptor& descriptor) {
    return mImpl->IsTileToFilter(descriptor);
}

std::vector<DazDescriptor> GetInstalledTpgs(const UNI::String& extension) {
    OrvTileOverlay overlay(extension);
    std::vector<DazDescriptor> installed =
        overlay.SelectTpgs(TPGsToUpdate::kWholeWorld, kAllZooms, UNI::String());
    std::erase_if(installed, [](const DazDescriptor& d) { return !Installed(d); });
    return installed;
}

std::vector<OrvGeoRect> DazDescriptorToOrvGeoRect(const std::vector<DazDescriptor>& descriptors) {
    std::vector<OrvGeoRect> extents;
    extents.reserve(descriptors.size());
    for (const DazDescriptor& d : descriptors) extents.push_back(d.GetExtent());
    return extents;
}

std::vector<std::vector<OrvGeoRect>> GroupByDAZZoomLevel(std::vector<DazDescriptor>& descriptors) {
    std::vector<std::vector<OrvGeoRect>> groups;
    auto rest = descriptors.begin();
    while (rest != descriptors.end()) {
        const int level = rest->GetZoomLevel();
        const auto end = std::partition(rest, descriptors.end(), [level](const DazDescriptor& d) {
            return d.GetZoomLevel() == level;
        });
        std::vector<OrvGeoRect> group;
        group.reserve(static_cast<std::size_t>(end - rest));
        for (auto it = rest; it != end; ++it) group.push_back(it->GetExtent());
        groups.push_back(std::move(group));
        rest = end;
    }
    return groups;
}

std::vector<OrvGeoRect> FilterBBox(std::vector<DazDescriptor>& descriptors) {
    // The zoom level is decoded from the name: decode each once.
    std::vector<std::pair<int, std::size_t>> order;
    order.reserve(descriptors.size());
    for (std::size_t i = 0; i < descriptors.size(); ++i) {
        order.emplace_back(descriptors[i].GetZoomLevel(), i);
    }
    std::stable_sort(order.begin(), order.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<DazDescriptor> sorted;
    sorted.reserve(descriptors.size());
    std::vector<OrvGeoRect> extents;
    extents.reserve(descriptors.size());
    for (const auto& [level, index] : order) {
        sorted.push_back(std::move(descriptors[index]));
        extents.push_back(sorted.back().GetExtent());
    }
    descriptors = std::move(sorted);

    std::vector<OrvGeoRect> result;
    if (order.empty()) return result;
    ContainmentIndex index(extents);
    std::size_t at = 0;
    const int highest = order.front().first;
    // The highest level's group whole, then each further extent unless one
    // already taken contains it.
    for (; at < order.size() && order[at].first == highest; ++at) {
        result.push_back(extents[at]);
        index.Add(extents[at]);
    }
    for (; at < order.size(); ++at) {
        if (index.AnyContains(extents[at])) continue;
        result.push_back(extents[at]);
        index.Add(extents[at]);
    }
    return result;
}

void MergeList(const std::vector<Tdd::CoverageTileInfo>& from,
               std::vector<Tdd::CoverageTileInfo>& to) {
    for (const Tdd::CoverageTileInfo& file : from) {
        if (std::find(to.begin(), to.end(), file) == to.end()) to.push_back(file);
    }
}

bool IsExtentCovered(const OrvGeoRect& extent, const std::vector<OrvGeoRect>& covers) {
    std::vector<ViewCorners_tag> remaining{Whole(extent)};
    std::vector<ViewCorners_tag> next;
    for (const OrvGeoRect& cover : covers) {
        const ViewCorners_tag c = Whole(cover);
        std::erase_if(remaining, [&](const ViewCorners_tag& r) { return ContainsWhole(c, r); });
        if (remaining.empty()) return true;
        next.clear();
        for (const ViewCorners_tag& r : remaining) {
            ViewCorners_tag pieces[4];
            ViewCorners_tag overlap{};
            int count = 0;
            ch2_SectAndSubRects(&r, &c, pieces, &count, &overlap);
            next.insert(next.end(), pieces, pieces + count);
        }
        remaining.swap(next);
        if (remaining.empty()) return true;
    }
    return remaining.empty();
}

}  // namespace Orvane
