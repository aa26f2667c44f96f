// An MLT producer for the pictures of a video clip or a still picture
// (BMP, PNG, JPEG: one frame, shown for as long as it is asked for),
// decoding with FFmpeg directly. Each frame is converted and scaled in one
// pass, straight into the format and size asked for (the encoder's 4:2:0
// on the usual path), with one scaler kept for the whole export; a frame
// asked for again (a still) is converted once. MLT's own file producer and
// its normalising filters convert every frame two or three times through
// scalers made afresh each time; on a typical export that cost more than
// the encoding. Sound is not produced: a video clip's own sound is not
// part of a project. The picture shown at a position is the source frame
// starting nearest to that time (same rates: frame for frame). How a
// picture of another shape meets the frame is the clip's fit: stretched
// over it, contained (black bars, or a blurred, darkened copy of itself
// behind it) or covering it; shapes are compared as shown, with the
// profile's and the file's pixel shapes.
#pragma once

#include <framework/mlt.h>

#include <string>

#include "videoedit/video_project.h"

namespace videoedit {

// Null (with *error set) when the file has no decodable video stream. The
// producer's "length" is the clip's duration in the profile's frames; the
// caller owns it (mlt_producer_close).
mlt_producer NewVideoClipProducer(mlt_profile profile, const std::string& path, std::string* error,
                                  ClipFit fit = ClipFit::kStretch);

}  // namespace videoedit
