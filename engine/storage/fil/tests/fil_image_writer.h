#pragma once
// A writer of map disk images for the tests: it lays out the bytes of an
// image (disk header, partition table, volume headers, directories and file
// data) from a small description, independently of the library that reads
// them, so that the reader is checked against the format and not against its
// own writer. Header-only: every test program that needs images includes it.
//
// Layout it produces: partition 0 starts at sector 0 (the disk header is then
// also its volume header) unless told otherwise; the other partitions follow
// one another. In each volume the directory's own entry comes first, the
// files' entries follow in the order given, and file data blocks follow the
// directory blocks in the same order.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace fil_test {

constexpr uint32_t kSectorBytes = 512;
constexpr uint32_t kBlocksPerEntry = 240;
constexpr uint16_t kNoBlock = 0xFFFF;

// Little-endian access to an image held in a string.
inline void put8(std::string& image, size_t offset, uint8_t value) {
    if (image.size() < offset + 1) image.resize(offset + 1, '\0');
    image[offset] = static_cast<char>(value);
}
inline void put16(std::string& image, size_t offset, uint16_t value) {
    put8(image, offset, static_cast<uint8_t>(value));
    put8(image, offset + 1, static_cast<uint8_t>(value >> 8));
}
inline void put32(std::string& image, size_t offset, uint32_t value) {
    put16(image, offset, static_cast<uint16_t>(value));
    put16(image, offset + 2, static_cast<uint16_t>(value >> 16));
}
inline void put_text(std::string& image, size_t offset, const std::string& text, size_t width,
                     char pad) {
    for (size_t i = 0; i < width; ++i)
        put8(image, offset + i, static_cast<uint8_t>(i < text.size() ? text[i] : pad));
}
inline uint8_t get8(const std::string& image, size_t offset) {
    return static_cast<uint8_t>(image.at(offset));
}
inline uint16_t get16(const std::string& image, size_t offset) {
    return static_cast<uint16_t>(get8(image, offset) | (get8(image, offset + 1) << 8));
}
inline uint32_t get32(const std::string& image, size_t offset) {
    return get16(image, offset) | (static_cast<uint32_t>(get16(image, offset + 2)) << 16);
}

// Deterministic file contents: byte i depends on i and the seed, with a
// period that is not a divisor of the sector size, so misplaced sectors show.
inline std::string pattern(size_t length, uint32_t seed) {
    std::string data(length, '\0');
    for (size_t i = 0; i < length; ++i)
        data[i] = static_cast<char>((i * 7 + (i / 509) * 13 + seed * 31) & 0xFF);
    return data;
}

struct FileSpec {
    FileSpec() = default;
    FileSpec(std::string file_name, std::string file_ext, std::string file_data)
        : name(std::move(file_name)), ext(std::move(file_ext)), data(std::move(file_data)) {}

    std::string name;  // up to 8 characters
    std::string ext;   // up to 3 characters
    std::string data;
    uint8_t attributes = 0;
    // The file's block numbers in order; empty: the next free blocks in a
    // row. Entries beyond the data's blocks may be given (kNoBlock or not).
    std::vector<uint16_t> blocks;
    // The size written into the first entry; all ones: data.size().
    uint32_t declared_size = 0xFFFFFFFFu;
    // Free directory entries placed before this file's first entry.
    uint32_t free_entries_before = 0;
};

struct VolumeSpec {
    std::string label = "MAPS";     // up to 50 characters: 20 + 30
    uint8_t e2 = 0;                 // a block is 2^e2 sectors
    uint32_t first_dir_sector = 2;  // 1 .. 256; 256 is written as 0
    uint32_t dir_sectors = 16;      // directory sectors, the own entry's included
    uint32_t spare_blocks = 8;      // free blocks after the last file's data
    uint32_t block_count = 0;       // 0: what the directory and files need plus spare_blocks
    bool packed = false;            // 0xDEAD marker: packed read-only directory
    bool write_protected = false;   // attribute bit 1 of the directory's own entry
    std::vector<FileSpec> files;
};

