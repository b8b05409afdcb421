#pragma once
// The user's photos and videos as map items: the files they keep in the
// app's media folders and, for pictures taken from the photo library, the
// library asset's local identifier.

#include <memory>
#include <string>

#include "engine/features/orvi_item.h"

class OrviItemMediaPhoto : public OrviItem {
public:
    OrviItemMediaPhoto() { itemType = kOrviItemPhoto; }
    std::shared_ptr<OrviItem> copy() const override {
        return std::make_shared<OrviItemMediaPhoto>(*this);
    }

    std::string photoFileName;
    std::string smallPhotoFileName;
    std::string phAssetID;
};

class OrviItemMediaVideo : public OrviItem {
public:
    OrviItemMediaVideo() { itemType = kOrviItemVideo; }
    std::shared_ptr<OrviItem> copy() const override {
        return std::make_shared<OrviItemMediaVideo>(*this);
    }

    std::string videoFileName;
    std::string videoThumbFileName;
    std::string phAssetID;
};
