#pragma once
// The chart-features services that the engine start makes and the facade
// reaches, with only the operations the facade calls. The features subsystem
// builds them and registers their creation hooks with the facade.

#include <string>

#include "engine/features/orvi_item_geo.h"

class OrviSearchManager {
public:
    virtual ~OrviSearchManager() = default;
};
class OrviNearbySearcher {
public:
    virtual ~OrviNearbySearcher() = default;
};

class OrviUgcConnectionManager {
public:
    virtual ~OrviUgcConnectionManager() = default;
    // Server address and the two folders as full paths.
    virtual void configureWithServerAddress(const std::string& server,
                                            const std::string& downloadSourcePath,
                                            const std::string& uploadSourcePath) = 0;
};

// A chart feature as a plain map item. Its hook object also adds the
// community-content chart (its folders and dump file) once at the start;
// the community side supplies that through the hook's subclass, the plain
// item adds nothing.
class OrviItemGeoStandard : public OrviItemGeo {
public:
    OrviItemGeoStandard() = default;
    explicit OrviItemGeoStandard(const Orvane::OrvFeatureInfo& info) : OrviItemGeo(info) {}
    virtual void addUgcChart();
};
