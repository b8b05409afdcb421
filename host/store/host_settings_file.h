#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "host/store/host_setting_value.h"

// The settings file: a four-byte mark "QSTG", a version byte, the payload's
// length and CRC-32 (both 32-bit little-endian), then the payload, one
// dictionary of setting values. The reader is strict: wrong mark or version,
// a length or checksum that does not match, trailing bytes, unknown tags,
// texts that are not UTF-8, keys out of order or repeated, or nesting past
// kMaxSettingsDepth, and the whole file is refused.

namespace host {

constexpr int kMaxSettingsDepth = 64;

enum class SettingsFileError : std::uint8_t { None, Malformed, TooDeep };

// Empty when the dictionary cannot be written (a text that is not UTF-8 or
// nesting too deep).
std::vector<std::uint8_t> EncodeSettingsFile(const SettingValue::Dictionary& settings);

// Fills out only when the whole file reads; out is cleared otherwise.
SettingsFileError DecodeSettingsFile(const std::uint8_t* data, std::size_t size,
                                     SettingValue::Dictionary& out);

}  // namespace host
