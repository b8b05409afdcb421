#pragma once

#include <cstddef>

// Random UUIDs and their text form: our stand-in for the platform UUID
// library, which this system does not have.

constexpr std::size_t kHostUuidSize = 16;
constexpr std::size_t kHostUuidTextLength = 36;  // without the terminating NUL

// Fills uuid with a random version-4 UUID (RFC 4122 variant) from the
// kernel's random source. False, with uuid unspecified, when the source fails.
bool host_uuid_generate_random(unsigned char uuid[kHostUuidSize]);

// Writes the 36-character lower-case text form (8-4-4-4-12 hexadecimal
// digits) and a terminating NUL into text.
void host_uuid_unparse(const unsigned char uuid[kHostUuidSize], char text[kHostUuidTextLength + 1]);
