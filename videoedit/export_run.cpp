/*
 * Exports a timeline to a file with two threads: Render pulls frames out of the MLT graph, Encode
 * writes them. A fixed set of slots, each with a picture and its sound, circulates between them
 * through m_free and m_filled, guarded by m_mutex and signalled by m_changed. Start opens the
 * encoder and fills the free queue before either thread runs. A failure on either side is kept by
 * Fail and ends the run through the slot marked bLast, while Stop ends it without an end callback.
 * Succeeded gives the verdict afterwards.
 */
#include "videoedit/export_run.h"

extern "C" {
#include <libavutil/frame.h>
#include <libswscale/swscale.h>
}

#include <sys/stat.h>

#include <cstring>
#include <utility>

namespace videoedit {

namespace {

// Frames rendered ahead of the encoder: enough to keep both threads busy,
// few enough to keep the memory small.
constexpr int kSlots = 4;

// Copies an MLT 4:2:0 image (three planes, chroma rounded up) into a frame.
void CopyPicture(const uint8_t* image, int width, int height, AVFrame* picture) {
  const int cw = (width + 1) / 2;
  const int ch = (height + 1) / 2;
  // The planes lie back to back without padding. A 5x3 picture has 3x2 chroma planes, so they
  // begin at bytes 0, 15 and 21.
  const uint8_t* planes[3] = {image, image + static_cast<size_t>(width) * height,
                              image + static_cast<size_t>(width) * height + static_cast<size_t>(cw) * ch};
  const int widths[3] = {width, cw, cw};
  const int heights[3] = {height, ch, ch};
  for (int p = 0; p < 3; ++p) {
    for (int y = 0; y < heights[p]; ++y) {
      // Row by row, because linesize may be larger than the visible width.
      std::memcpy(picture->data[p] + static_cast<size_t>(y) * picture->linesize[p],
                  planes[p] + static_cast<size_t>(y) * widths[p], static_cast<size_t>(widths[p]));
    }
  }
}

// MLT's sample formats into interleaved float. FALSE for formats it does
// not hand out after mixing.
bool CopySound(const void* sound, mlt_audio_format format, int samples, int channels, std::vector<float>* out) {
  const size_t n = static_cast<size_t>(samples) * channels;
  out->resize(n);
  float* o = out->data();
  switch (format) {
    case mlt_audio_f32le:
      std::memcpy(o, sound, n * sizeof(float));
      return true;
    case mlt_audio_float: {  // planar
      const float* in = static_cast<const float*>(sound);
      // With 2 channels of 3 samples, the right channel's first sample moves from in[3] to o[1].
      for (int c = 0; c < channels; ++c) {
        for (int i = 0; i < samples; ++i)
          o[static_cast<size_t>(i) * channels + c] = in[static_cast<size_t>(c) * samples + i];
      }
      return true;
    }
    case mlt_audio_s16: {
      const int16_t* in = static_cast<const int16_t*>(sound);
      // Maps -32768 to -1.0 and 32767 to just below 1.0.
      for (size_t i = 0; i < n; ++i) o[i] = in[i] / 32768.0f;
      return true;
    }
    default:
      return false;
  }
}

}  // namespace

ExportRun::ExportRun(std::unique_ptr<MltTimeline> timeline, ExportTarget target)
    : m_pTimeline(std::move(timeline)), m_target(std::move(target)) {}

// Stop joins both threads first; only then can the pictures, converter and encoder they use be
// freed.
ExportRun::~ExportRun() {
  Stop();
  for (Slot& slot : m_slots) av_frame_free(&slot.pPicture);
  sws_freeContext(m_pConverter);
  m_pEncoder.reset();
  // The graph goes after the threads that pulled from it.
  m_pTimeline.reset();
}

// Returns false with no thread running when the file cannot be opened or a picture cannot be
// allocated. The callbacks are stored before the threads start, as Encode reads them without a
// lock.
bool ExportRun::Start(FrameCallback onFrame, EndCallback onEnd, std::string* error) {
  m_fnFrame = std::move(onFrame);
  m_fnEnd = std::move(onEnd);
  EncoderSettings settings;
  settings.pEncoding = m_target.pEncoding;
  settings.nWidth = m_target.nWidth;
  settings.nHeight = m_target.nHeight;
  settings.nFpsNum = m_pTimeline->Profile()->frame_rate_num;
  settings.nFpsDen = m_pTimeline->Profile()->frame_rate_den;
  settings.nSarNum = m_target.nSarNum;
  settings.nSarDen = m_target.nSarDen;
  m_pEncoder = std::make_unique<FrameEncoder>();
  const std::string& shown = m_target.strShownPath.empty() ? m_target.strPath : m_target.strShownPath;
  if (!m_pEncoder->Open(m_target.strPath, settings, error, shown)) {
    m_pEncoder.reset();
    return false;
  }
  // The queues hold pointers into m_slots, so it must not be resized after this.
  m_slots.resize(kSlots);
  for (Slot& slot : m_slots) {
    slot.pPicture = m_pEncoder->NewPicture();
    if (slot.pPicture == nullptr) {
      if (error != nullptr) *error = "out of memory";
      return false;
    }
    m_free.push_back(&slot);
  }
  m_renderThread = std::thread(&ExportRun::Render, this);
  m_encodeThread = std::thread(&ExportRun::Encode, this);
  return true;
}

// May be called repeatedly, or when no thread was started, thanks to the joinable checks. It must
// not be called from the frame or end callback: those run on the encode thread, which would then
// join itself.
void ExportRun::Stop() {
  {
    // Set under the mutex so that a thread between testing its condition and going to sleep cannot
    // miss the wake-up. The lock is released before joining because both threads need it to leave.
    std::lock_guard<std::mutex> lock(m_mutex);
    m_bStopping = true;
  }
  m_changed.notify_all();
  if (m_renderThread.joinable()) m_renderThread.join();
  if (m_encodeThread.joinable()) m_encodeThread.join();
}

// Checks from the most specific cause to the least: a recorded error, missing frames or an
// unfinished file, then an absent or empty file. A run stopped at 40 of 100 frames reports
// "rendering ended early, after 40 of 100 frames". m_strError is read without the mutex, so ask
// once the run has ended.
bool ExportRun::Succeeded(std::string* error) const {
  std::string why;
  struct stat st {};
  if (!m_strError.empty()) {
    why = m_strError;
  } else if (m_nFramesDone.load() < Frames() || !m_bFinished) {
    why = "rendering ended early, after " + std::to_string(m_nFramesDone.load()) + " of " + std::to_string(Frames()) +
          " frames";
  } else if (stat(m_target.strPath.c_str(), &st) != 0 || st.st_size <= 0) {
    why = "no output file was written";
  }
  if (!why.empty() && error != nullptr) *error = why;
  return why.empty();
}

void ExportRun::Fail(const std::string& why) {
  std::lock_guard<std::mutex> lock(m_mutex);
  // The first reason wins; later failures are usually consequences of it.
  if (m_strError.empty()) m_strError = why;
}

ExportRun::Slot* ExportRun::TakeFree() {
  std::unique_lock<std::mutex> lock(m_mutex);
  // Waiting here holds rendering back while the encoder lags. A stop takes precedence over an
  // available slot, and null tells the caller to leave.
  m_changed.wait(lock, [this] { return m_bStopping || !m_free.empty(); });
  if (m_bStopping) return nullptr;
  Slot* slot = m_free.front();
  m_free.pop_front();
  return slot;
}

void ExportRun::PutFilled(Slot* slot) {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_filled.push_back(slot);
  }
  // Both queues share one condition variable, so all waiters are woken and retest their own
  // condition.
  m_changed.notify_all();
}

