/*
 * Builds, entirely at compile time, one array of file name strings per image set and a table that
 * ties each array to its set id. Regular series come from macros that paste string literals
 * together, irregular ones are written out in full, and sets with few names are given as index and
 * name pairs that Detail::Sparse spreads into full-length arrays. Position is the key throughout:
 * the name at index i belongs to image i, so inserting or reordering a name shifts the icons after
 * it. kFileSets gathers the results as id, count and pointer, and OrvPltkUtil::FileSets copies
 * those rows in the same order. An empty string marks an image that has no name.
 */
#pragma once
// The icon file names of the built-in image sets (the resources looked up
// under the 2D engine's resource folder), shared by the engine's
// registration and the artwork generator that writes the files.

#include <array>
#include <cstddef>

namespace Orvane::PltkArtwork::Names {

// The argument must be a string literal, because adjacent literals are joined by the compiler:
// "far" gives "oe_tide_far_0_up.png" at index 0. Indexes 0 to 7 are the day names and 8 to 15
// repeat them in the same order for night, so the night name of i is at i + 8. The steps climb
// from 0_up to 3_up, reach 4_down at index 4, then fall to 1_down.
#define TIDE_NAMES(d)                                                                         \
    {                                                                                         \
        "oe_tide_" d "_0_up.png", "oe_tide_" d "_1_up.png", "oe_tide_" d "_2_up.png",         \
            "oe_tide_" d "_3_up.png", "oe_tide_" d "_4_down.png", "oe_tide_" d "_3_down.png", \
            "oe_tide_" d "_2_down.png", "oe_tide_" d "_1_down.png",                           \
            "oe_tide_" d "_0_up_night.png", "oe_tide_" d "_1_up_night.png",                   \
            "oe_tide_" d "_2_up_night.png", "oe_tide_" d "_3_up_night.png",                   \
            "oe_tide_" d "_4_down_night.png", "oe_tide_" d "_3_down_night.png",               \
            "oe_tide_" d "_2_down_night.png", "oe_tide_" d "_1_down_night.png"                \
    }
// The pieces join without a separator between s and k: "far", "1" and "r" give
// "oe_current_far_1r.png".
#define CURRENT_NAME(d, s, k) "oe_current_" d "_" s k ".png"
#define CURRENT_NIGHT(d, s, k) "oe_current_" d "_" s k "_night.png"
// Several neighbouring indexes share one icon. In the day half, 0-2 use step 1, 3-4 step 2, 5-7
// step 3, 8-9 step 4, 10-12 step 5, and 13 uses "sl". The night half repeats this 14 places later:
// index 6 with "far" and "r" is "oe_current_far_3r.png", and index 20 is
// "oe_current_far_3r_night.png".
#define CURRENT_NAMES(d, k)                                                               \
    {                                                                                     \
        CURRENT_NAME(d, "1", k), CURRENT_NAME(d, "1", k), CURRENT_NAME(d, "1", k),        \
            CURRENT_NAME(d, "2", k), CURRENT_NAME(d, "2", k), CURRENT_NAME(d, "3", k),    \
            CURRENT_NAME(d, "3", k), CURRENT_NAME(d, "3", k), CURRENT_NAME(d, "4", k),    \
            CURRENT_NAME(d, "4", k), CURRENT_NAME(d, "5", k), CURRENT_NAME(d, "5", k),    \
            CURRENT_NAME(d, "5", k), CURRENT_NAME(d, "sl", k), CURRENT_NIGHT(d, "1", k),  \
            CURRENT_NIGHT(d, "1", k), CURRENT_NIGHT(d, "1", k), CURRENT_NIGHT(d, "2", k), \
            CURRENT_NIGHT(d, "2", k), CURRENT_NIGHT(d, "3", k), CURRENT_NIGHT(d, "3", k), \
            CURRENT_NIGHT(d, "3", k), CURRENT_NIGHT(d, "4", k), CURRENT_NIGHT(d, "4", k), \
            CURRENT_NIGHT(d, "5", k), CURRENT_NIGHT(d, "5", k), CURRENT_NIGHT(d, "5", k), \
            CURRENT_NIGHT(d, "sl", k)                                                     \
    }

// The three tide arrays each serve two sets in kFileSets, 66 to 68 and again 85 to 87, so a
// changed name affects both. Those ids run far, close, mid, whereas the current sets run far, mid,
// close.
inline constexpr const char* kTideFar[16] = TIDE_NAMES("far");
inline constexpr const char* kTideClose[16] = TIDE_NAMES("close");
inline constexpr const char* kTideMid[16] = TIDE_NAMES("mid");
// Each current array is also used twice: the six serve sets 69 to 74 and then 88 to 93, in the
// order they are declared here.
inline constexpr const char* kCurrentRiseFar[28] = CURRENT_NAMES("far", "r");
inline constexpr const char* kCurrentRiseMid[28] = CURRENT_NAMES("mid", "r");
inline constexpr const char* kCurrentRiseClose[28] = CURRENT_NAMES("close", "r");
inline constexpr const char* kCurrentFallFar[28] = CURRENT_NAMES("far", "b");
inline constexpr const char* kCurrentFallMid[28] = CURRENT_NAMES("mid", "b");
inline constexpr const char* kCurrentFallClose[28] = CURRENT_NAMES("close", "b");

#undef TIDE_NAMES
#undef CURRENT_NAME
#undef CURRENT_NIGHT
#undef CURRENT_NAMES

inline constexpr const char* kUgc[5] = {"ugc_add.png", "ugc_edit.png", "ugc_delete.png", "", ""};
// The explicit bound makes a surplus name a compile error, but a missing one would leave a null
// pointer at the end instead of an empty string. The bound therefore has to change together with
// the list and with the count in kFileSets.
inline constexpr const char* kHlcNames[17] = {"hlc_anchorage.png",
                                              "hlc_hazard.png",
                                              "hlc_know_airport.png",
                                              "hlc_know_boatrmp.png",
                                              "hlc_know_bridge.png",
                                              "hlc_know_dam.png",
                                              "hlc_know_ferry.png",
                                              "hlc_know_inlet.png",
                                              "hlc_know_lock.png",
                                              "hlc_know_marine_store.png",
                                              "hlc_know_shop.png",
                                              "hlc_know_tow.png",
                                              "hlc_marina.png",
                                              "hlc_stacked.png",
                                              "hlc_starred_anchorage.png",
                                              "hlc_starred_know_marine_store.png",
                                              "hlc_starred_marina.png"};
inline constexpr const char* kBpNames[10] = {"",
                                             "marina01s.png",
                                             "tide01s.png",
                                             "current01s.png",
                                             "",
                                             "refu02s.png",
                                             "reso01s.png",
                                             "gard01s.png",
                                             "lake01s.png",
                                             "nightmarina01s.png"};
// Positions match kBpNames: indexes 2, 3 and 8 are tide, current and lake in both arrays.
inline constexpr const char* kOeBpNames[10] = {
    "", "", "tide01CO.png", "current01CO.png", "", "", "", "", "lake01CO.png", ""};
inline constexpr const char* kSearchNames[23] = {
    "Search_Cat_Refuge.png",       "Search_Cat_SkiResort.png",   "Search_Cat_FirstAid.png",
    "Search_Cat_Hotel.png",        "Search_Cat_Restaurant.png",  "Search_Cat_SkiRental.png",
    "Search_Cat_SkiSchool.png",    "Search_Cat_SportShop.png",   "Search_Cat_SnowPark.png",
    "Search_Cat_TicketOffice.png", "Search_Cat_FuelStation.png", "Search_Cat_Lift.png",
    "Search_Cat_MountainPeak.png", "Search_Cat_SkiTrail.png",    "Search_Cat_MarinasMoorings.png",
    "Search_Cat_Tide.png",         "Search_Cat_Current.png",     "Search_Cat_Dealer.png",
    "Search_Cat_Repair.png",       "Search_Cat_Lake.png",        "Search_Cat_AirportServices.png",
    "Search_Cat_HarborMaster.png", "Search_Cat_Taxi.png"};
inline constexpr const char* kTrailNames[28] = {
    "diam01.png",         "diam02.png",        "diam03.png",         "skired.png",
    "skigreen.png",       "skiblu.png",        "skiblack.png",       "skieasy.png",
    "skiintermed.png",    "snowshoes.png",     "snowmob.png",        "tree_red.png",
    "tree_green.png",     "tree_blue.png",     "tree_black.png",     "junction_red.png",
    "junction_green.png", "junction_blue.png", "junction_black.png", "hike_tourist.png",
    "hike_amateur.png",   "hike_expert.png",   "hike_highrt.png",    "hike_ferrata.png",
    "bike_green.png",     "bike_blue.png",     "bike_red.png",       "bike_black.png"};
inline constexpr const char* kOnsServiceNames[36] = {
    "astro01s.png",     "baby02s.png",   "bus01s.png",     "cabin01s.png",   "carp01s.png",
    "cronotrail.png",   "defau01s.png",  "disco01s.png",   "drink01s.png",   "emergency.png",
    "hosp01s.png",      "hotel1s.png",   "info01s.png",    "lockers01s.png", "phone.png",
    "picnicsite.png",   "racetrack.png", "rail01.png",     "rent01s.png",    "rest01s.png",
    "scho01s.png",      "shop01s.png",   "skiboar01s.png", "skicros01s.png", "skiride01s.png",
    "sled01s.png",      "snow01s.png",   "snowtubing.png", "spa.png",        "terrainpark.png",
    "infotextnote.png", "tick02s.png",   "toilette.png",   "wi_fi.png",      "view.png",
    "gas001s.png"};
// All ten strings are spelled out because omitted elements would be null pointers, not empty
// strings.
inline constexpr const char* kNoNames[10] = {"", "", "", "", "", "", "", "", "", ""};

namespace Detail {

// N is not used by the members. It repeats the length of the entry list in the type, so Sparse can
// check the two against each other.
template <std::size_t N>
struct Entry {
    // Zero-based image index, which must be below the Count given to Sparse.
    std::size_t index;
    const char* name;
};

// Count is given by the caller and N is deduced twice, from Entry<N> and from the array bound.
// Both must agree, so adding a seventh pair to an Entry<6> list without changing the 6 fails to
// compile.
template <std::size_t Count, std::size_t N>
constexpr std::array<const char*, Count> Sparse(const Entry<N> (&entries)[N]) {
    std::array<const char*, Count> out{};
    // Value initialisation leaves null pointers, so every slot is first set to an empty string;
    // slots without an entry then still hold a valid string.
    for (auto& name : out) name = "";
    // Entries may come in any order, and a repeated index keeps the last name. Since the results
    // are constexpr variables, an index of Count or more is rejected during compilation.
    for (const auto& e : entries) out[e.index] = e.name;
    return out;
}

}  // namespace Detail

inline constexpr Detail::Entry<6> kPsgiiEntries[] = {{0, "airp01.png"},   {1, "anch01o.png"},
                                                     {11, "gas001o.png"}, {23, "repa01o.png"},
                                                     {24, "rest01o.png"}, {25, "shop01o.png"}};
// Uses the same six indexes as kPsgiiEntries, so both lists name the same image positions.
inline constexpr Detail::Entry<6> kOePsgiiEntries[] = {
    {0, "largeairp01.png"}, {1, "oe_anch01o.png"},  {11, "oe_gas001o.png"},
    {23, "oe_repa01o.png"}, {24, "oe_rest01o.png"}, {25, "oe_shop01o.png"}};
inline constexpr Detail::Entry<1> kPointEntries[] = {{45, "mntpeak.png"}};
// The indexes fall into three groups, 0 to 8, 33 to 50 and 84. The 28 entries leave 57 of the 85
// slots empty, and 84 is the last index that fits.
inline constexpr Detail::Entry<28> kOnsEntries[] = {
    {0, "elip01s.png"},  {1, "ski027s.png"},  {2, "ski043s.png"},   {3, "ski046s.png"},
    {4, "ski047s.png"},  {5, "rail02s.png"},  {6, "rail01s.png"},   {7, "vaetvien.png"},
    {8, "gard01s.png"},  {33, "atv002.png"},  {34, "bike02png"},    {35, "birdw01.png"},
    {36, "canoe01.png"}, {37, "climb02.png"}, {38, "dwnski01.png"}, {39, "ferr01.png"},
    {40, "hike03.png"},  {41, "horse02.png"}, {42, "motoc01.png"},  {43, "ohv002.png"},
    {44, "run01.png"},   {45, "skate01.png"}, {46, "snowb01.png"},  {47, "snowm02.png"},
    {48, "sshoe02.png"}, {49, "walk01.png"},  {50, "xcski01.png"},  {84, "trailhead.png"}};

// These arrays have static storage, so the pointers that kFileSets takes with data() stay valid
// for the whole program.
inline constexpr std::array<const char*, 46> kPsgii = Detail::Sparse<46>(kPsgiiEntries);
inline constexpr std::array<const char*, 46> kOePsgii = Detail::Sparse<46>(kOePsgiiEntries);
inline constexpr std::array<const char*, 48> kPoint = Detail::Sparse<48>(kPointEntries);
// Serves both set 62 and set 96.
inline constexpr std::array<const char*, 85> kOns = Detail::Sparse<85>(kOnsEntries);

// One named set: its id, its image count and a name per image ("" none).
struct FileSet {
    int id;
    // Must equal the length of the array behind names, because the plain pointer carries no length
    // for the compiler to check.
    int count;
    // Not owned. FileSets passes this same pointer on, so it has to refer to an array with static
    // storage.
    const char* const* names;
};

// In the order the engine registers them.
inline constexpr FileSet kFileSets[] = {
    {76, 5, kUgc},
    {77, 17, kHlcNames},
    {66, 16, kTideFar},
    {67, 16, kTideClose},
    {68, 16, kTideMid},
    {69, 28, kCurrentRiseFar},
    {70, 28, kCurrentRiseMid},
    {71, 28, kCurrentRiseClose},
    {72, 28, kCurrentFallFar},
    {73, 28, kCurrentFallMid},
    {74, 28, kCurrentFallClose},
    {84, 46, kOePsgii.data()},
    {96, 85, kOns.data()},
    {94, 10, kOeBpNames},
    {85, 16, kTideFar},
    {86, 16, kTideClose},
    {87, 16, kTideMid},
    {88, 28, kCurrentRiseFar},
    {89, 28, kCurrentRiseMid},
    {90, 28, kCurrentRiseClose},
    {91, 28, kCurrentFallFar},
    {92, 28, kCurrentFallMid},
    {93, 28, kCurrentFallClose},
    {52, 48, kPoint.data()},
    {61, 10, kNoNames},
    {64, 36, kOnsServiceNames},
    {60, 46, kPsgii.data()},
    {62, 85, kOns.data()},
    {65, 10, kBpNames},
    {63, 28, kTrailNames},
    {75, 23, kSearchNames},
};

}  // namespace Orvane::PltkArtwork::Names
