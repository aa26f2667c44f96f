// One export: a timeline rendered into a file by two threads of its own.
// The rendering thread pulls the frames from the MLT graph in order and
// copies each picture (4:2:0) and its sound into one of a few reused
// slots; the encoding thread encodes and writes them in the same order
// (FrameEncoder). Both cores work, and since each thread takes every frame
// in order with fixed thread counts, the same project always gives the same
// bytes. The encoding thread reports each written frame and the end through
// callbacks; the owner (on the user-interface thread) starts, stops and
// finally closes the run. Destroying a run stops it first.
#pragma once

#include <framework/mlt.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "videoedit/frame_encoder.h"
#include "videoedit/mlt_timeline.h"
#include "videoedit/output_formats.h"

struct SwsContext;

namespace videoedit {

struct ExportTarget {
  std::string strPath;       // UTF-8 file-system path written (and read back)
  std::string strShownPath;  // the output as messages name it; strPath when empty
  const OutputEncoding* pEncoding = nullptr;
  int nWidth = 0;  // encoded frame size
  int nHeight = 0;
  int nSarNum = 1;  // pixel shape written into the file
  int nSarDen = 1;
};

class ExportRun {
 public:
  // Called on the encoding thread: frames written so far (1 to Frames()).
  using FrameCallback = std::function<void(int64_t framesDone)>;
  // Called once on the encoding thread when the run ends by itself (every
  // frame written, or a failure).
  using EndCallback = std::function<void()>;

  ExportRun(std::unique_ptr<MltTimeline> timeline, ExportTarget target);
  ~ExportRun();
  ExportRun(const ExportRun&) = delete;
  ExportRun& operator=(const ExportRun&) = delete;

  // Creates the file and starts both threads. FALSE (with *error) when an
  // encoder refuses the settings or the file cannot be made.
  bool Start(FrameCallback onFrame, EndCallback onEnd, std::string* error);
  // Stops both threads and waits for them (a frame's time at most). No
  // callback runs after it returns.
  void Stop();
  // After the end: whether every frame was written and the file completed.
  // Call after Stop.
  bool Succeeded(std::string* error) const;

  int64_t Frames() const { return m_pTimeline->Frames(); }
  double Fps() const { return m_pTimeline->Fps(); }
  const std::string& Path() const { return m_target.strPath; }

 private:
  // A rendered frame on its way from the rendering to the encoding thread.
  struct Slot {
    AVFrame* pPicture = nullptr;
    std::vector<float> sound;  // interleaved stereo
    bool bLast = false;        // nothing follows (the end, or a failure)
  };

  void Render();
  void Encode();
  bool RenderFrame(int64_t position, Slot* slot);
  bool ConvertPicture(const uint8_t* image, mlt_image_format format, int width, int height, AVFrame* picture);
  void Fail(const std::string& why);
  // The queue between the threads: free slots go to the renderer, filled
  // ones to the encoder. Null when stopping.
  Slot* TakeFree();
  void PutFilled(Slot* slot);
  Slot* TakeFilled();
  void PutFree(Slot* slot);

  std::unique_ptr<MltTimeline> m_pTimeline;
  ExportTarget m_target;
  std::unique_ptr<FrameEncoder> m_pEncoder;
  FrameCallback m_fnFrame;
  EndCallback m_fnEnd;
  std::vector<Slot> m_slots;
  SwsContext* m_pConverter = nullptr;  // the rendering thread's

  std::mutex m_mutex;
  std::condition_variable m_changed;
  std::deque<Slot*> m_free;
  std::deque<Slot*> m_filled;  // in frame order
  bool m_bStopping = false;
  std::string m_strError;  // the first failure

  std::thread m_renderThread;
  std::thread m_encodeThread;
  std::atomic<int64_t> m_nFramesDone{0};
  std::atomic<bool> m_bFinished{false};  // the file was completed
};

}  // namespace videoedit
