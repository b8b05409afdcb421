/*
 * Builds the two flag tables from short arrays of records, each on the first call of its
 * features(), and hands out references to maps that are never changed afterwards.
 */
#include "app/shell/features_flag.h"

#include <array>

namespace brisel {
namespace {

std::map<std::string, bool> Dictionary(const Feature* first, const Feature* last) {
    std::map<std::string, bool> out;
    // A repeated key keeps its first value, because emplace does not overwrite.
    for (; first != last; ++first) out.emplace(first->key, first->value);
    return out;
}

}  // namespace

const std::map<std::string, bool>& Featuresflag::features() {
    // A function-local static is built exactly once even when several
    // threads ask at the same moment.
    static const std::map<std::string, bool> table = [] {
        const std::array<Feature, 3> records = {{{DfpEnabledKey(), false},
                                                 {RirAidSwitchKey(), false},
                                                 {GPSBestForNavigation(), false}}};
        // The map sorts by key, so a listing does not follow the order of the records: here
        // GPSBestForNavigation comes before RirAid_UISwitch.
        return Dictionary(records.data(), records.data() + records.size());
    }();
    return table;
}

const std::map<std::string, bool>& LogFeaturesToFile::features() {
    static const std::map<std::string, bool> table = [] {
        const std::array<Feature, 2> records = {
            {{GPSLogEnabledKey(), false}, {STARTUPLogEnabledKey(), false}}};
        return Dictionary(records.data(), records.data() + records.size());
    }();
    return table;
}

}  // namespace brisel
