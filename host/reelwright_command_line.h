// The jobs the host gives Reelwright on its command line, in Reelwright's
// syntax (reelwright/command_line_job.h reads them):
//   ModeAll:     all
//   ModeNewOne:  newone|BACKGROUND|CLIP|OUTPUT|FORMAT|EFFECT
//   ModePlain:   CLIP<PICTURE>0*FORMAT|0CEEE?BASE   (C: clean up, EEE: effect)
// Arguments are UTF-8: Reelwright turns them into GBK itself.
#pragma once

#include <string>

#include "reelwright/export_job.h"

namespace host {

// The command line's frame sizes (Reelwright's CommandLineFrameSize): codes
// of their own, not the job file's (where 1 is DVD and 2 SVCD).
enum class CommandLineFormat : int {
  kVcd = CMDLINE_FORMAT_VCD,
  kSvcd = CMDLINE_FORMAT_SVCD,
  kDvd = CMDLINE_FORMAT_DVD,
};

// "vcd", "svcd", "dvd"; false for any other name.
bool CommandLineFormatByName(const std::string& strName, CommandLineFormat& format);

// "Z:\dir\name" for an absolute Unix path (drive Z: is the root).
std::string ToWindowsPathUtf8(const std::string& strAbsolute);

struct NewOneJob {
  std::string strBackgroundName;  // in the output's folder
  std::string strClipName;        // in the output's folder
  std::string strOutput;          // absolute Unix path
  CommandLineFormat format = CommandLineFormat::kVcd;
  int nEffect = 0;
};
std::string NewOneArgument(const NewOneJob& job);

struct PlainJob {
  int nClip = 0;      // the output: BASE drive's mpgbuffer\CLIP.avi
  int nPicture = 0;   // the picture: BASE\buffer\PICTURE.bmp
  CommandLineFormat format = CommandLineFormat::kVcd;
  bool bCleanUp = true;  // delete the two pictures after a good export
  int nEffect = 0;       // 0..999
  std::string strBase;   // the base folder, as Reelwright names it ("P:")
};
std::string PlainArgument(const PlainJob& job);

}  // namespace host
