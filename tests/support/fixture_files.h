#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace testsupport {

// Whole-file reads and writes for fixtures that the tests write themselves.
// Both throw std::runtime_error on failure so a broken fixture fails loudly.
std::vector<std::uint8_t> ReadFileBytes(const std::filesystem::path& path);
std::string ReadFileText(const std::filesystem::path& path);
void WriteFileBytes(const std::filesystem::path& path, const void* data, std::size_t size);
void WriteFileText(const std::filesystem::path& path, const std::string& text);

// The path of a file checked into the source tree, from the repository root.
std::filesystem::path SourcePath(const std::string& relative);

}  // namespace testsupport
