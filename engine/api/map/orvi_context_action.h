#pragma once
// A change queued for every drawing context: type 0..16 with its parameters.
// Parameters are texts, numbers, flags or a map-settings object; the replay
// records compare them as texts.

#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

class OrviMapSettings;

class OrviContextAction {
public:
    enum Type : std::int32_t {
        kAddPlani = 0,
        kAddBasemap = 1,
        kAddChart = 2,
        kRemoveBasemap = 3,
        kRemoveAllBasemaps = 4,
        kRemoveAllCharts = 5,
        kRemoveCharts = 6,
        kMapSettingsChanged = 7,
        kContourMode = 8,
        kZoomMode = 9,
        kMaxQuickInfoResults = 10,
        kMapBoundaryMode = 11,
        kOverZoomDrawingMode = 12,
        kBackgroundOpacity = 13,
        kUnitsChanged = 14,
        kDisplayModeChanged = 15,
        kChartInstallation = 16,
    };

    using Parameter = std::variant<std::string, std::int64_t, double, bool,
                                   std::shared_ptr<const OrviMapSettings>>;

    // No parameters at all (nil), as against an empty list.
    explicit OrviContextAction(std::int32_t type) : mType(type) {}
    OrviContextAction(std::int32_t type, std::vector<Parameter> parameters)
        : mType(type), mParameters(std::move(parameters)), mHasParameters(true) {}

    std::int32_t type() const { return mType; }
    bool hasParameters() const { return mHasParameters; }
    const std::vector<Parameter>& parameters() const { return mParameters; }
    bool synch() const { return mSynch; }
    void setSynch(bool synch) { mSynch = synch; }

    // Parameter i as the replay records compare it (empty when absent).
    std::string parameterText(std::size_t i) const;

private:
    std::int32_t mType;
    std::vector<Parameter> mParameters;
    bool mHasParameters = false;
    bool mSynch = false;
};
