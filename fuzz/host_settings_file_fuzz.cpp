// Fuzzes the settings file reader. The input is read as a whole file, or,
// when its first byte is odd, the rest is read as a payload behind a header
// with the right length and checksum (so that mutations reach the value
// parser instead of stopping at the checksum). Reading must never crash or
// read past the input; a file that reads must write back to exactly its own
// bytes, and a refused file must leave nothing behind.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "host/archive/host_byte_codec.h"
#include "host/store/host_settings_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::uint8_t> file;
    if (size > 0 && (data[0] & 1) != 0) {
        const std::uint8_t* payload = data + 1;
        const std::size_t length = size - 1;
        host::ByteWriter header;
        header.Raw("QSTG", 4);
        header.U8(1);
        header.U32(static_cast<std::uint32_t>(length));
        header.U32(host::Crc32(payload, length));
        file = header.Take();
        file.insert(file.end(), payload, payload + length);
    } else {
        file.assign(data, data + size);
    }

    host::SettingValue::Dictionary settings;
    const host::SettingsFileError error =
        host::DecodeSettingsFile(file.data(), file.size(), settings);
    if (error != host::SettingsFileError::None) {
        CHECK(settings.empty());
        return 0;
    }
    CHECK(host::EncodeSettingsFile(settings) == file);
    return 0;
}