struct ImageSpec {
    std::string signature = "DSKIMG";
    uint16_t bytes_per_sector = 512;
    uint8_t version_major = 3;
    uint8_t version_minor = 7;
    uint8_t update_month = 5;
    uint8_t update_year = 124;  // minus 1900
    uint8_t header_byte_0e = 1;
    uint16_t date1 = (4u << 12) | (17u << 7) | 23u;   // 2023-04-17
    uint16_t date2 = (12u << 12) | (31u << 7) | 24u;  // 2024-12-31
    std::string part_number = std::string("\x11\x22\x33\x44\x55\x66\x77\x08\x09", 9);
    uint16_t creation_year = 2024;
    uint8_t creation_month = 6;
    uint8_t creation_day = 9;
    uint8_t creation_hour = 13;
    uint8_t creation_minute = 45;
    uint8_t creation_second = 30;
    bool first_partition_at_sector_0 = true;
    std::vector<VolumeSpec> volumes;  // up to 4
};

// Where the writer put things, for the tests to look at.
struct FilePlacement {
    uint32_t first_entry_sector = 0;  // relative to the partition
    std::vector<uint16_t> blocks;
};

struct VolumePlacement {
    uint32_t partition_start = 0;  // absolute sector
    uint32_t sectors = 0;
    uint32_t block_count = 0;
    std::vector<FilePlacement> files;  // in the order of VolumeSpec::files
};

struct BuiltImage {
    std::string bytes;
    std::vector<VolumePlacement> volumes;
};

namespace detail {

struct Entry {
    bool in_use = false;
    std::string name;
    std::string ext;
    uint32_t size = 0;
    uint8_t attributes = 0;
    uint8_t part = 0;
    std::vector<uint16_t> blocks;
};

inline uint32_t blocks_for(uint64_t bytes, uint8_t e2) {
    const uint64_t block_bytes = static_cast<uint64_t>(kSectorBytes) << e2;
    return static_cast<uint32_t>((bytes + block_bytes - 1) / block_bytes);
}

// The entries of one file: one per 240 blocks, at least one.
inline void add_entries(std::vector<Entry>& entries, const std::string& name,
                        const std::string& ext, uint32_t size, uint8_t attributes,
                        const std::vector<uint16_t>& blocks) {
    const size_t parts =
        std::max<size_t>(1, (blocks.size() + kBlocksPerEntry - 1) / kBlocksPerEntry);
    for (size_t part = 0; part < parts; ++part) {
        Entry entry;
        entry.in_use = true;
        entry.name = name;
        entry.ext = ext;
        entry.size = part == 0 ? size : 0;
        entry.attributes = attributes;
        entry.part = static_cast<uint8_t>(part);
        for (size_t i = part * kBlocksPerEntry;
             i < blocks.size() && i < (part + 1) * kBlocksPerEntry; ++i)
            entry.blocks.push_back(blocks[i]);
        entries.push_back(entry);
    }
}

inline void put_chs(std::string& image, size_t offset, uint32_t sector, uint16_t heads,
                    uint16_t per_track) {
    const uint32_t cylinder = sector / (static_cast<uint32_t>(heads) * per_track);
    const uint32_t head = (sector / per_track) % heads;
    const uint32_t sector_in_track = sector % per_track + 1;
    put8(image, offset, static_cast<uint8_t>(head));
    put8(image, offset + 1,
         static_cast<uint8_t>((sector_in_track & 0x3F) | ((cylinder >> 2) & 0xC0)));
    put8(image, offset + 2, static_cast<uint8_t>(cylinder));
}

}  // namespace detail

constexpr uint16_t kHeads = 4;
constexpr uint16_t kSectorsPerTrack = 32;

