#include "engine/mapdb/mdb/mdb_lifecycle.h"

#include <initializer_list>
#include <map>

#include "engine/mapdb/mdb/mdb_lifecycle_internal.h"
#include "engine/mapdb/mdb/mdb_map_disk.h"
#include "engine/mapdb/mdb/mdb_map_opener.h"
#include "engine/mapdb/mdb/mdb_met.h"
#include "engine/mapdb/mdb/mdb_services.h"
#include "engine/mapdb/mdb/mdb_tile_info.h"
#include "engine/mapdb/mdb/mdb_work_area.h"
#include "engine/mapdb/mdb_power.h"
#include "engine/platform/ais/ais_fixed_settings.h"

namespace {

mdb_state_type g_state;

constexpr uint32_t kLocaleChanged = 5;
constexpr uint32_t kUnitsChanged = 8;
constexpr uint16_t kDataType85 = 85;

uint8_t g_language = 0;

// The platform text language to the reader's: built once from its pairs; the
// first pair of a key wins.
const std::map<uint8_t, uint8_t>& LanguageTable() {
    static const std::map<uint8_t, uint8_t> table = [] {
        static constexpr uint8_t kZeroKeyValues[] = {1,  2,  3,  4,  5,  6,  7,  8,  14, 15, 16,
                                                     18, 19, 21, 22, 24, 25, 26, 27, 31, 35};
        std::map<uint8_t, uint8_t> built;
        built.emplace(uint8_t{0xFF}, uint8_t{0});
        for (const uint8_t value : kZeroKeyValues) {
            built.emplace(uint8_t{0}, value);
        }
        return built;
    }();
    return table;
}

void ResetCache(MDB_cache_entry_type* entries, unsigned count, uint16_t& index) {
    index = 0;
    for (unsigned k = 0; k < count; ++k) {
        entries[k].key[0] = 0;
        entries[k].key[1] = 0xFFFFFFFFu;
        entries[k].valid = 0;
    }
}

void ReadElevationUnit() {
    // Unit codes 9 and 11 (9 with bit 1 aside) mean metres.
    mdb_state().elev_in_meters = (SCM_get_cnvt_alt() & ~2u) == 9 ? 1 : 0;
}

void NotificationCallback(void* notification, void* context) {
    handle_scm_notification(static_cast<SCM_notification_info*>(notification), context);
}

// Whether the map holds a point of one of the types (the work area's filter
// set is left holding them).
bool HasPointTypes(MDB_work_area_type* area, const uint16_t* types, unsigned count,
                   uint16_t* found) {
    MDB_vts_init(&area->filter_set, types, nullptr, count);
    uint16_t listIndex = 0;
    uint16_t lists = 0;
    const int status = mdb_gmap_get_pnt_flist(area, &listIndex, 1, &lists);
    if (found != nullptr) {
        *found = lists;
    }
    return (status == 0 || status == 2) && lists >= 1;
}

}  // namespace

mdb_state_type& mdb_state() { return g_state; }

void strt_cache_proc_sys_mode_change() {
    mdb_state_type& state = mdb_state();
    ResetCache(state.int_cache, kMdbIntCacheSize, state.int_cache_idx);
}

void city_cache_proc_sys_mode_change() {
    mdb_state_type& state = mdb_state();
    ResetCache(state.city_cache, kMdbCityCacheSize, state.city_cache_idx);
}

void mdb_proc_sys_mode_change() {
    strt_cache_proc_sys_mode_change();
    city_cache_proc_sys_mode_change();
    (void)mdb_set_naut_smbl_size();
    ReadElevationUnit();
    SCM_notification_register(NotificationCallback, nullptr);
}

void MDB_init_crd_chg() {
    strt_cache_proc_sys_mode_change();
    city_cache_proc_sys_mode_change();
    mdb_ready_set(1);
}

void mdb_pwrp() { mdb_ready_set(0); }

void MDB_set_elev_units_mtr(bool metres) { mdb_state().elev_in_meters = metres ? 1 : 0; }

void MDB_updt_nvm_ptrs() { mdb_wpt_updt_nvm_ptrs(); }

