#pragma once
// The chart-features services that the engine start makes and the facade
// reaches, with only the operations the facade calls. The features subsystem
// builds them and registers their creation hooks with the facade.

#include <string>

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

// Adds the community-content chart (its folders and dump file); the start
// calls it once. Registered with the facade as its own hook.
class OrviItemGeoStandard {
public:
    virtual ~OrviItemGeoStandard() = default;
    virtual void addUgcChart() = 0;
};