inline BuiltImage build_image(const ImageSpec& spec) {
    if (spec.volumes.size() > 4) throw std::invalid_argument("at most four volumes");
    BuiltImage built;
    std::string& image = built.bytes;
    image.assign(kSectorBytes, '\0');

    uint32_t next_start = spec.first_partition_at_sector_0 ? 0 : 1;
    for (const VolumeSpec& volume : spec.volumes) {
        VolumePlacement placement;
        placement.partition_start = next_start;

        // The directory's own entry covers the volume header and every
        // directory sector.
        const uint32_t dir_end = volume.first_dir_sector + volume.dir_sectors;
        const uint32_t dir_blocks =
            detail::blocks_for(static_cast<uint64_t>(dir_end) * kSectorBytes, volume.e2);
        std::vector<detail::Entry> entries;
        std::vector<uint16_t> own_blocks;
        for (uint32_t b = 0; b < dir_blocks; ++b) own_blocks.push_back(static_cast<uint16_t>(b));
        detail::add_entries(entries, "", "", dir_end * kSectorBytes,
                            volume.write_protected ? 0x02 : 0x00, own_blocks);

        uint32_t next_block = dir_blocks;
        std::vector<std::vector<uint16_t>> file_blocks;
        for (const FileSpec& file : volume.files) {
            std::vector<uint16_t> blocks = file.blocks;
            if (blocks.empty()) {
                const uint32_t count = detail::blocks_for(file.data.size(), volume.e2);
                for (uint32_t b = 0; b < count; ++b)
                    blocks.push_back(static_cast<uint16_t>(next_block++));
            }
            for (uint32_t gap = 0; gap < file.free_entries_before; ++gap)
                entries.push_back(detail::Entry{});
            FilePlacement file_placement;
            file_placement.first_entry_sector =
                volume.first_dir_sector + static_cast<uint32_t>(entries.size());
            file_placement.blocks = blocks;
            placement.files.push_back(file_placement);
            const uint32_t size = file.declared_size == 0xFFFFFFFFu
                                      ? static_cast<uint32_t>(file.data.size())
                                      : file.declared_size;
            detail::add_entries(entries, file.name, file.ext, size, file.attributes, blocks);
            file_blocks.push_back(blocks);
        }
        if (entries.size() > volume.dir_sectors) throw std::invalid_argument("directory too small");

        uint32_t highest = next_block;
        for (const auto& blocks : file_blocks)
            for (uint16_t b : blocks)
                if (b != kNoBlock) highest = std::max<uint32_t>(highest, b + 1u);
        const uint32_t block_count =
            volume.block_count != 0 ? volume.block_count : highest + volume.spare_blocks;
        placement.block_count = block_count;
        placement.sectors = block_count << volume.e2;
        const size_t base = static_cast<size_t>(placement.partition_start) * kSectorBytes;
        if (image.size() < base + static_cast<size_t>(placement.sectors) * kSectorBytes)
            image.resize(base + static_cast<size_t>(placement.sectors) * kSectorBytes, '\0');

        // Volume header.
        put8(image, base + 0x40,
             static_cast<uint8_t>(volume.first_dir_sector == 256 ? 0 : volume.first_dir_sector));
        put_text(image, base + 0x41, "KELDRA", 6, '\0');
        put16(image, base + 0x47, 0);
        const std::string label1 =
            volume.label.substr(0, std::min<size_t>(20, volume.label.size()));
        put_text(image, base + 0x49, label1, 20, ' ');
        put16(image, base + 0x5D, kHeads);
        put16(image, base + 0x5F, kSectorsPerTrack);
        put8(image, base + 0x61, 9);
        put8(image, base + 0x62, volume.e2);
        put16(image, base + 0x63, static_cast<uint16_t>(block_count));
        if (volume.label.size() > 20)
            put_text(image, base + 0x65, volume.label.substr(20), 30, ' ');
        else
            put_text(image, base + 0x65, "", 30, '\0');
        put16(image, base + 0x83, volume.packed ? 0xDEAD : 0);

        // Directory: one entry a sector.
        for (uint32_t i = 0; i < volume.dir_sectors; ++i) {
            const size_t at =
                base + static_cast<size_t>(volume.first_dir_sector + i) * kSectorBytes;
            const detail::Entry entry = i < entries.size() ? entries[i] : detail::Entry{};
            put8(image, at, entry.in_use ? 1 : 0);
            put_text(image, at + 0x01, entry.name, 8, ' ');
            put_text(image, at + 0x09, entry.ext, 3, ' ');
            put32(image, at + 0x0C, entry.size);
            put8(image, at + 0x10, entry.attributes);
            put8(image, at + 0x11, entry.part);
            for (uint32_t b = 0; b < kBlocksPerEntry; ++b)
                put16(image, at + 0x20 + 2 * b,
                      b < entry.blocks.size() ? entry.blocks[b] : kNoBlock);
        }

        // File data.
        for (size_t f = 0; f < volume.files.size(); ++f) {
            const std::string& data = volume.files[f].data;
            const size_t block_bytes = static_cast<size_t>(kSectorBytes) << volume.e2;
            for (size_t b = 0; b * block_bytes < data.size() && b < file_blocks[f].size(); ++b) {
                if (file_blocks[f][b] == kNoBlock) continue;
                const size_t at = base + static_cast<size_t>(file_blocks[f][b]) * block_bytes;
                const size_t length = std::min(block_bytes, data.size() - b * block_bytes);
                if (image.size() < at + block_bytes) image.resize(at + block_bytes, '\0');
                image.replace(at, length, data, b * block_bytes, length);
            }
        }
        built.volumes.push_back(placement);
        next_start = placement.partition_start + placement.sectors;
    }

    // Disk header, written last: for a partition at sector 0 it shares the
    // sector with the volume header, whose fields it leaves alone.
    const uint32_t total_sectors = static_cast<uint32_t>(image.size() / kSectorBytes);
    const uint32_t cylinders =
        (total_sectors + kHeads * kSectorsPerTrack - 1) / (kHeads * kSectorsPerTrack);
    put8(image, 0x08, spec.version_major);
    put8(image, 0x09, spec.version_minor);
    put8(image, 0x0A, spec.update_month);
    put8(image, 0x0B, spec.update_year);
    put8(image, 0x0E, spec.header_byte_0e);
    put_text(image, 0x10, spec.signature, 6, '\0');
    put16(image, 0x16, spec.bytes_per_sector);
    put16(image, 0x18, kSectorsPerTrack);
    put16(image, 0x1A, kHeads);
    put16(image, 0x1C, static_cast<uint16_t>(cylinders));
    put16(image, 0x20, spec.date1);
    put16(image, 0x22, spec.date2);
    put_text(image, 0x30, spec.part_number, 9, '\0');
    put16(image, 0x39, spec.creation_year);
    put8(image, 0x3B, spec.creation_month);
    put8(image, 0x3C, spec.creation_day);
    put8(image, 0x3D, spec.creation_hour);
    put8(image, 0x3E, spec.creation_minute);
    put8(image, 0x3F, spec.creation_second);
    if (spec.volumes.empty() || !spec.first_partition_at_sector_0) {
        put8(image, 0x40, 2);
        put_text(image, 0x41, "KELDRA", 8, '\0');
    }
    for (size_t i = 0; i < built.volumes.size(); ++i) {
        const size_t at = 0x1BE + 16 * i;
        const VolumePlacement& placement = built.volumes[i];
        put8(image, at + 0, 0);
        detail::put_chs(image, at + 1, placement.partition_start, kHeads, kSectorsPerTrack);
        put8(image, at + 4, 0);
        detail::put_chs(image, at + 5, placement.partition_start + placement.sectors - 1, kHeads,
                        kSectorsPerTrack);
        put32(image, at + 8, placement.partition_start);
        put32(image, at + 12, placement.sectors);
    }
    put8(image, 0x1FE, 0x55);
    put8(image, 0x1FF, 0xAA);
    return built;
}

// Byte offset of a volume's relative sector in the built image.
inline size_t sector_offset(const BuiltImage& built, size_t volume, uint32_t relative_sector) {
    return (static_cast<size_t>(built.volumes.at(volume).partition_start) + relative_sector) *
           kSectorBytes;
}

}  // namespace fil_test
