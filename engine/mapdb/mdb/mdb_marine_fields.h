#pragma once
// Decoders of the class fields of marine features: each reads one field's
// data from the open map's feature sub-file into the field record.
//
// Arguments: offset is the position of the field's data in the feature
// sub-file, header the field's header byte and length the data length the
// class-field reader worked out from it. Status: 0 success, 1 a malformed
// field, else the file layer's error. A form the decoders do not know is
// reported through kind 1 with status 0 (status 1 for the text offset and the
// photo reference). A failing read leaves the members filled so far.

#include <cstdint>

struct MDB_work_area_type;
struct MDB_aux_info_type;

// Kinds 2 and 3; a pair of values gives kind 13.
int mdb_get_depth_height_data(MDB_work_area_type* area, int offset, unsigned char header,
                              unsigned length, MDB_aux_info_type* aux);
// Kind 4.
int mdb_get_color_linestyle_data(MDB_work_area_type* area, int offset, unsigned char header,
                                 unsigned length, MDB_aux_info_type* aux);
// Kind 9.
int mdb_get_isolated_danger_data(MDB_work_area_type* area, int offset, unsigned char header,
                                 unsigned length, MDB_aux_info_type* aux);
// Kind 11.
int mdb_get_chart_id_data(MDB_work_area_type* area, int offset, unsigned char header,
                          unsigned length, MDB_aux_info_type* aux);
// Kind 8.
int mdb_get_marine_buoy_data(MDB_work_area_type* area, int offset, unsigned char header,
                             unsigned length, MDB_aux_info_type* aux);
// Kind 7: walks the sector and phase lists to find the bytes after them.
int mdb_get_marine_light_data(MDB_work_area_type* area, int offset, unsigned char header,
                              unsigned length, MDB_aux_info_type* aux);
// Kind 23.
int mdb_get_m4_photo_ref_data(MDB_work_area_type* area, int offset, unsigned char header,
                              unsigned length, MDB_aux_info_type* aux);
// Kind 22: offsets in 32-bit map units at the coordinate bit count of the
// level being read.
int mdb_get_text_offset_data(MDB_work_area_type* area, int offset, unsigned length,
                             MDB_aux_info_type* aux);
// Kinds 17 and 6; prefixed: the length came from a variable-size prefix.
int mdb_get_marine_route_data(MDB_work_area_type* area, int offset, unsigned char header,
                              unsigned length, bool prefixed, MDB_aux_info_type* aux);
int mdb_get_rcmnd_route_data(MDB_work_area_type* area, int offset, unsigned char header,
                             unsigned length, bool prefixed, MDB_aux_info_type* aux);
// Kinds 18 to 21: a prediction record, optionally followed by a 24-bit
// station reference that fills the field's last 3 bytes.
int mdb_get_tide_simp_data(MDB_work_area_type* area, int offset, uint16_t type, uint16_t subtype,
                           unsigned char header, unsigned length, int spare,
                           MDB_aux_info_type* aux);
int mdb_get_tide_strm_data(MDB_work_area_type* area, int offset, uint16_t type, uint16_t subtype,
                           unsigned char header, unsigned length, int spare,
                           MDB_aux_info_type* aux);
int mdb_get_tide_harm_data(MDB_work_area_type* area, int offset, uint16_t type, uint16_t subtype,
                           unsigned char header, unsigned length, int spare,
                           MDB_aux_info_type* aux);
int mdb_get_curr_harm_data(MDB_work_area_type* area, int offset, uint16_t type, uint16_t subtype,
                           unsigned char header, unsigned length, int spare,
                           MDB_aux_info_type* aux);
