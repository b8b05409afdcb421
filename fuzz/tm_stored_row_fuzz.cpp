// Fuzzes the reader of the product-list database's blob columns, which
// comes back from a file anything may have written: the input is split
// into a 32-bit count and a blob for each column kind. A read must never
// pass the blob's end (each blob is a buffer of its own exact length, so
// the address sanitizer sees an over-read), must accept only a blob of
// exactly the count's length and leave the record alone otherwise, and
// what the writers make must read back as it was.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "engine/products/tm_storage_records.h"
#include "fuzz/fuzz_check.h"

namespace {

namespace StoredRow = Velmarsh::TileManager::Internal::ProductList::StoredRow;
using Velmarsh::TileManager::Internal::ProductList::SubfileIndex;

// The next field: a 32-bit count and a length byte, then that many bytes
// (fewer at the input's end).
struct Reader {
    const uint8_t* data;
    size_t size;

    uint32_t Count() {
        uint32_t value = 0;
        const size_t n = size < 4 ? size : 4;
        std::memcpy(&value, data, n);
        data += n;
        size -= n;
        // Small counts mostly, so that exact lengths are met.
        return (value & 0x80000000U) != 0 ? value : value & 0x1F;
    }
    std::vector<uint8_t> Blob() {
        size_t n = 0;
        if (size > 0) {
            n = data[0];
            ++data;
            --size;
        }
        if (n > size) n = size;
        std::vector<uint8_t> blob(data, data + n);
        data += n;
        size -= n;
        return blob;
    }
};

const uint8_t* Bytes(const std::vector<uint8_t>& blob) {
    return blob.empty() ? nullptr : blob.data();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Reader in{data, size};

    const uint32_t indexCount = in.Count();
    const std::vector<uint8_t> indexBlob = in.Blob();
    SubfileIndex index{{0xFFFFFFFFU, 1}};
    if (StoredRow::ReadSubfileIndex(indexCount, Bytes(indexBlob), indexBlob.size(), index)) {
        CHECK(indexCount == 0 || uint64_t{indexCount} * 8 == indexBlob.size());
        CHECK(index.size() <= 1 + uint64_t{indexCount});
        SubfileIndex again;
        const std::vector<uint8_t> written = StoredRow::WriteSubfileIndex(index);
        CHECK(StoredRow::ReadSubfileIndex(static_cast<uint32_t>(index.size()), Bytes(written),
                                          written.size(), again));
        CHECK(again == index);
    } else {
        CHECK(index.size() == 1 && index.at(0xFFFFFFFFU) == 1);
    }

    const uint32_t layerCount = in.Count();
    const std::vector<uint8_t> layerBlob = in.Blob();
    std::vector<uint8_t> resolutions;
    if (StoredRow::ReadResolutions(layerCount, Bytes(layerBlob), layerBlob.size(), resolutions)) {
        CHECK(layerCount == 0 ? resolutions.empty() : resolutions == layerBlob);
    } else {
        CHECK(resolutions.empty());
    }

    const uint32_t idCount = in.Count();
    const std::vector<uint8_t> idBlob = in.Blob();
    std::set<int32_t> ids;
    if (StoredRow::ReadCopyrightIds(idCount, Bytes(idBlob), idBlob.size(), ids)) {
        CHECK(ids.size() <= idCount);
        std::set<int32_t> again;
        const std::vector<uint8_t> written = StoredRow::WriteCopyrightIds(ids);
        CHECK(StoredRow::ReadCopyrightIds(static_cast<uint32_t>(ids.size()), Bytes(written),
                                          written.size(), again));
        CHECK(again == ids);
    } else {
        CHECK(ids.empty());
    }

    const std::vector<uint8_t> partBlob = in.Blob();
    const std::set<std::string> parts =
        StoredRow::ReadPartNumbers(Bytes(partBlob), partBlob.size());
    size_t textBytes = 0;
    for (const std::string& part : parts) {
        CHECK(part.find('\0') == std::string::npos);
        textBytes += part.size();
    }
    CHECK(textBytes <= partBlob.size());
    const std::vector<uint8_t> written = StoredRow::WritePartNumbers(parts);
    CHECK(StoredRow::ReadPartNumbers(Bytes(written), written.size()) == parts);
    const std::string text = StoredRow::ReadText(Bytes(partBlob), partBlob.size());
    CHECK(text.size() <= partBlob.size() && text.find('\0') == std::string::npos);
    return 0;
}
