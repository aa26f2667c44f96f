/*
 * Gives the editor tests a queue in place of the message loop, and lets them look into exported
 * media by running ffprobe and ffmpeg in a shell. Tasks posted from other threads collect in one
 * file-wide queue and run on whichever thread calls RunPending or RunUntil. Media checks build a
 * command, quote the path and read the output through ReadPipe, which gives back nothing when the
 * command fails. Failures therefore show up as empty maps, empty sample lists or -1.
 */
#include "videoedit/tests/media_check.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>

#include "platform/system/ui_task.h"

namespace videoedit_test {

namespace {

// Guards g_tasks. These are shared by every TaskQueue, so only one may live at a time: destroying
// either would remove the poster and tasks of both.
std::mutex g_mutex;
std::condition_variable g_posted;
std::deque<UiTask> g_tasks;

// Inside single quotes the shell takes everything literally except the quote itself, which closes
// the string, adds an escaped quote and opens it again: it's becomes 'it'\''s'.
std::string Quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) {
    if (c == '\'') {
      q += "'\\''";
    } else {
      q += c;
    }
  }
  return q + "'";
}

std::string ReadPipe(const std::string& command, bool binary) {
  (void)binary;
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return out;
  char buffer[65536];
  size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof(buffer), pipe)) > 0) out.append(buffer, n);
  // pclose waits for the command and returns its status; output cut short by a failure is dropped
  // rather than taken for a whole result.
  if (pclose(pipe) != 0) out.clear();
  return out;
}

}  // namespace

std::string Fixture(const std::string& name) { return std::string(VIDEOEDIT_FIXTURES) + "/" + name; }

TempDir::TempDir() {
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/videoedit-test-XXXXXX";
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  // mkdtemp writes the chosen name over the X's, hence the writable, terminated copy. On failure
  // the path stays empty and the destructor removes nothing.
  if (mkdtemp(buffer.data()) != nullptr) m_strPath = buffer.data();
}

TempDir::~TempDir() {
  std::error_code ec;
  if (!m_strPath.empty()) std::filesystem::remove_all(m_strPath, ec);
}

TaskQueue::TaskQueue() {
  SetUiTaskPoster([](UiTask task) {
    {
      std::lock_guard<std::mutex> lock(g_mutex);
      g_tasks.push_back(std::move(task));
    }
    // Notified after the lock is released, so a woken waiter can take the mutex at once.
    g_posted.notify_all();
    return true;
  });
}

TaskQueue::~TaskQueue() {
  // The poster goes first, so that nothing is routed here once the leftover tasks are dropped,
  // unrun.
  SetUiTaskPoster(UiTaskPoster());
  std::lock_guard<std::mutex> lock(g_mutex);
  g_tasks.clear();
}

int TaskQueue::RunPending() {
  int ran = 0;
  for (;;) {
    UiTask task;
    {
      std::lock_guard<std::mutex> lock(g_mutex);
      if (g_tasks.empty()) return ran;
      task = std::move(g_tasks.front());
      g_tasks.pop_front();
    }
    // Runs without the lock: a task may post another, which takes the same non-recursive mutex.
    // Such tasks run in this same call.
    task();
    ++ran;
  }
}

bool TaskQueue::RunUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    RunPending();
    // Checked before the deadline, so even a zero timeout runs the pending tasks and tests the
    // condition once.
    if (done()) return true;
    if (std::chrono::steady_clock::now() >= end) return false;
    // Woken by a post; the short bound covers conditions no task reports.
    std::unique_lock<std::mutex> lock(g_mutex);
    g_posted.wait_for(lock, std::chrono::milliseconds(5), [] { return !g_tasks.empty(); });
  }
}

// Only waits; the tasks stay queued until RunPending or RunUntil takes them.
bool TaskQueue::WaitForQueued(size_t count, std::chrono::milliseconds timeout) {
  std::unique_lock<std::mutex> lock(g_mutex);
  return g_posted.wait_for(lock, timeout, [count] { return g_tasks.size() >= count; });
}

bool FileExists(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0;
}

// -1 tells a missing file from an empty one, which gives 0.
int64_t FileSize(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 ? static_cast<int64_t>(st.st_size) : -1;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

std::string Capture(const std::string& command) { return ReadPipe(command, false); }

std::map<std::string, std::string> Probe(const std::string& path) {
  std::map<std::string, std::string> result;
  const std::string text = Capture(
      "ffprobe -v error -show_entries "
      "stream=index,codec_name,codec_type,width,height,r_frame_rate,sample_rate,channels,sample_aspect_ratio:"
      "format=duration,format_name -of flat " +
      Quote(path));
  // Lines like: streams.stream.0.codec_name="mpeg1video"
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    const size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    std::string key = line.substr(0, eq);
    std::string value = line.substr(eq + 1);
    if (value.size() >= 2 && value.front() == '"') value = value.substr(1, value.size() - 2);
    const std::string streamPrefix = "streams.stream.";
    if (key.rfind(streamPrefix, 0) == 0) {
      key = key.substr(streamPrefix.size());
      const size_t dot = key.find('.');
      // streams.stream.0.codec_name becomes stream0.codec_name; keys without the prefix stay as
      // they are.
      key = "stream" + key.substr(0, dot) + key.substr(dot);
    }
    result[key] = value;
  }
  // The first video and the first audio stream also under "video." and
  // "audio." (program streams may start with a navigation stream).
  for (int i = 0; i < 8; ++i) {
    const std::string prefix = "stream" + std::to_string(i) + ".";
    auto type = result.find(prefix + "codec_type");
    if (type == result.end()) continue;
    const std::string alias = type->second + ".";
    // An earlier stream of this type already holds the alias, so the lowest index wins.
    if (result.count(alias + "codec_type") != 0) continue;
    std::map<std::string, std::string> copies;
    for (const auto& [k, v] : result) {
      if (k.rfind(prefix, 0) == 0) copies[alias + k.substr(prefix.size())] = v;
    }
    result.insert(copies.begin(), copies.end());
  }
  return result;
}

