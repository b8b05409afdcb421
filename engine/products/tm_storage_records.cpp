/*
 * Codes the blob columns of the stored rows into containers and back, copying words in the
 * processor's own byte order. The readers that take a count share one check, Fits, which ties the
 * count to the blob's length before a loop steps through it, so the loops need no bounds test of
 * their own. The text readers have no count and stop at zero bytes or at the blob's end. The
 * writers return the bytes alone, so the matching count must be stored from the container's size.
 */
#include "engine/products/tm_storage_records.h"

#include <cstring>

namespace Velmarsh::TileManager::Internal::ProductList::StoredRow {

namespace {

constexpr size_t kSubfileEntryBytes = 8;
constexpr size_t kCopyrightIdBytes = 4;

// The count's entries are exactly the blob; 64-bit arithmetic, so that
// no count overflows the product.
bool Fits(uint32_t count, size_t entryBytes, const uint8_t* blob, size_t length) {
    // Three 8-byte entries need a length of exactly 24; 23 or 25 fails.
    return uint64_t{count} * entryBytes == length && (length == 0 || blob != nullptr);
}

template <typename T>
T ReadWord(const uint8_t* at) {
    // Copied bytewise because a word inside a blob need not be aligned for T.
    T value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

template <typename T>
void AppendWord(std::vector<uint8_t>& out, T value) {
    uint8_t bytes[sizeof value];
    std::memcpy(bytes, &value, sizeof value);
    out.insert(out.end(), bytes, bytes + sizeof value);
}

}  // namespace

bool ReadSubfileIndex(uint32_t count, const uint8_t* blob, size_t length, SubfileIndex& index) {
    if (count == 0) return true;
    if (!Fits(count, kSubfileEntryBytes, blob, length)) return false;
    // Reserved only after Fits has passed, so a wrong count cannot ask for more memory than the
    // blob's real length justifies.
    index.reserve(index.size() + count);
    for (size_t at = 0; at < length; at += kSubfileEntryBytes) {
        // The cast keeps the low 16 bits: a stored 0x00012345 becomes 0x2345. Keys already in the
        // index on entry also keep their value.
        index.emplace(ReadWord<uint32_t>(blob + at),
                      static_cast<uint16_t>(ReadWord<uint32_t>(blob + at + 4)));
    }
    return true;
}

std::vector<uint8_t> WriteSubfileIndex(const SubfileIndex& index) {
    std::vector<uint8_t> out;
    out.reserve(index.size() * kSubfileEntryBytes);
    // The map's order is unspecified, so equal indexes may give different bytes; compare them
    // decoded, not as blobs.
    for (const auto& [key, value] : index) {
        AppendWord<uint32_t>(out, key);
        AppendWord<uint32_t>(out, value);
    }
    return out;
}

bool ReadResolutions(uint32_t count, const uint8_t* blob, size_t length,
                     std::vector<uint8_t>& resolutions) {
    if (count == 0) return true;
    if (!Fits(count, 1, blob, length)) return false;
    resolutions.insert(resolutions.end(), blob, blob + length);
    return true;
}

bool ReadCopyrightIds(uint32_t count, const uint8_t* blob, size_t length, std::set<int32_t>& ids) {
    if (count == 0) return true;
    if (!Fits(count, kCopyrightIdBytes, blob, length)) return false;
    for (size_t at = 0; at < length; at += kCopyrightIdBytes) {
        ids.insert(ReadWord<int32_t>(blob + at));
    }
    return true;
}

std::vector<uint8_t> WriteCopyrightIds(const std::set<int32_t>& ids) {
    std::vector<uint8_t> out;
    out.reserve(ids.size() * kCopyrightIdBytes);
    for (const int32_t id : ids) AppendWord<int32_t>(out, id);
    return out;
}

uint32_t PackVintage(uint16_t year, uint8_t first, uint8_t second) {
    // Year 2021, first 3 and second 10 pack to 0x07E5030A.
    return (uint32_t{year} << 16) | (uint32_t{first} << 8) | second;
}

void UnpackVintage(uint32_t packed, uint16_t& year, std::array<uint8_t, 2>& bytes) {
    year = static_cast<uint16_t>(packed >> 16);
    bytes[0] = static_cast<uint8_t>(packed >> 8);
    bytes[1] = static_cast<uint8_t>(packed);
}

std::set<std::string> ReadPartNumbers(const uint8_t* blob, size_t length) {
    std::set<std::string> parts;
    if (blob == nullptr) return parts;
    size_t at = 0;
    while (at < length) {
        const auto* zero = static_cast<const uint8_t*>(std::memchr(blob + at, 0, length - at));
        const size_t end = zero == nullptr ? length : static_cast<size_t>(zero - blob);
        parts.emplace(reinterpret_cast<const char*>(blob + at), end - at);
        // Steps over the zero byte. For the bytes "A", 0, "B" the parts are [0,1) and [2,3); the
        // second has no zero, so at becomes 4 and the loop ends. Two zeros in a row yield an empty
        // text.
        at = end + 1;
    }
    return parts;
}

std::vector<uint8_t> WritePartNumbers(const std::set<std::string>& parts) {
    std::vector<uint8_t> out;
    for (const std::string& part : parts) {
        // A part must hold no zero byte itself, or it would be read back as two parts.
        out.insert(out.end(), part.begin(), part.end());
        out.push_back(0);
    }
    return out;
}

std::string ReadText(const uint8_t* blob, size_t length) {
    // Tested first because memchr must not be given a null pointer.
    if (blob == nullptr) return {};
    const auto* zero = static_cast<const uint8_t*>(std::memchr(blob, 0, length));
    const size_t end = zero == nullptr ? length : static_cast<size_t>(zero - blob);
    return std::string(reinterpret_cast<const char*>(blob), end);
}

}  // namespace Velmarsh::TileManager::Internal::ProductList::StoredRow
