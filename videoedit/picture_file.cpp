/*
 * Opens local media files through FFmpeg in two ways. One hands back an open demuxer and decoder
 * for the best stream of a requested type, for the caller to read from. The other decodes a single
 * picture to tightly packed RGBA and keeps nothing open. Both open their input with the same
 * options, which limit FFmpeg to the file protocol. The picture path copies common packed layouts
 * directly and leaves the rest to swscale.
 */
#include "videoedit/picture_file.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
#include <libswscale/swscale.h>
}

#include <cstddef>

namespace videoedit {

// The caller owns the dictionary. avformat_open_input swaps it for one holding the entries it did
// not use, so it has to be freed after the call, whether or not the open succeeded.
AVDictionary* LocalFileOptions() {
  AVDictionary* options = nullptr;
  av_dict_set(&options, "protocol_whitelist", "file", 0);
  return options;
}

// Nothing is released on failure: *format and *codec may already be set, so the caller frees both
// either way. Both should be null on entry, since a failure before the decoder is allocated leaves
// *codec as it came. The path is appended directly to the reason, so noStream needs its own
// trailing space.
bool OpenStreamDecoder(const std::string& path, AVMediaType type, int threads, const char* noStream,
                       AVFormatContext** format, AVCodecContext** codec, int* stream, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error != nullptr) *error = why + path;
    return false;
  };
  AVDictionary* options = LocalFileOptions();
  const bool opened = avformat_open_input(format, path.c_str(), nullptr, &options) >= 0;
  av_dict_free(&options);
  if (!opened) return fail("cannot open ");
  if (avformat_find_stream_info(*format, nullptr) < 0) return fail("cannot read ");
  const AVCodec* decoder = nullptr;
  *stream = av_find_best_stream(*format, type, -1, -1, &decoder, 0);
  if (*stream < 0 || decoder == nullptr) return fail(noStream);
  // Lets the demuxer drop the packets of the other streams, so that reading yields those of the
  // chosen one.
  for (unsigned i = 0; i < (*format)->nb_streams; ++i) {
    if (static_cast<int>(i) != *stream) (*format)->streams[i]->discard = AVDISCARD_ALL;
  }
  *codec = avcodec_alloc_context3(decoder);
  if (*codec == nullptr || avcodec_parameters_to_context(*codec, (*format)->streams[*stream]->codecpar) < 0) {
    return fail("cannot decode ");
  }
  (*codec)->thread_count = threads;
  if (avcodec_open2(*codec, decoder, nullptr) < 0) return fail("cannot decode ");
  return true;
}

namespace {

// The decoders' usual RGB, grey and palette layouts are copied pixel for
// pixel (the scaler would take some of them through Y'CbCr and change
// values); anything else (a JPEG's Y'CbCr) goes through the scaler.
bool ToRgba(const AVFrame* frame, uint8_t* out) {
  const int w = frame->width;
  const int h = frame->height;
  const auto format = static_cast<AVPixelFormat>(frame->format);
  // Byte offsets of R, G, B, A in a packed pixel (A < 0: opaque), bytes a
  // pixel, and for 16-bit samples the step to a sample's high byte.
  int r = 0, g = 1, b = 2, a = -1, bytes = 3;
  switch (format) {
    case AV_PIX_FMT_RGBA: a = 3; bytes = 4; break;
    case AV_PIX_FMT_RGB24: break;
    case AV_PIX_FMT_BGR24: r = 2; b = 0; break;
    case AV_PIX_FMT_BGRA: r = 2; b = 0; a = 3; bytes = 4; break;
    case AV_PIX_FMT_BGR0: r = 2; b = 0; bytes = 4; break;
    case AV_PIX_FMT_ARGB: r = 1; g = 2; b = 3; a = 0; bytes = 4; break;
    // Big-endian samples start with their high byte, so these offsets keep the top eight bits:
    // 0x12FF becomes 0x12.
    case AV_PIX_FMT_RGB48BE: g = 2; b = 4; bytes = 6; break;
    case AV_PIX_FMT_RGBA64BE: g = 2; b = 4; a = 6; bytes = 8; break;
    case AV_PIX_FMT_GRAY8: r = g = b = 0; bytes = 1; break;
    case AV_PIX_FMT_YA8: r = g = b = 0; a = 1; bytes = 2; break;
    case AV_PIX_FMT_GRAY16BE: r = g = b = 0; bytes = 2; break;
    case AV_PIX_FMT_YA16BE: r = g = b = 0; a = 2; bytes = 4; break;
    case AV_PIX_FMT_PAL8: {
      // The palette: native 32-bit 0xAARRGGBB entries.
      const uint32_t* palette = reinterpret_cast<const uint32_t*>(frame->data[1]);
      for (int y = 0; y < h; ++y) {
        const uint8_t* row = frame->data[0] + static_cast<ptrdiff_t>(y) * frame->linesize[0];
        for (int x = 0; x < w; ++x, out += 4) {
          const uint32_t c = palette[row[x]];
          // For example, the entry 0x80FF4000 is written as 255, 64, 0 with alpha 128.
          out[0] = static_cast<uint8_t>(c >> 16);
          out[1] = static_cast<uint8_t>(c >> 8);
          out[2] = static_cast<uint8_t>(c);
          out[3] = static_cast<uint8_t>(c >> 24);
        }
      }
      return true;
    }
    default: {
      SwsContext* sws = sws_getContext(w, h, format, w, h, AV_PIX_FMT_RGBA, SWS_BICUBIC | SWS_ACCURATE_RND, nullptr,
                                       nullptr, nullptr);
      if (sws == nullptr) return false;
      uint8_t* planes[4] = {out, nullptr, nullptr, nullptr};
      int strides[4] = {w * 4, 0, 0, 0};
      // sws_scale returns the number of rows written, so anything but the full height counts as
      // failure.
      const bool ok = sws_scale(sws, frame->data, frame->linesize, 0, h, planes, strides) == h;
      sws_freeContext(sws);
      return ok;
    }
  }
  for (int y = 0; y < h; ++y) {
    // Rows are stepped by linesize, which may include padding or be negative for a bottom-up
    // image; the output has no gaps between rows.
    const uint8_t* p = frame->data[0] + static_cast<ptrdiff_t>(y) * frame->linesize[0];
    for (int x = 0; x < w; ++x, p += bytes, out += 4) {
      out[0] = p[r];
      out[1] = p[g];
      out[2] = p[b];
      out[3] = a >= 0 ? p[a] : 255;
    }
  }
  return true;
}

}  // namespace

