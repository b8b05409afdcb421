#pragma once
// Texts read from chart files into the engine string. Chart texts come either
// as UTF-8 (`char`) or as one character per byte (`unsigned char`, Latin-1).

#include <string>

#include "engine/platform/uni/uni_string.h"

namespace Orvane {

// The primary form reads UTF-8; a malformed sequence makes the whole text be
// read as Latin-1, so the result is always well-formed and never drops a
// non-empty text. A null text gives the empty string.
template <typename Byte>
UNI::String OrvImportString(const Byte* text);
template <>
UNI::String OrvImportString<char>(const char* text);
// Each byte is one character (Latin-1).
template <>
UNI::String OrvImportString<unsigned char>(const unsigned char* text);

template <typename Byte>
UNI::String OrvImportString(const std::basic_string<Byte>& text) {
    return OrvImportString<Byte>(text.c_str());
}

}  // namespace Orvane
