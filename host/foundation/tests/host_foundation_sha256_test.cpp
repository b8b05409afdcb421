/*
 * Checks the SHA-256 functions against known digests, as hex text and as raw bytes, with messages
 * from empty up to a million bytes.
 */
#include "host/foundation/host_sha256.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(HostSha256, KnownDigests) {
    struct Case {
        std::string message;
        const char* hex;
    };
    // The 56-byte message leaves no room in its 64-byte block for the padding mark and 8-byte
    // length (56 + 1 + 8 = 65), so the padding needs a second block.
    const Case cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {std::string(1000000, 'a'),
         "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    for (const Case& c : cases) EXPECT_EQ(host::Sha256Hex(c.message), c.hex) << c.message.size();
}

TEST(HostSha256, RawDigest_MatchesHexAndTakesNullForNothing) {
    const host::Sha256Digest digest = host::Sha256("abc");
    EXPECT_EQ(digest[0], 0xba);
    EXPECT_EQ(digest[31], 0xad);
    EXPECT_EQ(host::Sha256(nullptr, 0), host::Sha256(std::string_view()));
}

}  // namespace
