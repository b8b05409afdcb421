/*
 * Draws the current track over the map as line layers whose paths are built on a worker thread. A
 * status, data or map change leads to reDraw(), which hands the track, the map extents and the
 * mode to the worker; the worker cuts the track to the drawing square and posts solid and dashed
 * paths back to the main queue. Until new paths arrive, the old ones are just moved and scaled to
 * follow the map. A new request aborts the draw in progress, and a result whose mode is no longer
 * current is not shown.
 */
#include "app/chart/overlays/tracks_and_playback_overlay_controller.h"

#include <cmath>
#include <utility>

#include "app/tracks/tracks_module.h"
#include "engine/api/map/orvi_cg_utilities.h"
#include "engine/api/map/orvi_global_context.h"
#include "engine/api/map/orvi_map_manager.h"
#include "engine/api/map/orvi_map_view.h"
#include "engine/api/map/quenmar.h"
#include "engine/userdata/orvi_item_app_track.h"
#include "host/device/host_application.h"
#include "host/foundation/host_notification_center.h"
#include "host/runloop/host_main_queue.h"
#include "host/runloop/host_thread.h"

namespace brisel {

namespace {

// Accuracy, in metres, from which a recorded point is drawn dashed.
constexpr float kAccuracyThreshold = 50;
// Line widths on screen, in points.
constexpr double kLineWidth = 5;
constexpr double kSelectedWidth = 7;
// Drawn under the selected line along the same path, so 10 against 7 leaves a rim of 1.5 points on
// each side.
constexpr double kSelectedBorderWidth = 10;
// Quick info finds the track within this many screen points.
constexpr double kQuickInfoPoints = 28;

// Turns the infinity or NaN of a division by zero in the intersections below into 0.
double Finite(double v) { return std::isfinite(v) ? v : 0; }

bool Inside(host::Point p, const host::Rect& r) {
    return p.x >= r.origin.x && p.x <= r.origin.x + r.size.width && p.y >= r.origin.y &&
           p.y <= r.origin.y + r.size.height;
}

// Compares exactly, which works because a cut stores the border's own coordinate in the point. It
// tests the lines through the four sides, so a point beyond a corner can count as well.
bool OnBorder(host::Point p, const host::Rect& r) {
    return p.x == r.origin.x || p.x == r.origin.x + r.size.width || p.y == r.origin.y ||
           p.y == r.origin.y + r.size.height;
}

// Paths are built in this square and the layers are later positioned by it, so both must use the
// same one.
host::Rect DrawingRect() { return host::Rect(0, 0, CHART_VIEW_SIDE, CHART_VIEW_SIDE); }

}  // namespace

// For x = 0 between (-10, 0) and (10, 20) the result is (0, 10). The line is treated as endless: x
// need not lie between the two points.
host::Point getPointIntersectWithX(double x, host::Point a, host::Point b) {
    return host::Point(Finite(x), Finite(a.y + (x - a.x) / (b.x - a.x) * (b.y - a.y)));
}

host::Point getPointIntersectWithY(double y, host::Point a, host::Point b) {
    return host::Point(Finite(a.x + (y - a.y) / (b.y - a.y) * (b.x - a.x)), Finite(y));
}

// Cuts the segment to the rectangle in place and returns false when nothing is left to draw. In a
// square from 0 to 100, (-50, 0) to (150, 100) becomes (0, 25) to (100, 75). The line from (-50,
// 10) to (10, -50) misses the square: both ends end up at (-40, 0) and it is rejected by the last
// test.
bool validateStartPoint(host::Point& a, host::Point& b, const host::Rect& rect) {
    const double x0 = rect.origin.x, x1 = rect.origin.x + rect.size.width;
    const double y0 = rect.origin.y, y1 = rect.origin.y + rect.size.height;
    if (!Inside(a, rect) && !Inside(b, rect)) {
        if (a == b) return false;
        // An upright line beside the rectangle has no crossing with its left or right side, and
        // the cuts in x would divide by zero; the next test does the same for level lines.
        if (a.x == b.x && (b.x < x0 || b.x > x1)) return false;
        if (a.y == b.y && (b.y < y0 || b.y > y1)) return false;
    }
    // Each cut works with the points as already cut. They stay on the same line, so its direction
    // is kept, and a later cut in y may shorten what a cut in x left.
    if (b.x < x0) b = getPointIntersectWithX(x0, a, b);
    if (b.x > x1) b = getPointIntersectWithX(x1, a, b);
    if (a.x < x0) a = getPointIntersectWithX(x0, a, b);
    if (a.x > x1) a = getPointIntersectWithX(x1, a, b);
    if (b.y < y0) b = getPointIntersectWithY(y0, a, b);
    if (b.y > y1) b = getPointIntersectWithY(y1, a, b);
    if (a.y < y0) a = getPointIntersectWithY(y0, a, b);
    if (a.y > y1) a = getPointIntersectWithY(y1, a, b);
    // Equal points count as nothing only on the border, where cutting puts them; two equal points
    // inside are kept.
    return !((OnBorder(a, rect) || OnBorder(b, rect)) && a == b);
}

// Returns false only when aborted, and the paths may then be half built and must be thrown away.
// Fewer than two points is a success with nothing added.
bool BuildTrackPaths(const OrviTrackDraw& draw, const OrviMercatorSquare& extents,
                     const host::Rect& rect, const std::atomic<bool>& abort, host::Path& solid,
                     host::Path& dashed) {
    const std::int32_t count = draw.getTrackDrawDataCount();
    if (count < 2) return !abort.load(std::memory_order_relaxed);
    TrackDrawData previous = draw.getDrawDataAtIndex(0);
    std::int32_t previousGroup = draw.getGroupIndexForDrawDataIndex(0);
    for (std::int32_t i = 1; i < count; ++i) {
        if (abort.load(std::memory_order_relaxed)) return false;
        const TrackDrawData current = draw.getDrawDataAtIndex(i);
        const std::int32_t group = draw.getGroupIndexForDrawDataIndex(i);
        // No line joins two groups. With groups 0, 0, 1, 1 the lines run from point 0 to 1 and
        // from 2 to 3.
        if (group != previousGroup) {
            previousGroup = group;
            previous = current;
            continue;
        }
        // Whole metres, as the engine's Mercator points are.
        const ::OrviMercatorPoint pa{static_cast<std::int32_t>(previous.x),
                                     static_cast<std::int32_t>(previous.y)};
        const ::OrviMercatorPoint pb{static_cast<std::int32_t>(current.x),
                                     static_cast<std::int32_t>(current.y)};
        host::Point a = OrviCGUtilities::convertMercatorPoint(pa, extents, rect);
        host::Point b = OrviCGUtilities::convertMercatorPoint(pb, extents, rect);
        // Keeps the uncut point and does so before the skip below; otherwise the next segment
        // would start at a cut point or at one further back.
        previous = current;
        if (!validateStartPoint(a, b, rect)) continue;
        // The point at the end of a segment decides its style. Each segment begins with its own
        // move, so the two paths can take turns along the track.
        host::Path& path =
            current.lowAccuracy || current.afterPause || current.firstAccurate ? dashed : solid;
        path.moveTo(a);
        path.lineTo(b);
    }
    return !abort.load(std::memory_order_relaxed);
}

// --- DrawTrackThread

DrawTrackThread::DrawTrackThread(DrawTrackDelegate* delegate, std::weak_ptr<const void> lifetime)
    : delegate_(delegate), lifetime_(std::move(lifetime)) {
    thread_ = std::make_unique<host::Thread>("DrawTrackThread");
}

// A second kill() returns at once, so the owner may have called it already.
DrawTrackThread::~DrawTrackThread() { kill(); }

void DrawTrackThread::start() { thread_->start(); }

// Replaces the inputs and raises the abort flag under one lock, so a draw in progress stops at its
// next check. If several requests queue up, each queued draw() takes the newest inputs, not those
// of its own request.
void DrawTrackThread::drawTrack(const std::shared_ptr<OrviItemAppTrack>& track,
                                const host::Rect& rect, const OrviMercatorSquare& extents,
                                std::int32_t mode,
                                const std::shared_ptr<OrviTrackSegment>& selectedSegment) {
    if (kill_.load()) return;
    std::lock_guard lock(mutex_);
    abort_.store(true);
    myTrack_ = track;
    mySelectedSegment_ = selectedSegment;
    rect_ = rect;
    extents_ = extents;
    mode_ = mode;
    thread_->perform([this] { draw(); });
}

// Stops the running draw and lets go of the track. A draw still in the queue then finds no track
// and builds empty paths.
void DrawTrackThread::abort() {
    std::lock_guard lock(mutex_);
    abort_.store(true);
    myTrack_.reset();
    mySelectedSegment_.reset();
    rect_ = host::Rect();
    extents_ = OrviMercatorSquare();
}

void DrawTrackThread::kill() {
    if (kill_.exchange(true)) return;
    abort();
    if (!thread_->isStarted()) return;
    // The empty "killing" wakes the loop; stopping it then ends the thread.
    thread_->perform([] {}, true);
    thread_->stop();
}

// This getter and the next three return copies made under the lock, as the inputs are shared with
// the worker.
std::shared_ptr<OrviItemAppTrack> DrawTrackThread::track() const {
    std::lock_guard lock(mutex_);
    return myTrack_;
}

OrviMercatorSquare DrawTrackThread::extents() const {
    std::lock_guard lock(mutex_);
    return extents_;
}

host::Rect DrawTrackThread::rect() const {
    std::lock_guard lock(mutex_);
    return rect_;
}

std::int32_t DrawTrackThread::mode() const {
    std::lock_guard lock(mutex_);
    return mode_;
}

void DrawTrackThread::setDrawStartHookForTests(std::function<void()> hook) {
    std::lock_guard lock(mutex_);
    drawStartHook_ = std::move(hook);
}

// Runs on the worker thread. It copies the inputs under the lock and then works without it, so
// that drawTrack() and abort() need not wait for a long track.
void DrawTrackThread::draw() {
    std::shared_ptr<OrviItemAppTrack> track;
    OrviMercatorSquare extents;
    host::Rect rect;
    std::int32_t mode = 0;
    std::function<void()> hook;
    {
        std::lock_guard lock(mutex_);
        track = myTrack_;
        extents = extents_;
        rect = rect_;
        mode = mode_;
        hook = drawStartHook_;
        // Cleared in the same locked block that copies the inputs: an earlier request is already
        // in the copy, and a later one raises the flag again and stops this draw.
        abort_.store(false);
    }
    // Called outside the lock and before the first abort check, so the hook can itself request or
    // abort a draw.
    if (hook) hook();
    if (abort_.load()) return;

    auto solid = std::make_shared<host::Path>();
    auto dashed = std::make_shared<host::Path>();
    auto selected = std::make_shared<host::Path>();
    bool finished = true;
    if (track) {
        // Centre (1000, 2000) and side 400 ask for the points from (800, 1800) to (1200, 2200).
        const std::int32_t h = extents.side / 2;
        OrviTrackDraw data(rect.size.width > 0 ? rect.size.width : CHART_VIEW_SIDE);
        track->fillTrackDraw(data, {extents.center.x - h, extents.center.y - h},
                             {extents.center.x + h, extents.center.y + h}, kAccuracyThreshold);
        finished = BuildTrackPaths(data, extents, rect, abort_, *solid, *dashed);
    }
    // The selected path stays empty while highlighting is off.
    DrawTrackDelegate* delegate = delegate_;
    // The posted blocks take copies and not this, because the thread object may be gone when they
    // run. The delegate is a plain pointer, used only after the lifetime token is found alive on
    // the main queue.
    std::weak_ptr<const void> lifetime = lifetime_;
    if (!finished || abort_.load()) {
        host::main_queue::post([delegate, lifetime] {
            if (lifetime.lock()) delegate->drawTrackDidCancel();
        });
        return;
    }
    // The result carries the extents and mode it was drawn for, as the map and the mode may have
    // changed before it is delivered.
    DrawTrackResult result;
    result.extentsX = extents.center.x;
    result.extentsY = extents.center.y;
    result.side = extents.side;
    result.mode = mode;
    result.solidLine = std::move(solid);
    result.dashedLine = std::move(dashed);
    result.selectedLine = std::move(selected);
    host::main_queue::post([delegate, lifetime, result = std::move(result)] {
        if (lifetime.lock()) delegate->drawTrackDidFinishedWithData(result);
    });
}

// --- TracksAndPlaybackOverlayController

TracksAndPlaybackOverlayController::TracksAndPlaybackOverlayController() {
    auto& center = host::NotificationCenter::defaultCenter();
    center.addObserver(this, kUserTrackStatusDidChange, nullptr,
                       [this](const host::Notification&) { userTrackStatusDidChange(); });
    center.addObserver(this, kPlaybackTrackStatusDidChange, nullptr,
                       [this](const host::Notification&) { playbackTrackStatusDidChange(); });
    center.addObserver(this, kUserTrackDataDidChange, nullptr,
                       [this](const host::Notification&) { userTrackDataDidChange(); });
    center.addObserver(this, host::kApplicationDidEnterBackgroundNotification, nullptr,
                       [this](const host::Notification&) { didEnterBackground(); });
    center.addObserver(this, host::kApplicationWillEnterForegroundNotification, nullptr,
                       [this](const host::Notification&) { willEnterForeground(); });
    initShapes();
    // Created after the layers, which the results are written to.
    drawTrackThread_ = std::make_unique<DrawTrackThread>(this, lifetime_);
    drawTrackThread_->start();
}

// Observers go first, so that no notification can ask for a new draw while the thread is being
// stopped.
TracksAndPlaybackOverlayController::~TracksAndPlaybackOverlayController() {
    host::NotificationCenter::defaultCenter().removeObserver(this);
    drawTrackThread_->abort();
    drawTrackThread_->kill();
}

// Asked again by updateShapeLayers(), so a changed display mode reaches the existing layers.
host::Color TracksAndPlaybackOverlayController::getTrackColor() {
    if (Quenmar::integerParameter("displayMode", 0) == 1) {
        return host::Color::rgba(250 / 255.0, 219 / 255.0, 0, 1);
    }
    return host::Color::rgba(214 / 255.0, 140 / 255.0, 12 / 255.0, 1);
}

void TracksAndPlaybackOverlayController::initShapes() {
    const host::Color colour = getTrackColor();
    auto make = [](double width, const host::Color& c) {
        auto layer = std::make_shared<OrviShapeLayer>();
        layer->setLineWidth(width);
        layer->setStrokeColor(c);
        layer->setFillColor(c);
        layer->setLineCap(host::LineCap::Round);
        layer->setFrame(host::Rect());
        return layer;
    };
    solidLineShape_ = make(kLineWidth, colour);
    dashedLineShape_ = make(kLineWidth, colour);
    // Round caps add half the line width at both ends of a dash: at width 5 a dash of 6 looks 11
    // long and the gap of 10 looks 5.
    dashedLineShape_->setLineDashPattern({6, 10});
    dashedLineShape_->setLineDashPhase(5);
    selectedLineBorderShape_ = make(kSelectedBorderWidth, host::Color::rgba(1, 1, 1, 0.8));
    selectedLineShape_ =
        make(kSelectedWidth, host::Color::rgba(251 / 255.0, 123 / 255.0, 45 / 255.0, 1));
}

// Bottom to top, as controllerDidSuscribed() adds them; the border must come before the selected
// line or it would cover it.
std::vector<std::shared_ptr<OrviShapeLayer>> TracksAndPlaybackOverlayController::layers() const {
    return {solidLineShape_, dashedLineShape_, selectedLineBorderShape_, selectedLineShape_};
}

void TracksAndPlaybackOverlayController::controllerDidSuscribed() {
    for (const auto& layer : layers()) {
        addShapelayerToOverlayView(layer);
        // With the anchor in the corner, setPosition() places the drawing's upper left corner and
        // scaling leaves that corner where it is. updateShapeLayers() depends on both.
        layer->setAnchorPoint(host::Point(0, 0));
    }
}

void TracksAndPlaybackOverlayController::resetPaths() {
    for (const auto& layer : layers()) layer->setPath(nullptr);
}

std::shared_ptr<OrviItemAppTrack> TracksAndPlaybackOverlayController::getVisibleTrack() const {
    auto& module = TracksModule::defaultTracksModule();
    switch (mode_.load()) {
        case 1:
            return module.getPlaybackTrack();
        case 2:
            return module.getUserTrack();
        default:
            return nullptr;
    }
}

// Playback status 1 wins over a user track in status 1 to 3, which wins over playback status 2.
// With playback 2 and user 3 the mode is 2; once the user status is 0, it becomes 1.
void TracksAndPlaybackOverlayController::userTrackStatusDidChange() {
    auto& module = TracksModule::defaultTracksModule();
    const int playback = module.getPlaybackTrackStatus();
    const int user = module.getUserTrackStatus();
    if (playback == 1) {
        mode_ = 1;
    } else if (user == 1 || user == 2 || user == 3) {
        mode_ = 2;
    } else if (playback == 2) {
        mode_ = 1;
    } else {
        mode_ = 0;
    }
    reDraw();
}

void TracksAndPlaybackOverlayController::userTrackDataDidChange() {
    if (mode_.load() == 2) reDraw();
}

void TracksAndPlaybackOverlayController::reDraw() {
    if (background_) return;
    const std::int32_t mode = mode_.load();
    // The last mode is that of the paths on screen. On a change they are removed now, so that the
    // wrong track does not stay up until the worker is done.
    if (mode != lastMode_) resetPaths();
    const auto track = getVisibleTrack();
    if (!track) {
        drawTrackThread_->abort();
        return;
    }
    const auto manager = Quenmar::getMapManagerIstance();
    if (!manager) return;
    drawTrackThread_->drawTrack(track, DrawingRect(), manager->extents(), mode,
                                currentSelectedSegment_);
}

void TracksAndPlaybackOverlayController::drawTrackDidFinishedWithData(
    const DrawTrackResult& result) {
    // A result already posted when the app went to the background would bring back the paths
    // cleared there.
    if (background_) return;
    if (result.mode == mode_.load()) {
        for (const auto& layer : layers()) layer->setPosition(host::Point(0, 0));
        solidLineShape_->setPath(result.solidLine);
        dashedLineShape_->setPath(result.dashedLine);
        selectedLineShape_->setPath(result.selectedLine);
        selectedLineBorderShape_->setPath(result.selectedLine);
        // Remembered as the place of the paths on the map; updateShapeLayers() and adjustShapes()
        // measure the map's movement from it.
        lastDrawnExtents_ = {{result.extentsX, result.extentsY}, result.side};
        lastMode_ = result.mode;
        adjustShapes();
    }
    if (mode_.load() == 0) resetPaths();
}

void TracksAndPlaybackOverlayController::updateShapeLayers() {
    const host::Color colour = getTrackColor();
    for (const auto& layer : {solidLineShape_, dashedLineShape_}) {
        if (layer->strokeColor() != colour) layer->setStrokeColor(colour);
        if (layer->fillColor() != colour) layer->setFillColor(colour);
    }
    const auto manager = Quenmar::getMapManagerIstance();
    if (!manager) return;
    // Finds where the upper left corner of the drawn square lies on the present map. If the square
    // was centred on (1000, 1000) with side 400, its corner is (800, 1200); with the map now
    // centred on (1100, 1000) at the same side, the layers move left by a quarter of the drawing
    // side.
    const std::int32_t h = lastDrawnExtents_.side / 2;
    const ::OrviMercatorPoint corner{lastDrawnExtents_.center.x - h,
                                     lastDrawnExtents_.center.y + h};
    const host::Point p =
        OrviCGUtilities::convertMercatorPoint(corner, manager->extents(), DrawingRect());
    for (const auto& layer : layers()) layer->setPosition(p);
    adjustShapes();
}

void TracksAndPlaybackOverlayController::mapIsGoingToTrasform(
    const host::AffineTransform& transform) {
    // Enters only into the line widths, not into the layers' own scale.
    lastMapTransform_ = transform;
    adjustShapes();
}

void TracksAndPlaybackOverlayController::GeoPointDidUpdate() {
    OrviOverlayController::GeoPointDidUpdate();
    reDraw();
}

// Scales the paths from the side they were drawn for to the present one, and divides the widths by
// the total scale so that lines look equally thick. Drawn for 2000 with the map now at 1000, the
// scale is 2 and the main line gets width 2.5, which shows as 5; a map transform of 1.5 on top
// makes the divisor 3.
void TracksAndPlaybackOverlayController::adjustShapes() {
    const auto manager = Quenmar::getMapManagerIstance();
    const double currentSide = manager ? static_cast<double>(manager->extents().side) : 0;
    double s = currentSide != 0 ? static_cast<double>(lastDrawnExtents_.side) / currentSide : 0;
    // Written as a negation so that NaN is caught too; without a map or a usable side the scale is
    // 1.
    if (!(s > 0)) s = 1;
    for (const auto& layer : layers()) layer->setTransform(host::Transform3D::scale(s, s, s));
    double k = s * OrviCGUtilities::getXscaleFactorForTranform(lastMapTransform_);
    if (!(k > 0)) k = 1;
    solidLineShape_->setLineWidth(kLineWidth / k);
    dashedLineShape_->setLineWidth(kLineWidth / k);
    selectedLineShape_->setLineWidth(kSelectedWidth / k);
    selectedLineBorderShape_->setLineWidth(kSelectedBorderWidth / k);
}

void TracksAndPlaybackOverlayController::setPlaybackActiveSegment(
    const std::shared_ptr<OrviTrackSegment>& segment) {
    currentSelectedSegment_ = segment;
    reDraw();
}

void TracksAndPlaybackOverlayController::trackAutozoomAnimated(bool animated) {
    const auto track = getVisibleTrack();
    if (!track) return;
    const auto manager = Quenmar::getMapManagerIstance();
    if (!manager || !manager->mapView() || !manager->orviMapView()) return;
    const std::vector<::OrviMercatorPoint> points{track->trackBoundaryUR(),
                                                  track->trackBoundaryLL()};
    const host::Rect frame = manager->mapView()->frame();
    // The track is fitted into the middle 70 percent of the view: a frame of 400 x 800 gives 280 x
    // 560 at (60, 120). The rectangle has to be set before the zoom is asked for.
    const double w = 0.7 * frame.size.width, v = 0.7 * frame.size.height;
    manager->setAutozoomVisibilityRect(
        host::Rect((frame.size.width - w) / 2, (frame.size.height - v) / 2, w, v));
    manager->orviMapView()->setAutozoomCenterForPoints(points, 0, animated);
}

std::vector<std::shared_ptr<OrviItem>> TracksAndPlaybackOverlayController::doQuickInfoAtGeoPoint(
    const NMercatorPoint& point) {
    const auto track = getVisibleTrack();
    if (!track) return {};
    const auto manager = Quenmar::getMapManagerIstance();
    if (!manager) return {};
    // Turns screen points into metres: at 10 metres per point the track is found within 280
    // metres.
    const auto tolerance = static_cast<std::int32_t>(manager->metersPerUnits() * kQuickInfoPoints);
    if (track->isPointNearTheTrack({point.x, point.y}, tolerance)) return {track};
    return {};
}

// Aborting stops a draw in progress, and the flag turns away a result already on its way.
void TracksAndPlaybackOverlayController::didEnterBackground() {
    drawTrackThread_->abort();
    background_ = true;
    resetPaths();
}

void TracksAndPlaybackOverlayController::willEnterForeground() {
    // Cleared first, because reDraw() does nothing while it is set.
    background_ = false;
    reDraw();
}

}  // namespace brisel
