#pragma once
// Font files for the text renderer tests: DejaVu from fonts-dejavu-core,
// copied under the names a test needs into a folder of its own.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/platform/uni/uni_string.h"

namespace texttest {

inline const char* kDejaVuFolder = "/usr/share/fonts/truetype/dejavu/";
inline const std::string kSans = std::string(kDejaVuFolder) + "DejaVuSans.ttf";
inline const std::string kSansBold = std::string(kDejaVuFolder) + "DejaVuSans-Bold.ttf";
inline const std::string kSansMono = std::string(kDejaVuFolder) + "DejaVuSansMono.ttf";

inline void CopyFontTo(const std::string& source, const std::filesystem::path& target) {
    std::filesystem::create_directories(target.parent_path());
    std::filesystem::copy_file(source, target, std::filesystem::copy_options::overwrite_existing);
}

// An empty file: registration never opens a font.
inline void Touch(const std::filesystem::path& target) {
    std::filesystem::create_directories(target.parent_path());
    std::ofstream(target).put('\0');
}

inline UNI::String FolderOf(const std::filesystem::path& folder) {
    return UNI::String(folder.string() + "/");
}

}  // namespace texttest
