#pragma once
// The geometry renderers' seam in front of the chart library's feature and
// vector readers: production binds the library, tests install a table that
// walks in-memory features, so the area and line rules run on features made
// in the test. Call order and statuses are the library's.

#include <cstdint>

struct MapContext2_tag;
struct ResourceContext2_tag;
struct annotedisplay2_tag;
struct featurecontext2_tag;
struct layercontext2_tag;
struct mapdata2_tag;
struct vectorcontext2_tag;

namespace Orvane {

struct PltkWindowInfo;

// Every member is set in a table in use.
struct PltkFeatureAccess {
    uint32_t (*get_feature)(MapContext2_tag* ctx, layercontext2_tag* layer,
                            featurecontext2_tag* feature, unsigned flags);
    // One chunk of at most 64 points in map units; the layer's walk state
    // says whether the feature has more (5 or 6) or is done.
    uint32_t (*get_vector_no_scale)(MapContext2_tag* ctx, layercontext2_tag* layer,
                                    const featurecontext2_tag* feature, vectorcontext2_tag* vector,
                                    mapdata2_tag* data);
    int (*is_depth_layer_filtered)(MapContext2_tag* ctx, layercontext2_tag* layer);
    // A point feature's position (chart metres) as a view pixel of the
    // window's chart view; false without a view.
    bool (*feature_pixel)(const PltkWindowInfo& window, const featurecontext2_tag* feature,
                          int32_t& x, int32_t& y);
    // An annotation's display attributes at the context's level: 1 with out
    // filled, 0 when the feature carries none.
    int (*annote_display)(MapContext2_tag* ctx, const ResourceContext2_tag* resources,
                          const featurecontext2_tag* feature, annotedisplay2_tag* out);
};

const PltkFeatureAccess& PltkDefaultFeatureAccess();
const PltkFeatureAccess& PltkFeatures();
// Installs table (the default one when null) and returns the one in use
// before. Not locked: install before drawing starts or in a test.
PltkFeatureAccess PltkSetFeatureAccess(const PltkFeatureAccess* table);

}  // namespace Orvane
