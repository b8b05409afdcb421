/*
 * Answers which regions an overlay covers from two tables parsed out of JSON texts. A per-region
 * question takes a shared pointer to the current pair through Tables() and reads it without a
 * lock, while SetCoverageTexts builds a new pair and swaps the pointer. The Check methods turn a
 * rectangle or subset into region codes and put the per-region question for each until the answer
 * is settled. The controller at the end calls SetCoverageTexts when the configuration changes.
 */
#include "engine/downloads/regions_tile_coverage.h"

#include <json/json.h>

#include <exception>
#include <utility>

#include "engine/foundation/bus/orv_subscriber.h"
#include "engine/foundation/worker/orv_list.h"
#include "engine/net/mwc_remote_config_controller.h"
#include "engine/tiles/orv_overlay_types.h"

namespace OrvNetwork {

// The two tables of one pair of texts.
class RegionsTileCoverageImpl {
public:
    using CoverageTable = RegionsTileCoverage::CoverageTable;

    // Called only from MakeTables, before the object is shared as const; changing a table later
    // would race with readers that hold no lock.
    void SetCoverageMap(std::string_view text, CoverageTable& table) {
        table = RegionsTileCoverage::ParseCoverageTable(text);
    }

    // The two tables have opposite senses: a region listed here has coverage, a region listed in
    // the next one lacks full coverage.
    CoverageTable mCoverageRegions;
    CoverageTable mNoFullCoverageRegions;
};

namespace {

using CoverageTable = RegionsTileCoverage::CoverageTable;

std::shared_ptr<const RegionsTileCoverageImpl> MakeTables(const UNI::String& noFull,
                                                          const UNI::String& partial) {
    auto impl = std::make_shared<RegionsTileCoverageImpl>();
    impl->SetCoverageMap(noFull.toUtf8(), impl->mNoFullCoverageRegions);
    impl->SetCoverageMap(partial.toUtf8(), impl->mCoverageRegions);
    return impl;
}

// Nothing when the table says nothing about the overlay.
const std::set<std::string>* Entry(const CoverageTable& table, const UNI::String& extension) {
    // The pointer returned below leads into the table, so the caller must keep the table's owner
    // alive while using it.
    const auto it = table.find(extension.toUtf8());
    return it == table.end() ? nullptr : &it->second;
}

}  // namespace

RegionsTileCoverage::RegionsTileCoverage(const UNI::String& noFullCoverageRegions,
                                         const UNI::String& partialCoverageRegions)
    : mImpl(MakeTables(noFullCoverageRegions, partialCoverageRegions)) {}

RegionsTileCoverage::~RegionsTileCoverage() = default;

void RegionsTileCoverage::SetCoverageTexts(const UNI::String& noFullCoverageRegions,
                                           const UNI::String& partialCoverageRegions) {
    // Parsed before the lock: a question asked meanwhile gets the old pair.
    auto tables = MakeTables(noFullCoverageRegions, partialCoverageRegions);
    const std::lock_guard lock(mMutex);
    // Readers that already took the old pointer keep the old pair alive until they are done with
    // it.
    mImpl = std::move(tables);
}

// The pointer is copied under the lock because a shared_ptr must not be read while another thread
// assigns it.
std::shared_ptr<const RegionsTileCoverageImpl> RegionsTileCoverage::Tables() const {
    const std::lock_guard lock(mMutex);
    return mImpl;
}

// For {"ap":["x",3],"ap2":[],"ap3":"x"} the table is ap -> {x} and ap2 -> {}, with no ap3. The
// difference matters: HasRegionCoverage then answers false for ap2 in any region, but true for
// ap3, which has no entry.
CoverageTable RegionsTileCoverage::ParseCoverageTable(std::string_view text) {
    Json::CharReaderBuilder builder;
    builder["collectComments"] = false;
    // The texts come from a server: nesting deeper than a table's is refused
    // rather than recursed into.
    builder["stackLimit"] = 64;
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value root;
    try {
        if (!reader->parse(text.data(), text.data() + text.size(), &root, nullptr)) return {};
    } catch (const std::exception&) {
        return {};
    }
    CoverageTable table;
    // An array root could be iterated as well, but its elements have no member names to use as
    // keys.
    if (!root.isObject()) return table;
    for (auto member = root.begin(); member != root.end(); ++member) {
        if (!member->isArray()) continue;
        std::set<std::string> codes;
        for (const Json::Value& code : *member) {
            if (code.isString()) codes.insert(code.asString());
        }
        // JsonCpp keeps the later of two members of the same name.
        table[member.name()] = std::move(codes);
    }
    return table;
}

bool RegionsTileCoverage::HasRegionCoverage(const UNI::String& regionCode,
                                            const UNI::String& overlayExtension) const {
    // The local pointer keeps the pair alive while codes points into it, even if SetCoverageTexts
    // replaces the pair meanwhile.
    const auto tables = Tables();
    const std::set<std::string>* codes = Entry(tables->mCoverageRegions, overlayExtension);
    // No entry means no restriction, whereas an entry with an empty set means no region is
    // covered.
    return codes == nullptr || codes->count(regionCode.toUtf8()) != 0;
}

bool RegionsTileCoverage::HasRegionFullCoverage(const UNI::String& regionCode,
                                                const UNI::String& overlayExtension) const {
    const auto tables = Tables();
    const std::set<std::string>* codes = Entry(tables->mNoFullCoverageRegions, overlayExtension);
    // The test is the reverse of HasRegionCoverage, so an entry with an empty set leaves each
    // region fully covered.
    return codes == nullptr || codes->count(regionCode.toUtf8()) == 0;
}

bool RegionsTileCoverage::CheckAllRegionsWithCoverage(const UNI::String& overlayExtension,
                                                      const Orvane::OrvGeoRect& rect) const {
    Orvane::OrvRegionsDataSet regions;
    if (!regions.SetRegionSubSet(Orvane::OrvRegionsDataSet::kAll)) return false;
    Orvane::OrvList<UNI::String> codes;
    regions.GetRegionsListForRect(rect, Orvane::OrvRegionsDataSet::kRegionsNone, codes);
    for (const UNI::String& code : codes) {
        // One covered region settles the answer. The call is virtual, so an override of
        // HasRegionCoverage also changes this result.
        if (HasRegionCoverage(code, overlayExtension)) return true;
    }
    return false;
}

bool RegionsTileCoverage::CheckRegionsWithCoverage(
    const UNI::String& overlayExtension, Orvane::OrvRegionsDataSet::OrvRegionsSubset subset) const {
    Orvane::OrvRegionsDataSet regions;
    // A subset that cannot be selected answers like one without regions: nothing is covered.
    if (!regions.SetRegionSubSet(subset)) return false;
    Orvane::OrvList<UNI::String> codes;
    regions.GetRegionsList(codes);
    for (const UNI::String& code : codes) {
        if (HasRegionCoverage(code, overlayExtension)) return true;
    }
    return false;
}

bool RegionsTileCoverage::CheckRegionsWithFullCoverage(const UNI::String& overlayExtension,
                                                       const Orvane::OrvGeoRect& rect) const {
    Orvane::OrvRegionsDataSet regions;
    // Without a usable region set nothing speaks against full coverage, so the answer is true, as
    // for an empty list; CheckAllRegionsWithCoverage answers false in the same case.
    if (!regions.SetRegionSubSet(Orvane::OrvRegionsDataSet::kAll)) return true;
    Orvane::OrvList<UNI::String> codes;
    // The whole world needs no geometric search: every region lies in it.
    if (rect == Orvane::ALL_WORLD) {
        regions.GetRegionsList(codes);
    } else {
        regions.GetRegionsListForRect(rect, Orvane::OrvRegionsDataSet::kRegionsNone, codes);
    }
    for (const UNI::String& code : codes) {
        // One region without full coverage settles the answer: if the rectangle meets x and y and
        // only y is listed for the overlay, the result is false.
        if (!HasRegionFullCoverage(code, overlayExtension)) return false;
    }
    return true;
}

}  // namespace OrvNetwork

