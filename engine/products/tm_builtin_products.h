#pragma once
// The maps that come with the device: the files under the built-in map
// folders and the product lines of the built-in basemaps.

#include <cstdint>

// A disk whose path the file layer cannot give counts as built in (and
// local) only when the file layer's disk region is 3; otherwise the path
// decides: under "/maps/" local, under "/mnt/maps/" remote.
bool tm_is_disk_builtin_map(uint16_t disk, bool* local);
// Under "/maps/" or "/mnt/maps/"; the folder without its slash is not.
bool TM_is_builtin_map_file(const char* path);

bool TM_is_builtin_inland_product_line(uint16_t productLine);    // 9
bool TM_is_builtin_offshore_product_line(uint16_t productLine);  // 8
bool TM_is_builtin_unified_product_line(uint16_t productLine);   // 12 and 24
