#pragma once

// Shared by the file benchmarks: a temporary data folder holding one file of
// a fixed pattern, with the unified file system powered up over it. Made
// once per program, removed at exit.

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/platform/env/syc_env.h"
#include "engine/platform/os/tsk.h"
#include "engine/storage/ufs/ufs_vfs.h"

struct BenchUfsData {
    std::filesystem::path folder;
    std::filesystem::path file;  // platform path of "/data/<name>"

    BenchUfsData(const char* name, int64_t size) {
        char pattern[] = "/tmp/quenmar_bench_XXXXXX";
        if (mkdtemp(pattern) == nullptr) abort();
        folder = pattern;
        std::filesystem::create_directory(folder / "data");
        file = folder / "data" / name;
        std::vector<char> block(1 << 20);
        for (size_t i = 0; i < block.size(); ++i) block[i] = static_cast<char>(i * 31);
        const int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (fd < 0) abort();
        for (int64_t done = 0; done < size; done += static_cast<int64_t>(block.size())) {
            if (write(fd, block.data(), block.size()) != static_cast<ssize_t>(block.size()))
                abort();
        }
        close(fd);
        TSK_pwrp();
        SYC_env_set("INTERNAL_DATA_PATH", folder.c_str());
        UFS_pwrp();
        UFS_init();
    }
    ~BenchUfsData() { std::filesystem::remove_all(folder); }
};
