// The MLT producer shell around one of the component's own decoders: the
// producer owns the decoder and deletes it when MLT closes it, and its
// "length" is the decoder's duration in the profile's frames.
#pragma once

#include <framework/mlt.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

namespace videoedit {

// Hands the frame its audio buffer (taken from mlt_pool) with the
// properties MLT's consumers read back.
void SetFrameAudio(mlt_frame frame, void* data, int size, mlt_audio_format format, int frequency, int channels,
                   int samples);

// Null (with *error set) when the producer cannot be made; the decoder is
// deleted then. Decoder needs Duration() (seconds) and Fps().
template <typename Decoder>
mlt_producer WrapDecoder(mlt_profile profile, const std::string& path, Decoder* decoder,
                         int (*getFrame)(mlt_producer, mlt_frame_ptr, int), std::string* error) {
  auto* producer = static_cast<mlt_producer>(std::calloc(1, sizeof(struct mlt_producer_s)));
  if (producer == nullptr || mlt_producer_init(producer, decoder) != 0) {
    std::free(producer);
    delete decoder;
    if (error != nullptr) *error = "cannot make a producer for " + path;
    return nullptr;
  }
  mlt_service_set_profile(MLT_PRODUCER_SERVICE(producer), profile);
  producer->get_frame = getFrame;
  producer->close = reinterpret_cast<mlt_destructor>(+[](mlt_producer p) {
    delete static_cast<Decoder*>(p->child);
    p->child = nullptr;
    p->close = nullptr;
    mlt_producer_close(p);
    std::free(p);
  });
  producer->close_object = producer;
  const int length = std::max(1, static_cast<int>(std::lround(decoder->Duration() * decoder->Fps())));
  mlt_properties props = MLT_PRODUCER_PROPERTIES(producer);
  mlt_properties_set(props, "resource", path.c_str());
  mlt_properties_set_position(props, "length", length);
  mlt_properties_set_position(props, "out", length - 1);
  return producer;
}

}  // namespace videoedit