// Takes the first frame of stream 0. *picture is left untouched unless a frame of acceptable size
// was decoded; if only the conversion then fails, it already has the new size, so its contents
// count only when TRUE is returned.
bool DecodePictureFile(const std::string& utf8Path, PictureFile* picture) {
  AVFormatContext* format = nullptr;
  AVDictionary* options = LocalFileOptions();
  const bool opened = avformat_open_input(&format, utf8Path.c_str(), nullptr, &options) >= 0;
  av_dict_free(&options);
  if (!opened) return false;
  // The picture demuxers know the codec from the file's first bytes; the
  // stream's details come from decoding, so no stream search is needed.
  AVCodecContext* codec = nullptr;
  AVPacket* packet = av_packet_alloc();
  AVFrame* frame = av_frame_alloc();
  bool ok = false;
  if (format->nb_streams >= 1 && packet != nullptr && frame != nullptr &&
      format->streams[0]->codecpar->codec_type == AVMEDIA_TYPE_VIDEO) {
    const AVCodec* decoder = avcodec_find_decoder(format->streams[0]->codecpar->codec_id);
    codec = decoder != nullptr ? avcodec_alloc_context3(decoder) : nullptr;
    if (codec != nullptr && avcodec_parameters_to_context(codec, format->streams[0]->codecpar) >= 0) {
      codec->thread_count = 1;
      if (avcodec_open2(codec, decoder, nullptr) >= 0) {
        bool decoded = false;
        bool drained = false;
        // A decoder may hold its frame back until the input ends. When reading stops, the null
        // packet starts draining and one last receive collects that frame; if there is still none,
        // the loop ends without a picture.
        while (!decoded && !drained) {
          drained = av_read_frame(format, packet) < 0;
          if (drained) {
            avcodec_send_packet(codec, nullptr);
          } else if (packet->stream_index == 0) {
            avcodec_send_packet(codec, packet);
          }
          av_packet_unref(packet);
          decoded = avcodec_receive_frame(codec, frame) == 0;
        }
        // The limit keeps the RGBA buffer to at most 16384 x 16384 x 4 bytes, which is 1 GiB.
        ok = decoded && frame->width > 0 && frame->height > 0 && frame->width <= 16384 && frame->height <= 16384;
      }
    }
  }
  if (ok) {
    picture->nWidth = frame->width;
    picture->nHeight = frame->height;
    picture->rgba.assign(static_cast<size_t>(frame->width) * frame->height * 4, 0);
    ok = ToRgba(frame, picture->rgba.data());
  }
  // Every path after a successful open ends here; these calls accept pointers that are still null.
  av_frame_free(&frame);
  av_packet_free(&packet);
  avcodec_free_context(&codec);
  avformat_close_input(&format);
  return ok;
}

}  // namespace videoedit
