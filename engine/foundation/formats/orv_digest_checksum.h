#pragma once

#include "engine/foundation/orv_generic_exception.h"

namespace Velmarsh::FileSystem {
class File;
}

namespace Orvane {

// CRC-32 of ISO-HDLC (the CRC of zlib and PKZIP: reflected polynomial
// 0xEDB88320, register preset to all ones and inverted at the end). An empty
// buffer gives 0.
unsigned int CalculateCRC(unsigned char* data, unsigned int length);

// The CRC-32 of `length` bytes of the file from `offset`; a length of 0 stands
// for the rest of the file from `offset` (its size taken from the attributes
// of its path). Throws OrvGenericException<eInternalErrorType> with
// eInternalIoError when the file cannot be positioned there (an offset past
// its end included) or a read gives nothing; a read that comes up short
// gives 0.
unsigned int CalculateCRC(Velmarsh::FileSystem::File& file, unsigned int length,
                          unsigned int offset);

}  // namespace Orvane
