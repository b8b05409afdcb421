#pragma once
// The subsystems that follow the global settings, powered up for as long as
// one test fixture lives, so that the settings tests see what reaches them.

#include "engine/chartregistry/orv_chart_settings_link.h"
#include "engine/community/poi/orv_harborlore_community.h"
#include "engine/draw/orv_2d_engine.h"
#include "engine/portrayal/orv_pltk.h"
#include "engine/tiles/orv_tile.h"

class SettingsFollowersUp {
public:
    SettingsFollowersUp() {
        Orvane::Orv2DEngine::PowerUp();
        Orvane::OrvPltk::PowerUp();
        Orvane::HarborloreCommunity::PowerUp();
        Orvane::OrvChartSettingsLink::PowerUp();
        Orvane::OrvTile::PowerUp();
    }
    ~SettingsFollowersUp() {
        Orvane::OrvTile::PowerDown();
        Orvane::OrvChartSettingsLink::PowerDown();
        Orvane::HarborloreCommunity::PowerDown();
        Orvane::OrvPltk::PowerDown();
        Orvane::Orv2DEngine::PowerDown();
    }
    SettingsFollowersUp(const SettingsFollowersUp&) = delete;
    SettingsFollowersUp& operator=(const SettingsFollowersUp&) = delete;
};
