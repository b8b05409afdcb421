#pragma once

#include <functional>
#include <optional>
#include <string>

#include "host/graphics/host_image.h"
#include "host/view/host_geometry.h"

// Frames of video files as the platform's asset image generator gives them:
// the picture at a time of the file's video track and that track's
// preferred transform (how the picture is turned to stand upright). No video
// decoder is part of the system, so the source answers only what a test
// registered for a file, and nothing for any other file.
namespace host {

struct VideoFrame {
    ImageRef image;
    AffineTransform preferredTransform;
};

// The frame of the file at `seconds`; none when the source knows no such
// file or the registered frames give none for that time.
std::optional<VideoFrame> VideoFrameAt(const std::string& path, double seconds);

// The frame with its preferred transform applied (a quarter, half or
// three-quarter turn, possibly mirrored), as the generator that applies the
// track transform hands it out; none as VideoFrameAt.
ImageRef UprightVideoFrameAt(const std::string& path, double seconds);

// Registers the frames of a file: `frames` answers the frame at a time (none
// past the end). Registering again replaces; an empty function forgets the
// file.
using VideoFrames = std::function<std::optional<VideoFrame>(double seconds)>;
void RegisterVideoFrames(const std::string& path, VideoFrames frames);
void ClearVideoFrames();

}  // namespace host
