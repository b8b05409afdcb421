/*
 * Finds chart features by text and category around a point, in two independent ways. OrvSearch
 * works on the calling thread: it passes the upper-cased text and the stored centre to its
 * searchers, then either gathers the records at once or leaves them there for GetResults.
 * OrvSearchModule queues requests under a mutex, and its worker takes them one at a time, asks the
 * process-wide source and hands the deliveries to the subclass with no lock held. A generation
 * counter cuts off deliveries still to come after an abort or shutdown. Start must run before
 * results can arrive, and ShutDown before the subclass is destroyed.
 */
#include "engine/features/orv_search.h"

#include <algorithm>
#include <initializer_list>
#include <iterator>
#include <set>

#include "engine/chartlib/reader/ch2_map_directory.h"
#include "engine/chartlib/util/qz_nav_math.h"
#include "engine/chartlib/view/ch2_map_coords.h"
#include "engine/chartregistry/orv_context.h"
#include "engine/features/orv_bp_catalog.h"
#include "engine/features/orv_bp_search.h"
#include "engine/features/orv_feature_info.h"
#include "engine/features/orv_hlc_search.h"
#include "engine/features/orv_xf2_search.h"
#include "engine/foundation/formats/orv_image.h"
#include "engine/foundation/geo/orv_geo_rect.h"
#include "engine/foundation/settings/orv_global_settings.h"
#include "engine/portrayal/orv_pltk.h"
#include "engine/portrayal/pltk_legend.h"

