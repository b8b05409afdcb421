/*
 * Keeps an ordered list of map layers and draws them one over another into an image. A stored
 * layer is changed by taking a clone, altering it and handing it to UpdateLayer, which finds the
 * old one by identifier. One mutex guards the list from the first AddLayer to the last Draw.
 */
#include "engine/draw/orv_layer_drawer.h"

#include <algorithm>

namespace Orvane::OrvDrawer {

// The two numberings differ, so a cast will not do: 3 becomes kCoveredNothing, which is 1, and 1
// becomes kCoveredAll, which is 0.
int ToILayerDrawerResult(int coverage) {
    if (coverage == 2) return kCoveredPart;
    if (coverage == 3) return kCoveredNothing;
    return kCoveredAll;
}

struct LayerDrawerComposer::Impl {
    mutable std::mutex mutex;
    std::vector<std::unique_ptr<ILayerDrawer>> layers;  // first drawn first

    // The caller holds the mutex, and the iterator is good only until the list next changes.
    std::vector<std::unique_ptr<ILayerDrawer>>::const_iterator Find(const std::string& id) const {
        return std::find_if(layers.begin(), layers.end(),
                            [&](const auto& layer) { return layer->GetIdentifier() == id; });
    }
};

LayerDrawerComposer::LayerDrawerComposer() : mImpl(std::make_unique<Impl>()) {}

// Popping from the back fixes the order of destruction, which std::vector leaves open.
LayerDrawerComposer::~LayerDrawerComposer() {
    // Last drawn first.
    while (!mImpl->layers.empty()) mImpl->layers.pop_back();
}

bool LayerDrawerComposer::AddLayer(const ILayerDrawer& layer) {
    const std::string id = layer.GetIdentifier();
    std::lock_guard<std::mutex> guard(mImpl->mutex);
    if (id.empty() || mImpl->Find(id) != mImpl->layers.end()) return false;
    mImpl->layers.push_back(layer.Clone());
    return true;
}

bool LayerDrawerComposer::UpdateLayer(const ILayerDrawer& layer) {
    std::lock_guard<std::mutex> guard(mImpl->mutex);
    const auto found = mImpl->Find(layer.GetIdentifier());
    if (found == mImpl->layers.end()) return false;
    // Find gives a const iterator, so its distance from the start is used to reach the writable
    // slot.
    mImpl->layers[static_cast<std::size_t>(found - mImpl->layers.begin())] = layer.Clone();
    return true;
}

bool LayerDrawerComposer::InsertLayer(const ILayerDrawer& layer, unsigned index) {
    std::lock_guard<std::mutex> guard(mImpl->mutex);
    if (index >= mImpl->layers.size()) return false;
    mImpl->layers.insert(mImpl->layers.begin() + index, layer.Clone());
    return true;
}

bool LayerDrawerComposer::RemoveLayer(const std::string& identifier) {
    if (identifier.empty()) return false;
    std::lock_guard<std::mutex> guard(mImpl->mutex);
    // InsertLayer can store duplicates, so all matches go, not just the one Find would reach.
    std::erase_if(mImpl->layers,
                  [&](const auto& layer) { return layer->GetIdentifier() == identifier; });
    return true;
}

std::vector<std::unique_ptr<ILayerDrawer>> LayerDrawerComposer::GetAllLayers() const {
    std::lock_guard<std::mutex> guard(mImpl->mutex);
    std::vector<std::unique_ptr<ILayerDrawer>> out;
    for (const auto& layer : mImpl->layers) out.push_back(layer->Clone());
    return out;
}

std::unique_ptr<ILayerDrawer> LayerDrawerComposer::GetLayer(const std::string& identifier) const {
    std::lock_guard<std::mutex> guard(mImpl->mutex);
    const auto found = mImpl->Find(identifier);
    return found == mImpl->layers.end() ? nullptr : (*found)->Clone();
}

void LayerDrawerComposer::Draw(const OrvGeoRect& rect, OrvImage& image,
                               std::shared_ptr<const DrawerMask> mask) {
    std::lock_guard<std::mutex> guard(mImpl->mutex);
    // The layers' coverage answers are dropped here.
    for (const auto& layer : mImpl->layers) layer->DrawMaps(rect, image, mask);
}

}  // namespace Orvane::OrvDrawer
