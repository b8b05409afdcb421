/*
 * Converts dates and times of day through the platform's unit converter, turns a tile number into
 * an activated map work area, and answers the reader's remaining service calls with constants.
 * Label reads by label number are passed on to mdb_get_lbl_offset. The functions share no state of
 * their own, and the fixed answers leave their output arguments untouched.
 */
#include "engine/mapdb/mdb/mdb_services.h"

#include "engine/mapdb/mdb/mdb_label.h"

#include "engine/mapdb/mdb/mdb_work_area.h"
#include "engine/platform/cnv/utl_cnvt.h"
#include "engine/products/tm_tile_manager.h"

namespace {

constexpr uint32_t kConvertTimeOfDay = 41;
constexpr uint32_t kConvertDate = 43;
// Direction argument of UTL_cnvt, whose calls here name the destination first and the source
// second.
constexpr int kFromInternal = 1;
constexpr int kToInternal = 0;

}  // namespace

// days arrives by value, so its address is valid and the output pointer alone needs a check.
bool mdb_cnvt_date_from_internal(uint32_t days, date_type* date) {
    return date != nullptr && UTL_cnvt(date, &days, kConvertDate, kFromInternal);
}

bool mdb_cnvt_date_to_internal(const date_type* date, uint32_t* days) {
    return date != nullptr && days != nullptr && UTL_cnvt(days, date, kConvertDate, kToInternal);
}

bool mdb_cnvt_time_from_internal(uint32_t seconds, time_type* time) {
    return time != nullptr && UTL_cnvt(time, &seconds, kConvertTimeOfDay, kFromInternal);
}

std::unique_ptr<MDB_work_area_type> CA_activate_map(uint32_t tile_id) {
    Velmarsh::Mdb::FileInfo file;
    {
        // Let go of the manager and the tile before the map opens.
        const std::shared_ptr<Velmarsh::TileManager::ITileManager> manager =
            Velmarsh::TileManager::ITileManager_Get();
        if (manager == nullptr) {
            return nullptr;
        }
        // GetTile hands out a weak reference: lock() yields null once the tile has gone, and
        // otherwise keeps it alive while its file information is read.
        const std::shared_ptr<Velmarsh::TileManager::Internal::Tile> tile =
            manager->GetTile(tile_id).lock();
        if (tile == nullptr) {
            return nullptr;
        }
        // Assigned to the outer variable so that it outlives the manager and tile references,
        // which end at the closing brace.
        file = tile->GetFileInfo().GetMdbFileInfo();
    }
    return Velmarsh::Mdb::WorkArea::Activate(file);
}

int MDB_process_img_directory() { return 0; }
int mdb_dem_read_header(MDB_work_area_type* /*area*/, int /*level*/) { return 0; }
void mdb_init_smbl() {}
void mdb_pwrp_smbl() {}
void mdb_clr_poi_cache() {}
int mdb_set_naut_smbl_size() { return 1; }
int mdb_hmi_load_vol_lbl_info() { return 1; }
int mdb_get_weath_zone_record_count(MDB_work_area_type* /*area*/) { return 0; }
int mdb_get_weath_zone_record_size(MDB_work_area_type* /*area*/) { return 0; }
int mdb_get_photo_record_count(MDB_work_area_type* /*area*/) { return 0; }
bool CA_is_lake_feature_available() { return true; }
int mdb_check_for_dynamic_lake_level(MDB_work_area_type* /*area*/) { return 0; }
int DBG_console_printf(const char* /*format*/, ...) { return 0; }
int SCM_locale_get() { return 0; }
// The answer 1 comes with out unwritten, so a caller must not read it afterwards.
int MDB_find_wpt(const void* /*key*/, int /*kind*/, void* /*out*/) { return 1; }
int MDB_get_wpt(const void* /*key*/, int /*kind*/, void* /*out*/) { return 1; }
void MDB_get_sym(unsigned /*symbol*/, void* /*out*/) {}
void MDB_release_custom_sym(unsigned /*symbol*/) {}
void mdb_init_wpt() {}
void mdb_wpt_updt_nvm_ptrs() {}
void mdb_pwrp_wpt() {}
void mdb_pwrdn_wpt() {}
int mdb_sg_get_common(MDB_work_area_type* /*area*/) { return 1; }

namespace Velmarsh::Mdb {
int mdb_hmi_load_vol_lbl_info() { return 1; }
int mdb_hmi_load_map_product_line_vintage() { return 1; }
int mdb_hmi_load_map_product() { return 1; }
void mdb_hmi_db_init() {}
int MDB_get_lbl_id(MDB_work_area_type* area, uint32_t offset, int /*kind*/, char* buffer,
                   unsigned length) {
    // Every kind reads the label as the label sub-file stores it.
    constexpr uint32_t kPlainLabel = 0x2000000;
    if (area == nullptr || buffer == nullptr || length == 0) return 1;
    // Every non-zero status of the label read becomes 1, so callers cannot tell the causes apart.
    return mdb_get_lbl_offset(area, offset, buffer, length, kPlainLabel, nullptr) == 0 ? 0 : 1;
}
}  // namespace Velmarsh::Mdb
