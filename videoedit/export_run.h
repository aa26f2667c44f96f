// One export: an MLT avformat consumer rendering a timeline into a file on
// its own thread. The consumer thread reports each finished frame and the
// end through callbacks; the owner (on the user-interface thread) starts,
// stops and finally closes the run. Destroying a run stops it first.
#pragma once

#include <framework/mlt.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "videoedit/mlt_timeline.h"
#include "videoedit/output_formats.h"

namespace videoedit {

struct ExportTarget {
  std::string strPath;  // UTF-8 file-system path
  const OutputEncoding* pEncoding = nullptr;
  int nWidth = 0;       // encoded frame size
  int nHeight = 0;
  int nSarNum = 1;      // pixel shape written into the file
  int nSarDen = 1;
};

class ExportRun {
 public:
  // Called on the consumer thread: frames done so far (1 to Frames()).
  using FrameCallback = std::function<void(int64_t framesDone)>;
  // Called once on the consumer thread when rendering ends by itself.
  using EndCallback = std::function<void()>;

  ExportRun(std::unique_ptr<MltTimeline> timeline, ExportTarget target);
  ~ExportRun();
  ExportRun(const ExportRun&) = delete;
  ExportRun& operator=(const ExportRun&) = delete;

  // Starts rendering in the background. FALSE (with *error) when the
  // consumer cannot be made or started.
  bool Start(FrameCallback onFrame, EndCallback onEnd, std::string* error);
  // Stops the consumer and waits for its thread (a frame's time at most).
  // No callback runs after it returns.
  void Stop();
  // After the end: whether every frame was written and the file is there.
  // Call after Stop.
  bool Succeeded(std::string* error) const;

  // MLT's avformat consumer can lose the race between its new thread and
  // the start call that marks it running; the thread then ends before its
  // first frame, with no error. Such a run is started again (on the
  // user-interface thread, after its end was reported).
  bool EndedWithoutFrames() const;
  bool Relaunch();

  int64_t Frames() const { return m_pTimeline->Frames(); }
  double Fps() const { return m_pTimeline->Fps(); }
  const std::string& Path() const { return m_target.strPath; }

 private:
  static void OnFrameShow(mlt_properties owner, void* self, mlt_event_data data);
  static void OnStopped(mlt_properties owner, void* self, mlt_event_data data);
  static void OnFatal(mlt_properties owner, void* self, mlt_event_data data);
  void Configure();
  bool Launch();

  std::unique_ptr<MltTimeline> m_pTimeline;
  ExportTarget m_target;
  mlt_consumer m_consumer = nullptr;
  FrameCallback m_fnFrame;
  EndCallback m_fnEnd;
  std::atomic<int64_t> m_nFramesDone{0};
  std::atomic<bool> m_bFatal{false};
  std::atomic<bool> m_bEnded{false};
  std::atomic<bool> m_bSilenced{false};
};

}  // namespace videoedit
