#pragma once
// The data folders of the whole end-to-end program: the platform's power-up
// mounts the file system over them, and it stays mounted until the process
// ends, so every case of the program shares them.

#include <filesystem>

#include "engine/platform/env/syc_env.h"
#include "tests/support/temp_dir.h"

namespace productse2e {

struct Folders {
    testsupport::TempDir data;
    testsupport::TempDir priv;
    Folders() {
        std::filesystem::create_directories(priv.path() / "usr");
        std::filesystem::create_directories(data.path() / "data" / "tmp");
        SYC_env_set("INTERNAL_DATA_PATH", data.path().c_str());
        SYC_env_set("PRIVATE_DATA_PATH", priv.path().c_str());
    }
};

inline const Folders& DataFolders() {
    static const Folders folders;
    return folders;
}

}  // namespace productse2e
