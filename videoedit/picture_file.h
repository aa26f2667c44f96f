// Decoding a picture file (PNG, BMP, JPEG) whole into straight RGBA with
// FFmpeg, for the overlay pictures, which are drawn pixel for pixel. Also
// where the component's decoders open files: only local files are read.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

extern "C" {
#include <libavutil/avutil.h>
}

struct AVCodecContext;
struct AVDictionary;
struct AVFormatContext;

namespace videoedit {

struct PictureFile {
  int nWidth = 0;
  int nHeight = 0;
  std::vector<uint8_t> rgba;  // straight alpha; opaque when the file has none
};

// FALSE when the file does not open or its first picture does not decode.
bool DecodePictureFile(const std::string& utf8Path, PictureFile* picture);

// Options for avformat_open_input that keep a media file (or a playlist
// posing as one) to local files: no network, no devices. The caller frees
// them (av_dict_free).
AVDictionary* LocalFileOptions();

// Opens a local file, its best stream of `type` and a decoder for it with
// `threads` threads; every other stream is discarded. False with *error set
// to why, then the path ("no sound in " is `noStream`); whatever was opened
// is left in *format and *codec for the caller to free.
bool OpenStreamDecoder(const std::string& path, AVMediaType type, int threads, const char* noStream,
                       AVFormatContext** format, AVCodecContext** codec, int* stream, std::string* error);

}  // namespace videoedit
