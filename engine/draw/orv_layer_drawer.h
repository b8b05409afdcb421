#pragma once
// Layers of a composed map tile and the composer that draws them in order
// into one image for a geographic rectangle, handing each the same optional
// land/water mask. A composer owns clones of its layers: every read returns
// clones and every write stores one, so no caller holds a pointer into it.
//
// A composer's mutex is held for every operation, drawing included; a
// layer's DrawMaps must not call back into the composer drawing it.

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/foundation/geo/orv_geo_rect.h"

namespace Orvane {
class OrvImage;
}

namespace Orvane::OrvDrawer {

struct DrawerMask;

// What a layer's DrawMaps covered of the rectangle.
enum LayerDrawResult : int { kCoveredAll = 0, kCoveredNothing = 1, kCoveredPart = 2 };

// The drawing entry's coverage answer as a layer result: 2 part, 3 nothing,
// anything else all.
int ToILayerDrawerResult(int coverage);

class ILayerDrawer {
public:
    static constexpr float kDefaultBrightness = 1.0f;

    ILayerDrawer() = default;
    explicit ILayerDrawer(std::string identifier) : mIdentifier(std::move(identifier)) {}
    virtual ~ILayerDrawer() = default;

    // A full copy, the derived class's state included.
    virtual std::unique_ptr<ILayerDrawer> Clone() const = 0;
    // Draws the layer over `image` for `rect` (Mercator metres); a hidden
    // layer draws nothing and answers kCoveredNothing.
    virtual int DrawMaps(const OrvGeoRect& rect, OrvImage& image,
                         std::shared_ptr<const DrawerMask> mask) = 0;

    void SetVisible(bool visible) { mVisible = visible; }
    bool IsVisible() const { return mVisible; }
    // A clippable layer is cut by the mask and dimmed by its brightness.
    void SetClippable(bool clippable) { mClippable = clippable; }
    bool IsClippable() const { return mClippable; }
    std::string GetIdentifier() const { return mIdentifier; }
    void SetBrightness(float brightness) { mBrightness = brightness; }
    float GetBrightness() const { return mBrightness; }
    void ResetBrightnessToDefault() { mBrightness = kDefaultBrightness; }

protected:
    ILayerDrawer(const ILayerDrawer&) = default;
    ILayerDrawer& operator=(const ILayerDrawer&) = default;

private:
    std::string mIdentifier;
    bool mVisible = true;
    bool mClippable = false;
    float mBrightness = kDefaultBrightness;
};

class LayerDrawerComposer {
public:
    LayerDrawerComposer();
    ~LayerDrawerComposer();
    LayerDrawerComposer(const LayerDrawerComposer&) = delete;
    LayerDrawerComposer& operator=(const LayerDrawerComposer&) = delete;

    // Appends a clone; false for an empty identifier or one already present.
    bool AddLayer(const ILayerDrawer& layer);
    // Replaces the first layer of that identifier by a clone, in its place.
    bool UpdateLayer(const ILayerDrawer& layer);
    // Inserts a clone before `index` (below the layer count; it cannot
    // append); identifiers are not checked.
    bool InsertLayer(const ILayerDrawer& layer, unsigned index);
    // Removes every layer of the identifier; false only for an empty one.
    bool RemoveLayer(const std::string& identifier);
    std::vector<std::unique_ptr<ILayerDrawer>> GetAllLayers() const;
    // A clone of the first layer of the identifier, or null.
    std::unique_ptr<ILayerDrawer> GetLayer(const std::string& identifier) const;
    // Every layer in order over the image; the image is not cleared first.
    void Draw(const OrvGeoRect& rect, OrvImage& image, std::shared_ptr<const DrawerMask> mask);

private:
    struct Impl;
    std::unique_ptr<Impl> mImpl;
};

}  // namespace Orvane::OrvDrawer
