#pragma once
// Reads one metadata section of a DAZ file:
//
//   "0100", u32 N, N descriptors of 16 bytes, then the keys' values
//
// The section is read whole at construction; any short read, a table or a
// value range that does not fit in the file, or a version other than "0100"
// makes it invalid, and no key of it is then used. Sizes come from the file,
// so every one is checked against the file's length before anything is
// allocated on its strength.

#include <cstdint>
#include <map>
#include <set>
#include <vector>

#include "engine/mapdb/daz/daz_format.h"
#include "engine/platform/uni/uni_string.h"

namespace KLD::FileSystem {
class IFile;
}

namespace Velmarsh::Daz::Reader::Internal {

class MetadataReader {
public:
    struct KeyInfo {
        uint32_t size = 0;  // of the first value; 0 for a key without values
        uint32_t count = 0;
        int32_t position = 0;  // in the signed message; 0: not part of it
    };

    struct KeyData {
        int32_t position = 0;
        std::vector<std::vector<uint8_t>> values;
    };

    // offset: the section's absolute file offset. Offset 0, or the very end of
    // the file (a file that has no metadata yet), gives a valid, empty reader.
    MetadataReader(KLD::FileSystem::IFile* file, int64_t offset);

    bool IsValid() const noexcept { return mValid; }
    const UNI::String& GetVersion() const noexcept { return mVersion; }

    bool GetKeyList(std::set<DazKeyID>& keys) const;
    bool GetKeyInfo(DazKeyID id, KeyInfo& info) const;
    bool GetKeyValue(DazKeyID id, uint32_t index, std::vector<uint8_t>& value) const;
    // The keys that are part of the signed message, by position (the lower
    // identifier first on equal positions); false when there are none.
    bool GetSignatureComponents(std::vector<DazKeyID>& components) const;

private:
    bool Load(KLD::FileSystem::IFile& file, int64_t offset);

    UNI::String mVersion;
    std::map<DazKeyID, KeyData> mKeys;
    bool mValid = false;
};

}  // namespace Velmarsh::Daz::Reader::Internal
