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
// starting nearest to that time (same rates: frame for frame). Pictures
// fill the frame whatever their own shape.
#pragma once

#include <framework/mlt.h>

#include <string>

namespace videoedit {

// Null (with *error set) when the file has no decodable video stream. The
// producer's "length" is the clip's duration in the profile's frames; the
// caller owns it (mlt_producer_close).
mlt_producer NewVideoClipProducer(mlt_profile profile, const std::string& path, std::string* error);

}  // namespace videoedit
