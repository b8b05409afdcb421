/*
 * Loads a metadata section into memory in one pass and answers lookups from that copy, so the file
 * is needed no longer than the constructor runs. The constructor calls Load, which takes preamble,
 * descriptor table and values in that order and fills mKeys; the getters work on mKeys and mValid
 * and do not touch the file. A failed Load leaves no keys behind, so lookups on an invalid reader
 * find nothing. The position stored with a key decides its place in the signed message.
 */
#include "engine/mapdb/daz/daz_reader_metadata.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "engine/platform/utl/utl_le_bytes.h"
#include "engine/storage/cache/kld_ifile.h"

namespace Velmarsh::Daz::Reader::Internal {

namespace {

using Daz::Internal::kKeyDescriptorBytes;
using Daz::Internal::kMetadataPreambleBytes;

bool ReadExactly(KLD::FileSystem::IFile& file, void* buffer, uint64_t count) {
    // A cached file may hand out a long read in pieces.
    auto* bytes = static_cast<uint8_t*>(buffer);
    uint64_t done = 0;
    while (done < count) {
        // A read that answers 0 or less ends the loop as a failure, so a file that ends early
        // cannot keep it spinning.
        const long long n = file.Read(bytes + done, static_cast<long long>(count - done));
        if (n <= 0) return false;
        done += static_cast<uint64_t>(n);
    }
    return true;
}

}  // namespace

MetadataReader::MetadataReader(KLD::FileSystem::IFile* file, int64_t offset) {
    if (!file) return;
    try {
        mValid = Load(*file, offset);
    } catch (const std::bad_alloc&) {
        mValid = false;
    }
    // Load may fail after some keys went in, for instance on the third of five descriptors;
    // dropping them keeps a half-read section from being used.
    if (!mValid) mKeys.clear();
}

bool MetadataReader::Load(KLD::FileSystem::IFile& file, int64_t offset) {
    if (offset == 0) return true;
    if (offset < 0) return false;
    const long long length = file.Seek(0, KLD::FileSystem::IFile::kSeekEnd);
    if (length < 0) return false;
    const uint64_t fileLength = static_cast<uint64_t>(length);
    const uint64_t start = static_cast<uint64_t>(offset);
    // A file whose sections end right here has no metadata yet.
    if (start == fileLength) return true;
    // The order of the two tests matters: with start beyond the end, the unsigned difference would
    // wrap to a huge number and pass.
    if (start > fileLength || fileLength - start < kMetadataPreambleBytes) return false;
    if (file.Seek(offset, KLD::FileSystem::IFile::kSeekStart) != offset) return false;

    uint8_t preamble[kMetadataPreambleBytes];
    if (!ReadExactly(file, preamble, sizeof preamble)) return false;
    // Stored before the check, so GetVersion still tells what was found when the section is
    // refused.
    mVersion = UNI::String(reinterpret_cast<const char*>(preamble), 4);
    if (std::memcmp(preamble, Daz::Internal::METADATA_VERSION_STRING, 4) != 0) return false;
    const uint32_t keyCount = UTL_get_le32(preamble + 4);

    const uint64_t room = fileLength - start - kMetadataPreambleBytes;
    // Widened before multiplying: 0x10000000 keys times 16 bytes would be 0 in 32 bits and slip
    // past the room check.
    const uint64_t tableBytes = uint64_t{keyCount} * kKeyDescriptorBytes;
    if (tableBytes > room) return false;
    std::vector<uint8_t> table(static_cast<size_t>(tableBytes));
    if (!ReadExactly(file, table.data(), tableBytes)) return false;

    // As written, values never overlap, so all of them together fit in what
    // follows the table; more would only be descriptors pointing at the same
    // bytes over and over.
    uint64_t valueBudget = room - tableBytes;
    for (uint32_t k = 0; k < keyCount; ++k) {
        const Daz::Internal::DazKeyDescriptor descriptor =
            Daz::Internal::ReadKeyDescriptor(table.data() + size_t{k} * kKeyDescriptorBytes);
        const uint64_t bytes = uint64_t{descriptor.size} * descriptor.count;
        // Values of no size cannot be told apart; only a key without values
        // has size 0.
        if (descriptor.size == 0 && descriptor.count != 0) return false;
        // Value offsets count from the section's start, not from the end of the table: a section
        // at 1000 with an offset of 40 has its values at 1040.
        const uint64_t valuesStart = start + descriptor.offset;
        if (valuesStart > fileLength || bytes > fileLength - valuesStart) return false;
        // Skipped after the range check, so a repeated key with a bad range still fails the
        // section, while a good one takes nothing from the budget.
        if (mKeys.count(descriptor.id())) continue;  // the first descriptor of a key counts
        if (bytes > valueBudget) return false;
        valueBudget -= bytes;

        KeyData data;
        data.position = descriptor.position();
        if (descriptor.count > 0) {
            if (file.Seek(static_cast<long long>(valuesStart),
                          KLD::FileSystem::IFile::kSeekStart) !=
                static_cast<long long>(valuesStart)) {
                return false;
            }
            std::vector<uint8_t> all(static_cast<size_t>(bytes));
            if (!ReadExactly(file, all.data(), bytes)) return false;
            data.values.reserve(descriptor.count);
            // The single read above is cut at equal steps: size 4 and count 3 give 12 bytes, split
            // at 0, 4 and 8.
            for (uint32_t v = 0; v < descriptor.count; ++v) {
                const auto first =
                    all.begin() + static_cast<std::ptrdiff_t>(uint64_t{v} * descriptor.size);
                data.values.emplace_back(first, first + descriptor.size);
            }
        }
        mKeys.emplace(descriptor.id(), std::move(data));
    }
    return true;
}

bool MetadataReader::GetKeyList(std::set<DazKeyID>& keys) const {
    keys.clear();
    for (const auto& [id, data] : mKeys) keys.insert(id);
    return mValid;
}

bool MetadataReader::GetKeyInfo(DazKeyID id, KeyInfo& info) const {
    const auto it = mKeys.find(id);
    if (it == mKeys.end()) return false;
    const KeyData& data = it->second;
    info.size = data.values.empty() ? 0 : static_cast<uint32_t>(data.values.front().size());
    info.count = static_cast<uint32_t>(data.values.size());
    info.position = data.position;
    return true;
}

bool MetadataReader::GetKeyValue(DazKeyID id, uint32_t index, std::vector<uint8_t>& value) const {
    const auto it = mKeys.find(id);
    // index counts from 0. On failure value keeps what it held.
    if (it == mKeys.end() || index >= it->second.values.size()) return false;
    value = it->second.values[index];
    return true;
}

bool MetadataReader::GetSignatureComponents(std::vector<DazKeyID>& components) const {
    components.clear();
    // mKeys runs in ascending identifier order, and the stable sort keeps the
    // lower identifier first among equal positions.
    std::vector<std::pair<int32_t, DazKeyID>> signed_;
    // Positions need not be consecutive: keys at positions 5, 2 and 0 give the second key, then
    // the first, and the third is left out.
    for (const auto& [id, data] : mKeys) {
        if (data.position > 0) signed_.emplace_back(data.position, id);
    }
    std::stable_sort(signed_.begin(), signed_.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& entry : signed_) components.push_back(entry.second);
    return !components.empty();
}

}  // namespace Velmarsh::Daz::Reader::Internal