void handle_scm_notification(SCM_notification_info* info, void* /*context*/) {
    if (info == nullptr) {
        return;
    }
    if (info->kind == kLocaleChanged) {
        MDB_set_language(mdb_convert_txt_lang(static_cast<uint8_t>(SCM_locale_get())));
    } else if (info->kind == kUnitsChanged && info->sub_kind <= 2) {
        ReadElevationUnit();
    }
}

uint8_t MDB_get_language() { return g_language; }

void MDB_set_language(uint8_t language) { g_language = language; }

uint8_t mdb_convert_txt_lang(uint8_t language) {
    const auto& table = LanguageTable();
    const auto it = table.find(language);
    return it == table.end() ? 0 : it->second;
}

void mdb_language_init() {
    MDB_set_language(mdb_convert_txt_lang(static_cast<uint8_t>(SCM_locale_get())));
}

bool MDB_chk_map_data_type_present(unsigned flags, const unsigned short* types, int count,
                                   const void* /*unused*/, unsigned char* out) {
    bool present = false;
    if (types == nullptr) {
        return false;
    }
    for (int k = 0; k < count; ++k) {
        if (types[k] == kDataType85) {
            present = true;
            if (out != nullptr) {
                *out = static_cast<unsigned char>((flags >> 30) & 1u);
            }
        }
    }
    return present;
}

void mdb_set_usr_dfnd_bits(MDB_work_area_type* area, MDB_map_info_type* info) {
    if (area == nullptr || info == nullptr) {
        return;
    }
    const bool overview = area->pnt_overview_pos != 0 && area->pnt_overview_count != 0;
    if (overview) {
        static constexpr uint16_t kType18[] = {18};
        if (HasPointTypes(area, kType18, 1, nullptr)) {
            info->flags |= kMdbFlagType18Points;
        }
    }
    if (area->pnt_types2_pos != 0 && area->pnt_types2_count != 0) {
        static constexpr uint16_t kSecondTypes[] = {258, 257, 263, 260};
        if (HasPointTypes(area, kSecondTypes, 4, nullptr)) {
            info->flags |= kMdbFlagSecondPointTypes;
        }
    }
    if (overview) {
        static constexpr uint16_t kType100[] = {100, 101, 102};
        if (HasPointTypes(area, kType100, 3, nullptr)) {
            info->flags |= kMdbFlagType100Points;
            if ((info->flags & kMdbFlagMarinePoints) == 0) {
                static constexpr uint16_t kServiceTypes[] = {42,  43,  44,  45,  46,  47,  48,
                                                             267, 268, 269, 270, 271, 272, 273};
                MDB_vts_init(&area->filter_set, kServiceTypes, nullptr, 14);
                uint16_t listIndex = 0;
                uint16_t lists = 0;
                const int status = mdb_gmap_get_pnt_flist(area, &listIndex, 1, &lists);
                if ((status == 0 || status == 3) && lists == 0) {
                    info->flags &= ~kMdbFlagServicePoints;
                }
            }
        }
    }
    if (area->tide_section_len != 0) {
        info->flags |= kMdbFlagTidePresent;
    }
    if (mdb_get_weath_zone_record_count(area) != 0 && mdb_get_weath_zone_record_size(area) != 0) {
        info->flags |= kMdbFlagWeatherZones;
    }
}

void mdb_set_usr_dfnd_bits_metadata(MetWorkArea* met, MDB_map_info_type* info) {
    if (met == nullptr || info == nullptr) {
        return;
    }
    using Velmarsh::Mdb::Internal::MetFileParser;
    const auto any = [met](std::initializer_list<uint32_t> types) {
        for (uint32_t type : types) {
            if (MetFileParser::GetPointCount(met, static_cast<uint16_t>(type)) != 0) {
                return true;
            }
        }
        return false;
    };
    if (any({18})) {
        info->flags |= kMdbFlagType18Points;
    }
    if (any({258, 257, 263, 260})) {
        info->flags |= kMdbFlagSecondPointTypes;
    }
    if (any({100, 101, 102})) {
        info->flags |= kMdbFlagType100Points;
    }
    if (met->tide_section_byte != 0) {
        info->flags |= kMdbFlagTidePresent;
    }
    if (met->weather_zone_byte != 0) {
        info->flags |= kMdbFlagWeatherZones;
    }
}
