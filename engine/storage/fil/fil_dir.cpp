// File library over map disk images: names, directory search with its cache
// of recent hits, and the directory changes of the write path (extension
// entries and block allocation). Library semaphore held throughout.

#include <cstring>

#include "engine/storage/fil/fil_internal.h"

namespace {

constexpr uint8_t kCacheValid = 0x40;

bool name_char(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '?';
}

char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// The entry matches an 11-character pattern ("?" matches anything).
bool matches(const uint8_t* entry, const char* name, const char* ext) {
    for (uint32_t i = 0; i < 8; ++i)
        if (name[i] != '?' && static_cast<uint8_t>(name[i]) != entry[FIL_DE_NAME + i]) return false;
    for (uint32_t i = 0; i < 3; ++i)
        if (ext[i] != '?' && static_cast<uint8_t>(ext[i]) != entry[FIL_DE_EXT + i]) return false;
    return true;
}

// 1 when the relative directory sector holds a matching entry, 0 when not,
// -1 when it cannot be read.
int32_t sector_matches(uint16_t slot, const fil_volume_type& volume, uint32_t sector,
                       const char* name, const char* ext, int32_t part, uint8_t* found_name) {
    const uint32_t index = fil_sector_fetch(slot, volume.partition_start + sector, true);
    if (index == FIL_NO_BUFFER) return FIL_ERR;
    const uint8_t* entry = fil_buf_data(index);
    const bool hit = entry[FIL_DE_IN_USE] == 1 && (part < 0 || entry[FIL_DE_PART] == part) &&
                     matches(entry, name, ext);
    if (hit && found_name != nullptr) std::memcpy(found_name, entry + FIL_DE_NAME, 11);
    fil_sector_release(index, false);
    return hit ? 1 : 0;
}

}  // namespace

bool fil_parse_name(const char* text, fil_name_type* out) {
    if (text == nullptr || out == nullptr) return false;
    uint32_t volume = 0;
    size_t i = 0;
    for (; text[i] >= '0' && text[i] <= '9'; ++i) {
        if (i == 3) return false;  // below 1000
        volume = volume * 10 + static_cast<uint32_t>(text[i] - '0');
    }
    if (i == 0 || text[i] != ':' || volume >= FIL_MAX_VOLUMES) return false;
    out->volume = static_cast<uint16_t>(volume);
    std::memset(out->name, ' ', sizeof(out->name));
    std::memset(out->ext, ' ', sizeof(out->ext));
    const char* p = text + i + 1;
    for (size_t n = 0; *p != '\0' && *p != '.'; ++p, ++n) {
        const char c = upper(*p);
        if (n == 8 || !name_char(c)) return false;
        out->name[n] = c;
    }
    if (*p == '.') {
        ++p;
        for (size_t n = 0; *p != '\0'; ++p, ++n) {
            const char c = upper(*p);
            if (n == 3 || !name_char(c)) return false;
            out->ext[n] = c;
        }
    }
    return true;
}

void fil_dir_cache_pwrp() {
    for (fil_dir_cache_type& entry : fil_state().dir_cache) entry = fil_dir_cache_type{};
    fil_state().search_counter = 0;
}

void fil_dir_cache_forget_slot(uint16_t slot) {
    for (fil_dir_cache_type& entry : fil_state().dir_cache)
        if ((entry.flags & kCacheValid) && entry.slot == slot) entry.flags = 0;
}