ExportRun::Slot* ExportRun::TakeFilled() {
  std::unique_lock<std::mutex> lock(m_mutex);
  m_changed.wait(lock, [this] { return m_bStopping || !m_filled.empty(); });
  // Slots still queued at a stop are dropped, not encoded.
  if (m_bStopping) return nullptr;
  Slot* slot = m_filled.front();
  m_filled.pop_front();
  return slot;
}

void ExportRun::PutFree(Slot* slot) {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_free.push_back(slot);
  }
  m_changed.notify_all();
}

// Fills the slot with one frame's picture and sound, or records the reason and returns false.
bool ExportRun::RenderFrame(int64_t position, Slot* slot) {
  mlt_frame frame = nullptr;
  if (mlt_service_get_frame(m_pTimeline->Service(), &frame, 0) != 0 || frame == nullptr) {
    Fail("rendering failed at frame " + std::to_string(position));
    return false;
  }
  mlt_properties props = MLT_FRAME_PROPERTIES(frame);
  // What a consumer tells the normalising filters of stills and sound.
  mlt_properties_set_int(props, "consumer.progressive", 1);
  mlt_properties_set(props, "consumer.rescale", "bilinear");
  bool ok = true;
  mlt_image_format format = mlt_image_yuv420p;
  int width = m_target.nWidth;
  int height = m_target.nHeight;
  uint8_t* image = nullptr;
  // MLT may change format, width and height through these pointers, so the branches below compare
  // what came back with the target.
  if (mlt_frame_get_image(frame, &image, &format, &width, &height, 0) != 0 || image == nullptr || width <= 0 ||
      height <= 0) {
    Fail("rendering the picture of frame " + std::to_string(position) + " failed");
    ok = false;
  } else if (std::string why; m_pTimeline->OverlaysFailed(&why)) {
    Fail(why);
    ok = false;
  } else if (av_frame_make_writable(slot->pPicture) < 0) {
    // The encoder may still hold a reference to this slot's buffer from an earlier round; making
    // it writable then needs a new buffer.
    Fail("out of memory");
    ok = false;
  } else if (format == mlt_image_yuv420p && width == m_target.nWidth && height == m_target.nHeight) {
    CopyPicture(image, width, height, slot->pPicture);
  } else if (!ConvertPicture(image, format, width, height, slot->pPicture)) {
    // Transitions hand back their own format, stills their own size.
    Fail("cannot convert the picture of frame " + std::to_string(position));
    ok = false;
  }
  if (ok) {
    // MLT mixes in float; whatever it hands back becomes interleaved float.
    mlt_audio_format soundFormat = mlt_audio_f32le;
    int frequency = m_pEncoder->SampleRate();
    int channels = m_pEncoder->Channels();
    // The count depends on the position when the rate does not divide evenly: 44100 Hz at 25
    // frames per second gives 1764, but 48000 Hz at 30000/1001 averages 1601.6.
    int samples = mlt_audio_calculate_frame_samples(static_cast<float>(Fps()), frequency, position);
    void* sound = nullptr;
    // The encoder's rate and channel count are fixed, so a different answer from MLT is a failure.
    // CopySound comes last, after the count has been checked.
    if (mlt_frame_get_audio(frame, &sound, &soundFormat, &frequency, &channels, &samples) != 0 || sound == nullptr ||
        channels != m_pEncoder->Channels() || frequency != m_pEncoder->SampleRate() || samples < 0 ||
        !CopySound(sound, soundFormat, samples, channels, &slot->sound)) {
      Fail("rendering the sound of frame " + std::to_string(position) + " failed");
      ok = false;
    }
  }
  // image and sound belong to the frame, so both must be copied into the slot before this.
  mlt_frame_close(frame);
  return ok;
}

