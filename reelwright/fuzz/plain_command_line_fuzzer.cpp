// Any text as a ModePlain command line.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "reelwright/command_line_job.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string line(reinterpret_cast<const char*>(data), size);
  auto job = std::make_unique<ExportJob>();
  BOOL bAccepted = ParsePlainCommandLine(line.c_str(), *job);
  // A rejected line must leave the clip number and base folder as empty as in a new job, so a
  // failed parse cannot pass on half-read values.
  if (!bAccepted && (job->m_nClipNo != 0 || !job->m_strBaseDir.IsEmpty())) std::abort();
  if (bAccepted) {
    if (job->m_nCleanup < 0 || job->m_nCleanup > 9) std::abort();
    if (job->m_nEffect < -99 || job->m_nEffect > 999) std::abort();
  }
  // The path builders also run after a rejected line, so they must cope with unfilled fields.
  job->GetPlainPicturePath();
  job->GetPlainBackgroundPath();
  job->GetPlainOutputPath();
  return 0;
}
