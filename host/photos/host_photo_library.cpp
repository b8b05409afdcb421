#include "host/photos/host_photo_library.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <utility>
#include <vector>

#include "host/bundle/host_app_home.h"
#include "host/graphics/host_image_codec.h"

namespace host {

namespace {

constexpr const char* kExtensions[] = {".jpg", ".jpeg", ".png"};

bool IdentifierCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
           c == '-' || c == '_' || c == '/';
}

// The whole regular file, read without blocking on a pipe or device; none
// for anything else or a file over the cap.
std::optional<std::vector<std::uint8_t>> ReadAssetFile(const std::string& path, double* modified) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return std::nullopt;
    struct stat st {};
    std::optional<std::vector<std::uint8_t>> bytes;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size >= 0 &&
        static_cast<std::uint64_t>(st.st_size) <= PhotoLibrary::kMaxAssetBytes) {
        std::vector<std::uint8_t> data(static_cast<std::size_t>(st.st_size));
        std::size_t got = 0;
        while (got < data.size()) {
            const ssize_t n = ::read(fd, data.data() + got, data.size() - got);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            got += static_cast<std::size_t>(n);
        }
        if (got == data.size()) {
            bytes = std::move(data);
            if (modified != nullptr) {
                *modified = static_cast<double>(st.st_mtim.tv_sec) +
                            static_cast<double>(st.st_mtim.tv_nsec) / 1e9;
            }
        }
    }
    ::close(fd);
    return bytes;
}

bool IsRegularFile(const std::string& path, double* modified) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    *modified =
        static_cast<double>(st.st_mtim.tv_sec) + static_cast<double>(st.st_mtim.tv_nsec) / 1e9;
    return true;
}

}  // namespace

PhotoLibrary::PhotoLibrary(std::string folder) : folder_(std::move(folder)) {}

const PhotoLibrary& PhotoLibrary::Shared() {
    static const PhotoLibrary library(AppHome::Shared().library() + "/PhotoLibrary");
    return library;
}

bool PhotoLibrary::IsValidLocalIdentifier(std::string_view identifier) {
    if (identifier.empty() || identifier.size() > kMaxIdentifierLength) return false;
    if (!std::all_of(identifier.begin(), identifier.end(), IdentifierCharacter)) return false;
    std::size_t start = 0;
    while (start <= identifier.size()) {
        const std::size_t slash = identifier.find('/', start);
        const std::size_t end = slash == std::string_view::npos ? identifier.size() : slash;
        const std::string_view part = identifier.substr(start, end - start);
        if (part.empty() || part == "." || part == "..") return false;
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return true;
}

std::string PhotoLibrary::FileNameStem(std::string_view identifier) {
    if (!IsValidLocalIdentifier(identifier)) return {};
    std::string stem;
    stem.reserve(identifier.size() + 8);
    for (const char c : identifier) {
        if (c == '/') {
            stem += "%2F";
        } else {
            stem += c;
        }
    }
    return stem;
}

std::optional<PhotoAsset> PhotoLibrary::fetchAssetWithLocalIdentifier(
    std::string_view identifier) const {
    const std::string stem = FileNameStem(identifier);
    if (stem.empty()) return std::nullopt;
    for (const char* extension : kExtensions) {
        const std::string path = folder_ + "/" + stem + extension;
        double modified = 0;
        if (IsRegularFile(path, &modified)) {
            return PhotoAsset{std::string(identifier), path, modified};
        }
    }
    return std::nullopt;
}

ImageRef PhotoLibrary::requestImageForAsset(const PhotoAsset& asset, Size targetSize,
                                            ContentMode mode) const {
    if (!(targetSize.width > 0) || !(targetSize.height > 0)) return nullptr;
    const auto bytes = ReadAssetFile(asset.path, nullptr);
    if (!bytes || bytes->empty()) return nullptr;
    const bool known =
        LooksLikePNG(bytes->data(), bytes->size()) || LooksLikeJPEG(bytes->data(), bytes->size());
    if (!known) return nullptr;
    ImageRef image = Image::decode(bytes->data(), bytes->size());
    if (!image) return nullptr;
    image = image->normalized();
    if (!image) return nullptr;
    const double w = image->pixelWidth();
    const double h = image->pixelHeight();
    if (w <= 0 || h <= 0) return nullptr;
    const double sx = targetSize.width / w;
    const double sy = targetSize.height / h;
    const double s =
        std::min(1.0, mode == ContentMode::AspectFill ? std::max(sx, sy) : std::min(sx, sy));
    if (s >= 1.0) return image;
    const int pw = std::max(1, static_cast<int>(std::lround(w * s)));
    const int ph = std::max(1, static_cast<int>(std::lround(h * s)));
    return image->resized(pw, ph);
}

}  // namespace host
