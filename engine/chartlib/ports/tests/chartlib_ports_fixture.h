#pragma once
// Shared set-up of the port-services tests: the process-wide read cache,
// tables written by the port writer into a temporary folder and registered
// with the cache, and a loaded table context.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/chartlib/ports/bp_table.h"
#include "engine/chartlib/tests/chartlib_cache_fixture.h"
#include "tools/chartwriter/port_writer.h"

class PortsTest : public ChartCacheTest {
protected:
    int Register(const std::vector<uint8_t>& bytes, const std::string& ext = ".bp2") {
        return RegisterFile(bytes, "file", ext);
    }

    // Writes the described table as a ".bp2" file and loads it (origin 3)
    // with language 1 and graphic mode 1 chosen, as a port screen would.
    uint32_t Load(const chartwriter::BPTableSpec& description, tag_BPTable* table,
                  chartwriter::BPTableLayout* layout = nullptr) {
        const int id = Register(chartwriter::WriteBP2File(description, layout));
        bp_ResetBPTable(table);
        bp_SetBluePagesStatus(table, 3, 0);
        const uint32_t status = bp_ReadBPTableAddr(table, id);
        if (status != BP_OK) {
            return status;
        }
        bp_SetLanguageWithLock(table, 1);
        bp_SetGrphMode(table, 1);
        return status;
    }
};

// The service item under which the port tests file a site's port objects.
inline constexpr uint16_t kObjectsItem = 5;

// Flags of a site: range class in bits 0-4, kind code in bits 5-11.
inline uint16_t SiteFlags(uint16_t kindBits, uint16_t rangeClass = 16) {
    return static_cast<uint16_t>(kindBits | rangeClass);
}

// A small table: three languages' worth of texts in one language, a service
// catalogue of groups Fuel(1), Repairs(2) > Engine(3), items Diesel(1) and
// Petrol(2) under Fuel, Mechanic(3) under Engine, Water(4) principal; five
// sites.
inline chartwriter::BPTableSpec SampleTable() {
    chartwriter::BPTableSpec spec;
    spec.languages[0].texts = {"Fuel",   "Repairs",  "Engine", "Diesel",
                               "Petrol", "Mechanic", "Water"};
    chartwriter::BPLanguage second;
    second.code = 2;
    second.name = "Deutsch";
    second.texts = {"Kraftstoff", "Reparatur", "Motor", "Diesel", "Benzin", "Mechaniker", "Wasser"};
    spec.languages.push_back(second);
    spec.graphicModes[0].icons = {{100, {1, 2, 3, 4}}, {101, {5, 6, 7, 8}}, {102, {9, 9, 9, 9}}};
    spec.groups = {{1, 1, 0}, {2, 2, 0}, {3, 3, 2}};
    spec.items = {{1, 4, 1}, {2, 5, 1}, {3, 6, 3}, {1, 7, 0}};
    chartwriter::BPPort alpha;
    alpha.name = "Alpha Marina";
    alpha.x = 1000;
    alpha.y = 2000;
    alpha.services = {{1, 0}, {2, 0}};
    chartwriter::BPPort beta;
    beta.name = "beta harbour";
    beta.x = 500;
    beta.y = 2500;
    beta.mainPort = 1;
    beta.services = {{3, 0}};
    chartwriter::BPPort gamma;
    gamma.name = "Gamma";
    gamma.x = 3000;
    gamma.y = -100;
    gamma.services = {{4, 0}};
    chartwriter::BPPort delta;
    delta.name = "Delta Town";
    delta.x = 2000;
    delta.y = 2000;
    delta.flags = SiteFlags(0x040, 20);
    chartwriter::BPPort epsilon;
    epsilon.name = "Alpine Hut";
    epsilon.x = 1500;
    epsilon.y = 1000;
    epsilon.flags = SiteFlags(0x420, 18);
    spec.ports = {alpha, beta, gamma, delta, epsilon};
    return spec;
}
