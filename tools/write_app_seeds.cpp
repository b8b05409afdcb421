// Writes the seed corpora of the app's fuzz targets into fuzz/seeds: the
// links the app is opened with, store lookup replies, and device identifier
// archives and favourites lists made by the app's own archiver. The ZIP reader's seeds are the
// engine writer's archives of the engine ZIP targets, copied.
//   write_app_seeds <fuzz/seeds folder>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/shell/favorites_import.h"
#include "app/shell/orvi_uuid.h"
#include "host/archive/host_archiver.h"

namespace fs = std::filesystem;

namespace {

// Returns true only if the whole string reached the file and the close succeeded. Missing parent
// folders are made first; that overload of create_directories throws on failure instead of leading
// to false. Mode "wb" truncates, so a rerun replaces an old seed.
bool Write(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // The close comes first in the expression so that the file is closed even after a short write,
    // and because buffered bytes may fail only when they are flushed here.
    return std::fclose(f) == 0 && written;
}

// The string is built from the iterator range, so zero bytes inside an archive are kept and
// counted in its length.
bool WriteBytes(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
    return Write(path, std::string(bytes.begin(), bytes.end()));
}

bool DeepLinks(const fs::path& folder) {
    // The links differ in what they ask of the parser. In "second_equals" the value a=b holds an
    // equals sign and the key x has none. In "encoded", %C3%A9 is one two-byte UTF-8 letter, and
    // %26 is an ampersand that must not split the query once decoded.
    return Write(folder / "deep_link", "orvzazuzov://deepLink?type=SHARE_ITEM&id=5") &&
           Write(folder / "second_equals",
                 "https://links.invalid/?type=TRACK_SESSION&sessionId=a=b&x") &&
           Write(folder / "encoded", "https://web.invalid/p?name=%C3%A9t%C3%A9%20sea&id=%26") &&
           Write(folder / "share_extension", "OrvZazuzovLocation://accept?lat=43.1&lon=-9.2");
}

bool StoreReplies(const fs::path& folder) {
    // All three replies are well-formed JSON. The last one swaps types: resultCount is a string
    // and version a number, so it gets past the JSON syntax and exercises the checks on the
    // values.
    return Write(
               folder / "one_result",
               R"({"resultCount":1,"results":[{"version":"3.2.5","minimumOsVersion":"15.0"}]})") &&
           Write(folder / "no_result", R"({"resultCount":0,"results":[]})") &&
           Write(folder / "wrong_types",
                 R"({"resultCount":"1","results":[{"version":3,"minimumOsVersion":"1"}]})");
}

bool Identifiers(const fs::path& folder) {
    brisel::OrviUUID vendor;
    vendor.currentUUID = "3F2504E0-4F89-11D3-9A0C-0305E82C3301";
    vendor.type = brisel::OrviUUID::kVendor;
    brisel::OrviUUID history;
    history.currentUUID = "6BA7B810-9DAD-11D1-80B4-00C04FD430C8";
    history.type = brisel::OrviUUID::kCustom;
    for (int i = 0; i < 10; ++i) {
        // The prefix has 35 characters, so one digit completes the 36 of a UUID; the loop must
        // stay at ten or fewer for that to hold.
        history.oldUUIDs.push_back("00000000-0000-0000-0000-00000000000" + std::to_string(i));
    }
    // Left as constructed, so this archive shows what an identifier with no field assigned looks
    // like.
    brisel::OrviUUID none;
    return WriteBytes(folder / "vendor", host::Archiver().ArchiveObject(vendor)) &&
           WriteBytes(folder / "ten_old", host::Archiver().ArchiveObject(history)) &&
           WriteBytes(folder / "none", host::Archiver().ArchiveObject(none));
}

// A favourite as an old release archived it, under its class name of then.
class OldFavorite final : public host::Archivable {
public:
    OldFavorite(std::string className, std::string name)
        : className_(std::move(className)), name_(std::move(name)) {}
    // The name comes from the instance, not the C++ type, so this one class can produce archives
    // of all four old class names below.
    std::string ArchiveClassName() const override { return className_; }
    void EncodeWithArchiver(host::ArchiveEncoder& encoder) const override {
        encoder.EncodeString("itemName", name_);
    }

private:
    std::string className_;
    std::string name_;
};

bool Favorites(const fs::path& folder) {
    const std::vector<std::shared_ptr<OldFavorite>> old = {
        std::make_shared<OldFavorite>("OrviItemSavedDetailedInfo", "Harbour light"),
        std::make_shared<OldFavorite>("OrviItemTalvekTideCurrent", "Tide station"),
        std::make_shared<OldFavorite>("Photo", "Anchorage"),
        std::make_shared<OldFavorite>("MarkerInfo", "Mooring")};
    // The second item has no name at all (nullopt), which is a different case from an empty name.
    const std::vector<std::shared_ptr<brisel::FavoriteItem>> current = {
        std::make_shared<brisel::FavoriteItem>(brisel::FavoriteItem::Kind::GeoStandard,
                                               std::string("Buoy")),
        std::make_shared<brisel::FavoriteItem>(brisel::FavoriteItem::Kind::AppMarker,
                                               std::nullopt)};
    return WriteBytes(folder / "old_names", host::Archiver().ArchiveObjects(old)) &&
           WriteBytes(folder / "current", host::Archiver().ArchiveObjects(current)) &&
           WriteBytes(folder / "empty",
                      host::Archiver().ArchiveObjects(std::vector<std::shared_ptr<OldFavorite>>{}));
}

// Takes the root of the seeds, unlike the functions above, because it copies from one target's
// folder to another's.
bool Archives(const fs::path& seeds) {
    std::error_code error;
    fs::create_directories(seeds / "host_zip_reader_fuzz", error);
    // If the source folder can't be opened, the iterator sets the error and equals the end, so the
    // loop is skipped and the final return gives false. The engine ZIP seeds must therefore exist
    // before this tool runs.
    for (const auto& entry : fs::directory_iterator(seeds / "zip_read_file_fuzz", error)) {
        fs::copy_file(entry.path(), seeds / "host_zip_reader_fuzz" / entry.path().filename(),
                      fs::copy_options::overwrite_existing, error);
        // Checked after each copy because the next successful copy_file would clear the error.
        if (error) return false;
    }
    return !error;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: write_app_seeds <fuzz/seeds folder>\n");
        return 2;
    }
    const fs::path seeds = argv[1];
    // The chain stops at the first failure, and seeds written before it stay on disk.
    const bool ok = DeepLinks(seeds / "brisel_deep_link_fuzz") &&
                    StoreReplies(seeds / "brisel_store_reply_fuzz") &&
                    Identifiers(seeds / "brisel_uuid_archive_fuzz") &&
                    Favorites(seeds / "brisel_favorites_archive_fuzz") && Archives(seeds);
    if (!ok) std::fprintf(stderr, "write_app_seeds: cannot write into %s\n", argv[1]);
    return ok ? 0 : 1;
}
