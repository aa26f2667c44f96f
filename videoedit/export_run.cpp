#include "videoedit/export_run.h"

#include <sys/stat.h>

#include <utility>

namespace videoedit {

ExportRun::ExportRun(std::unique_ptr<MltTimeline> timeline, ExportTarget target)
    : m_pTimeline(std::move(timeline)), m_target(std::move(target)) {}

ExportRun::~ExportRun() {
  Stop();
  if (m_consumer != nullptr) mlt_consumer_close(m_consumer);
  m_consumer = nullptr;
  // The graph goes after the consumer that pulled from it.
  m_pTimeline.reset();
}

void ExportRun::Configure() {
  const OutputEncoding& e = *m_target.pEncoding;
  mlt_properties p = MLT_CONSUMER_PROPERTIES(m_consumer);
  mlt_properties_set(p, "f", e.pszMuxer);
  mlt_properties_set(p, "vcodec", e.pszVideoCodec);
  mlt_properties_set(p, "acodec", e.pszAudioCodec);
  // Numbers go in as numbers: MLT renders them without the locale.
  mlt_properties_set_int(p, "vb", e.nVideoBitrate);
  if (e.nVideoMaxRate > 0) mlt_properties_set_int(p, "maxrate", e.nVideoMaxRate);
  if (e.nVideoMinRate > 0) mlt_properties_set_int(p, "minrate", e.nVideoMinRate);
  if (e.nVideoBufferSize > 0) mlt_properties_set_int(p, "bufsize", e.nVideoBufferSize);
  mlt_properties_set_int(p, "g", e.nGopSize);
  mlt_properties_set_int(p, "ab", e.nAudioBitrate);
  mlt_properties_set_int(p, "frequency", e.nSampleRate);
  mlt_properties_set_int(p, "channels", e.nChannels);
  if (e.nMuxRate > 0) mlt_properties_set_int(p, "muxrate", e.nMuxRate);
  if (e.nPacketSize > 0) mlt_properties_set_int(p, "packetsize", e.nPacketSize);
  if (e.bScanOffset) mlt_properties_set_int(p, "scan_offset", 1);
  if (e.pszVideoTag != nullptr) mlt_properties_set(p, "vtag", e.pszVideoTag);
  mlt_properties_set(p, "pix_fmt", "yuv420p");
  mlt_properties_set_int(p, "width", m_target.nWidth);
  mlt_properties_set_int(p, "height", m_target.nHeight);
  mlt_properties_set_int(p, "sample_aspect_num", m_target.nSarNum);
  mlt_properties_set_int(p, "sample_aspect_den", m_target.nSarDen);
  mlt_properties_set_int(p, "progressive", 1);
  // Every frame rendered, in order, on the consumer's one thread: the same
  // project always gives the same bytes.
  mlt_properties_set_int(p, "real_time", 0);
  mlt_properties_set_int(p, "threads", 1);
  mlt_properties_set_int(p, "terminate_on_pause", 1);
}

bool ExportRun::Start(FrameCallback onFrame, EndCallback onEnd, std::string* error) {
  m_fnFrame = std::move(onFrame);
  m_fnEnd = std::move(onEnd);
  m_consumer = mlt_factory_consumer(m_pTimeline->Profile(), "avformat", m_target.strPath.c_str());
  if (m_consumer == nullptr) {
    if (error != nullptr) *error = "cannot make the encoder";
    return false;
  }
  Configure();
  mlt_properties p = MLT_CONSUMER_PROPERTIES(m_consumer);
  mlt_events_listen(p, this, "consumer-frame-show", &ExportRun::OnFrameShow);
  mlt_events_listen(p, this, "consumer-stopped", &ExportRun::OnStopped);
  mlt_events_listen(p, this, "consumer-fatal-error", &ExportRun::OnFatal);
  if (mlt_consumer_connect(m_consumer, m_pTimeline->Service()) != 0 || !Launch()) {
    if (error != nullptr) *error = "cannot start the encoder";
    Stop();
    return false;
  }
  return true;
}

bool ExportRun::Launch() {
  m_nFramesDone = 0;
  m_bEnded = false;
  m_bSilenced = false;
  // From the first frame at normal speed: a paused producer would end the
  // rendering at once (terminate_on_pause).
  mlt_producer producer = MLT_PRODUCER(m_pTimeline->Service());
  mlt_producer_seek(producer, 0);
  mlt_producer_set_speed(producer, 1.0);
  return mlt_consumer_start(m_consumer) == 0;
}

bool ExportRun::EndedWithoutFrames() const { return m_bEnded && m_nFramesDone.load() == 0 && !m_bFatal; }

bool ExportRun::Relaunch() {
  if (m_consumer == nullptr) return false;
  Stop();  // joins the thread that gave up
  return Launch();
}

void ExportRun::Stop() {
  if (m_consumer == nullptr) return;
  // Stopping may report the stop on this thread; that is no end of the
  // rendering, so callbacks are silenced first.
  m_bSilenced = true;
  mlt_consumer_stop(m_consumer);
}

bool ExportRun::Succeeded(std::string* error) const {
  std::string why;
  struct stat st {};
  if (m_bFatal) {
    why = "the encoder failed";
  } else if (m_nFramesDone.load() < Frames()) {
    why = "rendering ended early, after " + std::to_string(m_nFramesDone.load()) + " of " +
          std::to_string(Frames()) + " frames";
  } else if (stat(m_target.strPath.c_str(), &st) != 0 || st.st_size <= 0) {
    why = "no output file was written";
  }
  if (!why.empty() && error != nullptr) *error = why;
  return why.empty();
}

void ExportRun::OnFrameShow(mlt_properties, void* self, mlt_event_data data) {
  ExportRun* run = static_cast<ExportRun*>(self);
  mlt_frame frame = mlt_event_data_to_frame(data);
  if (frame == nullptr || run->m_bSilenced) return;
  const int64_t done = static_cast<int64_t>(mlt_frame_get_position(frame)) + 1;
  if (done <= run->m_nFramesDone.load()) return;
  run->m_nFramesDone = done;
  if (run->m_fnFrame) run->m_fnFrame(done);
}

void ExportRun::OnStopped(mlt_properties, void* self, mlt_event_data) {
  ExportRun* run = static_cast<ExportRun*>(self);
  if (run->m_bSilenced || run->m_bEnded.exchange(true)) return;
  if (run->m_fnEnd) run->m_fnEnd();
}

void ExportRun::OnFatal(mlt_properties, void* self, mlt_event_data) { static_cast<ExportRun*>(self)->m_bFatal = true; }

}  // namespace videoedit