namespace mwc {

RegionsTileCoverageController::RegionsTileCoverageController(
    std::shared_ptr<OrvNetwork::RegionsTileCoverage> coverage, orv_bus::Detail::OrvEventBus* bus,
    TextSource source)
    : mCoverage(std::move(coverage)), mSource(std::move(source)) {
    // If one of the three is absent there is no subscription and no first refresh, so the tables
    // stay as the coverage was built and mSubscriber stays null.
    if (!mCoverage || !mSource || bus == nullptr) return;
    mSubscriber = std::make_unique<orv_bus::Detail::OrvSubscriber>(*bus);
    // The handler captures this, so the subscription must end before the members it uses are
    // destroyed.
    mSubscriber->subscribe<RemoteConfigNotifications::RemoteConfigChanged>(
        [this](const RemoteConfigNotifications::RemoteConfigChanged&) { Refresh(); });
    // Values announced after the coverage was made but before the
    // subscription took hold would otherwise wait for the next change.
    Refresh();
}

void RegionsTileCoverageController::Refresh() {
    const auto texts = mSource();
    if (texts) mCoverage->SetCoverageTexts(texts->first, texts->second);
}

RegionsTileCoverageController::~RegionsTileCoverageController() {
    // Waits for a delivery in progress, which uses the source and the
    // coverage.
    mSubscriber.reset();
}

}  // namespace mwc
