#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The app's catalogue of marker icon kinds: for each kind its name, the
// picture that stands for it on the map and how that picture is anchored
// (4: by its bottom centre, as a pin; 0: by its centre). The marker overlay
// hands the catalogue to the engine's icon table. Any thread.
namespace brisel {

class MarkerInformationObject {
public:
    MarkerInformationObject() = delete;

    // The icon kinds, in catalogue order.
    static std::vector<std::int32_t> getAllKeys();
    // Empty for a kind the catalogue does not know.
    static std::string getMapImgForIconTypeWithType(std::int32_t type);
    static std::int32_t getAlignmentForIconTypeWithType(std::int32_t type);
    static std::string getNameForIconTypeWithType(std::int32_t type);
};

}  // namespace brisel