double Picture::Mean(int x, int y, int w, int h, int c) const {
  double sum = 0.0;
  for (int j = y; j < y + h; ++j) {
    for (int i = x; i < x + w; ++i) sum += At(i, j, c);
  }
  // The rectangle must not be empty, as its area is the divisor.
  return sum / (static_cast<double>(w) * h);
}

// The BT.601 weights add up to 1, so a grey keeps its value; pure red (255, 0, 0) gives about 76.
double Picture::Luma(int x, int y) const { return 0.299 * At(x, y, 0) + 0.587 * At(x, y, 1) + 0.114 * At(x, y, 2); }

Picture ExtractFrame(const std::string& path, int n) {
  std::map<int, Picture> frames = ExtractFrames(path, {n});
  return frames[n];
}

// All or nothing: if one wanted frame is missing, the map comes back empty. Frame numbers count
// from 0.
std::map<int, Picture> ExtractFrames(const std::string& path, const std::vector<int>& frames) {
  std::map<int, Picture> result;
  const std::map<std::string, std::string> info = Probe(path);
  auto w = info.find("video.width");
  auto h = info.find("video.height");
  if (w == info.end() || h == info.end() || frames.empty()) return result;
  const int width = std::atoi(w->second.c_str());
  const int height = std::atoi(h->second.c_str());
  std::vector<int> wanted = frames;
  // ffmpeg writes the frames in stream order and each once, so the list must match for output i to
  // be wanted[i]: {7, 2, 2} becomes {2, 7}.
  std::sort(wanted.begin(), wanted.end());
  wanted.erase(std::unique(wanted.begin(), wanted.end()), wanted.end());
  // Decoding from the start and selecting by frame number is exact.
  std::string select;
  // The plus acts as "or". The comma is escaped because ffmpeg would otherwise read it as the end
  // of the filter.
  for (int n : wanted) select += (select.empty() ? "" : "+") + std::string("eq(n\\,") + std::to_string(n) + ")";
  const std::string data = ReadPipe("ffmpeg -nostdin -v error -i " + Quote(path) + " -vf 'select=" + select +
                                        "' -vsync 0 -f rawvideo -pix_fmt rgb24 -",
                                    true);
  // Three bytes per pixel without row padding: 1280 x 720 takes 2764800 bytes.
  const size_t frameBytes = static_cast<size_t>(width) * height * 3;
  if (data.size() != frameBytes * wanted.size()) return result;
  for (size_t i = 0; i < wanted.size(); ++i) {
    Picture& p = result[wanted[i]];
    p.nWidth = width;
    p.nHeight = height;
    p.rgb.assign(data.begin() + static_cast<std::ptrdiff_t>(i * frameBytes),
                 data.begin() + static_cast<std::ptrdiff_t>((i + 1) * frameBytes));
  }
  return result;
}

// Counts by decoding the whole stream, not from the header.
int CountFrames(const std::string& path) {
  const std::string text = Capture("ffprobe -v error -count_frames -select_streams v:0 -show_entries "
                                   "stream=nb_read_frames -of csv=p=0 " +
                                   Quote(path));
  return text.empty() ? -1 : std::atoi(text.c_str());
}

// Mixed to mono at 44100 Hz whatever the file holds, so one second gives about 44100 samples;
// fewer come when the sound ends early.
std::vector<int16_t> ExtractSound(const std::string& path, double start, double length) {
  char range[96];
  std::snprintf(range, sizeof(range), "atrim=start=%.3f:duration=%.3f", start, length);
  const std::string data = ReadPipe("ffmpeg -nostdin -v error -i " + Quote(path) + " -vn -af " + range +
                                        " -ac 1 -ar 44100 -f s16le -",
                                    true);
  std::vector<int16_t> samples(data.size() / 2);
  for (size_t i = 0; i < samples.size(); ++i) {
    // Low byte first. The casts to uint8_t keep a negative char from filling the upper bits: FE FF
    // gives -2.
    samples[i] = static_cast<int16_t>(static_cast<uint8_t>(data[2 * i]) | (static_cast<uint8_t>(data[2 * i + 1]) << 8));
  }
  return samples;
}

double Rms(const std::vector<int16_t>& samples) {
  if (samples.empty()) return 0.0;
  double sum = 0.0;
  for (int16_t s : samples) sum += static_cast<double>(s) * s;
  return std::sqrt(sum / static_cast<double>(samples.size()));
}

double ZeroCrossingHz(const std::vector<int16_t>& samples, int rate) {
  if (samples.size() < 2) return 0.0;
  int crossings = 0;
  for (size_t i = 1; i < samples.size(); ++i) {
    if ((samples[i - 1] < 0) != (samples[i] < 0)) ++crossings;
  }
  // A tone crosses zero twice per cycle: 880 crossings in one second are 440 Hz. Zero counts as
  // positive, so digital silence gives 0.
  return crossings / 2.0 / (static_cast<double>(samples.size()) / rate);
}

}  // namespace videoedit_test
