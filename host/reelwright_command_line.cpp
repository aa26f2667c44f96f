#include "host/reelwright_command_line.h"

#include <cstdio>

namespace host {

bool CommandLineFormatByName(const std::string& strName, CommandLineFormat& format) {
  if (strName == "vcd") {
    format = CommandLineFormat::kVcd;
  } else if (strName == "svcd") {
    format = CommandLineFormat::kSvcd;
  } else if (strName == "dvd") {
    format = CommandLineFormat::kDvd;
  } else {
    return false;
  }
  return true;
}

std::string ToWindowsPathUtf8(const std::string& strAbsolute) {
  std::string s = "Z:" + strAbsolute;
  for (char& c : s) {
    if (c == '/') c = '\\';
  }
  return s;
}

std::string NewOneArgument(const NewOneJob& job) {
  return "newone|" + job.strBackgroundName + "|" + job.strClipName + "|" + ToWindowsPathUtf8(job.strOutput) + "|" +
         std::to_string(static_cast<int>(job.format)) + "|" + std::to_string(job.nEffect);
}

std::string PlainArgument(const PlainJob& job) {
  char flags[16];
  std::snprintf(flags, sizeof flags, "0%d%03d", job.bCleanUp ? 1 : 0, job.nEffect);
  return std::to_string(job.nClip) + "<" + std::to_string(job.nPicture) + ">0*" +
         std::to_string(static_cast<int>(job.format)) + "|" + flags + "?" + job.strBase;
}

}  // namespace host
