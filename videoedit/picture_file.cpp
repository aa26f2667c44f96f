#include "videoedit/picture_file.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
#include <libswscale/swscale.h>
}

namespace videoedit {

AVDictionary* LocalFileOptions() {
  AVDictionary* options = nullptr;
  av_dict_set(&options, "protocol_whitelist", "file", 0);
  return options;
}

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
        ok = decoded && frame->width > 0 && frame->height > 0 && frame->width <= 16384 && frame->height <= 16384;
      }
    }
  }
  if (ok) {
    // Into RGBA at the same size: a pure format change, so every pixel
    // keeps its own value (palette and grey pictures included).
    SwsContext* sws = sws_getContext(frame->width, frame->height, static_cast<AVPixelFormat>(frame->format),
                                     frame->width, frame->height, AV_PIX_FMT_RGBA, SWS_POINT | SWS_ACCURATE_RND,
                                     nullptr, nullptr, nullptr);
    ok = sws != nullptr;
    if (ok) {
      picture->nWidth = frame->width;
      picture->nHeight = frame->height;
      picture->rgba.assign(static_cast<size_t>(frame->width) * frame->height * 4, 0);
      uint8_t* planes[4] = {picture->rgba.data(), nullptr, nullptr, nullptr};
      int strides[4] = {frame->width * 4, 0, 0, 0};
      ok = sws_scale(sws, frame->data, frame->linesize, 0, frame->height, planes, strides) == frame->height;
      sws_freeContext(sws);
    }
  }
  av_frame_free(&frame);
  av_packet_free(&packet);
  avcodec_free_context(&codec);
  avformat_close_input(&format);
  return ok;
}

}  // namespace videoedit
