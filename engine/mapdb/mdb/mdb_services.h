#pragma once
// Date and time conversions of the reader, activation of an installed map
// tile, and the services this system keeps as fixed answers (symbols,
// waypoints, points of interest, weather zones, photos, elevation models,
// product information) so that the reader's callers run unchanged.

#include <cstdint>
#include <memory>

struct date_type;
struct time_type;
struct MDB_work_area_type;

// The calendar date of an internal date count, and back (the platform's
// conversion 43, whose internal count is the engine's date-time: seconds
// since 1989-12-31 00:00:00 UTC, a date giving its midnight); the time of day
// of an internal second count (conversion 41). They return its answer.
bool mdb_cnvt_date_from_internal(uint32_t days, date_type* date);
bool mdb_cnvt_date_to_internal(const date_type* date, uint32_t* days);
bool mdb_cnvt_time_from_internal(uint32_t seconds, time_type* time);

// A work area activated on the installed tile, or null when the tile manager
// holds no such tile (or there is no tile manager).
std::unique_ptr<MDB_work_area_type> CA_activate_map(uint32_t tile_id);

// Fixed answers.
int MDB_process_img_directory();
int mdb_dem_read_header(MDB_work_area_type* area, int level);
void mdb_init_smbl();
void mdb_pwrp_smbl();
void mdb_clr_poi_cache();
int mdb_set_naut_smbl_size();
int mdb_hmi_load_vol_lbl_info();
int mdb_get_weath_zone_record_count(MDB_work_area_type* area);
int mdb_get_weath_zone_record_size(MDB_work_area_type* area);
int mdb_get_photo_record_count(MDB_work_area_type* area);
bool CA_is_lake_feature_available();
int mdb_check_for_dynamic_lake_level(MDB_work_area_type* area);
int DBG_console_printf(const char* format, ...);
int SCM_locale_get();
int MDB_find_wpt(const void* key, int kind, void* out);
int MDB_get_wpt(const void* key, int kind, void* out);
void MDB_get_sym(unsigned symbol, void* out);
void MDB_release_custom_sym(unsigned symbol);
void mdb_init_wpt();
void mdb_wpt_updt_nvm_ptrs();
void mdb_pwrp_wpt();
void mdb_pwrdn_wpt();
int mdb_sg_get_common(MDB_work_area_type* area);

namespace Velmarsh::Mdb {
int mdb_hmi_load_vol_lbl_info();
int mdb_hmi_load_map_product_line_vintage();
int mdb_hmi_load_map_product();
void mdb_hmi_db_init();
// Reads the label at offset (a label number) into buffer as the label
// sub-file stores it, whatever the kind: 0, or 1 when it cannot be read.
int MDB_get_lbl_id(MDB_work_area_type* area, uint32_t offset, int kind, char* buffer,
                   unsigned length);
}  // namespace Velmarsh::Mdb
