#pragma once
// The weather services that the engine start and the parameter setters
// reach, with only the operations the facade calls. The weather subsystem
// builds them and registers their creation hooks with the facade.

class OrviWeatherManager {
public:
    virtual ~OrviWeatherManager() = default;
};
class OrviBuoyModule {
public:
    virtual ~OrviBuoyModule() = default;
};
class OrviDepthCorrection {
public:
    virtual ~OrviDepthCorrection() = default;
};
class OrviWeatherForecastManager {
public:
    virtual ~OrviWeatherForecastManager() = default;
    virtual void clearFavoriteLocations() = 0;
};
