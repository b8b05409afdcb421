#pragma once
// The directory listing of an FTP or SFTP server in the long format of Unix
// servers ("drwxr-xr-x 2 owner group 4096 Mar  5 10:30 name"), as FTP LIST
// sends it and as libcurl prints an SFTP directory. The text comes from the
// remote host: every line is bounded, a malformed one fails the whole parse.

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/foundation/utl_date_time.h"
#include "engine/platform/uni/uni_string.h"

namespace Orvane {

// One entry of a listing.
struct S_FILE_INFO {
    UNI::String fileName;  // as listed; a symbolic link's " -> target" cut off
    std::int64_t fileSize = 0;
    UNI::String permissions;  // the nine letters after the type letter
    bool isDirectory = false;
    // Midnight of the listed date when the server gave a year, else the
    // listed time in `currentYear`; 1 January 1970 when the date is unreadable.
    Velmarsh::UTL::DateTime dateTime{1, 1, 1970};
};

// Parses `text` into `entries`, directories first in the reverse of their
// listing order, then the other entries in order; "." and ".." and a leading
// "total N" summary are skipped. An empty text succeeds and leaves `entries`
// as they were. A line that is not a listing line clears `entries` and
// answers false. A listed time (no year) is dated in `currentYear`.
bool ParseListingResponse(std::string_view text, unsigned currentYear,
                          std::vector<S_FILE_INFO>& entries);
// As above, in the current UTC year of the engine's clock.
bool ParseListingResponse(std::string_view text, std::vector<S_FILE_INFO>& entries);

}  // namespace Orvane
