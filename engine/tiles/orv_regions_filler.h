#pragma once
// Shared region memberships: several clients may want the same region in the
// same subset of the region data set (orv_regions_data_set.h). Each client
// works through its own Context; the filler counts, per region code and
// subset, how many contexts hold the membership. Only the first holder's
// request reaches the data set, and only the last holder's removal does.
//
// A released context frees only itself: the counts it contributed stay, so
// the membership outlives it (a removal by another holder then only lowers
// the count).
//
// Lock order: the filler's mutex, then the region data lock (the data set is
// called while the mutex is held). The mutex is not recursive.

#include <map>
#include <mutex>
#include <set>
#include <utility>
#include <vector>

#include "engine/platform/uni/uni_string.h"
#include "engine/tiles/orv_regions_data_set.h"

namespace Orvane {

class OrvRegionsFiller {
public:
    using Subset = OrvRegionsDataSet::OrvRegionsSubset;

    class Context {
    public:
        virtual ~Context() = default;
        bool Check(const UNI::String& code, Subset subset) const;
        bool Check(const UNI::String& code, const UNI::String& name) const;
        bool AddRegion(const UNI::String& code, const UNI::String& name);
        bool RemoveRegion(const UNI::String& code, Subset subset);
        bool RemoveRegion(const UNI::String& code, const UNI::String& name);

    private:
        friend class OrvRegionsFiller;
        explicit Context(OrvRegionsFiller* owner) : mOwner(owner) {}
        std::set<std::pair<UNI::String, Subset>> mSubsetPairs;
        std::set<std::pair<UNI::String, UNI::String>> mCustomPairs;
        OrvRegionsFiller* mOwner;
    };

    OrvRegionsFiller() = default;
    virtual ~OrvRegionsFiller() = default;
    OrvRegionsFiller(const OrvRegionsFiller&) = delete;
    OrvRegionsFiller& operator=(const OrvRegionsFiller&) = delete;

    // A new empty context owned by the caller, to be given back with
    // ReleaseContext of this filler.
    Context* CreateContext();
    // False (nothing happens) for null or another filler's context.
    bool ReleaseContext(Context* context);

    bool AddRegion(Context* context, const UNI::String& code, Subset subset);
    // True only when the data set dropped the membership: false while other
    // holders remain (the count is lowered and the context lets go).
    bool RemoveRegion(Context* context, const UNI::String& code, Subset subset);
    bool AddRegion(Context* context, const UNI::String& code, const UNI::String& name);
    bool RemoveRegion(Context* context, const UNI::String& code, const UNI::String& name);
    // RemoveRegion of every code this filler knows, for the subset; the
    // result of the last call.
    bool RemoveAllRegions(Context* context, Subset subset);
    // Codes with any holder: built-in holders in code order, then custom ones.
    bool GetAddedRegions(Context* context, std::vector<UNI::String>& codes);
    bool GetAddedRegionsInDataset(Context* context, std::vector<UNI::String>& codes, Subset subset);
    // Whether some context holds the membership. Caller holds the mutex.
    bool Check(const UNI::String& code, Subset subset) const;
    bool Check(const UNI::String& code, const UNI::String& name) const;

private:
    bool Owns(const Context* context) const {
        return context != nullptr && context->mOwner == this;
    }

    std::map<UNI::String, std::map<Subset, int>> mSubsetHolders;
    std::map<UNI::String, std::map<UNI::String, int>> mCustomHolders;
    std::mutex mMutex;
};

}  // namespace Orvane
