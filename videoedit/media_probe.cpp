/*
 * Decides whether a media file can be used and what it holds. ProbeMedia checks that the path is a
 * readable regular file, recognizes pictures by their first bytes, and has ProbeStreams decode a
 * first frame of the chosen streams. ProbePngHeader is the cheap alternative that reads only a
 * PNG's header. MediaProbeCache keeps ProbeMedia's results per path and reuses them while the
 * file's identity, size and times stay the same.
 */
#include "videoedit/media_probe.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "videoedit/picture_file.h"

namespace videoedit {

namespace {

enum class Sniffed { kOther, kPng, kBmp, kJpeg };

// Goes by content, not by file extension. A file that cannot be opened or is too short for a
// signature counts as kOther.
Sniffed SniffFile(const std::string& path) {
  unsigned char head[8] = {};
  FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) return Sniffed::kOther;
  const size_t n = std::fread(head, 1, sizeof(head), f);
  std::fclose(f);
  if (n >= 8 && std::memcmp(head, "\x89PNG\r\n\x1a\n", 8) == 0) return Sniffed::kPng;
  if (n >= 2 && head[0] == 'B' && head[1] == 'M') return Sniffed::kBmp;
  if (n >= 3 && head[0] == 0xFF && head[1] == 0xD8 && head[2] == 0xFF) return Sniffed::kJpeg;
  return Sniffed::kOther;
}

// Opens a stream's decoder; null when it has none here.
AVCodecContext* OpenDecoder(const AVStream* stream) {
  const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
  if (codec == nullptr) return nullptr;
  AVCodecContext* context = avcodec_alloc_context3(codec);
  if (context == nullptr) return nullptr;
  // With one thread the decoder adds no frame-threading delay, so a first frame needs fewer
  // packets.
  context->thread_count = 1;
  if (avcodec_parameters_to_context(context, stream->codecpar) < 0 || avcodec_open2(context, codec, nullptr) < 0) {
    // Also sets the pointer to null, so the caller sees a failed open as a missing decoder.
    avcodec_free_context(&context);
  }
  return context;
}

// Read by FFmpeg as the component's own producers read it: the best
// picture and sound streams, each checked by decoding its first frame, so
// that a file whose headers read but whose data does not decode is refused
// now rather than rendered as black or silence.
void ProbeStreams(const std::string& path, MediaProbe* probe) {
  AVFormatContext* format = nullptr;
  AVDictionary* options = LocalFileOptions();
  const bool opened = avformat_open_input(&format, path.c_str(), nullptr, &options) >= 0;
  av_dict_free(&options);
  // Leaves the probe as the caller passed it.
  if (!opened) return;
  if (avformat_find_stream_info(format, nullptr) < 0) {
    avformat_close_input(&format);
    return;
  }
  // Negative when the file has no such stream. One of the two is enough, but each one found must
  // decode.
  const int video = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
  const int audio = av_find_best_stream(format, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
  const int streams[2] = {video, audio};
  AVCodecContext* decoders[2] = {};
  bool decoded[2] = {false, false};
  bool ok = video >= 0 || audio >= 0;
  for (int i = 0; i < 2 && ok; ++i) {
    if (streams[i] < 0) continue;
    decoders[i] = OpenDecoder(format->streams[streams[i]]);
    ok = decoders[i] != nullptr;
  }
  // The demuxer can drop packets of the other streams, which nothing here reads.
  for (unsigned i = 0; i < format->nb_streams; ++i) {
    if (static_cast<int>(i) != video && static_cast<int>(i) != audio) format->streams[i]->discard = AVDISCARD_ALL;
  }
  AVPacket* packet = av_packet_alloc();
  AVFrame* frame = av_frame_alloc();
  ok = ok && packet != nullptr && frame != nullptr;
  // A missing stream counts as done, so a file with sound only waits just for the sound.
  auto done = [&]() { return (video < 0 || decoded[0]) && (audio < 0 || decoded[1]); };
  bool drained = false;
  while (ok && !done() && !drained) {
    // The end of the file and a read error both end the reading.
    drained = av_read_frame(format, packet) < 0;
    for (int i = 0; i < 2; ++i) {
      if (decoders[i] == nullptr || decoded[i]) continue;
      if (drained) {
        // At the end a null packet makes a decoder release frames it held back, so a short file
        // gets one last chance to yield its first frame.
        avcodec_send_packet(decoders[i], nullptr);
      } else if (packet->stream_index == streams[i]) {
        avcodec_send_packet(decoders[i], packet);
      } else {
        continue;
      }
      decoded[i] = avcodec_receive_frame(decoders[i], frame) == 0;
      if (decoded[i] && i == 0) {
        // The size comes from the decoded picture, not from the container's header.
        probe->nWidth = frame->width;
        probe->nHeight = frame->height;
      }
      av_frame_unref(frame);
    }
    av_packet_unref(packet);
  }
  probe->bHasVideo = video >= 0;
  probe->bHasAudio = audio >= 0;
  probe->eKind = probe->bHasVideo ? MediaKind::kVideo : MediaKind::kAudio;
  probe->bOk = ok && done();
  av_frame_free(&frame);
  av_packet_free(&packet);
  for (AVCodecContext*& d : decoders) avcodec_free_context(&d);
  avformat_close_input(&format);
}

}  // namespace

// Reads 26 bytes and decodes no image data, so success vouches for the header only. On failure the
// probe is returned with its defaults.
MediaProbe ProbePngHeader(const std::string& utf8Path) {
  MediaProbe probe;
  unsigned char head[26] = {};
  FILE* f = std::fopen(utf8Path.c_str(), "rb");
  if (f == nullptr) return probe;
  const size_t n = std::fread(head, 1, sizeof(head), f);
  std::fclose(f);
  // PNG numbers are big-endian: the bytes 00 00 07 80 give 1920. The casts keep a high first byte
  // from being shifted into a sign bit.
  auto be32 = [&head](int at) {
    return static_cast<uint32_t>(head[at]) << 24 | static_cast<uint32_t>(head[at + 1]) << 16 |
           static_cast<uint32_t>(head[at + 2]) << 8 | static_cast<uint32_t>(head[at + 3]);
  };
  // Signature, then the IHDR chunk: length 13, width, height, bit depth,
  // colour type.
  if (n < sizeof(head) || std::memcmp(head, "\x89PNG\r\n\x1a\n", 8) != 0 || be32(8) != 13 ||
      std::memcmp(head + 12, "IHDR", 4) != 0) {
    return probe;
  }
  const uint32_t width = be32(16);
  const uint32_t height = be32(20);
  const int depth = head[24];
  const int type = head[25];
  const bool depthOk = depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;
  const bool typeOk = type == 0 || type == 2 || type == 3 || type == 4 || type == 6;
  // Sizes from 1 to 16384 pass, which also makes the casts to int below lossless.
  if (width == 0 || height == 0 || width > 16384 || height > 16384 || !depthOk || !typeOk) return probe;
  probe.bOk = true;
  probe.eKind = MediaKind::kStill;
  probe.bHasVideo = true;
  probe.bIsPng = true;
  probe.nWidth = static_cast<int>(width);
  probe.nHeight = static_cast<int>(height);
  return probe;
}

MediaProbe ProbeMedia(const std::string& utf8Path) {
  MediaProbe probe;
  struct stat st {};
  const char* unreadable = nullptr;
  if (utf8Path.empty() || stat(utf8Path.c_str(), &st) != 0) {
    // For an empty path stat was not called, so errno says nothing about it and ENOENT is used
    // directly.
    unreadable = utf8Path.empty() ? std::strerror(ENOENT) : std::strerror(errno);
  } else if (!S_ISREG(st.st_mode)) {
    // Tested before anything opens the path, as opening a pipe could block.
    unreadable = "not a regular file";
  } else if (access(utf8Path.c_str(), R_OK) != 0) {
    unreadable = std::strerror(errno);
  }
  if (unreadable != nullptr) {
    probe.strError = "cannot read " + utf8Path + ": " + unreadable;
    return probe;
  }
  const Sniffed sniffed = SniffFile(utf8Path);
  probe.bIsPng = sniffed == Sniffed::kPng;
  ProbeStreams(utf8Path, &probe);
  if (sniffed != Sniffed::kOther) {
    // A picture file: one frame, shown for as long as its clip lasts.
    probe.eKind = MediaKind::kStill;
    // ProbeStreams reports a picture as a video stream; the signature overrides that, and a
    // picture needs a decoded size to be accepted.
    probe.bHasAudio = false;
    probe.bOk = probe.bOk && probe.bHasVideo && probe.nWidth > 0 && probe.nHeight > 0;
  } else {
    // Only stills report a size; the one found for a video is dropped.
    probe.nWidth = 0;
    probe.nHeight = 0;
  }
  if (!probe.bOk) probe.strError = "cannot decode " + utf8Path;
  return probe;
}

MediaProbe MediaProbeCache::Probe(const std::string& utf8Path) {
  struct stat st {};
  if (utf8Path.empty() || stat(utf8Path.c_str(), &st) != 0) {
    // Without file details there is nothing to compare later, so this result is not stored and the
    // next call probes again.
    ++m_nProbes;
    return ProbeMedia(utf8Path);
  }
  Entry key;
  key.nDevice = st.st_dev;
  key.nInode = st.st_ino;
  key.nSize = st.st_size;
  // Seconds and nanoseconds become one number: 1 s and 5 ns give 1000000005.
  key.nModified = static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
  key.nChanged = static_cast<long long>(st.st_ctim.tv_sec) * 1000000000LL + st.st_ctim.tv_nsec;
  auto found = m_entries.find(utf8Path);
  if (found != m_entries.end()) {
    const Entry& e = found->second;
    // The change time also catches an edit that kept the size and set the modification time back,
    // and the inode a file replaced under the same name.
    if (e.nDevice == key.nDevice && e.nInode == key.nInode && e.nSize == key.nSize && e.nModified == key.nModified &&
        e.nChanged == key.nChanged) {
      ++m_nHits;
      return e.probe;
    }
  }
  // Taken before the probe: a change while probing shows next time.
  ++m_nProbes;
  key.probe = ProbeMedia(utf8Path);
  MediaProbe result = key.probe;
  // Replaces an outdated entry for the path. Failed probes are stored too, so an undecodable file
  // is not decoded again until it changes.
  m_entries[utf8Path] = std::move(key);
  return result;
}

}  // namespace videoedit
