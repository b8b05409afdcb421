/*
 * Turns separated text into a key/value map and keeps that map beside the banner's view. Parsing
 * cuts the text into views of the caller's characters and then copies them into the map as pairs.
 * The map is shared: new text refills it in place, while setDfpBannerInfo exchanges it, so earlier
 * holders keep the old one.
 */
#include "app/chart/views/banner_object.h"

#include <utility>
#include <vector>

#include "host/view/host_view.h"

namespace brisel {
namespace {

// The parts point into text and are valid only as long as its characters are. Even an empty text
// gives one part.
std::vector<std::string_view> Parts(std::string_view text) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t at = text.find(BannerObject::kInfoSeparator, start);
        if (at == std::string_view::npos) {
            parts.push_back(text.substr(start));
            return parts;
        }
        parts.push_back(text.substr(start, at - start));
        start = at + BannerObject::kInfoSeparator.size();
    }
}

void FillPairs(std::string_view text, BannerInfo& into) {
    const std::vector<std::string_view> parts = Parts(text);
    if (parts.size() < 2) return;
    // i stands on the values, at odd indexes: "a;;;1;;;b" stores a = 1 and ends at i = 3, which
    // leaves b out.
    for (std::size_t i = 1; i < parts.size(); i += 2) {
        into[std::string(parts[i - 1])] = std::string(parts[i]);
    }
}

}  // namespace

BannerObject::BannerObject(std::shared_ptr<host::View> bannerView, std::shared_ptr<BannerInfo> info)
    : info_(info ? std::move(info) : std::make_shared<BannerInfo>()),
      view_(std::move(bannerView)) {}

std::shared_ptr<BannerInfo> BannerObject::DFPBannerInfoFromString(std::string_view text) {
    auto info = std::make_shared<BannerInfo>();
    FillPairs(text, *info);
    return info;
}

void BannerObject::setDFPBannerInfoFromString(std::string_view text) {
    info_->clear();
    FillPairs(text, *info_);
}

void BannerObject::setDfpBannerInfo(std::shared_ptr<BannerInfo> info) {
    info_ = info ? std::move(info) : std::make_shared<BannerInfo>();
}

std::string BannerObject::infoValue(const std::string& key) const {
    const auto found = info_->find(key);
    return found == info_->end() ? std::string() : found->second;
}

}  // namespace brisel
