#pragma once
// Which regions the data of each top-down overlay covers, from two texts of
// the remote configuration: "no_full_coverage_regions" lists, per overlay
// data extension ("ap", "ap2" ...), the regions it does not cover fully, and
// "partial_coverage_regions" the regions in which it has any coverage.
// The tiles manager, the DAZ update planner and the regions tile coverage of
// the programming interface ask it.
//
// Each text is a JSON object whose member names are overlay extensions and
// whose values are arrays of region codes. Within an array only strings
// count; a member whose value is no array is left out, and a repeated member
// name takes the later array. A text that does not parse, or whose root is
// not an object, gives an empty table: an empty table, or one without an
// entry for the overlay, puts no restriction on it (every region is covered,
// fully).
//
// The tables of one pair of texts never change; new texts replace the pair
// as a whole (SetCoverageTexts), so that a question is answered from one
// pair, never half of each. Any thread may ask while another replaces.

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>

#include "engine/foundation/geo/orv_geo_rect.h"
#include "engine/platform/uni/uni_string.h"
#include "engine/tiles/orv_regions_data_set.h"

namespace orv_bus::Detail {
class OrvEventBus;
class OrvSubscriber;
}  // namespace orv_bus::Detail

namespace OrvNetwork {

class RegionsTileCoverageImpl;

class RegionsTileCoverage {
public:
    // Overlay extension to region codes, in byte order.
    using CoverageTable = std::map<std::string, std::set<std::string>>;

    RegionsTileCoverage(const UNI::String& noFullCoverageRegions,
                        const UNI::String& partialCoverageRegions);
    virtual ~RegionsTileCoverage();
    RegionsTileCoverage(const RegionsTileCoverage&) = delete;
    RegionsTileCoverage& operator=(const RegionsTileCoverage&) = delete;

    // Replaces both tables with those of two new texts.
    void SetCoverageTexts(const UNI::String& noFullCoverageRegions,
                          const UNI::String& partialCoverageRegions);

    // True unless the coverage table lists the overlay without the region.
    virtual bool HasRegionCoverage(const UNI::String& regionCode,
                                   const UNI::String& overlayExtension) const;
    // True unless the no-full-coverage table lists the region under the
    // overlay.
    virtual bool HasRegionFullCoverage(const UNI::String& regionCode,
                                       const UNI::String& overlayExtension) const;
    // Whether some region of the ALL subset that meets the rectangle has
    // coverage of the overlay; false when no region meets it.
    virtual bool CheckAllRegionsWithCoverage(const UNI::String& overlayExtension,
                                             const Orvane::OrvGeoRect& rect) const;
    // Whether some region of the subset has coverage of the overlay.
    virtual bool CheckRegionsWithCoverage(const UNI::String& overlayExtension,
                                          Orvane::OrvRegionsDataSet::OrvRegionsSubset subset) const;
    // Whether every region of the ALL subset that meets the rectangle (every
    // one of them for the whole-world rectangle) has full coverage of the
    // overlay; true when no region meets it.
    virtual bool CheckRegionsWithFullCoverage(const UNI::String& overlayExtension,
                                              const Orvane::OrvGeoRect& rect) const;

    // The table of one remote-configuration text, as described above.
    static CoverageTable ParseCoverageTable(std::string_view text);

private:
    std::shared_ptr<const RegionsTileCoverageImpl> Tables() const;

    mutable std::mutex mMutex;  // guards the pointer only; the tables are immutable
    std::shared_ptr<const RegionsTileCoverageImpl> mImpl;
};

}  // namespace OrvNetwork

namespace mwc {

// Keeps the coverage in step with the remote configuration: when it starts
// and each time the configuration announces new values on the bus, it reads
// the two texts from its source and replaces the coverage's tables. Without
// a source it only holds the coverage. The source runs on the constructing
// thread first, then on the bus's delivery thread.
class RegionsTileCoverageController {
public:
    // The texts of "no_full_coverage_regions" and "partial_coverage_regions",
    // in that order; nothing (the tables stay) when the configuration is gone.
    using TextSource = std::function<std::optional<std::pair<std::string, std::string>>()>;

    RegionsTileCoverageController(std::shared_ptr<OrvNetwork::RegionsTileCoverage> coverage,
                                  orv_bus::Detail::OrvEventBus* bus, TextSource source = {});
    // Returns only when no delivery of the change event runs any more.
    ~RegionsTileCoverageController();
    RegionsTileCoverageController(const RegionsTileCoverageController&) = delete;
    RegionsTileCoverageController& operator=(const RegionsTileCoverageController&) = delete;

    const std::shared_ptr<OrvNetwork::RegionsTileCoverage>& Coverage() const { return mCoverage; }

private:
    void Refresh();

    std::shared_ptr<OrvNetwork::RegionsTileCoverage> mCoverage;
    TextSource mSource;
    std::unique_ptr<orv_bus::Detail::OrvSubscriber> mSubscriber;
};

}  // namespace mwc
