/*
 * Attaches a decoded audio buffer to an MLT frame and records its layout as frame properties.
 */
#include "videoedit/decoder_producer.h"

namespace videoedit {

void SetFrameAudio(mlt_frame frame, void* data, int size, mlt_audio_format format, int frequency, int channels,
                   int samples) {
  // The frame takes over data and returns it to the pool, so the caller must not release it.
  mlt_frame_set_audio(frame, data, format, size, mlt_pool_release);
  mlt_properties props = MLT_FRAME_PROPERTIES(frame);
  mlt_properties_set_int(props, "audio_frequency", frequency);
  mlt_properties_set_int(props, "audio_channels", channels);
  mlt_properties_set_int(props, "audio_samples", samples);
  mlt_properties_set_int(props, "audio_format", format);
}

}  // namespace videoedit
