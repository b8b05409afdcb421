#pragma once
// Keeps one set of chart files loaded in every drawing context of a pool the
// manager owns: each chart added is loaded into every safe context, and each
// safe context created later receives every chart already in the set.
//
// Lock order: the listener registry's lock, then the manager lock, then a
// safe context's mutex, then the chart registry's own mutex. Listeners are
// never called with the manager lock or a context mutex held, so a listener
// may call back into the manager; a reader holding a context's mutex must
// not call into the manager's locked operations.

#include <atomic>
#include <list>
#include <map>
#include <memory>
#include <vector>

#include "engine/chartregistry/orv_data_origin.h"
#include "engine/foundation/middleware/i_orvane_chart_manager.h"
#include "engine/platform/thread/orv_mutex.h"
#include "engine/platform/uni/uni_string.h"
#include "engine/tiles/nml_tmpl_rect.h"

namespace Orvane {
class OrvSafeContext;
}

namespace mw {

class COrvaneChartManager : public IOrvaneChartManager {
public:
    using ERefreshNeed = COrvaneChartManagerListener::ERefreshNeed;

    struct SChartInfo {
        std::vector<int> handles;  // entry j for context j; negative where the load failed
        nml::TmplRect<double> extents;
        Orvane::DataOrigin origin = Orvane::DataOrigin::Basemap;
    };

    // Contexts made by CreateOrvSafeContext(flags) are side x side pixels.
    explicit COrvaneChartManager(unsigned side);
    // Destroys every safe context (releasing their charts); calls no listener.
    ~COrvaneChartManager() override;

    COrvaneChartManager(const COrvaneChartManager&) = delete;
    COrvaneChartManager& operator=(const COrvaneChartManager&) = delete;

    // A new context, owned by the manager, holding every chart of the set.
    Orvane::OrvSafeContext* CreateOrvSafeContext(unsigned flags);
    Orvane::OrvSafeContext* CreateOrvSafeContext(int width, int height, unsigned flags);
    // Waits for a reader still holding the context's mutex, then destroys it.
    // A context the manager does not hold is left alone.
    void ReleaseOrvSafeContext(Orvane::OrvSafeContext* context);

    // Moves the basemap files of `name` (same name, any extension) from the
    // source folder into the target folder, keeping the old ones until the new
    // basemap has loaded, then moves the source's other files along. On any
    // failure the old basemap is put back and reloaded. `name` must be a bare
    // file name. True only when everything was moved and loaded.
    bool InstallBasemaps(const UNI::String& name, const UNI::String& source,
                         const UNI::String& target) override;
    // An origin outside 0 to 4 becomes 2. False, nothing notified, when the
    // chart does not load in every context or has no extents. With no context
    // yet the chart is only recorded: true, `area` untouched, nobody notified.
    bool AddChart(const UNI::String& path, Orvane::EDataOrigin origin,
                  uv::CXPeriodicRect* area) override;
    // True when the chart was in the set; `area` gets its extents.
    bool ReleaseChart(const UNI::String& path, uv::CXPeriodicRect* area) override;
    // Registers the community-content chart whose index file is folder +
    // "UgcDump.xml" (the folder is expected in folder form) with the community
    // library; false while the library is not powered up.
    bool AddUgcChart(const UNI::String& folder, const UNI::String& dataPath) override;

    // Relays, no state kept; none of them takes the manager lock.
    void ChartUpdated(ERefreshNeed need);
    void RefreshRect(const Orvane::OrvGeoRect& rect) override;
    void SetAnnotationsDetail(AnnotationDetail detail) override;
    void SetNavaidsVisible(bool visible) override;
    void SetSpotSoundingsVisible(bool visible) override;

    // The basemap files in `folder` whose name without extension is that of
    // `name` go to `matching`, every other regular file to `others`.
    static void GetBasemapFiles(const UNI::String& name, const UNI::String& folder,
                                std::vector<UNI::String>& matching,
                                std::vector<UNI::String>& others);

private:
    // Called with the manager lock held. Each returns through `fishingFlipped`
    // whether the fishing list went from empty to not empty or back.
    bool AddChartNoLock(const UNI::String& path, Orvane::DataOrigin origin,
                        uv::CXPeriodicRect* area, bool& fishingFlipped);
    bool ReleaseChartNoLock(const UNI::String& path);
    bool FishingDataUpdateNoLock(const UNI::String& path, bool loaded);
    void ReleaseInContexts(const SChartInfo& chart);
    bool Reload(const UNI::String& path, bool& fishingFlipped);

    // Tells the listeners the fishing state when it differs from the last one
    // they were told. Called without the manager lock, so that the listeners
    // never run under it; the state is read from an atomic copy.
    void DeliverFishingState();
    template <class... Params, class... Args>
    void Notify(void (COrvaneChartManagerListener::*method)(Params...), const Args&... args);

    const unsigned mDefaultSide;
    Orvane::OrvMutex mMutex;  // guards the chart map, the context list and the fishing list
    std::map<UNI::String, SChartInfo> mCharts;
    std::vector<std::unique_ptr<Orvane::OrvSafeContext>> mContexts;
    std::list<UNI::String> mFishing;          // loaded fishing-map charts, one element per add
    std::atomic<bool> mFishingLoaded{false};  // !mFishing.empty(), readable without the lock
    bool mFishingDelivered = false;           // guarded by the listener registry's lock
};

}  // namespace mw
