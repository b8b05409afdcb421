#pragma once
// Reference images and other golden files are checked into the source tree
// and only ever read by the tests: a missing one is a failure. The one way to
// (re)write them is scripts/update-references, which runs the test programs
// that use them with QUENMAR_UPDATE_REFERENCES=1; check what it wrote by eye
// before committing it.

#include <cstdlib>
#include <cstring>

namespace testsupport {

// True while scripts/update-references runs the tests: a test then writes
// its reference from what it produced instead of comparing with it.
inline bool UpdatingReferences() {
    const char* value = std::getenv("QUENMAR_UPDATE_REFERENCES");
    return value != nullptr && std::strcmp(value, "1") == 0;
}

}  // namespace testsupport
