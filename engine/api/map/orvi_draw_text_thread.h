#pragma once
// Labels, point symbols and other text-like chart content are drawn in one
// pass over a square larger than the screen into the single text layer above
// the tiles. Each text drawing runs on a short-lived thread of its own, one
// at a time on the one text context, and hands its image back through the
// drawing thread to the main thread.

#include <atomic>
#include <cstdint>
#include <memory>

#include "engine/api/map/orvi_mercator.h"
#include "host/graphics/host_image.h"
#include "host/view/host_geometry.h"

namespace Orvane {
class OrvGeoPoint;
}
class OrviContext;
class OrviDrawingThread;

// What a text drawing asks of the chart drawer through the text context;
// the default goes to the context's drawer, tests stand in for it.
class OrviTextDrawer {
public:
    virtual ~OrviTextDrawer() = default;
    // Boundary mode 64, a clear background, the display options of the map
    // settings and the chart details of the text pass (custom map type 1
    // keeps only options 26 and 30; outside application mode 1 an
    // over-zoomed map drops option 47). True when dynamic tides are drawn.
    virtual bool prepare(OrviContext& context, std::int32_t customMapType,
                         std::int32_t applicationMode, bool overZoom, double timeOffsetS);
    // Negative when the selection failed, 0 for charts at their scale, more
    // when the map is zoomed past them.
    virtual std::int32_t selectMaps(OrviContext& context, const Orvane::OrvGeoPoint& from,
                                    const Orvane::OrvGeoPoint& to);
    virtual bool drawMaps(OrviContext& context, std::int32_t passes, bool regionEnabled);
    virtual host::ImageRef createImage(OrviContext& context);
    // The drawing with `previous` drawn under it in `rect` (pixels, origin
    // at the bottom left).
    virtual host::ImageRef createImageBlending(OrviContext& context, const host::ImageRef& previous,
                                               const host::Rect& rect);
    // Called from another thread to end a drawing early.
    virtual void stopDrawing(OrviContext& context);
};

// True at most once per 600 seconds, process-wide (the stamp starts at 0).
bool OrviShouldRefreshDynamicIcons(std::int64_t nowSeconds);
bool OrviShouldRefreshDynamicIcons();

class OrviDrawTextThread : public std::enable_shared_from_this<OrviDrawTextThread> {
public:
    OrviDrawTextThread(std::shared_ptr<OrviContext> context, OrviDrawingThread* drawingThread,
                       const OrviMercatorSquare& extents);

    // Runs the drawing once on a thread of its own; the thread keeps this
    // object alive until it ends.
    void start();
    // Cancels the drawing and stops it while it runs. A thread that has not
    // begun reports its cancel here; a running one reports when it ends; an
    // ended one is left alone. Always false.
    bool abortCurrentDrawing();
    bool isCancelled() const { return cancelled_.load(); }
    const OrviMercatorSquare& extents() const { return extents_; }

private:
    void main();
    void run();
    // The one report that frees the text context: finish or cancel.
    void reportFinal(bool finished);
    bool claimFinalReport() { return !reported_.exchange(true); }

    std::shared_ptr<OrviContext> orviContext_;
    OrviDrawingThread* drawingThread_;
    const OrviMercatorSquare extents_;
    std::atomic<bool> cancelled_{false};
    std::atomic<bool> begun_{false};
    std::atomic<bool> ended_{false};
    std::atomic<bool> reported_{false};
};
