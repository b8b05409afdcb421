#include "host/graphics/host_video_frames.h"

#include <cmath>
#include <map>
#include <mutex>

#include "host/graphics/host_graphics_context.h"

namespace host {
namespace {

std::mutex& FramesMutex() {
    static std::mutex mutex;
    return mutex;
}
std::map<std::string, VideoFrames>& Registered() {
    static std::map<std::string, VideoFrames> frames;
    return frames;
}

}  // namespace

std::optional<VideoFrame> VideoFrameAt(const std::string& path, double seconds) {
    VideoFrames frames;
    {
        const std::lock_guard lock(FramesMutex());
        auto found = Registered().find(path);
        if (found == Registered().end()) return std::nullopt;
        frames = found->second;
    }
    if (!frames || !std::isfinite(seconds) || seconds < 0) return std::nullopt;
    std::optional<VideoFrame> frame = frames(seconds);
    if (frame && !frame->image) return std::nullopt;
    return frame;
}

ImageRef UprightVideoFrameAt(const std::string& path, double seconds) {
    const std::optional<VideoFrame> frame = VideoFrameAt(path, seconds);
    if (!frame) return nullptr;
    const AffineTransform& t = frame->preferredTransform;
    const Image& image = *frame->image;
    const double w = image.pixelWidth();
    const double h = image.pixelHeight();
    // Only the linear part turns the picture; the translation of a track
    // transform only brings it back into the positive quadrant.
    const double corners[4][2] = {{0, 0}, {w, 0}, {0, h}, {w, h}};
    double minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
    for (const auto& p : corners) {
        const double x = t.a * p[0] + t.c * p[1];
        const double y = t.b * p[0] + t.d * p[1];
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
    }
    const int outW = static_cast<int>(std::lround(maxX - minX));
    const int outH = static_cast<int>(std::lround(maxY - minY));
    if (outW <= 0 || outH <= 0) return nullptr;
    if (t.a == 1 && t.b == 0 && t.c == 0 && t.d == 1) return frame->image;
    GraphicsContext context(Size{static_cast<double>(outW), static_cast<double>(outH)}, 1.0, false);
    if (!context.isValid()) return nullptr;
    // Points map by (a c; b d) and then by the shift that puts the turned
    // picture at the origin.
    context.translate(-minX, -minY);
    const double angle = std::atan2(t.b, t.a);
    context.rotate(angle);
    const double det = t.a * t.d - t.b * t.c;
    if (det < 0) context.scaleBy(1, -1);
    context.drawImage(image, Rect(0, 0, w, h));
    return context.makeImage();
}

void RegisterVideoFrames(const std::string& path, VideoFrames frames) {
    const std::lock_guard lock(FramesMutex());
    if (frames) {
        Registered()[path] = std::move(frames);
    } else {
        Registered().erase(path);
    }
}

void ClearVideoFrames() {
    const std::lock_guard lock(FramesMutex());
    Registered().clear();
}

}  // namespace host