namespace Orvane {

namespace {

// A function-local static is built on first use, so SetSearchSource may run during the start-up of
// other globals without depending on their order.
std::mutex& SourceMutex() {
    static std::mutex mutex;
    return mutex;
}

// Hands out a bare reference: hold SourceMutex while reading or assigning through it.
std::shared_ptr<OrvSearchSource>& Source() {
    static std::shared_ptr<OrvSearchSource> source;
    return source;
}

// Status of the one delivery the worker makes up when a search brought none.
constexpr std::int32_t kNothingFound = 2;

// The vector charts' directories at the zoom that covers whole charts.
constexpr int kVectorChartFileType = 0;
constexpr int kCoverageLevel = 11;
constexpr double kWorldHalfWidth = 20038300;
constexpr double kWorldHalfHeight = 17779936;
// Twice kWorldHalfWidth: adding it moves an x coordinate once around the world.
constexpr std::int32_t kWorldWidth = 40076600;

bool CommunityOn() { return OrvGlobalSettings::GetInstance().GetHlcMode() == HLCMode::On; }

std::uint32_t Count(const OrvFeatureInfoList& list) {
    return static_cast<std::uint32_t>(list.size());
}

// Stable: equal records keep their order, and those already in the list come
// before new ones.
void SortByDistance(OrvFeatureInfoList& list) {
    // std::stable_sort needs random access, so the pointers are sorted in a vector and written
    // back; the records themselves stay where they are.
    std::vector<OrvFeatureInfo*> records(list.begin(), list.end());
    std::stable_sort(records.begin(), records.end(), OrvFeatureInfo::CompareFirstByDistance);
    list.clear();
    for (OrvFeatureInfo* record : records) list.push_back(record);
}

// The searchers' lists are each in key order; a standard stable merge of
// them in turn keeps earlier records before equal later ones.
void MergeSorted(OrvFeatureInfoList& into, OrvFeatureInfoList& from) {
    // Both lists must already be sorted by CompareFirstByDistance, as std::merge requires. The
    // pointers are gathered in a separate vector before either list is cleared, and `from` ends
    // empty, so a record is held by one list only.
    std::vector<OrvFeatureInfo*> merged;
    merged.reserve(into.size() + from.size());
    std::merge(into.begin(), into.end(), from.begin(), from.end(), std::back_inserter(merged),
               OrvFeatureInfo::CompareFirstByDistance);
    into.clear();
    from.clear();
    for (OrvFeatureInfo* record : merged) into.push_back(record);
}

// Folds the lists in the order given, so that order decides ties: an equal record from the first
// list ends up before one from the second.
void MergeInto(OrvFeatureInfoList& into, std::initializer_list<OrvFeatureInfoList*> lists) {
    for (OrvFeatureInfoList* from : lists) MergeSorted(into, *from);
}

std::string LanguageOrCurrent(const std::string& language) {
    if (!language.empty()) return language;
    return OrvGlobalSettings::GetInstance().GetLanguage().toUtf8();
}

void AppendCategories(OrvStringList& list, std::int32_t groupFilter, const std::string& language) {
    // The local shared pointer keeps the source alive through the call even if another thread
    // replaces it meanwhile. The texts are appended; what the list held before stays.
    const auto source = GetSearchSource();
    if (!source) return;
    for (std::string& category : source->Categories(groupFilter, LanguageOrCurrent(language))) {
        list.push_back(std::move(category));
    }
}

}  // namespace

void SetSearchSource(std::shared_ptr<OrvSearchSource> source) {
    std::lock_guard lock(SourceMutex());
    Source() = std::move(source);
}

std::shared_ptr<OrvSearchSource> GetSearchSource() {
    std::lock_guard lock(SourceMutex());
    return Source();
}

OrvSearch::OrvSearch(OrvContext& context, std::uint32_t maxResults, bool alternativeIcons,
                     std::int32_t optionFilter)
    : OrvSearch(context, maxResults, alternativeIcons, optionFilter, SearcherMaker()) {}

// The searchers are made in the body, when the other members are constructed and can be read
// through the reference. While the maker runs, mSearchers is still empty, so it must not start a
// search or list categories. An empty maker leaves all three to the defaults below.
OrvSearch::OrvSearch(OrvContext& context, std::uint32_t maxResults, bool alternativeIcons,
                     std::int32_t optionFilter, const SearcherMaker& makeSearchers)
    : mContext(context),
      mMaxResults(maxResults),
      mRenderer(
          std::make_unique<OrvPltk>(0, 0, Velmarsh::Daz::Image::PixelFormat::Argb8888, true, 1)),
      mAlternativeIcons(alternativeIcons),
      mOptionFilter(optionFilter) {
    mRenderer->SetDisplayMode(OrvGlobalSettings::GetInstance().GetDisplayMode());
    if (makeSearchers) mSearchers = makeSearchers(*this);
    if (!mSearchers.portServices) mSearchers.portServices = std::make_unique<OrvBPSearch>(*this);
    if (!mSearchers.chartObjects)
        mSearchers.chartObjects = std::make_unique<OrvXF2Search>(*this, optionFilter);
    if (!mSearchers.community) mSearchers.community = std::make_unique<OrvHLCSearch>(*this);
}

// Raises the flag before the members, the searchers among them, are destroyed.
OrvSearch::~OrvSearch() { mAbort.store(true); }

void OrvSearch::SetCentralPoint(std::int32_t x, std::int32_t y) {
    mCentre = OrvGeoPoint(static_cast<double>(x), static_cast<double>(y));
}

// The flag lives in the context, so a change is seen by everything else that uses the same
// context. It is written only when it differs.
bool OrvSearch::SetFishingDataFlag(bool on) {
    const std::uint8_t flag = on ? 1 : 0;
    if (mContext.GetFishingDataFlag() == flag) return false;
    mContext.SetFishingDataFlag(flag);
    return true;
}

bool OrvSearch::GetFishingDataFlag() const { return mContext.GetFishingDataFlag() != 0; }

// Builds the names and mCategoryIcons side by side; GetCategoryIcons later returns what this call
// left behind, so it must run first. Names are compared as UTF-8 text to keep a category found in
// both groups from being listed twice.
void OrvSearch::GetCategoryList(OrvList<UNI::String>& list, std::int32_t groupFilter) {
    mCategoryIcons.clear();
    list.clear();
    if ((groupFilter & (kPortServiceCategories | kPortServices)) != 0) {
        mSearchers.portServices->GetCategoryList(list, groupFilter);
        mSearchers.portServices->GetCategoryIcons(list, mCategoryIcons, mAlternativeIcons);
    }
    std::set<std::string> listed;
    for (const UNI::String& name : list) listed.insert(name.toUtf8());
    if ((groupFilter & (kPsgCategories | kChartObjectCategories)) == 0) return;
    OrvList<UNI::String> names;
    OrvList<OrvCategoryInfo> icons;
    mSearchers.chartObjects->GetCategoryList(names, groupFilter);
    mSearchers.chartObjects->GetCategoryIcons(icons, mAlternativeIcons, groupFilter);
    // Icons pair with names by position, so the iterator advances for a skipped name too. With
    // "Marina" already listed and the chart objects giving "Marina" and "Wreck", the first icon is
    // passed over and "Wreck" gets the second. Names beyond the last icon are listed without one.
    auto icon = icons.begin();
    for (const UNI::String& name : names) {
        const bool fresh = listed.insert(name.toUtf8()).second;
        if (fresh) list.push_back(name);
        if (icon == icons.end()) continue;
        if (fresh) mCategoryIcons.push_back(*icon);
        ++icon;
    }
}

void OrvSearch::GetCategoryIcons(OrvList<OrvCategoryInfo>& icons) const {
    for (const OrvCategoryInfo& info : mCategoryIcons) icons.push_back(info);
}

// Uses a renderer of its own because format and pixel ratio vary by call, while mRenderer is fixed
// to Argb8888 at ratio 1. The icon is drawn as a legend with a single point entry.
int OrvSearch::GetIconImage(const OrvCategoryInfo& info, OrvImage& image,
                            Velmarsh::Daz::Image::PixelFormat format, int pixelRatio) {
    OrvPltk renderer(0, 0, format, true, pixelRatio);
    renderer.SetDisplayMode(OrvGlobalSettings::GetInstance().GetDisplayMode());
    renderer.SetPixelRatio(pixelRatio);
    PltkLegendInfo legend;
    legend.kind = kLegendPoint;
    PltkGroupInfo group;
    group.icon.set = info.iconTable;
    group.icon.index = info.iconIndex;
    group.pivot = Gr2D_Point{info.pivotX, info.pivotY};
    legend.points.push_back(std::move(group));
    return renderer.DrawIcon(&legend, image, format, false) ? 1 : 0;
}

UNI::String OrvSearch::GetCategoryString(std::int32_t categoryId) {
    if (categoryId == -1) return {};
    return OrvBPCatalog::GetCategoryName(categoryId);
}

int OrvSearch::Search(const UNI::String& text, const UNI::String& category, std::int32_t x,
                      std::int32_t y, std::int32_t radius, OrvFeatureInfoList& list) {
    // Bit 31 is the sign bit of mType, hence the test in unsigned arithmetic.
    if ((static_cast<std::uint32_t>(mType) & kEmptyListFirst) != 0) list.clear();
    SetCentralPoint(x, y);
    const UNI::String upper = text.empty() ? text : text.toUpper();
    // Drops an abort requested before this call; only one that arrives from here on can stop the
    // search.
    mAbort.store(false);
    // Read once, so a change of the setting during the search has no effect on it.
    const bool community = CommunityOn();
    // With a category the searchers append straight to the caller's list, so the records stay in
    // searcher order and are neither merged nor sorted here. A status other than kGoOn ends the
    // chain: if port services answer 2, the other two are not run and 2 is returned.
    if (!category.empty()) {
        int status = mSearchers.portServices->Search(upper, category, mCentre, radius, list);
        if (status == kGoOn)
            status = mSearchers.chartObjects->Search(upper, category, mCentre, radius, list);
        if (status == kGoOn && community)
            status = mSearchers.community->Search(upper, category, mCentre, radius, list);
        return status;
    }
    OrvFeatureInfoList sites;
    OrvFeatureInfoList objects;
    OrvFeatureInfoList points;
    int status = mSearchers.portServices->Search(upper, category, mCentre, radius, sites);
    if (status == kGoOn)
        status = mSearchers.chartObjects->Search(upper, category, mCentre, radius, objects);
    if (status == kGoOn && community)
        status = mSearchers.community->Search(upper, category, mCentre, radius, points);
    // Runs whatever the status, so records found before a searcher stopped the chain still reach
    // the caller. The caller's own records take part, and must be in key order already.
    MergeInto(list, {&sites, &objects, &points});
    // Merging keeps each searcher's key order, which with distance ordering
    // is not the order by distance: sort the whole list as GetResults does.
    if ((mType & kOrderByDistance) != 0) SortByDistance(list);
    return status;
}

// Searches around the stored centre, so SetCentralPoint must have been called for the place
// wanted. A searcher that was not run adds 0 to the total.
int OrvSearch::Search(const UNI::String& text, const UNI::String& category, std::int32_t,
                      std::int32_t, std::int32_t radius, std::uint32_t& count) {
    const UNI::String upper = text.empty() ? text : text.toUpper();
    std::uint32_t sites = 0;
    std::uint32_t objects = 0;
    std::uint32_t points = 0;
    int status = mSearchers.portServices->Search(upper, category, mCentre, radius, sites);
    if (status == kGoOn)
        status = mSearchers.chartObjects->Search(upper, category, mCentre, radius, objects);
    if (status == kGoOn && CommunityOn())
        status = mSearchers.community->Search(upper, category, mCentre, radius, points);
    mAbort.store(false);
    count = sites + objects + points;
    return status;
}

// Each searcher is told how many records are already collected. If the list holds 2 and the
// searchers then yield 5 and 4, they are passed 2, 7 and 11. When ordering by distance they share
// the caller's list, as the final sort restores order; otherwise separate lists are needed, since
// merging requires each input to be sorted by itself.
int OrvSearch::GetResults(OrvFeatureInfoList& list) {
    if ((mType & kOrderByDistance) != 0) {
        mSearchers.portServices->GetResults(list, Count(list));
        mSearchers.chartObjects->GetResults(list, Count(list));
        mSearchers.community->GetResults(list, Count(list));
        SortByDistance(list);
    } else {
        OrvFeatureInfoList sites;
        OrvFeatureInfoList objects;
        OrvFeatureInfoList points;
        const std::uint32_t held = Count(list);
        mSearchers.portServices->GetResults(sites, held);
        mSearchers.chartObjects->GetResults(objects, held + Count(sites));
        mSearchers.community->GetResults(points, held + Count(sites) + Count(objects));
        MergeInto(list, {&sites, &objects, &points});
    }
    // Counts the records the caller's list held beforehand as well; a limit of 0 is reached even
    // by an empty list.
    return Count(list) >= mMaxResults ? kLimitReached : 0;
}

// Takes charts that do not cross the 180-degree meridian first, because they give a fixed
// rectangle; the crossing ones can lie on either side of the world and are then shifted to fit it.
int OrvSearch::GetCoverage(OrvGeoRect& rect) const {
    MapDirectory2_tag* directories = nullptr;
    int count = 0;
    if (!mContext.GetMapDirectoryList(kVectorChartFileType, nullptr, kCoverageLevel, 0,
                                      &directories, &count, false) ||
        directories == nullptr || count <= 0) {
        rect.Set(-kWorldHalfWidth, -kWorldHalfHeight, kWorldHalfWidth, kWorldHalfHeight);
        return 0;
    }
    // Inverted, so that the first corner taken sets both bounds.
    rect.lowerLeft = OrvGeoPoint(kWorldHalfWidth, kWorldHalfHeight);
    rect.upperRight = OrvGeoPoint(-kWorldHalfWidth, -kWorldHalfHeight);
    // An extent whose left edge is greater than its right edge wraps around the meridian.
    const auto crosses = [](const ViewCorners_tag& e) { return e.x1 > e.x2; };
    bool anyPlain = false;
    for (int i = 0; i < count; ++i) {
        const ViewCorners_tag& e = directories[i].extent;
        if (crosses(e)) continue;
        rect.Make(e.x1, e.y1);
        rect.Make(e.x2, e.y2);
        anyPlain = true;
    }
    int first = 0;
    if (!anyPlain) {
        // Only meridian-crossing charts: the first one, unwrapped eastward,
        // is the rectangle the others are placed against.
        const ViewCorners_tag& e = directories[0].extent;
        const std::int32_t x1 = qz_AllAround(e.x1);
        std::int32_t x2 = qz_AllAround(e.x2);
        // Keeps the right edge east of the left one: 19000000 and -19500000 become 19000000 and
        // 20576600, a width of 1576600 instead of a negative one.
        if (x2 < x1) x2 += kWorldWidth;
        rect.lowerLeft = OrvGeoPoint(x1, std::min(e.y1, e.y2));
        rect.upperRight = OrvGeoPoint(x2, std::max(e.y1, e.y2));
        first = 1;
    }
    for (int i = first; i < count; ++i) {
        const ViewCorners_tag& e = directories[i].extent;
        if (!crosses(e)) continue;
        // Copies, because the call below takes pointers to adjust them; the directory entry stays
        // as it is.
        int x1 = e.x1;
        int x2 = e.x2;
        ch2_MapToViewAroundConsistency(static_cast<int>(rect.lowerLeft.x),
                                       static_cast<int>(rect.upperRight.x), &x1, &x2);
        rect.Make(x1, e.y1);
        rect.Make(x2, e.y2);
    }
    double width = rect.upperRight.x - rect.lowerLeft.x;
    if (width < 0) width += kWorldWidth;
    if (width > kWorldWidth)
        rect.Set(-kWorldHalfWidth, -kWorldHalfHeight, kWorldHalfWidth, kWorldHalfHeight);
    return 1;
}

// Looks for the first match that suits the match mode. For "BAR" in "SANDBAR BAR", matched at 4
// and 8, word start gives 8, inside word gives 4, and any other mode takes the first, 4. An empty
// text returns before the name is upper-cased, and a rejected name leaves position at 0.
bool OrvSearch::IsSiteNameValid(UNI::String& name, const UNI::String& text,
                                std::int32_t& position) const {
    position = 0;
    if (text.empty()) return true;
    name = name.toUpper();
    const char* needle = text.cString();
    std::uint64_t at = name.findFirstOf(needle);
    if (at == UNI::String::npos) return false;
    // Only a blank separates words: in "ST-MALO" the M at 3 counts as inside a word.
    const auto wordStart = [&name](std::uint64_t i) { return i == 0 || name[i - 1] == ' '; };
    const std::int32_t mode = GetMatchMode();
    if (mode == kMatchWordStart) {
        while (!wordStart(at)) {
            // Going on from at + 1 guarantees progress and still finds overlapping matches.
            at = name.findFirstOf(needle, at + 1);
            if (at == UNI::String::npos) return false;
        }
    } else if (mode == kMatchInsideWord) {
        while (wordStart(at)) {
            at = name.findFirstOf(needle, at + 1);
            if (at == UNI::String::npos) return false;
        }
    }
    position = static_cast<std::int32_t>(at);
    return true;
}

OrvSearchModule::OrvSearchModule(OrvContext&, std::int32_t, bool) {}

OrvSearchModule::~OrvSearchModule() { ShutDown(); }

// Also false after ShutDown: mQuit is never reset, so a module cannot be started a second time.
bool OrvSearchModule::Start() {
    std::lock_guard lock(mMutex);
    if (mThread.joinable() || mQuit) return false;
    mThread = std::thread([this] { Loop(); });
    return true;
}

void OrvSearchModule::Search(const std::string& text, const std::string& category, std::int32_t x,
                             std::int32_t y, std::int32_t radius) {
    {
        std::lock_guard lock(mMutex);
        if (mQuit) return;
        // The type and result limit are copied into the query, so later setter calls affect only
        // searches queued after them. Searches queued before Start wait for the worker.
        mQueue.push_back({text, category, x, y, radius, mSearchType, mMaxResults});
    }
    // Notified after the lock is released, so the woken worker need not wait for the mutex.
    mWake.notify_all();
}

// Needs no wake-up: the worker reads the flag only before taking the next query, and a search
// under way still delivers its results.
void OrvSearchModule::Suspend() {
    std::lock_guard lock(mMutex);
    mSuspended = true;
}

void OrvSearchModule::Resume() {
    {
        std::lock_guard lock(mMutex);
        mSuspended = false;
    }
    mWake.notify_all();
}

// A counter instead of a flag needs no resetting: a search queued right after the abort is taken
// with the new number and runs normally. The source's own search is not interrupted; its
// deliveries are dropped when it returns.
void OrvSearchModule::AbortSearches() {
    std::lock_guard lock(mMutex);
    mQueue.clear();
    ++mAbortGeneration;
}

void OrvSearchModule::ShutDown() {
    std::thread worker;
    {
        std::lock_guard lock(mMutex);
        mQuit = true;
        mQueue.clear();
        ++mAbortGeneration;
        // Moving the thread out under the lock makes repeated calls harmless: the destructor's
        // call after a subclass's finds nothing to join.
        worker = std::move(mThread);
    }
    mWake.notify_all();
    // Joined without the lock, since the worker needs the mutex to see mQuit; holding it here
    // would deadlock. Not to be called from SearchResults or SearchProgress, where the worker
    // would join itself and std::thread::join throws.
    if (worker.joinable()) worker.join();
}

void OrvSearchModule::SetSearchType(std::int32_t type) {
    std::lock_guard lock(mMutex);
    mSearchType = type;
}

std::int32_t OrvSearchModule::GetSearchType() const {
    std::lock_guard lock(mMutex);
    return mSearchType;
}

void OrvSearchModule::SetMaxResults(std::uint32_t maxResults) {
    std::lock_guard lock(mMutex);
    mMaxResults = maxResults;
}

// Asks the source directly, without the queue or its mutex, so it also works while the worker is
// suspended or not started.
void OrvSearchModule::GetCategoryList(OrvStringList& list, std::int32_t groupFilter,
                                      const std::string& language) {
    AppendCategories(list, groupFilter, language);
}

void OrvSearchModule::SetRegionFilterSubSet(std::int32_t subset) {
    std::lock_guard lock(mMutex);
    mRegionSubset = subset;
}

std::int32_t OrvSearchModule::GetRegionFilterSubSet() const {
    std::lock_guard lock(mMutex);
    return mRegionSubset;
}

void OrvSearchModule::Loop() {
    for (;;) {
        OrvSearchQuery query;
        std::uint64_t generation = 0;
        {
            std::unique_lock lock(mMutex);
            // mQuit is tested apart from the suspension, so a suspended worker still ends on
            // ShutDown.
            mWake.wait(lock, [this] { return mQuit || (!mSuspended && !mQueue.empty()); });
            if (mQuit) return;
            query = std::move(mQueue.front());
            mQueue.pop_front();
            // Read under the same lock as the removal from the queue, so no abort can slip in
            // between: if 4 is noted here and an abort makes it 5, the check before the next
            // delivery sees the difference.
            generation = mAbortGeneration;
        }
        // Fetched anew for each query, so a replaced source serves from the next search on, while
        // this copy keeps the current one alive until its search is done.
        const auto source = GetSearchSource();
        std::vector<OrvSearchDelivery> deliveries;
        if (source) deliveries = source->Search(query);
        // Makes sure that a search which is not aborted ends with a progress of 1 and a status,
        // even without a source.
        if (deliveries.empty()) deliveries.push_back({kNothingFound, 1.0f, {}});
        for (const OrvSearchDelivery& delivery : deliveries) {
            {
                // Checked again before each delivery, and released before the virtual calls, so
                // these may themselves queue, suspend or abort searches. An abort during a
                // delivery lets that one finish and drops the rest.
                std::lock_guard lock(mMutex);
                if (mQuit || mAbortGeneration != generation) break;
            }
            SearchProgress(delivery.progress);
            OrvFeatureInfoList list;
            // Plain pointers: `deliveries` holds the shared ownership until this round ends, so
            // the receiver must copy what it wants to keep and must not delete the records.
            for (const auto& record : delivery.records) list.push_back(record.get());
            SearchResults(delivery.status, list);
        }
    }
}

}  // namespace Orvane