int32_t fil_dir_search(uint16_t v, const char* name, const char* ext, int32_t part, uint32_t start,
                       bool from_start) {
    if (v >= FIL_MAX_VOLUMES || !fil_state().volumes[v].loaded) return FIL_ERR;
    const fil_volume_type& volume = fil_state().volumes[v];
    const uint16_t slot = v % FIL_VOLUMES_PER_PARTITION;
    const uint32_t first = volume.first_dir_sector;
    const uint32_t last = first + volume.dir_sectors - 1;

    const uint32_t now = ++fil_state().search_counter;
    uint32_t victim = 0;
    uint32_t victim_age = 0;
    bool cached = false;
    for (uint32_t i = 0; i < FIL_DIR_CACHE_ENTRIES; ++i) {
        fil_dir_cache_type& entry = fil_state().dir_cache[i];
        if (!(entry.flags & kCacheValid)) {
            if (victim_age != 0xFFFFFFFFu) {
                victim = i;
                victim_age = 0xFFFFFFFFu;
            }
            continue;
        }
        if (!cached && part >= 0 && entry.volume == v && entry.slot == slot && entry.part == part &&
            std::memcmp(entry.name, name, 8) == 0 && std::memcmp(entry.ext, ext, 3) == 0) {
            cached = true;
            start = entry.dir_sector;
            entry.stamp = now;
            continue;
        }
        const uint32_t age = now - entry.stamp;
        if (age > victim_age) {
            victim = i;
            victim_age = age;
        }
    }
    if (start < first || start > last) start = first;

    uint8_t found_name[11];
    int32_t hit = sector_matches(slot, volume, start, name, ext, part, found_name);
    if (hit < 0) return FIL_ERR;
    uint32_t sector = start;
    if (hit == 0) {
        cached = false;
        uint32_t s = (from_start && start != first) ? first : start + 1;
        for (; s <= last; ++s) {
            hit = sector_matches(slot, volume, s, name, ext, part, found_name);
            if (hit < 0) return FIL_ERR;
            if (hit == 1) break;
        }
        if (hit == 0) return FIL_ERR_NOT_FOUND;
        sector = s;
    }
    if (!cached && part >= 0) {
        fil_dir_cache_type& entry = fil_state().dir_cache[victim];
        std::memcpy(entry.name, found_name, 8);
        std::memcpy(entry.ext, found_name + 8, 3);
        entry.flags = kCacheValid;
        entry.part = static_cast<uint8_t>(part);
        entry.dir_sector = static_cast<uint16_t>(sector);
        entry.volume = v;
        entry.slot = slot;
        entry.stamp = now;
    }
    return static_cast<int32_t>(sector);
}

int32_t fil_alloc_block(uint16_t v) {
    fil_volume_type& volume = fil_state().volumes[v];
    if (volume.alloc_map == nullptr) return FIL_ERR;
    for (uint32_t w = 0; w < volume.alloc_words; ++w) {
        if (volume.alloc_map[w] == 0xFFFFFFFFu) continue;
        const uint32_t bit = static_cast<uint32_t>(__builtin_ctz(~volume.alloc_map[w]));
        const uint32_t block = w * 32 + bit;
        if (block >= volume.blocks) return FIL_ERR;
        volume.alloc_map[w] |= 1u << bit;
        return static_cast<int32_t>(block);
    }
    return FIL_ERR;
}

int32_t fil_add_extension_entry(fil_desc_type* desc, uint8_t part) {
    fil_volume_type& volume = fil_state().volumes[desc->volume];
    if (volume.alloc_map == nullptr) return FIL_ERR;
    const uint32_t first = volume.first_dir_sector;
    const uint32_t last = first + volume.dir_sectors - 1;
    for (uint32_t s = first; s <= last; ++s) {
        const uint32_t index = fil_sector_fetch(desc->slot, volume.partition_start + s, true);
        if (index == FIL_NO_BUFFER) return FIL_ERR;
        uint8_t* entry = fil_buf_data(index);
        if (entry[FIL_DE_IN_USE] == 1) {
            fil_sector_release(index, false);
            continue;
        }
        uint8_t saved[FIL_SECTOR_BYTES];
        std::memcpy(saved, entry, sizeof(saved));
        std::memset(entry, 0, FIL_SECTOR_BYTES);
        entry[FIL_DE_IN_USE] = 1;
        std::memcpy(entry + FIL_DE_NAME, desc->name, 8);
        std::memcpy(entry + FIL_DE_EXT, desc->ext, 3);
        entry[FIL_DE_PART] = part;
        std::memset(entry + FIL_DE_BLOCKS, 0xFF, FIL_BLOCKS_PER_ENTRY * 2);
        if (fil_sector_release(index, true) != FIL_OK) {
            std::memcpy(entry, saved, sizeof(saved));
            fil_sector_release(index, false);
            return FIL_ERR;
        }
        return static_cast<int32_t>(s);
    }
    return FIL_ERR;
}
