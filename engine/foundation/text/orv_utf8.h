#pragma once
// Conversions between the engine's 32-bit wide text, UTF-8 and Latin-1.
// None of them throws; malformed input has a defined, documented result.

#include <string>

#include "engine/platform/uni/uni_string.h"

namespace Orvane {

// Wide text to UTF-8. A UTF-16 pair held in two wide characters (as FromUTF8
// produces for characters above U+FFFF) becomes the one 4-byte character it
// stands for; a lone surrogate and any value above U+10FFFF become U+FFFD, so
// the result is always well-formed UTF-8. The text ends at a zero character.
UNI::String ToUTF8(const std::wstring& text);

// UTF-8 to wide text; characters above U+FFFF come back as UTF-16 pairs in two
// wide characters. A stray continuation byte or a lead byte 0xF8-0xFF gives
// the empty string; any other malformed sequence (cut short, bad continuation,
// overlong form, encoded surrogate, value above U+10FFFF) makes the whole text
// be read as Latin-1 instead. The result ends at the first zero character.
std::wstring FromUTF8(const char* text);

// Each byte widened to one character (a Latin-1 reading).
template <typename Byte>
std::wstring OrvImportWString(const std::basic_string<Byte>& bytes);
template <>
std::wstring OrvImportWString<unsigned char>(const std::basic_string<unsigned char>& bytes);

// Latin-1 to UTF-8; the input is always taken as Latin-1, so text that is
// already UTF-8 comes out encoded twice.
UNI::String ISOlat1ToUTF8(const char* text);

}  // namespace Orvane
