// The project manifest: one export described as JSON.
//
//   {
//     "output": "sample.mpg",            file to write (relative: to the manifest's folder)
//     "format": "vcd",                   "vcd", "svcd", "dvd" (PAL, 25 fps),
//                                        "vcd-ntsc", "svcd-ntsc", "dvd-ntsc"
//                                        (29.97 fps) or "mp4"
//     "size": "720p",                    mp4 only: "720p" (1280 x 720, the
//                                        default), "1080p" or "vertical"
//                                        (1080 x 1920, for phones)
//     "fps": 25,                         mp4 only: 25 (the default) or 30
//     "clips": [ {"path": "a.png", "start": 0, "end": 4, "flag": 0,
//                 "fit": "contain", "bars": "blur"} ],
//                                        fit: "stretch" (the default),
//                                        "contain" (bars "black", the
//                                        default, or "blur") or "cover"
//     "background_clips": [ ... ],       as clips
//     "audio": [ {"path": "tone.wav", "start": 0, "end": 20} ],
//     "background_audio": [ ... ],       as audio
//     "lyrics": {"file": "song.lrc", "timing": "shift",
//                "align": {"name": "intro", "start": 0, "end": 2}}
//   }
//
// Every field is checked before anything starts: a wrong type, an unknown
// field or format, a span that ends before it starts, a media file that is
// not there. The error is one line naming the field ("clips[2].end: ...")
// and, for text that is not JSON, its line and column.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace host {

enum class OutputFormat { kVcd, kSvcd, kDvd, kVcdNtsc, kSvcdNtsc, kDvdNtsc, kMp4 };
enum class Mp4Size { k720p, k1080p, kVertical };

// How a picture clip meets the frame.
enum class ClipFit { kStretch, kContain, kContainBlur, kCover };

// The job file's format code, which Reelwright passes on to the video
// component as its VideoOutputFormat: VCD 0, SVCD 2, DVD 1 (any other code is DVD),
// the NTSC discs 10, 11, 12; MP4 20 (1280 x 720 at 25 fps: the code of an
// MP4 depends on its size and rate, which OutputGeometry gives).
int FormatCode(OutputFormat format);
const char* FormatName(OutputFormat format);

struct MediaSpan {
  std::string strPath;  // absolute Unix path, UTF-8
  double dStart = 0.0;  // seconds
  double dEnd = 0.0;
  int nFlag = 0;        // the video calls' flag, passed through
  ClipFit fit = ClipFit::kStretch;  // clips and background clips only
};

struct LyricAlignment {
  std::string strName;
  double dStart = 0.0;
  double dEnd = 0.0;
};

struct LyricSettings {
  std::string strFile;  // absolute Unix path, UTF-8
  bool bCutMode = false;
  std::optional<LyricAlignment> align;
};

struct Manifest {
  std::string strOutput;  // absolute Unix path, UTF-8
  OutputFormat format = OutputFormat::kVcd;
  Mp4Size mp4Size = Mp4Size::k720p;  // mp4 only
  int nFps = 25;                     // mp4 only: 25 or 30
  std::vector<MediaSpan> clips;
  std::vector<MediaSpan> backgroundClips;
  std::vector<MediaSpan> audio;
  std::vector<MediaSpan> backgroundAudio;
  std::optional<LyricSettings> lyrics;

  // The largest end of all media: the length of the video.
  double Length() const;
};

// Reads the manifest file; relative paths are taken from its folder. False
// with a one-line *pError when the file or any field is wrong.
bool ReadManifestFile(const std::string& strPath, Manifest& manifest, std::string* pError);
// The same from text, with relative paths taken from strBaseDir.
bool ParseManifest(const std::string& strText, const std::string& strBaseDir, Manifest& manifest,
                   std::string* pError);

}  // namespace host
