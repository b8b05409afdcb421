// Sizes for people and the names of the registered drivers.

#include "engine/storage/ufs/ufs_utl.h"

#include <cstring>

#include "engine/storage/ufs/ufs.h"
#include "engine/storage/ufs/ufs_driver.h"

namespace {

// Indexed by the number of divisions by 1024. The last entry is reached
// only by UFS_get_hr_size_label_float, whose quotient may need a fifth.
constexpr const char* kSizeLabels[] = {"B ", "KB", "MB", "GB", "TB", "PB"};

constexpr int64_t kKiB = 1024;
constexpr int64_t kMiB = kKiB * 1024;
constexpr int64_t kGiB = kMiB * 1024;
constexpr int64_t kTiB = kGiB * 1024;

// How many times the size is shifted right by 10 bits for showing it.
int size_unit(int64_t size) {
    if (size < 10 * kKiB) return 0;
    if (size < 10 * kMiB) return 1;
    if (size < 10 * kGiB) return 2;
    if (size < 10 * kTiB) return 3;
    return 4;
}

}  // namespace

int64_t UFS_get_hr_size(int64_t size) { return size >> (10 * size_unit(size)); }

const char* UFS_get_hr_size_label(int64_t size) { return kSizeLabels[size_unit(size)]; }

int64_t ufs_utl_get_size(int flag, int64_t size) {
    return flag == 0 ? size : UFS_get_hr_size(size);
}

const char* ufs_utl_get_size_lbl(int flag, int64_t size) {
    return flag == 0 ? kSizeLabels[0] : UFS_get_hr_size_label(size);
}

const char* UFS_get_hr_size_label_float(int64_t size, uint32_t digits, float* value) {
    float threshold;
    switch (digits) {
        case 0:
            threshold = 0.5f;
            break;
        case 1:
            threshold = 9.5f;
            break;
        case 2:
            threshold = 99.5f;
            break;
        case 3:
            threshold = 999.5f;
            break;
        default:
            threshold = 1023.5f;
            break;
    }
    float quotient = static_cast<float>(size);
    int divisions = 0;
    while (quotient >= threshold && divisions < 5) {
        quotient /= 1024.0f;
        ++divisions;
    }
    if (value != nullptr) *value = quotient;
    return kSizeLabels[divisions];
}

uint32_t ufs_utl_2_pwr(uint32_t value) {
    return value == 0 ? 0 : static_cast<uint32_t>(__builtin_ctz(value));
}

uint32_t ufs_utl_align(uint32_t value, uint32_t exponent) {
    if (exponent == 0) return value;
    // Every multiple of 2^32 or more is 0 in 32 bits.
    if (exponent >= 32) return 0;
    const uint32_t mask = (1u << exponent) - 1;
    return (value + mask) & ~mask;
}

const char* UFS_get_fs_name(uint32_t fs_id) {
    if (fs_id > UFS_FS_ID_MAX) return nullptr;
    const ufs_fs* fs = ufs_fs_find(static_cast<uint8_t>(fs_id));
    return fs != nullptr ? fs->name : nullptr;
}

uint32_t UFS_get_fs_type(const char* name) {
    if (name != nullptr) {
        for (uint32_t id = 0; id <= UFS_FS_ID_MAX; ++id) {
            const ufs_fs* fs = ufs_fs_find(static_cast<uint8_t>(id));
            if (fs != nullptr && fs->name != nullptr && strcmp(fs->name, name) == 0) return id;
        }
    }
    return UFS_FS_ID_MAX + 1;
}
