#pragma once
// Internal: one code-page character to and from a UTF-16 unit, for the case
// and classification functions. Codes are raw iterator codes: for 65001 the
// UTF-8 bytes packed in memory order, for two-byte codes the lead byte high.

#include <cstdint>

// False when the code does not decode to a unit.
bool uni_char_decode_cp(uint32_t code, uint16_t cp, char16_t* out);
// False when the page has no code for the unit.
bool uni_char_encode_cp(char16_t u, uint16_t cp, uint32_t* out);
