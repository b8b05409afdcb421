#pragma once

#include <string>
#include <vector>

#include "engine/platform/uni/uni_string.h"

// Base64 and Base64URL (RFC 4648). Encoded and decoded data travel in engine
// strings used as byte strings: their byte length counts and they may hold
// any byte, zero bytes included.
//
// The decoders never fail. They read up to the first "=" or the end; a
// character outside the alphabet ("+", "/", ASCII letters and digits) is
// skipped when skipInvalid is true and otherwise ends the decoding, keeping
// what was decoded before it. A final group of two or three characters gives
// one or two bytes; a lone final character gives nothing.

UNI::String base64_encode(const unsigned char* data, unsigned int length);
UNI::String base64_decode(const UNI::String& text, bool skipInvalid);
std::vector<unsigned char> base64vector_decode(const std::string& text, bool skipInvalid);

// True for "+", "/", an ASCII letter or an ASCII digit.
bool is_base64(unsigned char c);

// Appends "=" until the byte length is a multiple of four ("===" for a
// remainder of 1, which no encoder produces but callers may pass).
void add_padding(UNI::String& text);

// base64_encode with "+" written as "-" and "/" as "_"; the "=" padding stays.
UNI::String base64url_encode(const unsigned char* data, unsigned int length);
// Maps "-" and "_" back, pads when asked, then base64_decode. "+" and "/" are
// accepted too, so either alphabet decodes.
UNI::String base64url_decode(const UNI::String& text, bool addPadding, bool skipInvalid);
