#pragma once
// The product lines of the maps that come with the device.

#include <cstdint>

bool TM_is_builtin_inland_product_line(uint16_t productLine);    // 9
bool TM_is_builtin_offshore_product_line(uint16_t productLine);  // 8
bool TM_is_builtin_unified_product_line(uint16_t productLine);   // 12 and 24

// Whether the mounted disk is a built-in map: its image lies under the local
// built-in folder ("/maps/", local set) or the remote one ("/mnt/maps/"). A
// disk without a path is built-in and local only in the file layer's region 3.
bool tm_is_disk_builtin_map(uint16_t disk, bool& local);
