#include "engine/chartregistry/orv_chart.h"

#include "engine/chartregistry/orv_context.h"
#include "engine/foundation/fs/file.h"
#include "engine/foundation/fs/file_util.h"
#include "engine/foundation/fs/path.h"

namespace Orvane {

namespace {

// The byte that tells a fishing-map chart among files without a known
// extension.
constexpr unsigned kTypeByteOffset = 8;

bool IsRegularFile(const UNI::String& path) {
    return (Velmarsh::FileSystem::FileUtil::getFileAttributes(path).flags &
            Velmarsh::FileSystem::FileStatus::Regular) != 0;
}

}  // namespace

OrvChart& OrvChart::GetInstance() {
    static OrvChart instance;
    return instance;
}

void OrvChart::EnableDataPriority(bool enable) {
    std::lock_guard<std::mutex> guard(mMutex);
    if (mDataPriority == enable) return;
    mDataPriority = enable;
    // The data set holds no source lists yet, so there is nothing to update.
}

bool OrvChart::IsDataPriorityEnabled() const {
    std::lock_guard<std::mutex> guard(mMutex);
    return mDataPriority;
}

int OrvChart::AddChart(OrvContext& context, const UNI::String& path, unsigned loadFlags, DataOrigin origin,
                       bool /*clone*/) {
    std::lock_guard<std::mutex> guard(mMutex);
    const bool registered = mDataSet.emplace(path, origin).second;

    int result = -1;
    auto forced = mFailuresForTests.end();
    for (auto failure = mFailuresForTests.begin(); failure != mFailuresForTests.end(); ++failure) {
        if (failure->path == path && (failure->context == &context || failure->context == nullptr)) {
            forced = failure;
            break;
        }
    }
    if (forced != mFailuresForTests.end()) {
        result = forced->result;
        mFailuresForTests.erase(forced);
    } else if (!path.empty() && IsRegularFile(path)) {
        int handle = 0;
        while (context.mSlots.count(handle) != 0) ++handle;
        context.mSlots[handle] = OrvContext::Slot{path, origin, loadFlags};
        result = handle;
    }
    if (result < 0 && registered) mDataSet.erase(path);

    mCallsForTests.push_back(CallForTests{CallForTests::Add, &context, path, loadFlags, origin, result});
    return result;
}

void OrvChart::ReleaseChart(OrvContext& context, int handle) {
    std::lock_guard<std::mutex> guard(mMutex);
    const auto slot = context.mSlots.find(handle);
    UNI::String path;
    if (slot != context.mSlots.end()) {
        path = slot->second.path;
        context.mSlots.erase(slot);
    }
    mCallsForTests.push_back(CallForTests{CallForTests::Release, &context, path, 0, DataOrigin::Basemap, handle});
}

void OrvChart::ReleaseAllSlots(OrvContext& context) {
    std::lock_guard<std::mutex> guard(mMutex);
    for (const auto& [handle, slot] : context.mSlots) {
        mCallsForTests.push_back(
            CallForTests{CallForTests::Release, &context, slot.path, 0, DataOrigin::Basemap, handle});
    }
    context.mSlots.clear();
}

bool OrvChart::ChartExtents(OrvContext& context, int handle, OrvGeoPoint& southWest, OrvGeoPoint& northEast) {
    std::lock_guard<std::mutex> guard(mMutex);
    const auto slot = context.mSlots.find(handle);
    if (slot == context.mSlots.end()) return false;
    const auto extents = mExtentsForTests.find(slot->second.path);
    if (extents == mExtentsForTests.end()) return false;
    southWest = OrvGeoPoint(static_cast<double>(extents->second.westX), static_cast<double>(extents->second.southY));
    northEast = OrvGeoPoint(static_cast<double>(extents->second.eastX), static_cast<double>(extents->second.northY));
    return true;
}

bool OrvChart::getChartType(const UNI::String& path, ChartTypeInfo& type) {
    std::lock_guard<std::mutex> guard(mMutex);
    const Velmarsh::FileSystem::Path parsed(path);
    const UNI::String& extension = parsed.GetFileExtension();
    if (extension == "qz3" || extension == "QZ3") {
        type.type = 1;
        return true;
    }
    if (extension == "ugd" || extension == "UGD") {
        type.type = 0;
        return true;
    }
    Velmarsh::FileSystem::File file;
    if (!file.Open(path, Velmarsh::FileSystem::File::ModeRead)) return false;
    unsigned char header[kTypeByteOffset + 1] = {};
    if (file.Read(header, sizeof header) != sizeof header) return false;
    type.type = header[kTypeByteOffset] == ' ' ? 1 : 0;
    return true;
}

void OrvChart::FailAddChartForTests(const UNI::String& path, const OrvContext* onlyIn, int result) {
    std::lock_guard<std::mutex> guard(mMutex);
    mFailuresForTests.push_back(ForcedFailure{path, onlyIn, result});
}

void OrvChart::SetChartExtentsForTests(const UNI::String& path, int32_t westX, int32_t southY, int32_t eastX,
                                       int32_t northY) {
    std::lock_guard<std::mutex> guard(mMutex);
    mExtentsForTests[path] = Extents{westX, southY, eastX, northY};
}

std::vector<OrvChart::CallForTests> OrvChart::GetCallsForTests() const {
    std::lock_guard<std::mutex> guard(mMutex);
    return mCallsForTests;
}

bool OrvChart::IsInDataSetForTests(const UNI::String& path) const {
    std::lock_guard<std::mutex> guard(mMutex);
    return mDataSet.count(path) != 0;
}

void OrvChart::ClearForTests() {
    std::lock_guard<std::mutex> guard(mMutex);
    mDataSet.clear();
    mExtentsForTests.clear();
    mFailuresForTests.clear();
    mCallsForTests.clear();
}

}  // namespace Orvane
