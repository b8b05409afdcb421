/*
 * Reads and writes whole files in binary mode, so bytes and line ends pass unchanged; the text
 * versions go through the byte versions and share their errors.
 */
#include "tests/support/fixture_files.h"

#include <fstream>
#include <stdexcept>

namespace testsupport {

std::vector<std::uint8_t> ReadFileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw std::runtime_error("cannot read " + path.string());
    }
    // One read of the whole file: a byte-at-a-time iterator costs seconds on
    // a window dump in test code built without optimisation.
    in.seekg(0, std::ios::end);
    // tellg gives -1 on failure; the buffer is then left empty and the check below throws.
    const std::streamoff size = in.tellg();
    in.seekg(0, std::ios::beg);
    std::vector<std::uint8_t> bytes(size > 0 ? static_cast<std::size_t>(size) : 0);
    // An empty file reads zero bytes and succeeds with an empty vector, while a file that yields
    // fewer bytes than its size throws.
    if (size < 0 || !in.read(reinterpret_cast<char*>(bytes.data()), size)) {
        throw std::runtime_error("cannot read " + path.string());
    }
    return bytes;
}

std::string ReadFileText(const std::filesystem::path& path) {
    auto bytes = ReadFileBytes(path);
    return {bytes.begin(), bytes.end()};
}

void WriteFileBytes(const std::filesystem::path& path, const void* data, std::size_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
    if (!out) {
        throw std::runtime_error("cannot write " + path.string());
    }
}

void WriteFileText(const std::filesystem::path& path, const std::string& text) {
    // The length is passed along, so NUL characters inside the text are written too.
    WriteFileBytes(path, text.data(), text.size());
}

std::filesystem::path SourcePath(const std::string& relative) {
    // The root is fixed at compile time, so the result does not depend on the working directory.
    return std::filesystem::path(QUENMAR_SOURCE_DIR) / relative;
}

}  // namespace testsupport
