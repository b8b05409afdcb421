/*
 * Holds a recorded track's points behind a mutex and answers questions about them: bounding
 * corners, nearness to a position, and the line to draw inside a map rectangle. Recording and
 * reading may overlap, so each method either locks for its whole pass or takes a copy through
 * points() and works on that. fillTrackDraw clips the copy to the rectangle, thins it to the
 * view's scale and fills an OrviTrackDraw with points and group numbers. A group is one unbroken
 * stretch of line, so points of different groups must not be joined.
 */
#include "engine/userdata/orvi_item_app_track.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/userdata/orvi_user_data_services.h"

TrackDrawData OrviTrackDraw::getDrawDataAtIndex(std::int32_t index) const {
    if (index < 0 || index >= getTrackDrawDataCount()) return {};
    return points_[static_cast<std::size_t>(index)];
}

// Shares the bounds check of getDrawDataAtIndex, so groups_ must hold one entry for each drawn
// point. An index out of range gives -1, which no drawn point has, as groups count from 0.
std::int32_t OrviTrackDraw::getGroupIndexForDrawDataIndex(std::int32_t index) const {
    if (index < 0 || index >= getTrackDrawDataCount()) return -1;
    return groups_[static_cast<std::size_t>(index)];
}

// The new track gets a mutex of its own; the lock taken is the source's. Members are copied by
// hand, so a field added to the class must be added here too.
OrviItemAppTrack::OrviItemAppTrack(const OrviItemAppTrack& other) : OrviItemApp(other) {
    std::lock_guard lock(other.mutex_);
    points_ = other.points_;
    startTrackTime = other.startTrackTime;
}

void OrviItemAppTrack::appendPoint(const OrviTrackPoint& point) {
    std::lock_guard lock(mutex_);
    points_.push_back(point);
}

// Replaces the whole list at once and leaves startTrackTime as it was.
void OrviItemAppTrack::setPoints(std::vector<OrviTrackPoint> points) {
    std::lock_guard lock(mutex_);
    points_ = std::move(points);
}

std::vector<OrviTrackPoint> OrviItemAppTrack::points() const {
    std::lock_guard lock(mutex_);
    return points_;
}

std::size_t OrviItemAppTrack::pointCount() const {
    std::lock_guard lock(mutex_);
    return points_.size();
}

bool OrviItemAppTrack::isTrackEmpty() const { return pointCount() == 0; }

// The minimum is taken for x and y separately, so the corner need not be a recorded point: (3, 9)
// and (5, 2) give (3, 2). An empty track gives a default point, so test isTrackEmpty first.
OrviMercatorPoint OrviItemAppTrack::trackBoundaryLL() const {
    std::lock_guard lock(mutex_);
    if (points_.empty()) return {};
    OrviMercatorPoint p = points_.front().position;
    for (const auto& q : points_) {
        p.x = std::min(p.x, q.position.x);
        p.y = std::min(p.y, q.position.y);
    }
    return p;
}

OrviMercatorPoint OrviItemAppTrack::trackBoundaryUR() const {
    std::lock_guard lock(mutex_);
    if (points_.empty()) return {};
    OrviMercatorPoint p = points_.front().position;
    for (const auto& q : points_) {
        p.x = std::max(p.x, q.position.x);
        p.y = std::max(p.y, q.position.y);
    }
    return p;
}

namespace {

struct Pt {
    double x, y;
};

// Liang-Barsky: the part of a-b inside the box as fractions t0 <= t1 along
// it; false when none is.
bool ClipFractions(Pt a, Pt b, double minX, double minY, double maxX, double maxY, double& t0,
                   double& t1) {
    t0 = 0;
    t1 = 1;
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {a.x - minX, maxX - a.x, a.y - minY, maxY - a.y};
    for (int i = 0; i < 4; ++i) {
        // The segment runs parallel to this side, so it is either wholly outside it or not limited
        // by it; this also avoids dividing by zero.
        if (p[i] == 0) {
            if (q[i] < 0) return false;
            continue;
        }
        // Negative p means the segment enters across this side, positive that it leaves. For x
        // from -5 to 15 and a box from 0 to 10, entry is at 5/20 = 0.25 and exit at 15/20 = 0.75.
        const double t = q[i] / p[i];
        if (p[i] < 0) {
            if (t > t1) return false;
            t0 = std::max(t0, t);
        } else {
            if (t < t0) return false;
            t1 = std::min(t1, t);
        }
    }
    return t0 <= t1;
}

}  // namespace

