/*
 * Makes a uniquely named folder on construction, or throws, and deletes it on destruction.
 */
#include "tests/support/temp_dir.h"

#include <cstdlib>
#include <stdexcept>
#include <system_error>

namespace testsupport {

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "quenmar-test-XXXXXX").string();
    // mkdtemp writes the chosen name over the X's in pattern itself, so pattern is the real path
    // afterwards.
    if (::mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("cannot create temporary folder " + pattern);
    }
    path_ = pattern;
}

TempDir::~TempDir() {
    // With an error_code remove_all reports a failure instead of throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

}  // namespace testsupport
