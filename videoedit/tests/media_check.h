// Helpers for the video component's tests: a user-interface task queue the
// test thread drains, and checks of rendered files through ffprobe/ffmpeg.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace videoedit_test {

// The fixtures folder (made at build time).
std::string Fixture(const std::string& name);
// A fresh folder for one test's outputs, removed by the caller's TempDir.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  const std::string& Path() const { return m_strPath; }
  std::string File(const std::string& name) const { return m_strPath + "/" + name; }

 private:
  std::string m_strPath;
};

// Installs itself as the UI task poster for its lifetime.
class TaskQueue {
 public:
  TaskQueue();
  ~TaskQueue();
  // Runs queued tasks on this thread until `done` holds or the time is up;
  // returns `done()`.
  bool RunUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout);
  // Runs what the queue holds, and what those tasks post, until it is empty.
  int RunPending();
  // Waits, running nothing, until at least `count` tasks are queued; false
  // when the time is up first.
  bool WaitForQueued(size_t count, std::chrono::milliseconds timeout);
};

bool FileExists(const std::string& path);
int64_t FileSize(const std::string& path);
std::string ReadFile(const std::string& path);

// Runs a shell command; returns its standard output (empty on failure).
std::string Capture(const std::string& command);

// ffprobe's stream and format entries: "stream0.codec_name" style keys
// (stream index), the first video and audio stream's also as
// "video.codec_name" and "audio.sample_rate", and "format.duration".
std::map<std::string, std::string> Probe(const std::string& path);

// Frame n (counted from 0) decoded exactly, as RGB bytes.
struct Picture {
  int nWidth = 0;
  int nHeight = 0;
  std::vector<uint8_t> rgb;
  bool Valid() const { return nWidth > 0 && !rgb.empty(); }
  // Channel c (0 R, 1 G, 2 B) at x, y.
  int At(int x, int y, int c) const { return rgb[(static_cast<size_t>(y) * nWidth + x) * 3 + c]; }
  // Mean of channel c over a rectangle.
  double Mean(int x, int y, int w, int h, int c) const;
  // Luma (BT.601) at x, y.
  double Luma(int x, int y) const;
};
Picture ExtractFrame(const std::string& path, int n);
// Several frames with one decoding pass, by frame number.
std::map<int, Picture> ExtractFrames(const std::string& path, const std::vector<int>& frames);
int CountFrames(const std::string& path);

// Sound of [start, start + length) seconds as mono 16-bit samples at 44.1 kHz.
std::vector<int16_t> ExtractSound(const std::string& path, double start, double length);
double Rms(const std::vector<int16_t>& samples);
// Rough main frequency from zero crossings.
double ZeroCrossingHz(const std::vector<int16_t>& samples, int rate = 44100);

}  // namespace videoedit_test
