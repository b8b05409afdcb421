#pragma once
// Panoramic photos kept with the embedded data: an installed photo is moved
// into the folder "image/" below the embedded-data path.

#include <string>

namespace Orvane {

class OrvPanPho {
public:
    // The photo folder: the embedded-data path followed by "image/"; empty
    // while no embedded-data path is set.
    static std::string GetInstallPath();
    // Moves the file (path in UTF-8, the file system's own bytes) into the photo folder under its
    // own name; false when the embedded-data path is empty or the move fails.
    static bool Install(const std::string& filePath);
};

}  // namespace Orvane
