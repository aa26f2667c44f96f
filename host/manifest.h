// The project manifest: one export described as JSON.
//
//   {
//     "output": "sample.mpg",            file to write (relative: to the manifest's folder)
//     "format": "vcd",                   "vcd", "svcd" or "dvd"
//     "clips": [ {"path": "a.png", "start": 0, "end": 4, "flag": 0} ],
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

enum class OutputFormat { kVcd, kSvcd, kDvd };

// The job file's format code: VCD 0, SVCD 2, DVD 1 (any other code is DVD).
int FormatCode(OutputFormat format);
const char* FormatName(OutputFormat format);

struct MediaSpan {
  std::string strPath;  // absolute Unix path, UTF-8
  double dStart = 0.0;  // seconds
  double dEnd = 0.0;
  int nFlag = 0;        // the video calls' flag, passed through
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
