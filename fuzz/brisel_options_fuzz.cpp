// Fuzzes Brisel's command line: the input split at zero bytes into
// arguments. Reading must never crash; an accepted line has only values
// within their allowed ranges, and a refused one says why.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "app/shell/brisel_options.h"
#include "fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> arguments(1);
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            arguments.emplace_back();
        } else {
            arguments.back().push_back(static_cast<char>(data[i]));
        }
    }
    brisel::BriselOptions options;
    std::string error;
    if (brisel::ParseBriselOptions(arguments, &options, &error)) {
        if (options.centerLatitude) {
            CHECK(std::fabs(*options.centerLatitude) <= brisel::kMaxCenterLatitude);
            CHECK(std::fabs(*options.centerLongitude) <= 180);
        }
        if (options.zoom) CHECK(*options.zoom > 0 && std::isfinite(*options.zoom));
        if (options.size) {
            CHECK(options.size->width >= brisel::kMinScreenSidePt &&
                  options.size->width <= brisel::kMaxScreenSidePt);
            CHECK(options.size->height >= brisel::kMinScreenSidePt &&
                  options.size->height <= brisel::kMaxScreenSidePt);
        }
        if (options.scale) {
            CHECK(*options.scale >= brisel::kMinScale && *options.scale <= brisel::kMaxScale);
        }
        if (options.renderPath) CHECK(!options.renderPath->empty());
    } else {
        CHECK(!error.empty());
    }
    // Every argument as a screen name, against names made of the arguments.
    std::vector<std::pair<std::string, std::string>> registered;
    for (std::size_t i = 0; i + 1 < arguments.size(); i += 2) {
        registered.emplace_back(arguments[i], arguments[i + 1]);
    }
    for (const std::string& name : arguments) {
        std::pair<std::string, std::string> found;
        std::string why;
        if (brisel::ResolveScreenName(name, registered, &found, &why)) {
            CHECK(name == found.second || name == found.first + "/" + found.second);
        } else {
            CHECK(!why.empty());
        }
    }
    return 0;
}
