#pragma once

#include <cstdio>
#include <fstream>
#include <memory>
#include <ostream>
#include <string>

#include "design/lumetta_resource_bundle.h"
#include "host/bundle/host_bundle.h"
#include "tests/support/temp_dir.h"

// A resource bundle of the design system for one test: a folder with the
// bundle's identifier and the given colour catalogue (none when empty),
// registered and found afresh; on destruction it is unregistered and the
// design system looks its bundle up again at the next use.

namespace host {

// Colours in failure messages as their components.
inline void PrintTo(const Color& c, std::ostream* out) {
    char text[96];
    std::snprintf(text, sizeof text, "rgba(%.4g, %.4g, %.4g, %.4g)", c.red, c.green, c.blue,
                  c.alpha);
    *out << text;
}

}  // namespace host

namespace lumetta::fixtures {

class ScopedResourceBundle {
public:
    explicit ScopedResourceBundle(const std::string& catalogue) {
        std::ofstream(dir_ / "Info.strings")
            << "\"CFBundleIdentifier\" = \"" << kResourceBundleIdentifier << "\";\n";
        if (!catalogue.empty()) std::ofstream(dir_ / "Colors.strings") << catalogue;
        bundle_ = std::make_shared<host::Bundle>(dir_.path().string());
        host::Bundle::Register(bundle_);
        ResetResourceBundleForTests();
    }
    ~ScopedResourceBundle() {
        host::Bundle::Unregister(bundle_.get());
        ResetResourceBundleForTests();
    }
    ScopedResourceBundle(const ScopedResourceBundle&) = delete;
    ScopedResourceBundle& operator=(const ScopedResourceBundle&) = delete;

    const std::shared_ptr<host::Bundle>& bundle() const { return bundle_; }

private:
    testsupport::TempDir dir_;
    std::shared_ptr<host::Bundle> bundle_;
};

// No bundle of the design system: every named colour falls back.
class ScopedNoResourceBundle {
public:
    ScopedNoResourceBundle() { ResetResourceBundleForTests(); }
    ~ScopedNoResourceBundle() { ResetResourceBundleForTests(); }
};

}  // namespace lumetta::fixtures
