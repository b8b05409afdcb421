/*
 * Builds ZIP archives byte by byte, reads back their headers and runs external programs on them,
 * without going through the engine's own ZIP code. A test fills in entries, has them serialised to
 * a string and writes that to disk; in the other direction it loads an archive, parses the central
 * directory and follows a record's offset to the matching local header. Sizes, checksums and
 * counts are derived from the content unless a test overrides them, which is how contradictory
 * archives are made. The parsers handle just the plain layout and signal failure through empty or
 * default results.
 */
#pragma once

// Helpers of the ZIP tests: a raw archive builder for crafted (hostile or
// odd) archives, file helpers and a runner for the independent tools
// (unzip, python3) with a fixed argument vector and no shell.

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/platform/uni/uni_string.h"

extern char** environ;

namespace ziptest {

// A path as the engine takes it.
inline UNI::String U(const std::filesystem::path& p) { return UNI::String(p.string()); }

// A file that cannot be opened gives an empty string, the same as an empty file.
inline std::string ReadAll(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void WriteAll(const std::filesystem::path& p, const std::string& bytes) {
    // The temporary stream is flushed and closed at the end of this statement, so the bytes can be
    // read back straight afterwards. Existing content is replaced.
    std::ofstream(p, std::ios::binary) << bytes;
}

inline uint32_t Crc(const std::string& data) {
    return static_cast<uint32_t>(
        ::crc32(0, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size())));
}

// Raw deflate of `data` (zlib, default level).
inline std::string Deflate(const std::string& data) {
    z_stream s{};
    // Negative window bits select a raw stream without zlib header and trailer, which is what ZIP
    // method 8 stores.
    deflateInit2(&s, 6, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    // deflateBound gives the worst-case size, so a single Z_FINISH call can complete the stream;
    // total_out then trims the unused tail.
    std::string out(deflateBound(&s, data.size()) + 16, '\0');
    s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    s.avail_in = static_cast<uInt>(data.size());
    s.next_out = reinterpret_cast<Bytef*>(out.data());
    s.avail_out = static_cast<uInt>(out.size());
    deflate(&s, Z_FINISH);
    out.resize(s.total_out);
    deflateEnd(&s);
    return out;
}

inline uint16_t Le16(const std::string& b, size_t at) {
    // The uint8_t casts stop bytes from 0x80 up being sign-extended where char is signed. Bytes AF
    // 6D read as 0x6DAF. The caller must make sure that both bytes exist.
    return static_cast<uint16_t>(static_cast<uint8_t>(b[at]) |
                                 (static_cast<uint8_t>(b[at + 1]) << 8));
}

inline uint32_t Le32(const std::string& b, size_t at) {
    return Le16(b, at) | (static_cast<uint32_t>(Le16(b, at + 2)) << 16);
}

// One entry of a crafted archive. Every field the reader checks can be
// set apart from the real data.
struct RawEntry {
    std::string name;
    std::string data;     // uncompressed content
    uint16_t method = 0;  // 0 stored, 8 deflated, anything else as given
    uint16_t flags = 0;   // general-purpose flags, both headers
    std::string payload;  // bytes after the local header; empty: derived
    // This flag alone decides whether payload is used, so an empty payload can be written on
    // purpose. When false, the bytes are derived from data and method.
    bool usePayload = false;
    // Held in 64 bits so that -1 can mean "derive it" while any 32-bit value, 0xFFFFFFFF included,
    // can still be forced. The two sizes below work the same way.
    int64_t crc = -1;  // -1: the real CRC-32
    int64_t compressedSize = -1;
    int64_t uncompressedSize = -1;
    uint16_t versionMadeBy = 0x0314;  // host 3 (Unix)
    // Unix mode 0100644, a regular file, in the upper half.
    uint32_t externalAttributes = 0x81A40000u;
    uint16_t dosDate = 0x5A4A;
    uint16_t dosTime = 0x6DAF;
    // Goes into the local header only; the central record states an extra length of 0. A reader
    // therefore has to use the local lengths to find the data.
    std::string localExtra;
};

struct RawArchive {
    std::vector<RawEntry> entries;
    std::string prefix;  // bytes before the archive
    std::string comment;
    uint16_t thisDisk = 0;
    uint16_t centralDisk = 0;
    // Overrides just the count for this disk. The total count beside it stays the real one, so the
    // two can be made to disagree.
    int32_t entriesOnDisk = -1;  // -1: the real count
};

// Appends little-endian numbers. Wider values are masked rather than rejected, so a length of
// 65536 written with u16 comes out as 0.
class Bytes {
public:
    void u16(uint32_t v) {
        m_b.push_back(static_cast<char>(v & 0xFF));
        m_b.push_back(static_cast<char>((v >> 8) & 0xFF));
    }
    void u32(uint64_t v) {
        u16(static_cast<uint32_t>(v & 0xFFFF));
        u16(static_cast<uint32_t>((v >> 16) & 0xFFFF));
    }
    void raw(const std::string& s) { m_b += s; }
    std::string& str() { return m_b; }

private:
    std::string m_b;
};

// Fills the local part and the central directory in one pass, so both headers of an entry carry
// the same values, then appends the directory and the end record. One stored entry "a" holding
// "hi" takes 30 + 1 + 2 = 33 bytes, so its directory starts at 33, is 47 bytes long and is
// followed by a 22-byte end record.
inline std::string BuildArchive(const RawArchive& a) {
    Bytes out;
    out.raw(a.prefix);
    Bytes central;
    const size_t base = a.prefix.size();
    for (const RawEntry& e : a.entries) {
        const std::string payload =
            e.usePayload ? e.payload : (e.method == 8 ? Deflate(e.data) : e.data);
        // Taken over the uncompressed data, not the payload, so replacing the payload leaves the
        // stated CRC unchanged.
        const uint32_t crc = e.crc < 0 ? Crc(e.data) : static_cast<uint32_t>(e.crc);
        const uint32_t csize = e.compressedSize < 0 ? static_cast<uint32_t>(payload.size())
                                                    : static_cast<uint32_t>(e.compressedSize);
        const uint32_t usize = e.uncompressedSize < 0 ? static_cast<uint32_t>(e.data.size())
                                                      : static_cast<uint32_t>(e.uncompressedSize);
        // Offsets count from the end of the prefix: behind a 10-byte prefix the first entry sits
        // at byte 10 but is recorded as 0.
        const size_t offset = out.str().size() - base;
        out.u32(0x04034B50u);
        out.u16(20);
        out.u16(e.flags);
        out.u16(e.method);
        out.u16(e.dosTime);
        out.u16(e.dosDate);
        out.u32(crc);
        out.u32(csize);
        out.u32(usize);
        out.u16(static_cast<uint32_t>(e.name.size()));
        out.u16(static_cast<uint32_t>(e.localExtra.size()));
        out.raw(e.name);
        out.raw(e.localExtra);
        out.raw(payload);

        central.u32(0x02014B50u);
        central.u16(e.versionMadeBy);
        central.u16(20);
        central.u16(e.flags);
        central.u16(e.method);
        central.u16(e.dosTime);
        central.u16(e.dosDate);
        central.u32(crc);
        central.u32(csize);
        central.u32(usize);
        central.u16(static_cast<uint32_t>(e.name.size()));
        // Four zero fields: extra length, comment length, starting disk and internal attributes.
        central.u16(0);
        central.u16(0);
        central.u16(0);
        central.u16(0);
        central.u32(e.externalAttributes);
        central.u32(offset);
        central.raw(e.name);
    }
    const size_t centralOffset = out.str().size() - base;
    out.raw(central.str());
    out.u32(0x06054B50u);
    out.u16(a.thisDisk);
    out.u16(a.centralDisk);
    const uint32_t n = static_cast<uint32_t>(a.entries.size());
    out.u16(a.entriesOnDisk < 0 ? n : static_cast<uint32_t>(a.entriesOnDisk));
    out.u16(n);
    out.u32(central.str().size());
    out.u32(centralOffset);
    out.u16(static_cast<uint32_t>(a.comment.size()));
    out.raw(a.comment);
    return out.str();
}

inline RawEntry Stored(const std::string& name, const std::string& data) {
    RawEntry e;
    e.name = name;
    e.data = data;
    return e;
}

inline RawEntry Deflated(const std::string& name, const std::string& data) {
    RawEntry e;
    e.name = name;
    e.data = data;
    // The data stays uncompressed here; BuildArchive compresses it on seeing method 8, unless
    // usePayload is set.
    e.method = 8;
    return e;
}

// A central record as written, for checks of the writer's output.
struct CentralRecord {
    uint16_t versionMadeBy = 0;
    uint16_t flags = 0;
    uint16_t method = 0;
    // Time in the lower half and date in the upper, as the two neighbouring fields read together.
    uint32_t dosDateTime = 0;
    uint32_t crc = 0;
    uint32_t compressedSize = 0;
    uint32_t uncompressedSize = 0;
    uint32_t external = 0;
    uint32_t offset = 0;
    std::string name;
    std::string extra;
};

struct LocalRecord {
    uint16_t flags = 0;
    uint16_t method = 0;
    uint32_t crc = 0;
    uint32_t compressedSize = 0;
    uint32_t uncompressedSize = 0;
    std::string name;
    // Stays 0 when no valid header was found; a parsed header gives at least 30.
    size_t dataOffset = 0;
};

// The central directory of an archive without a comment.
inline std::vector<CentralRecord> ParseCentral(const std::string& b) {
    std::vector<CentralRecord> records;
    // The end record is 22 bytes only when the comment is empty, so it is looked for at exactly
    // that distance from the end. The count then lies 10 bytes into it and the directory offset
    // 16.
    if (b.size() < 22 || Le32(b, b.size() - 22) != 0x06054B50u) return records;
    const uint16_t count = Le16(b, b.size() - 12);
    size_t at = Le32(b, b.size() - 6);
    // Stops at the first record that is cut short or lacks its signature and keeps those read
    // before it, so a test should also check how many came back.
    for (uint16_t i = 0; i < count && at + 46 <= b.size() && Le32(b, at) == 0x02014B50u; ++i) {
        CentralRecord r;
        r.versionMadeBy = Le16(b, at + 4);
        r.flags = Le16(b, at + 8);
        r.method = Le16(b, at + 10);
        r.dosDateTime = Le32(b, at + 12);
        r.crc = Le32(b, at + 16);
        r.compressedSize = Le32(b, at + 20);
        r.uncompressedSize = Le32(b, at + 24);
        const uint16_t nameLength = Le16(b, at + 28);
        const uint16_t extraLength = Le16(b, at + 30);
        const uint16_t commentLength = Le16(b, at + 32);
        r.external = Le32(b, at + 38);
        r.offset = Le32(b, at + 42);
        r.name = b.substr(at + 46, nameLength);
        r.extra = b.substr(at + 46 + nameLength, extraLength);
        records.push_back(r);
        at += 46u + nameLength + extraLength + commentLength;
    }
    return records;
}

// Takes the position a CentralRecord gives in offset. With a five-letter name and no extra field,
// a header at 0 puts the data at 35.
inline LocalRecord ParseLocal(const std::string& b, size_t at) {
    LocalRecord r;
    if (at + 30 > b.size() || Le32(b, at) != 0x04034B50u) return r;
    r.flags = Le16(b, at + 6);
    r.method = Le16(b, at + 8);
    r.crc = Le32(b, at + 14);
    r.compressedSize = Le32(b, at + 18);
    r.uncompressedSize = Le32(b, at + 22);
    const uint16_t nameLength = Le16(b, at + 26);
    const uint16_t extraLength = Le16(b, at + 28);
    r.name = b.substr(at + 30, nameLength);
    r.dataOffset = at + 30 + nameLength + extraLength;
    return r;
}

// True when `tool` is an executable on PATH.
inline bool HaveTool(const std::string& tool) {
    const char* path = std::getenv("PATH");
    if (path == nullptr) return false;
    std::string rest = path;
    while (!rest.empty()) {
        const size_t colon = rest.find(':');
        const std::string dir = rest.substr(0, colon);
        if (!dir.empty() && ::access((dir + "/" + tool).c_str(), X_OK) == 0) return true;
        // Needed to end the loop after the last folder: npos + 1 wraps to 0, so rest would
        // otherwise never get shorter.
        if (colon == std::string::npos) break;
        rest = rest.substr(colon + 1);
    }
    return false;
}

struct RunResult {
    int status = -1;  // exit status, -1 when it could not run or was killed
    std::string output;
};

// Runs argv[0] found on PATH with a fixed argument vector, stdout and stderr
// collected through a file in `scratch`, in the folder `cwd` when given.
inline RunResult Run(const std::vector<std::string>& argv, const std::filesystem::path& scratch,
                     const std::filesystem::path& cwd = {}) {
    RunResult result;
    const std::string log = (scratch / "run_output.txt").string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // File actions run in the order added. The log is opened before the folder change, so a
    // relative scratch path means the same place here as in ReadAll below. Stderr then duplicates
    // stdout, keeping both in one stream.
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    if (!cwd.empty()) posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    // The argument array must end with a null pointer. Its other pointers refer to strings in
    // argv, which outlive the call.
    args.push_back(nullptr);
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return result;
    int status = 0;
    // Waiting first ensures the program has ended before its log is read. A program killed by a
    // signal leaves status at -1, but its output so far is still returned.
    if (::waitpid(pid, &status, 0) == pid && WIFEXITED(status)) result.status = WEXITSTATUS(status);
    result.output = ReadAll(log);
    return result;
}

}  // namespace ziptest
