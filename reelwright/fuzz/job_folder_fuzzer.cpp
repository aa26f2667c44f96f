// Any bytes as a whole job folder, read the way a ModeAll job reads it, and
// its lyric pictures planned. The input holds the job file, the picture-end
// list and the lyric file in that order, each but the last followed by a
// line "%%" (a file the input does not reach is missing from the folder):
//
//   0\nD:\out.mpg\nTRUE\nD:\pics\n...\n%%\n3\n7\n%%\n[00:01.00]moon\n
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "reelwright/fuzz/fuzz_folder.h"
#include "reelwright/job_files.h"
#include "reelwright/lyric_file.h"
#include "reelwright/lyric_pictures.h"
#include "reelwright/text_numbers.h"

namespace {

void Check(bool bHolds) {
  if (!bHolds) std::abort();
}

// The end of the file that text starts with: where its line "%%" (LF or
// CR LF) starts, and the length of that line; npos when there is none.
std::pair<size_t, size_t> FindSeparator(std::string_view text) {
  for (size_t at = text.find("\n%%"); at != std::string_view::npos; at = text.find("\n%%", at + 1)) {
    const std::string_view after = text.substr(at + 3);
    if (after.substr(0, 1) == "\n") return {at + 1, 3};
    if (after.substr(0, 2) == "\r\n") return {at + 1, 4};
  }
  return {std::string_view::npos, 0};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view rest(reinterpret_cast<const char*>(data), size);
  const char* const kNames[] = {"finalvcdpass.ini", "finallrcpass.ini", "lrc.lrc"};
  bool bPresent[3] = {};
  bool bMore = true;
  for (int i = 0; i < 3; ++i) {
    if (!bMore) {
      unlink((std::string(FuzzFolder()) + "/" + kNames[i]).c_str());
      continue;
    }
    const auto [nEnd, nSeparator] = i < 2 ? FindSeparator(rest) : std::pair{std::string_view::npos, size_t{0}};
    const std::string_view part = rest.substr(0, nEnd);
    WriteFuzzFile(kNames[i], reinterpret_cast<const std::uint8_t*>(part.data()), part.size());
    bPresent[i] = true;
    bMore = nEnd != std::string_view::npos;
    if (bMore) rest = rest.substr(nEnd + nSeparator);
  }

  auto job = std::make_unique<ExportJob>();
  job->ResetForJob();
  CLyricFile lyrics;
  float fLargest = 0.0f;
  Check(ReadJobFolder("F:\\", *job, lyrics, nullptr, [&](const MediaLine& m) {
    if (m.dEnd > fLargest) fLargest = ToFloat(m.dEnd);
  }));
  Check(job->m_fLength == fLargest);
  if (!job->m_bLyrics || !bPresent[1]) Check(job->m_nPictureEnd[0] == -1);
  if (!job->m_bLyrics || !bPresent[2]) Check(lyrics.GetCount() == 0);

  // The plan's work is bounded by the pictures the list asks for (and by the
  // frames of the job, which the unit tests cover): lists asking for more
  // than a few hundred thousand would only slow the search.
  long long nAsked = 0;
  for (POSITION pos = lyrics.GetHeadPosition(); pos;) nAsked += job->GetPictureCount(lyrics.GetNext(pos)->nLine);
  if (nAsked > 200000) return 0;

  // Every picture lies inside the job and is named by its number.
  const double dShift = LyricShift(*job);
  const long nRow = LyricPictureRow(job->m_nFormat);
  const CString strFolder = job->m_strPictureDir + "\\PLOutBuffer\\";
  ForEachLyricPicture(*job, lyrics, dShift, [&](const LyricPicture& p) {
    Check(p.y == nRow && p.x == 0);
    Check(!std::isnan(p.dStart) && !std::isnan(p.dEnd) && p.dStart <= p.dEnd);
    Check(p.dStart < job->m_fLength && p.dEnd <= job->m_fLength);
    CString strNumber;
    strNumber.Format("%d", p.nPicture);
    Check(p.strPath == strFolder + strNumber + "LRC.png");
  });
  return 0;
}
