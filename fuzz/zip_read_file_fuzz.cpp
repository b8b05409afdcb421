// Fuzzes unpacking ZIP archive files into a folder: the archive is written
// to a private temporary folder and unpacked below it. Nothing may crash,
// nothing may ever be written outside the target folder, and no temporary
// file of the reader may be left behind, whatever the entry did. Seeds
// (fuzz/seeds/zip_read_file_fuzz) are small archives written with Python's
// zipfile module, among them one holding a "../" name.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/foundation/zip/orv_archiver.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_scratch.h"

namespace {

std::filesystem::path Root() { return fuzz::ScratchFolder("zip_read_file_fuzz"); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::filesystem::path root = Root();
    const std::filesystem::path archive = root / "in.zip";
    const std::filesystem::path out = root / "a" / "out";
    {
        std::ofstream file(archive, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    std::filesystem::create_directories(out);
    std::vector<UNI::String> names;
    Orvane::OrvArchiver::UnzipArchive(UNI::String(archive.string()),
                                      UNI::String(out.string() + "/"), names);
    std::vector<char> content;
    Orvane::OrvArchiver::UnzipFileContentToMemory(UNI::String(archive.string()), content);

    // Only the archive and the target folder's tree may exist below the root.
    for (const auto& entry : std::filesystem::directory_iterator(root)) {
        const std::string name = entry.path().filename().string();
        CHECK(name == "in.zip" || name == "a");
    }
    for (const auto& entry : std::filesystem::directory_iterator(root / "a")) {
        CHECK(entry.path().filename() == "out");
    }
    for (const auto& entry : std::filesystem::recursive_directory_iterator(out)) {
        CHECK(entry.path().filename().string().rfind(".unzip-", 0) != 0);
    }
    std::error_code ignored;
    std::filesystem::remove_all(out, ignored);
    return 0;
}
