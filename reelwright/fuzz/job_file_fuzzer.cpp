// Any bytes as all three job files at once (job file, picture-end list and
// lyric file), read the way a ModeAll job reads them.
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "reelwright/fuzz/fuzz_folder.h"
#include "reelwright/job_files.h"
#include "reelwright/lyric_file.h"
#include "reelwright/text_numbers.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  WriteFuzzFile("finalvcdpass.ini", data, size);
  WriteFuzzFile("finallrcpass.ini", data, size);
  WriteFuzzFile("lrc.lrc", data, size);

  auto job = std::make_unique<ExportJob>();
  CLyricFile lyrics;
  bool bHeader = false;
  float fLargest = 0.0f;
  BOOL bRead = ReadJobFolder(
      "F:\\", *job, lyrics, [&] { bHeader = true; },
      [&](const MediaLine& m) {
        if (!bHeader || m.nLine < 7) std::abort();
        if (m.dEnd > fLargest) fLargest = ToFloat(m.dEnd);
      });
  if (!bRead || !bHeader) std::abort();
  if (job->m_fLength != fLargest) std::abort();
  if (!job->m_bLyrics && (lyrics.GetCount() != 0 || job->m_nPictureEnd[0] != -1)) std::abort();
  for (int k = -2; k < ExportJob::kPictureEndCount + 2; k += 4096) job->GetPictureEnd(k);
  return 0;
}
