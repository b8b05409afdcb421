#pragma once
// Sizes for people ("12 MB") and the names of the registered drivers.
//
// Sizes are shown in the largest unit that still leaves at least ten of it:
// bytes below 10240, then KB, MB, GB and TB (1 KB is 1024 bytes).

#include <cstdint>

// The size in the unit UFS_get_hr_size_label names for it.
int64_t UFS_get_hr_size(int64_t size);
// "B " (the byte label ends in a blank), "KB", "MB", "GB" or "TB". Static text.
const char* UFS_get_hr_size_label(int64_t size);
// With a flag of 0 the size unchanged and "B "; otherwise as the two above.
int64_t ufs_utl_get_size(int flag, int64_t size);
const char* ufs_utl_get_size_lbl(int flag, int64_t size);
// The size divided by 1024 (at most five times) while it stays at or above
// the threshold of the digits wanted (0.5, 9.5, 99.5, 999.5 for 0 to 3
// digits, 1023.5 otherwise); *value (when given) receives the quotient, and
// the label of the number of divisions is answered ("PB" after five).
const char* UFS_get_hr_size_label_float(int64_t size, uint32_t digits, float* value);

// The position of the lowest set bit; 0 for 0.
uint32_t ufs_utl_2_pwr(uint32_t value);
// The value rounded up to a multiple of 2 to the exponent (exponent 0 leaves
// it unchanged); the result wraps like any unsigned 32-bit sum.
uint32_t ufs_utl_align(uint32_t value, uint32_t exponent);

// The name of the driver registered under the number (0 to 9), or null for
// another number or an empty slot.
const char* UFS_get_fs_name(uint32_t fs_id);
// The first number from 0 to 9 whose driver has that name; 10 when none has.
uint32_t UFS_get_fs_type(const char* name);
