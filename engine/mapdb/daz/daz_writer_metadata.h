#pragma once
// Collects metadata keys and writes them as a DAZ metadata section:
//
//   "0100", u32 N, N descriptors (ascending identifier), the values key by key
//
// Saving replaces the whole file through a temporary beside it, so a save
// that fails part-way leaves the previous file as it was.

#include <cstdint>
#include <map>
#include <vector>

#include "engine/mapdb/daz/daz_format.h"
#include "engine/platform/uni/uni_string.h"
#include "host/store/host_atomic_file.h"

namespace Velmarsh::Daz::Writer::Internal {

class MetadataWriter {
public:
    struct KeyData {
        int position = 0;  // in the signed message; 0: not part of it
        std::vector<std::vector<uint8_t>> values;
    };

    bool IsKeyPresent(DazKeyID id) const { return mKeys.count(id) != 0; }
    // Appends value to the key and gives the key the position. All values of a
    // key have the size of its first one: another size is refused.
    [[nodiscard]] bool AddKeyValue(DazKeyID id, const std::vector<uint8_t>& value, int position);
    // Makes sure the key exists (possibly without values) at the position.
    void AddKey(DazKeyID id, int position);
    // Removes value number index; the key stays, perhaps without values.
    [[nodiscard]] bool RemoveKeyValue(DazKeyID id, int index);
    // Gives the named keys the positions 1, 2, 3 ... in list order. An empty
    // list is true, an empty writer false; a name not present is false (the
    // positions given before it stay).
    [[nodiscard]] bool SetSignatureComponents(const std::vector<DazKeyID>& components);

    // Writes the section at offset (35 or more) of the file at path. What the
    // file holds before offset is kept, and so is anything that lay beyond the
    // end of the new section.
    [[nodiscard]] bool Save(const UNI::String& path, int offset,
                            host::AtomicStep failAt = host::AtomicStep::None) const;

    // The section's bytes.
    [[nodiscard]] bool Serialize(std::vector<uint8_t>& section) const;

    const std::map<DazKeyID, KeyData>& keys() const noexcept { return mKeys; }

private:
    std::map<DazKeyID, KeyData> mKeys;
};

}  // namespace Velmarsh::Daz::Writer::Internal
