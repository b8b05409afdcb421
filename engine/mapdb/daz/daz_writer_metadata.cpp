/*
 * Gathers keys in an ordered map, lays them out as one contiguous metadata section and splices
 * that section into an existing file. Callers add values first and choose the signed components
 * afterwards, because SetSignatureComponents accepts only keys already present. Saving serializes
 * the map, loads the whole file into memory, overlays the section at the given offset and hands
 * the result to the atomic replacement.
 */
#include "engine/mapdb/daz/daz_writer_metadata.h"

#include <cstring>
#include <new>
#include <string>

namespace Velmarsh::Daz::Writer::Internal {

namespace {

using Daz::Internal::kKeyDescriptorBytes;
using Daz::Internal::kMetadataPreambleBytes;

// The signature position is the descriptor word's top byte.
constexpr int kMaxSignaturePosition = 255;
constexpr int kMinSectionOffset = 35;

}  // namespace

// A descriptor holds one size for all values of a key, so the first value fixes it. The position
// of the latest call wins, while a refused value leaves the old position in place.
bool MetadataWriter::AddKeyValue(DazKeyID id, const std::vector<uint8_t>& value, int position) {
    auto it = mKeys.find(id);
    if (it == mKeys.end()) {
        mKeys.emplace(id, KeyData{position, {value}});
        return true;
    }
    KeyData& data = it->second;
    if (!data.values.empty() && data.values.front().size() != value.size()) return false;
    data.values.push_back(value);
    data.position = position;
    return true;
}

void MetadataWriter::AddKey(DazKeyID id, int position) { mKeys[id].position = position; }

bool MetadataWriter::RemoveKeyValue(DazKeyID id, int index) {
    auto it = mKeys.find(id);
    if (it == mKeys.end() || index < 0 || static_cast<size_t>(index) >= it->second.values.size())
        return false;
    // Later values move down by one index. Once no value is left, the next AddKeyValue may set a
    // new size.
    it->second.values.erase(it->second.values.begin() + index);
    return true;
}

bool MetadataWriter::SetSignatureComponents(const std::vector<DazKeyID>& components) {
    if (components.empty()) return true;
    if (mKeys.empty()) return false;
    int position = 0;
    for (DazKeyID id : components) {
        ++position;
        auto it = mKeys.find(id);
        // Position 256 would be stored as 256 & 0xFF = 0, which means unsigned, so the 256th
        // component is refused.
        if (it == mKeys.end() || position > kMaxSignaturePosition) return false;
        it->second.position = position;
    }
    return true;
}

bool MetadataWriter::Serialize(std::vector<uint8_t>& section) const {
    const uint64_t keyCount = mKeys.size();
    uint64_t total = kMetadataPreambleBytes + keyCount * kKeyDescriptorBytes;
    for (const auto& [id, data] : mKeys) {
        for (const auto& value : data.values) total += value.size();
    }
    // Every offset in the section is a u32.
    if (total > UINT32_MAX) return false;
    section.assign(static_cast<size_t>(total), 0);
    std::memcpy(section.data(), Daz::Internal::METADATA_VERSION_STRING, 4);
    Daz::Internal::PutU32(section.data() + 4, static_cast<uint32_t>(keyCount));

    // Offsets count from the start of the section, not of the file. A key without values gets the
    // offset where the next key's values begin, with size and count 0.
    uint32_t valueOffset =
        static_cast<uint32_t>(kMetadataPreambleBytes + keyCount * kKeyDescriptorBytes);
    size_t descriptorAt = kMetadataPreambleBytes;
    for (const auto& [id, data] : mKeys) {
        Daz::Internal::DazKeyDescriptor descriptor;
        // Position 2 with identifier 3001 (0xBB9) gives 0x02000BB9, so an identifier has to fit
        // the low 24 bits.
        descriptor.word = static_cast<uint32_t>(data.position & 0xFF) << 24 | id;
        descriptor.size =
            data.values.empty() ? 0 : static_cast<uint32_t>(data.values.front().size());
        descriptor.offset = valueOffset;
        descriptor.count = static_cast<uint32_t>(data.values.size());
        Daz::Internal::WriteKeyDescriptor(section.data() + descriptorAt, descriptor);
        descriptorAt += kKeyDescriptorBytes;
        for (const auto& value : data.values) {
            if (!value.empty())
                std::memcpy(section.data() + valueOffset, value.data(), value.size());
            valueOffset += static_cast<uint32_t>(value.size());
        }
    }
    return true;
}

bool MetadataWriter::Save(const UNI::String& path, int offset, host::AtomicStep failAt) const {
    if (offset < kMinSectionOffset) return false;
    try {
        std::vector<uint8_t> section;
        if (!Serialize(section)) return false;
        std::string content;
        if (!host::ReadWholeFile(path.cString(), content)) return false;
        const size_t at = static_cast<size_t>(offset);
        // An offset equal to the file size appends; a larger one would leave a gap and is refused.
        if (at > content.size()) return false;
        // The section overwrites in place: bytes of the old file beyond its
        // end stay where they were, as an in-place write would leave them.
        const size_t end = at + section.size();
        if (content.size() < end) content.resize(end);
        std::memcpy(content.data() + at, section.data(), section.size());
        return host::ReplaceFileAtomically(path.cString(), content, failAt);
    } catch (const std::bad_alloc&) {
        return false;
    }
}

}  // namespace Velmarsh::Daz::Writer::Internal
