// Any text as a ModeNewOne command line.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "reelwright/command_line_job.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string line(reinterpret_cast<const char*>(data), size);
  auto job = std::make_unique<ExportJob>();
  ChooseJobMode(line.c_str());
  ParseNewOneCommandLine(line.c_str(), *job);
  // The clip folder is the output path up to its last backslash.
  const CString& out = job->m_strOutput;
  const CString& dir = job->m_strClipDir;
  if (dir.GetLength() > out.GetLength() || out.Left(dir.GetLength()) != dir) std::abort();
  if (!dir.IsEmpty() && out[dir.GetLength()] != '\\') std::abort();
  job->GetClipPath();
  job->GetBgPath();
  return 0;
}
