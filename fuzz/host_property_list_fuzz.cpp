// Fuzzes the property-list reader. Reading any bytes must never crash nor
// recurse without bound; a document that reads must write back, and what
// it writes must read to the same value.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "host/store/host_property_list.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    host::SettingValue value = host::SettingValue::String("untouched");
    if (host::DecodePropertyList(text, value) != host::PropertyListError::None) {
        CHECK(value == host::SettingValue::String("untouched"));
        return 0;
    }
    const std::string written = host::EncodePropertyList(value);
    CHECK(!written.empty());
    host::SettingValue again = host::SettingValue::Bool(false);
    CHECK(host::DecodePropertyList(written, again) == host::PropertyListError::None);
    CHECK(again == value);
    return 0;
}