bool ExportRun::ConvertPicture(const uint8_t* image, mlt_image_format format, int width, int height, AVFrame* picture) {
  AVPixelFormat source = AV_PIX_FMT_NONE;
  const uint8_t* planes[4] = {image, nullptr, nullptr, nullptr};
  int strides[4] = {};
  switch (format) {
    case mlt_image_yuv422:
      source = AV_PIX_FMT_YUYV422;
      strides[0] = width * 2;
      break;
    case mlt_image_rgb:
      source = AV_PIX_FMT_RGB24;
      strides[0] = width * 3;
      break;
    case mlt_image_rgba:
      source = AV_PIX_FMT_RGBA;
      strides[0] = width * 4;
      break;
    case mlt_image_yuv420p: {
      const int cw = (width + 1) / 2;
      source = AV_PIX_FMT_YUV420P;
      // Same plane layout as in CopyPicture; this case serves pictures in the right format but
      // another size.
      planes[1] = image + static_cast<size_t>(width) * height;
      planes[2] = planes[1] + static_cast<size_t>(cw) * ((height + 1) / 2);
      strides[0] = width;
      strides[1] = strides[2] = cw;
      break;
    }
    default:
      return false;
  }
  // Reuses the context while the parameters stay the same and otherwise replaces it, so the old
  // pointer must be overwritten with the result.
  m_pConverter = sws_getCachedContext(m_pConverter, width, height, source, m_target.nWidth, m_target.nHeight,
                                      AV_PIX_FMT_YUV420P, SWS_BICUBIC, nullptr, nullptr, nullptr);
  if (m_pConverter == nullptr) return false;
  return sws_scale(m_pConverter, planes, strides, 0, height, picture->data, picture->linesize) == m_target.nHeight;
}

void ExportRun::Render() {
  mlt_producer producer = MLT_PRODUCER(m_pTimeline->Service());
  // Starting at 0 with speed 1 makes the graph advance one frame per request, in step with
  // position.
  mlt_producer_seek(producer, 0);
  mlt_producer_set_speed(producer, 1.0);
  const int64_t frames = Frames();
  for (int64_t position = 0; position < frames; ++position) {
    Slot* slot = TakeFree();
    if (slot == nullptr) return;  // stopping
    const bool ok = RenderFrame(position, slot);
    // A failed frame is also queued, marked last, so that Encode wakes up and reports the end.
    slot->bLast = !ok || position + 1 == frames;
    PutFilled(slot);
    if (!ok) return;
  }
}

void ExportRun::Encode() {
  for (;;) {
    Slot* slot = TakeFilled();
    if (slot == nullptr) return;  // stopping: no end is reported
    // Copied now because after PutFree the render thread may reuse the slot and overwrite bLast.
    const bool last = slot->bLast;
    bool ok = false;
    {
      // Once rendering has failed, frames queued earlier are not written either.
      std::lock_guard<std::mutex> lock(m_mutex);
      ok = m_strError.empty();
    }
    if (ok) {
      ok = m_pEncoder->WritePicture(slot->pPicture) &&
           m_pEncoder->WriteSound(slot->sound.data(), static_cast<int>(slot->sound.size()) / m_pEncoder->Channels());
      if (ok) {
        const int64_t done = m_nFramesDone.load() + 1;
        m_nFramesDone = done;
        if (m_fnFrame) m_fnFrame(done);
      }
    }
    PutFree(slot);
    if (ok && last) {
      ok = m_pEncoder->Finish();
      m_bFinished = ok;
    }
    // If Render already recorded a reason, Fail keeps that one and this text is ignored.
    if (!ok) Fail(m_pEncoder->Error().empty() ? "encoding failed" : m_pEncoder->Error());
    if (!ok || last) {
      if (m_fnEnd) m_fnEnd();
      return;
    }
  }
}

}  // namespace videoedit
