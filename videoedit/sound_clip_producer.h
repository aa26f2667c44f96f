// An MLT producer for the sound of a file (a sound file, or a video's
// sound track), decoding with FFmpeg directly and converting with
// libswresample straight into the rate, channel count and sample format
// the mixing asks for. Frames asked for one after the other continue the
// sound sample for sample; a jump (a clip starting again) seeks. Past the
// end of the sound the frames are silent. Pictures are not produced: the
// sound tracks hide theirs.
#pragma once

#include <framework/mlt.h>

#include <string>

namespace videoedit {

// Null (with *error set) when the file has no decodable sound. The
// producer's "length" is the sound's duration in the profile's frames; the
// caller owns it (mlt_producer_close).
mlt_producer NewSoundClipProducer(mlt_profile profile, const std::string& path, std::string* error);

}  // namespace videoedit
