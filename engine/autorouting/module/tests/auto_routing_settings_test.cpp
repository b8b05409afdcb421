/*
 * Pins the default boat and safety values, the size of the record and its field-by-field equality.
 * These matter together because the route settings start with the same eight fields.
 */
#include "engine/autorouting/module/auto_routing_settings.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using Orvane::AutoRoutingSettings;

TEST(AutoRoutingSettingsTest, DefaultRecordHoldsTheBoatDefaults) {
    const AutoRoutingSettings s;
    EXPECT_EQ(s.routingType, 0u);
    EXPECT_FLOAT_EQ(s.draftOfVesselInMeters, 1.0f);
    EXPECT_FLOAT_EQ(s.safetyDraftInMeters, 0.0f);
    EXPECT_FLOAT_EQ(s.heightOfVesselInMeters, 1.0f);
    EXPECT_FLOAT_EQ(s.safetyHeightInMeters, 0.0f);
    EXPECT_FLOAT_EQ(s.beamOfVesselInMeters, 1.0f);
    EXPECT_FLOAT_EQ(s.safetyBeamInMeters, 0.0f);
    EXPECT_FLOAT_EQ(s.shorelineDistance, 152.4f);
    // Eight four-byte fields without padding make 32 bytes; a field added or widened fails here.
    EXPECT_EQ(sizeof(AutoRoutingSettings), 8u * 4u);
}

TEST(AutoRoutingSettingsTest, AnyChangedFieldMakesRecordsUnequal) {
    EXPECT_EQ(AutoRoutingSettings{}, AutoRoutingSettings{});
    // One change per field, each to a value other than its default; a new field needs its own
    // entry.
    const std::function<void(AutoRoutingSettings&)> changes[] = {
        [](AutoRoutingSettings& s) { s.routingType = 1; },
        [](AutoRoutingSettings& s) { s.draftOfVesselInMeters = 2.0f; },
        [](AutoRoutingSettings& s) { s.safetyDraftInMeters = -0.5f; },
        [](AutoRoutingSettings& s) { s.heightOfVesselInMeters = 3.0f; },
        [](AutoRoutingSettings& s) { s.safetyHeightInMeters = 0.5f; },
        [](AutoRoutingSettings& s) { s.beamOfVesselInMeters = 4.0f; },
        [](AutoRoutingSettings& s) { s.safetyBeamInMeters = 0.25f; },
        [](AutoRoutingSettings& s) { s.shorelineDistance = 100.0f; },
    };
    for (size_t i = 0; i < std::size(changes); ++i) {
        // Names the index of the failing change, which tells the field.
        SCOPED_TRACE(i);
        // A fresh record each time, so exactly one field differs.
        AutoRoutingSettings changed;
        changes[i](changed);
        EXPECT_FALSE(changed == AutoRoutingSettings{});
        EXPECT_NE(changed, AutoRoutingSettings{});
    }
}

}  // namespace
