// The MLT producer shell around one of the component's own decoders: the
// producer owns the decoder and deletes it when MLT closes it, and its
// "length" is the decoder's duration in the profile's frames.
#pragma once

#include <framework/mlt.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <list>
#include <mutex>
#include <string>

namespace videoedit {

// The decoders of one kind that hold their file open, most recently used
// first. Only the few used last stay open: the others close their file (when
// not busy) and open it again when they are used next, so a project with many
// clips needs no more memory than one with a few. Decoder befriends this
// class: it locks the decoder's m_mutex and calls its CloseFile().
template <typename Decoder>
class OpenDecoderList {
 public:
  explicit OpenDecoderList(size_t nMax) : m_nMax(nMax) {}

  void Remove(Decoder* pDecoder) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_list.remove(pDecoder);
  }
  void PutFirst(Decoder* pDecoder) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_list.remove(pDecoder);
    m_list.push_front(pDecoder);
  }
  // Marks pSelf used and closes those beyond the limit that are not busy;
  // never waits for another decoder while holding the list.
  void CloseBeyondLimit(Decoder* pSelf) {
    std::lock_guard<std::mutex> lock(m_mutex);
    auto self = std::find(m_list.begin(), m_list.end(), pSelf);
    if (self != m_list.end()) m_list.splice(m_list.begin(), m_list, self);
    while (m_list.size() > m_nMax) {
      Decoder* pVictim = m_list.back();
      if (pVictim == pSelf || !pVictim->m_mutex.try_lock()) break;
      m_list.pop_back();
      pVictim->CloseFile();
      pVictim->m_mutex.unlock();
    }
  }

 private:
  std::mutex m_mutex;
  std::list<Decoder*> m_list;
  const size_t m_nMax;
};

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
