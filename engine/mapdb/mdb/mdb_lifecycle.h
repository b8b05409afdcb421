#pragma once
// Process-wide state of the map-database reader: readiness, the elevation
// unit, the map-text language, the intersection and city lookup caches
// (mdb_lifecycle_internal.h), and the content flags a map advertises. The state has no lock:
// start-up, power and card-change calls run one at a time on the start-up and tile-manager paths.
// MDB_init, MDB_pwrp and MDB_pwrdn are in engine/mapdb/mdb_power.h.

#include <cstdint>

struct MDB_map_info_type;
struct MDB_work_area_type;
struct MetWorkArea;

// What the platform's settings service reports.
struct SCM_notification_info {
    uint32_t kind = 0;  // 5 locale changed, 8 units changed
    uint32_t sub_kind = 0;
};

// Resets the caches, reads the elevation unit and registers for settings
// notifications.
void mdb_proc_sys_mode_change();
void strt_cache_proc_sys_mode_change();
void city_cache_proc_sys_mode_change();
// A change of installed maps: the caches are reset and the reader is ready.
void MDB_init_crd_chg();
// Clears the ready flag only.
void mdb_pwrp();
void MDB_set_elev_units_mtr(bool metres);
void MDB_updt_nvm_ptrs();
// Follows locale (kind 5) and unit (kind 8, sub-kind up to 2) changes; a
// null info is ignored.
void handle_scm_notification(SCM_notification_info* info, void* context);

uint8_t MDB_get_language();
void MDB_set_language(uint8_t language);
// The reader language of a platform text language; 0 for an unknown one.
uint8_t mdb_convert_txt_lang(uint8_t language);
void mdb_language_init();

// True when one of the count types is 85; *out then takes bit 30 of flags.
bool MDB_chk_map_data_type_present(unsigned flags, const unsigned short* types, int count,
                                   const void* unused, unsigned char* out);

// Sets the content flags of info from the open map's sub-files.
void mdb_set_usr_dfnd_bits(MDB_work_area_type* area, MDB_map_info_type* info);
// The same content flags from an open MET sub-file: its point counts by
// type (type 18; the first of 258, 257, 263, 260 with points; 100, 101 or
// 102) and its tide-section and weather-zone header bytes. Null arguments
// do nothing.
void mdb_set_usr_dfnd_bits_metadata(MetWorkArea* met, MDB_map_info_type* info);
