#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "host/graphics/host_image.h"
#include "host/view/host_geometry.h"

// The photo library stand-in: each asset is one image file (PNG or JPEG) in
// a folder of the app's home, "<home>/Library/PhotoLibrary", named by the
// asset's local identifier (each "/" of it written "%2F") and its type's
// extension. Local identifiers come from stored items, so they are outside
// input: an identifier is looked up only when it is a plain name of letters,
// digits, ".", "-", "_" and "/" (no empty, "." or ".." part, no leading "/"),
// at most 255 characters; any other identifier names no asset. Asset files
// are opened without blocking and only as regular files of at most 64 MiB.
// Any thread: nothing here is shared but the folder's name.
namespace host {

struct PhotoAsset {
    std::string localIdentifier;
    std::string path;
    // Seconds since 1970: the file's modification time.
    double creationDate = 0;
};

class PhotoLibrary {
public:
    enum class ContentMode { AspectFit, AspectFill };
    static constexpr std::size_t kMaxIdentifierLength = 255;
    static constexpr std::uint64_t kMaxAssetBytes = 64ull << 20;

    explicit PhotoLibrary(std::string folder);
    // The library in the shared app home's folder.
    static const PhotoLibrary& Shared();

    const std::string& folder() const { return folder_; }
    static bool IsValidLocalIdentifier(std::string_view identifier);
    // The asset's file name in the folder (without the folder), empty for an
    // identifier that is not valid.
    static std::string FileNameStem(std::string_view identifier);

    // The asset with this identifier; none when the identifier is not valid
    // or no regular file of a known type holds it.
    std::optional<PhotoAsset> fetchAssetWithLocalIdentifier(std::string_view identifier) const;

    // The asset's picture sized for the target (pixels), synchronously on
    // the calling thread: aspect fill covers the whole target, aspect fit
    // lies inside it; the proportions are kept and a picture is never made
    // larger than the asset's own. Null when the file cannot be read or
    // decoded, or the target is empty.
    ImageRef requestImageForAsset(const PhotoAsset& asset, Size targetSize, ContentMode mode) const;

private:
    std::string folder_;
};

}  // namespace host
