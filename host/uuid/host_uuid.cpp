#include "host/uuid/host_uuid.h"

#include <sys/random.h>

#include <cerrno>

bool host_uuid_generate_random(unsigned char uuid[kHostUuidSize]) {
    std::size_t filled = 0;
    while (filled < kHostUuidSize) {
        const ssize_t got = getrandom(uuid + filled, kHostUuidSize - filled, 0);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        filled += static_cast<std::size_t>(got);
    }
    // Version 4 in the high nibble of byte 6, variant 10 in the top bits of
    // byte 8.
    uuid[6] = static_cast<unsigned char>((uuid[6] & 0x0F) | 0x40);
    uuid[8] = static_cast<unsigned char>((uuid[8] & 0x3F) | 0x80);
    return true;
}

void host_uuid_unparse(const unsigned char uuid[kHostUuidSize],
                       char text[kHostUuidTextLength + 1]) {
    static constexpr char kDigits[] = "0123456789abcdef";
    char* out = text;
    for (std::size_t i = 0; i < kHostUuidSize; ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10) {
            *out++ = '-';
        }
        *out++ = kDigits[uuid[i] >> 4];
        *out++ = kDigits[uuid[i] & 0x0F];
    }
    *out = '\0';
}
