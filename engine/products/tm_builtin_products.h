#pragma once
// The product lines of the maps that come with the device.

#include <cstdint>

bool TM_is_builtin_inland_product_line(uint16_t productLine);    // 9
bool TM_is_builtin_offshore_product_line(uint16_t productLine);  // 8
bool TM_is_builtin_unified_product_line(uint16_t productLine);   // 12 and 24
