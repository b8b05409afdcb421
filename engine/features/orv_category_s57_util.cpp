#include "engine/features/orv_category_s57_util.h"

#include <initializer_list>

namespace Orvane {

namespace {

struct Entry {
    const char* name;
    std::initializer_list<uint32_t> codes;
};

// In insertion order; a key met again keeps its first list. Services that no
// point of interest provides (water, power, showers, ramps ...) have no
// codes: code 0 is no category of service, and matching it would hand every
// uncategorised object to each of them.
const Entry kEntries[] = {
    {"FUEL", {21}},
    {"DIESEL", {21}},
    {"GASOLINE", {21}},
    {"BOATYARD", {1, 2}},
    {"WOOD", {1, 2}},
    {"FIBERGLASS", {1, 2}},
    {"BOATYARD", {41}},
    {"DIESEL", {41}},
    {"ELECTRONICS", {41}},
    {"GAS", {41}},
    {"PROPELLOR", {41}},
    {"RIGGING", {41}},
    {"SAIL", {41}},
    {"ELECTRICS", {40}},
    {"WATER", {}},
    {"TELEPHONE", {}},
    {"TV", {}},
    {"POWER", {}},
    {"MAXIMUM AMPS", {}},
    {"LAUNDRY", {33}},
    {"TOWING", {11}},
    {"WEATHER", {49}},
    {"GARBAGE", {}},
    {"PUBLIC PHONE", {}},
    {"RESTROOMS", {}},
    {"PUMPOUT", {}},
    {"SHOWERS", {}},
    {"DINGHYDOCK", {}},
    {"RAMP", {}},
    {"WATER TAXI", {}},
    {"CRANE", {}},
    {"LIFT", {}},
    {"RAIL", {}},
    {"TRAILER", {}},
    {"CNG", {}},
    {"LPG", {}},
    {"ICE", {}},
    {"FISHING-DIVING", {25, 26}},
    {"STORES", {20, 19}},
    {"MARINE SHOPS", {26, 22, 3}},
    {"BEAUTY SHOPS", {34, 35}},
    {"FIRST AID", {57, 45, 46, 47}},
    // Eating and drinking places; hospitals belong to first aid.
    {"RESTAURANTS-BARS", {23, 24}},
    {"TAXI", {6}},
    {"AIRPORT", {14}},
    {"BANKS", {27, 28, 29, 30}},
    {"CAR SERVICES", {37, 38, 39}},
    {"CAMPSITES", {32}},
    {"SPORTS", {42, 43}},
    {"GROUND TRANSPORTATION", {17, 4, 5}},
    {"HOTELS", {31}},
    {"HOUSE & BABYSITTING", {31}},
    {"MUSEUMS", {48}},
    {"POLICE", {50, 52, 51}},
    {"POST OFFICE", {7, 18}},
    {"REGULATING AGENCIES", {53}},
    {"TRAVEL AGENCIES", {16, 15}},
    // The port-services data spells the group both ways.
    {"WATER TRASPORTATION", {8, 9, 13, 10}},
    {"WATER TRANSPORTATION", {8, 9, 13, 10}},
    {"YACHT CLUBS", {44}},
};

}  // namespace

CategoryS57Util::~CategoryS57Util() = default;

void CategoryS57Util::InitializeMap() {
    for (const Entry& entry : kEntries)
        mMap.emplace(UNI::String(entry.name), std::vector<uint32_t>(entry.codes));
}

std::vector<uint32_t> CategoryS57Util::GetCodesByString(const UNI::String& name) const {
    const auto found = mMap.find(name.toUpper());
    return found == mMap.end() ? mDefault : found->second;
}

}  // namespace Orvane
