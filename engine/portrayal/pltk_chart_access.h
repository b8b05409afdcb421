#pragma once
// The portrayal's seam in front of the vector chart library: every ch2_ call
// that the renderer core and its layer controller make goes through one
// replaceable table. Production uses the table bound to the library; tests
// install one that answers from small in-memory layers and features, so the
// layer and feature rules are tested without chart files. Call order and
// statuses are the library's.

#include <cstdint>
#include <string>

struct AttributeInfo_tag;
struct MapContext2_tag;
struct featurecontext2_tag;
struct layercontext2_tag;

namespace Orvane {

// Every member is set in a table in use.
struct PltkChartAccess {
    // The process-wide read-cache lock.
    void (*lock_cache)();
    void (*unlock_cache)();
    uint32_t (*get_layer)(MapContext2_tag* ctx, layercontext2_tag* layer, int first);
    uint32_t (*get_specific_layer)(int chartId, int layerOffset, layercontext2_tag* layer);
    uint32_t (*get_specific_attribute)(int chartId, const featurecontext2_tag* feature,
                                       AttributeInfo_tag* out, int code);
    uint32_t (*set_all_layers_off)(MapContext2_tag* ctx);
    uint32_t (*set_layer_on)(MapContext2_tag* ctx, int code);
    uint32_t (*set_layer_off)(MapContext2_tag* ctx, int code);
    int (*is_layer_on)(MapContext2_tag* ctx, int code);
    // Layer number of an object class (0 outside 0..255).
    int (*class_layer_number)(int classCode);
    // The context's scale level.
    int (*scale_level)(const MapContext2_tag* ctx);
    // A chart's resource text in UTF-8 (at most 199 bytes); false when the
    // chart's texts cannot be loaded or read.
    bool (*resource_text)(int chartId, int textId, std::string& out);
};

// The table bound to the chart library.
const PltkChartAccess& PltkDefaultChartAccess();
// The table in use.
const PltkChartAccess& PltkChart();
// Installs table (the default one when null) and returns the one in use
// before. Not locked: install before drawing starts or in a test.
PltkChartAccess PltkSetChartAccess(const PltkChartAccess* table);

// Holds the read-cache lock of the table in use for one scope.
class PltkCacheLock {
public:
    PltkCacheLock() : mUnlock(PltkChart().unlock_cache) { PltkChart().lock_cache(); }
    ~PltkCacheLock() { mUnlock(); }
    PltkCacheLock(const PltkCacheLock&) = delete;
    PltkCacheLock& operator=(const PltkCacheLock&) = delete;

private:
    void (*mUnlock)();
};

}  // namespace Orvane