void OrviItemAppTrack::fillTrackDraw(OrviTrackDraw& draw, OrviMercatorPoint lowerLeft,
                                     OrviMercatorPoint upperRight, float accuracyThreshold) const {
    draw.reset();
    std::vector<OrviTrackPoint> pts = points();
    if (pts.empty()) return;
    const double minX = lowerLeft.x, minY = lowerLeft.y;
    const double maxX = upperRight.x, maxY = upperRight.y;
    const double side = std::max(maxX - minX, maxY - minY);
    // Smallest spacing between drawn points, in map units: a side of 1000 over 500 view points
    // gives 5. Without a view size it is 0 and nothing is thinned out.
    const double keep = draw.viewSidePoints() > 0 ? 2.5 * side / draw.viewSidePoints() : 0;
    const double keep2 = keep * keep;

    // The flags of each recorded point.
    std::vector<TrackDrawData> flags(pts.size());
    for (std::size_t i = 0; i < pts.size(); ++i) {
        TrackDrawData& f = flags[i];
        f.valid = true;
        f.x = static_cast<float>(pts[i].position.x);
        f.y = static_cast<float>(pts[i].position.y);
        f.lowAccuracy = pts[i].horizontalAccuracy >= accuracyThreshold;
        f.afterPause = i > 0 && pts[i].afterPause;
        // Marks the return to good accuracy: with a threshold of 50, accuracies 80, 50, 20 give
        // low, low, first accurate.
        f.firstAccurate =
            i > 0 && !f.lowAccuracy && pts[i - 1].horizontalAccuracy >= accuracyThreshold;
    }

    std::int32_t group = -1;
    bool open = false;      // the last stretch ended inside, its group goes on
    TrackDrawData pending;  // reasons carried from dropped points
    Pt last{0, 0};
    auto emit = [&](TrackDrawData d, bool force) {
        d.lowAccuracy = d.lowAccuracy || pending.lowAccuracy;
        d.afterPause = d.afterPause || pending.afterPause;
        d.firstAccurate = d.firstAccurate || pending.firstAccurate;
        const double ddx = d.x - last.x, ddy = d.y - last.y;
        // Distance is measured from the last drawn point, so slow movement adds up until it shows.
        // A dropped point leaves its flags in pending, already merged with earlier ones, for the
        // next point drawn.
        if (!force && ddx * ddx + ddy * ddy < keep2) {
            pending = d;
            return;
        }
        pending = {};
        draw.add(d, group);
        last = {d.x, d.y};
    };

    if (pts.size() == 1) {
        const Pt a{static_cast<double>(pts[0].position.x), static_cast<double>(pts[0].position.y)};
        if (a.x >= minX && a.x <= maxX && a.y >= minY && a.y <= maxY) {
            group = 0;
            draw.add(flags[0], group);
        }
        return;
    }
    for (std::size_t i = 1; i < pts.size(); ++i) {
        const Pt a{static_cast<double>(pts[i - 1].position.x),
                   static_cast<double>(pts[i - 1].position.y)};
        const Pt b{static_cast<double>(pts[i].position.x), static_cast<double>(pts[i].position.y)};
        double t0 = 0, t1 = 1;
        if (!ClipFractions(a, b, minX, minY, maxX, maxY, t0, t1)) {
            open = false;
            continue;
        }
        // With the box from 0 to 10, x values -5, 5, 15, 5 draw group 0 as 0, 5, 10 and start
        // group 1 at 10. While a group is open, a was handled as the previous end and is not added
        // again.
        if (!open || t0 > 0) {
            // Entering: a new group from the crossing (or the first point).
            ++group;
            pending = {};
            TrackDrawData start = flags[i - 1];
            start.x = static_cast<float>(a.x + t0 * (b.x - a.x));
            start.y = static_cast<float>(a.y + t0 * (b.y - a.y));
            draw.add(start, group);
            last = {start.x, start.y};
        }
        TrackDrawData end = flags[i];
        end.x = static_cast<float>(a.x + t1 * (b.x - a.x));
        end.y = static_cast<float>(a.y + t1 * (b.y - a.y));
        const bool leaves = t1 < 1;
        const bool lastOfTrack = i + 1 == pts.size();
        // Border crossings and the track's last point skip the thinning, so the line reaches its
        // true end.
        emit(end, leaves || lastOfTrack);
        open = !leaves;
    }
}

bool OrviItemAppTrack::isPointNearTheTrack(OrviMercatorPoint point, std::int32_t distance) const {
    std::vector<OrviTrackPoint> pts = points();
    // A negative distance must be refused here, since squaring would make it positive.
    if (pts.empty() || distance < 0) return false;
    const double px = point.x, py = point.y;
    const double d2 = static_cast<double>(distance) * distance;
    auto near = [&](double ax, double ay, double bx, double by) {
        const double dx = bx - ax, dy = by - ay;
        const double len2 = dx * dx + dy * dy;
        // Repeated points give a zero-length segment, measured from its start.
        double t = len2 > 0 ? ((px - ax) * dx + (py - ay) * dy) / len2 : 0;
        // Past either end the nearest spot is the end itself: for (0, 0) to (10, 0) and point (13,
        // 4), t drops from 1.3 to 1 and the distance is 5.
        t = std::clamp(t, 0.0, 1.0);
        const double cx = ax + t * dx - px, cy = ay + t * dy - py;
        return cx * cx + cy * cy <= d2;
    };
    if (pts.size() == 1) {
        return near(pts[0].position.x, pts[0].position.y, pts[0].position.x, pts[0].position.y);
    }
    for (std::size_t i = 1; i < pts.size(); ++i) {
        if (near(pts[i - 1].position.x, pts[i - 1].position.y, pts[i].position.x,
                 pts[i].position.y)) {
            return true;
        }
    }
    return false;
}
