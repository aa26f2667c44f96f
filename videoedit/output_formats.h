// The encodings behind the OutputFormat codes (VideoOutputFormat in
// video_edit_ids.h). Frame size and frame rate come from the project's
// settings; everything else from this table.
#pragma once

namespace videoedit {

struct OutputEncoding {
  const char* pszName;        // for messages: "VCD", "SVCD", "DVD", "AVI", "MP4"
  const char* pszMuxer;       // FFmpeg muxer
  const char* pszVideoCodec;  // FFmpeg encoders
  const char* pszAudioCodec;
  int nVideoBitrate;          // bits per second; 0: constant quality (pszVideoOptions)
  int nVideoMaxRate;          // 0: unconstrained
  int nVideoMinRate;
  int nVideoBufferSize;       // rate-control buffer, bits; 0: encoder default
  int nGopSize;               // frames between key frames
  int nAudioBitrate;
  int nSampleRate;
  int nChannels;
  int nMuxRate;               // program-stream mux rate, bits per second; 0: none
  int nPacketSize;            // program-stream packet size; 0: muxer default
  bool bScanOffset;           // SVCD scan-offset user data
  const char* pszVideoTag;    // container fourcc; null: muxer default
  bool bMpegFrameRatesOnly;   // MPEG-1/2 allow only their fixed frame rates
  bool bSquarePixels;         // false: pixels shaped to show the frame at 4:3
  int nVideoThreads;          // encoder threads, fixed so the bytes never depend on the machine
  const char* pszVideoOptions;  // the encoder's own options, "key=value:key=value"; null: none
  const char* pszMuxerOptions;  // the muxer's options, same form; null: none
};

// VideoOutputFormat codes: 0 VCD, 2 SVCD, 8 AVI, 10/11/12 the NTSC discs,
// 20 MP4; every other code DVD.
const OutputEncoding& EncodingForFormat(int code);

// Whether MPEG-1/2 video can carry the frame rate num/den (23.976, 24, 25,
// 29.97, 30, 50, 59.94, 60).
bool IsMpegFrameRate(int num, int den);

}  // namespace videoedit
