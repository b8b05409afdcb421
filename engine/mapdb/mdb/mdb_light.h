#pragma once
// The sectors and the rhythm of a marine light or lit buoy: iterators over
// the sector list and the phase list its class field points at in the
// feature sub-file, the sector bearing test, and the object class of a point
// type.

#include <cstdint>

struct MDB_work_area_type;
struct MDB_aux_info_type;

// Bearings in tenths of a degree, 0 to 3600.
struct MDB_light_sector_type {
    uint16_t start;
    uint16_t end;
    uint8_t colour;
    uint8_t range;
};

struct MDB_light_sctr_state_type {
    uint32_t position;    // next entry of the sector list
    uint32_t colours_at;  // the nibble table; 0 when none
    uint16_t first_bearing;
    uint16_t previous_bearing;
    uint8_t colour;
    uint8_t range;
    uint16_t previous_start;
    uint8_t last_seen;
    uint8_t done;
    uint16_t sectors;  // handed out so far
};

struct MDB_light_flash_state_type {
    uint32_t first_position;
    uint32_t second_position;
    uint16_t first_last;  // the last value of each list, for repeats
    uint16_t second_last;
    uint16_t pairs_left;
    uint8_t first_repeats;
    uint8_t second_repeats;
};

// Status 0 with a sector, 3 at the end or for a record that is not a light,
// else a read error.
int MDB_get_1st_light_sctr(MDB_work_area_type* area, const MDB_aux_info_type* light,
                           MDB_light_sctr_state_type* state, MDB_light_sector_type* sector);
int MDB_get_nxt_light_sctr(MDB_work_area_type* area, MDB_light_sctr_state_type* state,
                           MDB_light_sector_type* sector);

// Status 0 with one pair of durations, 3 at the end or for a record that is
// neither a light nor a buoy or has no phase list, else a read error.
int MDB_get_1st_light_flash(MDB_work_area_type* area, const MDB_aux_info_type* light,
                            MDB_light_flash_state_type* state, uint16_t* first, uint16_t* second);
int MDB_get_nxt_light_flash(MDB_work_area_type* area, MDB_light_flash_state_type* state,
                            uint16_t* first, uint16_t* second);

// Whether bearing (degrees) lies strictly inside the sector from start to end
// (degrees, clockwise).
bool MDB_is_light_sector_visible(float start, float end, float bearing);

// The object class of a point type.
unsigned MDB_pnt_typ_to_obj_class(unsigned point_type);
