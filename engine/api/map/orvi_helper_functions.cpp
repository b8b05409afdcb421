/*
 * Both functions read the shared app home and treat an empty root as failure: they trap with the
 * function's own message and then return nullopt, so a caller has to test the result before using
 * it as a path.
 */
#include "engine/api/map/orvi_helper_functions.h"

#include "engine/platform/rtl/rtl_trap.h"
#include "host/bundle/host_app_home.h"

std::optional<std::string> CacheDirectory() {
    const host::AppHome& home = host::AppHome::Shared();
    if (home.root().empty()) {
        RTL_trap_at_line_fcn("HelperFunctions", __LINE__,
                             "NSString *CacheDirectory(): cannot find the NSCacheDirectory");
        return std::nullopt;
    }
    return home.caches();
}

std::optional<std::string> LibraryDirectory() {
    const host::AppHome& home = host::AppHome::Shared();
    if (home.root().empty()) {
        RTL_trap_at_line_fcn("HelperFunctions", __LINE__,
                             "NSString *LibraryDirectory(): cannot find the NSLibraryDirectory");
        return std::nullopt;
    }
    return home.library();
}
