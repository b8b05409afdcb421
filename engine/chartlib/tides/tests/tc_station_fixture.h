#pragma once
// Port-services tables with tide and current stations for the station-data
// and port-query tests: the writer's station records in sections 13 and 14,
// tide sites and current sites offering them, loaded into a table context.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/chartlib/ports/bp_table.h"
#include "engine/chartlib/ports/tests/chartlib_ports_fixture.h"
#include "engine/chartlib/tides/tc_station_data.h"
#include "engine/chartlib/tides/tc_station_work.h"
#include "tools/chartwriter/port_writer.h"

inline constexpr uint16_t kTcTideItem = 1;
inline constexpr uint16_t kTcCurrentItem = 2;
inline constexpr uint16_t kTcOtherItem = 3;
inline constexpr uint16_t kTcTideSiteFlags = 0x220 | 16;
inline constexpr uint16_t kTcCurrentSiteFlags = 0x320 | 16;

// Builds the table: stations first, then the sites that offer them.
class TcTableBuilder {
public:
    TcTableBuilder() {
        spec_.languages[0].texts = {"Tides", "Currents", "Water"};
        spec_.items = {{1, 1, 0}, {1, 2, 0}, {1, 3, 0}};
        spec_.serviceMap = {{kBPTideStations, kTcTideItem}, {kBPCurrentStations, kTcCurrentItem}};
        spec_.commonData = {{0, {1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0}}};
    }

    // Offset of the station record in its section.
    uint32_t AddTide(const chartwriter::BPStationRecord& record) {
        return Add(kBPTideStations, record);
    }
    uint32_t AddCurrent(const chartwriter::BPStationRecord& record) {
        return Add(kBPCurrentStations, record);
    }

    // Port code (1-based) of a site offering the station at `offset` of
    // `item`; item 0 gives a site without any station service.
    int32_t AddSite(const std::string& name, uint16_t flags, uint16_t item, uint32_t offset) {
        chartwriter::BPPort p;
        p.name = name;
        p.x = 1000 + 100 * static_cast<int32_t>(spec_.ports.size());
        p.y = 2000;
        p.flags = flags;
        if (item != 0) {
            p.services = {{item, offset}};
        } else {
            p.services = {{kTcOtherItem, 0}};
        }
        spec_.ports.push_back(p);
        return static_cast<int32_t>(spec_.ports.size());
    }
    int32_t AddTideSite(const std::string& name, uint32_t offset) {
        return AddSite(name, kTcTideSiteFlags, kTcTideItem, offset);
    }
    int32_t AddCurrentSite(const std::string& name, uint32_t offset) {
        return AddSite(name, kTcCurrentSiteFlags, kTcCurrentItem, offset);
    }

    chartwriter::BPTableSpec& spec() { return spec_; }

private:
    uint32_t Add(uint16_t type, const chartwriter::BPStationRecord& record) {
        std::vector<chartwriter::BPStationRecord>& records = spec_.stationSections[type];
        records.push_back(record);
        return chartwriter::TcStationOffset(static_cast<uint32_t>(records.size() - 1));
    }

    chartwriter::BPTableSpec spec_;
};

class TcStationTest : public PortsTest {
protected:
    void LoadTable(TcTableBuilder& builder) {
        table_ = std::make_unique<tag_BPTable>();
        ASSERT_EQ(Load(builder.spec(), table_.get()), BP_OK);
    }
    tag_BPTable* table() { return table_.get(); }
    TcTableArea_tag* area() { return tc_table_area(table_.get()); }

    std::unique_ptr<tag_BPTable> table_;
};
