#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

// One message banner of the ad service as the app holds it: the banner's
// view and the key/value information the banner sends to the app as text
// ("key;;;value;;;key;;;value"). The banner manager makes one for each banner
// it shows; the chart screen shows it and reads its information. Main thread.
namespace host {
class View;
}

namespace brisel {

using BannerInfo = std::map<std::string, std::string>;

class BannerObject {
public:
    // The separator between the parts of the banner's information text.
    static constexpr std::string_view kInfoSeparator = ";;;";

    // A missing dictionary becomes an empty one, so holders always share one.
    BannerObject(std::shared_ptr<host::View> bannerView, std::shared_ptr<BannerInfo> info);

    // The pairs of the text: parts alternate key and value; a later pair
    // with the same key replaces an earlier one, an unpaired last part is
    // dropped, an empty part is an empty text. Fewer than two parts: none.
    static std::shared_ptr<BannerInfo> DFPBannerInfoFromString(std::string_view text);
    // Replaces the content of the dictionary in place: whoever holds it sees
    // the new pairs.
    void setDFPBannerInfoFromString(std::string_view text);

    const std::shared_ptr<BannerInfo>& dfpBannerInfo() const { return info_; }
    void setDfpBannerInfo(std::shared_ptr<BannerInfo> info);
    const std::shared_ptr<host::View>& dfpBannerView() const { return view_; }
    // The value of a key, empty when absent.
    std::string infoValue(const std::string& key) const;

private:
    std::shared_ptr<BannerInfo> info_;
    std::shared_ptr<host::View> view_;
};

}  // namespace brisel
