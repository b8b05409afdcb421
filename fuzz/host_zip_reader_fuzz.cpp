// Fuzzes the ZIP reader on arbitrary archive bytes. Unpacking must never
// crash or hang, and whatever it answers nothing may land outside the
// destination folder: after each run the scratch folder holds only the
// input archive and the destination, and the destination holds no link.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_scratch.h"
#include "host/archive/host_zip_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    namespace fs = std::filesystem;
    const std::string archive = fuzz::ScratchFile("host_zip_reader_fuzz", "in.zip");
    const std::string folder = fuzz::ScratchFile("host_zip_reader_fuzz", "out");
    {
        std::ofstream out(archive, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    host::ZipOptions options;
    options.maxTotalBytes = 1 << 20;
    (void)host::UnzipArchive(archive, folder, options);

    const fs::path scratch = fuzz::ScratchFolder("host_zip_reader_fuzz");
    for (const auto& entry : fs::directory_iterator(scratch)) {
        CHECK(entry.path() == archive || entry.path() == folder);
    }
    std::error_code error;
    for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end;
         it.increment(error)) {
        CHECK(!it->is_symlink());
    }
    fs::remove_all(folder, error);
    return 0;
}
