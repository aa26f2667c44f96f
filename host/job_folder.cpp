/*
 * Turns a manifest into the job folder: text files and, with lyrics, a numbered run of pictures.
 * Begin reads and plans the lyrics, formats both lyric text files in memory and starts the picture
 * writer; DrawLines works through the planned cues from m_nNextCue; Finish draws the rest, waits
 * for the writer and only then writes the text files. The plan ties these together: the lyric
 * file, the picture-end list and the drawing loop all walk the same cues in the same order. Begin
 * has to succeed before DrawLines or Finish is called.
 */
#include "host/job_folder.h"

#include <sys/stat.h>
#include <sys/statvfs.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>
#include <thread>

#include "host/lyric_picture.h"
#include "host/output_geometry.h"
#include "host/text_encoding.h"
#include "platform/system/paths.h"

namespace host {

namespace {

// Appends a value to a list unless it is there already (the lists of
// warnings name each line or character once).
template <typename T>
bool AddOnce(std::vector<T>& list, const T& value) {
  // False tells the caller that the value was known, so that it can skip a second warning; the
  // first-seen order is kept.
  if (std::find(list.begin(), list.end(), value) != list.end()) return false;
  list.push_back(value);
  return true;
}

// The video lines' optional field after the flag: the fit, when it is not
// the stretch every job had before.
const char* FitField(ClipFit fit) {
  switch (fit) {
    case ClipFit::kContain:
      return "contain";
    case ClipFit::kContainBlur:
      return "contain-blur";
    case ClipFit::kCover:
      return "cover";
    case ClipFit::kStretch:
      break;
  }
  return nullptr;
}

// Builds one line per span as keyword, path, start, end and, with bFlag, the flag and perhaps the
// fit. The keyword brings its own "|". Audio lines end after the times, and a stretched clip ends
// after the flag.
void AddMediaLines(std::string& out, const char* pszKeyword, const std::vector<MediaSpan>& spans, bool bFlag) {
  for (const MediaSpan& s : spans) {
    out += pszKeyword;
    out += ToWindowsPath(s.strPath.c_str()) + "|" + FormatSeconds(s.dStart) + "|" + FormatSeconds(s.dEnd);
    // Appended piecewise: GCC 12's "|" + std::string trips a false -Wrestrict in Release.
    if (bFlag) {
      out += '|';
      out += std::to_string(s.nFlag);
    }
    if (bFlag && FitField(s.fit) != nullptr) out += std::string("|") + FitField(s.fit);
    out += "\r\n";
  }
}

bool WriteFile(const std::string& strPath, const std::string& strBytes, std::string* pError) {
  std::ofstream out(strPath, std::ios::binary | std::ios::trunc);
  out << strBytes;
  // Closed before the test, because buffered bytes may fail only when flushed, as on a full disk.
  // The one test also covers a failed open, since the stream stays in its failed state.
  out.close();
  if (!out) {
    if (pError != nullptr) *pError = "cannot write \"" + strPath + "\"";
    return false;
  }
  return true;
}

// Makes one level only, so the parent must exist. A folder that is already there counts as
// success; a plain file of that name does not.
bool MakeFolder(const std::string& strPath, std::string* pError) {
  if (mkdir(strPath.c_str(), 0755) == 0) return true;
  struct stat st {};
  if (stat(strPath.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return true;
  if (pError != nullptr) *pError = "cannot make the folder \"" + strPath + "\"";
  return false;
}

}  // namespace

// The first six lines carry no keyword and are known by their place alone: format code, output
// path, lyrics or not, picture folder, alignment, cut mode. Each is therefore written even when
// there are no lyrics; the media lines follow, their kind named by the keyword.
std::string FormatJobFile(const Manifest& m) {
  std::string out;
  out += std::to_string(GeometryFor(m).nJobFormatCode) + "\r\n";
  out += ToWindowsPath(m.strOutput.c_str()) + "\r\n";
  out += m.lyrics ? "TRUE\r\n" : "FALSE\r\n";
  out += std::string(kPictureFolder) + "\r\n";
  if (m.lyrics && m.lyrics->align) {
    const LyricAlignment& a = *m.lyrics->align;
    out += Utf8ToGbk(a.strName) + "|" + FormatSeconds(a.dStart) + "|" + FormatSeconds(a.dEnd) + "\r\n";
  } else {
    // Both separators stay, so the line has three fields with or without an alignment.
    out += "empty||\r\n";
  }
  out += m.lyrics && m.lyrics->bCutMode ? "TRUE\r\n" : "FALSE\r\n";
  AddMediaLines(out, "AddVideo|", m.clips, true);
  AddMediaLines(out, "AddBgVideo|", m.backgroundClips, true);
  AddMediaLines(out, "AddAudio|", m.audio, false);
  AddMediaLines(out, "AddBgAudio|", m.backgroundAudio, false);
  return out;
}

namespace {

// Lines are counted from 0 in the song and from 1 in the warnings.
std::string LineName(size_t nLine) { return "line " + std::to_string(nLine + 1); }

// The lines of a list as "lines 3, 7 and 9".
std::string LineList(const std::vector<size_t>& lines) {
  std::string out = lines.size() == 1 ? "line " : "lines ";
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) out += i + 1 == lines.size() ? " and " : ", ";
    out += std::to_string(lines[i] + 1);
  }
  return out;
}

}  // namespace

// Works in two passes: first the cues past the end of the video are dropped and the rest counted
// against the table's limit, then each remaining cue gets its GBK text, row layout, wipe curves
// and picture times. Every remaining cue ends up in plan.cues, even one without pictures, because
// the files made from the plan need a line for each. On false the plan may be partly filled.
bool PlanLyricJob(const LyricSong& song, const Manifest& m, LyricJobPlan& plan, std::string* pError,
                  const std::function<bool()>& stopEarly) {
  plan = LyricJobPlan{};
  const LyricTimeline timeline = LyricTimeline::ForManifest(m);
  const LyricPictureLayout layout = LyricLayoutFor(GeometryFor(m));
  std::vector<LyricCue> cues = BuildLyricCues(song);
  // Reelwright shows nothing from the end of the video on: such lines are
  // left out, so that the last one shown ends with the video.
  size_t nShown = 0;
  while (nShown < cues.size() && timeline.Start(cues[nShown].nMs) < timeline.fLength) ++nShown;
  if (nShown < cues.size()) {
    std::set<size_t> after;
    for (size_t i = nShown; i < cues.size(); ++i) after.insert(cues[i].lines.begin(), cues[i].lines.end());
    char buffer[160];
    std::snprintf(buffer, sizeof buffer, "%zu lyric stamp%s (%zu line%s) after the end of the video at %.3f s left out",
                  cues.size() - nShown, cues.size() - nShown == 1 ? "" : "s", after.size(),
                  after.size() == 1 ? "" : "s", static_cast<double>(timeline.fLength));
    plan.warnings.push_back(buffer);
    cues.resize(nShown);
  }
  // Tested after the cut above, so cues past the end of the video do not count towards the limit.
  if (cues.size() > static_cast<size_t>(kReelwrightLyricLines)) {
    if (pError != nullptr)
      *pError = "lyrics.file: " + std::to_string(cues.size()) + " timed lines; Reelwright takes at most " +
                std::to_string(kReelwrightLyricLines);
    return false;
  }
  std::set<size_t> gbkWarned;
  std::vector<std::string> faceMissing;
  std::vector<size_t> cutLines;
  std::vector<size_t> leftOutLines;
  plan.cues.reserve(cues.size());
  for (size_t k = 0; k < cues.size(); ++k) {
    if (stopEarly && stopEarly()) {
      if (pError != nullptr) *pError = "stopped";
      return false;
    }
    const LyricCue& cue = cues[k];
    PlannedCue out;
    out.nMs = cue.nMs;
    std::vector<std::string> gbkLines;
    for (size_t nLine : cue.lines) {
      std::vector<std::string> missing;
      gbkLines.push_back(Utf8ToGbk(song.lines[nLine].text, &missing));
      // A line repeated in later cues is converted each time but warned about only the first time.
      if (!missing.empty() && gbkWarned.insert(nLine).second) {
        for (const std::string& ch : missing)
          plan.warnings.push_back(LineName(nLine) + ": \"" + ch + "\" has no GBK form; drawn as \"?\"");
      }
    }
    // Lines sung together share one line of the lyric file: "a" and "b" become "a / b".
    for (size_t i = 0; i < gbkLines.size(); ++i) out.strGbk += (i > 0 ? " / " : "") + gbkLines[i];
    // A cue without lines draws nothing but stays in the plan; its start also ends the cue before
    // it.
    if (cue.lines.empty()) {
      out.pictures.nCount = 0;
      plan.cues.push_back(std::move(out));
      continue;
    }
    out.text = LayOutCueText(layout, gbkLines);
    for (const std::string& ch : out.text.missing) {
      if (AddOnce(faceMissing, ch))
        plan.warnings.push_back(LineName(cue.lines[0]) + ": \"" + ch + "\" is in no installed font; drawn as \"?\"");
    }
    if (out.text.bCut) AddOnce(cutLines, cue.lines[0]);
    // The lines left out are the last ones of the cue: with 3 lines and nLeftOut 1, only index 2
    // is listed. nLeftOut must not exceed the number of lines, or the unsigned subtraction wraps.
    for (size_t i = cue.lines.size() - static_cast<size_t>(out.text.nLeftOut); i < cue.lines.size(); ++i)
      AddOnce(leftOutLines, cue.lines[i]);
    if (!timeline.IsShown(cue.nMs)) {
      out.pictures.nCount = 0;
      plan.cues.push_back(std::move(out));
      continue;
    }
    const float fStart = timeline.Start(cue.nMs);
    // A cue lasts until the next one starts, and the last until the video ends: starts of 1 s and
    // 4 s give the first a span of 3 s.
    const float fEnd = k + 1 < cues.size() ? timeline.Start(cues[k + 1].nMs) : timeline.fLength;
    const double dSpan = static_cast<double>(fEnd) - fStart;
    double dWipeEnd = 0.0;
    int nCharacters = 1;
    // One curve for each line that is drawn, in row order. The pictures have to follow the line
    // that ends last and the one with the most characters, hence the two maxima; the character
    // count starts at 1, so it is never 0.
    for (size_t t = 0; t < cue.lines.size() - static_cast<size_t>(out.text.nLeftOut); ++t) {
      const LyricLine& line = song.lines[cue.lines[t]];
      out.curves.emplace_back(CountWipeCharacters(line.text), line.words, dSpan);
      dWipeEnd = std::max(dWipeEnd, out.curves.back().End());
      nCharacters = std::max(nCharacters, out.curves.back().Characters());
    }
    out.pictures = PlanCuePictures(fStart, fEnd, dWipeEnd, nCharacters, timeline.dFrameSeconds);
    plan.nPictures += out.pictures.nCount;
    plan.cues.push_back(std::move(out));
  }
  if (!cutLines.empty())
    plan.warnings.push_back(LineList(cutLines) + ": too long for the lyric row even at the smallest size; cut short with \"\xE2\x80\xA6\"");
  if (!leftOutLines.empty())
    plan.warnings.push_back(LineList(leftOutLines) +
                            ": sung at the same time as the line above, which the lyric row holds alone; left out");
  return true;
}

// Returns 0 for stored and 1 for compressed. Rows of 640 by 100 take 64000 bytes, so 500 pictures
// make exactly 32000000 and are still stored, while 501 are compressed. The factors are widened
// before multiplying, as the product can exceed an int.
int LyricPictureLevel(int nPictures, const LyricPictureLayout& layout) {
  // A stored picture takes a byte a pixel of its row at most.
  const unsigned long long nStored = static_cast<unsigned long long>(std::max(0, nPictures)) *
                                     static_cast<unsigned long long>(layout.nWidth) *
                                     static_cast<unsigned long long>(layout.nHeight);
  return nStored <= kStoredPicturesAtMost ? 0 : 1;
}

std::string FormatCueLyricFile(const LyricJobPlan& plan) {
  std::string out;
  for (const PlannedCue& cue : plan.cues) {
    // A cue without text keeps a blank so that it still clears the screen.
    out += FormatStamp(cue.nMs) + (cue.strGbk.empty() ? std::string(" ") : cue.strGbk) + "\r\n";
  }
  return out;
}

std::string FormatPictureEnds(const LyricJobPlan& plan) {
  std::string out;
  // Each line is the number of the cue's last picture, counted from 0 over the whole job, hence
  // the start at -1. Counts of 3, 0 and 2 give 2, 2 and 4: a cue without pictures repeats the end
  // before it, and gives -1 if it comes first.
  int nEnd = -1;
  for (const PlannedCue& cue : plan.cues) {
    nEnd += cue.pictures.nCount;
    out += std::to_string(nEnd) + "\r\n";
  }
  return out;
}

bool ReadUserLyricFile(const std::string& strPath, LyricSong& song, std::string* pError, TextEncoding* pEncoding,
                       const std::function<bool()>& stopEarly) {
  std::ifstream in(strPath, std::ios::binary);
  if (!in) {
    if (pError != nullptr) *pError = "lyrics.file: cannot read \"" + strPath + "\"";
    return false;
  }
  std::ostringstream bytes;
  // An empty file sets the fail bit of bytes, which is not tested; the decoder then simply gets an
  // empty string.
  bytes << in.rdbuf();
  std::string utf8;
  TextEncoding encoding{};
  size_t nBad = 0;
  if (!DecodeUserText(bytes.str(), utf8, encoding, &nBad)) {
    if (pError != nullptr)
      *pError = "lyrics.file: \"" + strPath + "\" is neither UTF-8 nor GBK text (byte " + std::to_string(nBad) + ")";
    return false;
  }
  // The outputs are set only once the text has been decoded. A stop during parsing still ends in
  // true, so a caller that passes stopEarly has to ask again itself.
  song = ParseUserLyrics(utf8, stopEarly);
  if (pEncoding != nullptr) *pEncoding = encoding;
  return true;
}

JobFolderWriter::~JobFolderWriter() { Stop(); }

// Can be called repeatedly, as the pointer is null afterwards. Cancel comes first, so that the
// writer is told to drop its work before it is destroyed.
void JobFolderWriter::Stop() {
  if (m_pWriter != nullptr) m_pWriter->Cancel();
  m_pWriter.reset();
}

bool JobFolderWriter::GiveUp(std::string* pError) {
  Stop();
  if (pError != nullptr) *pError = "stopped";
  return false;
}

// Keeps a pointer to the manifest, not a copy. Without lyrics only the job folder is made, and the
// plan stays empty with no writer, so DrawLines then has nothing to do.
bool JobFolderWriter::Begin(const Manifest& m, const std::string& strDriveC, std::string* pError) {
  m_pManifest = &m;
  m_strJobDir = strDriveC + "/winpldll/";
  m_strPictureDir = strDriveC + "/pictures/PLOutBuffer/";
  if (!MakeFolder(m_strJobDir, pError)) return false;
  if (!m.lyrics) return true;
  LyricSong song;
  if (!ReadUserLyricFile(m.lyrics->strFile, song, pError, &m_report.lyricEncoding, m_stopRequested)) return false;
  // Reading can return true although a stop cut the parsing short; planning such a song would be
  // wasted work.
  if (StopRequested()) return GiveUp(pError);
  if (!PlanLyricJob(song, m, m_plan, pError, m_stopRequested)) return StopRequested() ? GiveUp(pError) : false;
  m_strLyricFile = FormatCueLyricFile(m_plan);
  m_strPictureEnds = FormatPictureEnds(m_plan);
  for (const std::string& w : m_plan.warnings) m_report.warnings.push_back(m.lyrics->strFile + ": " + w);
  m_report.nPictures = m_plan.nPictures;
  // Two calls, since MakeFolder makes a single level.
  if (!MakeFolder(strDriveC + "/pictures", pError) || !MakeFolder(m_strPictureDir, pError)) return false;
  m_layout = LyricLayoutFor(GeometryFor(m));
  // A picture takes well under half a byte a pixel of its row: refused at
  // once rather than when the disk is full.
  const unsigned long long nNeeded =
      static_cast<unsigned long long>(m_plan.nPictures) * static_cast<unsigned long long>(m_layout.nWidth) *
      static_cast<unsigned long long>(m_layout.nHeight) / 2;
  struct statvfs fs {};
  // When statvfs fails the check is skipped and the job goes on. For 500 pictures of 640 by 100
  // the need is 16000000 bytes, and the message says 17 MB, as the division drops the remainder
  // and one is added.
  if (statvfs(m_strPictureDir.c_str(), &fs) == 0 &&
      static_cast<unsigned long long>(fs.f_bavail) * fs.f_frsize < nNeeded) {
    if (pError != nullptr)
      *pError = "the " + std::to_string(m_plan.nPictures) + " lyric pictures need about " +
                std::to_string(nNeeded / 1000000 + 1) + " MB, more than is free in \"" + strDriveC + "\"";
    return false;
  }
  // hardware_concurrency may return 0 when the count is unknown; the clamp makes that one thread
  // and caps the rest at four.
  const int nThreads = static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 4u));
  m_pWriter = std::make_unique<PictureWriter>(m_strPictureDir, nThreads, LyricPictureLevel(m_plan.nPictures, m_layout));
  return true;
}

// True means either that all cues are drawn or that stopEarly asked for a pause; m_nNextCue tells
// them apart and lets the next call go on at the cue not yet drawn. A stop request is different:
// it cancels the writer and gives false.
bool JobFolderWriter::DrawLines(const std::function<bool()>& stopEarly, std::string* pError) {
  // The GDI draws each cue on this thread while the writer threads
  // compose and write the pictures of the cues drawn so far.
  std::vector<double> dSung;
  std::vector<RowBoundaries> pictures;
  for (; m_nNextCue < m_plan.cues.size(); ++m_nNextCue) {
    const PlannedCue& cue = m_plan.cues[m_nNextCue];
    if (cue.pictures.nCount <= 0) continue;
    if (StopRequested()) return GiveUp(pError);
    if (stopEarly && stopEarly()) return true;
    // Shared with the writer, which still composes pictures from the drawing after this loop has
    // moved on to the next cue.
    auto pArt = std::make_shared<LyricCueArt>();
    LyricCueArt& art = *pArt;
    if (!art.Draw(m_layout, cue.text)) {
      if (pError != nullptr) *pError = "cannot draw the lyric line \"" + GbkToUtf8(cue.strGbk) + "\"";
      return false;
    }
    pictures.clear();
    // A cue may hold thousands of pictures.
    if (StopRequested()) return GiveUp(pError);
    // Each sample time gives one picture, with one sung position per curve, and AllSung adds a
    // last one: 4 sample times make 5 pictures. The total must equal nCount, from which the
    // picture-end list is computed.
    for (double t : cue.pictures.sampleTimes) {
      dSung.clear();
      for (const WipeCurve& curve : cue.curves) dSung.push_back(curve.At(t));
      pictures.push_back(art.Boundaries(dSung));
    }
    pictures.push_back(art.AllSung());
    m_pWriter->Add(std::move(pArt), pictures);
  }
  return true;
}

// Can follow Begin directly or after any number of DrawLines calls. A failure at any step returns
// before the job file is written.
bool JobFolderWriter::Finish(std::string* pError) {
  if (m_pManifest == nullptr) return false;
  const Manifest& m = *m_pManifest;
  if (m.lyrics) {
    // No stopEarly here, so the loop pauses for nothing and ends only with the cues, a stop or an
    // error.
    if (!DrawLines(nullptr, pError)) return false;
    if (StopRequested()) return GiveUp(pError);
    const bool bPictures = m_pWriter == nullptr || m_pWriter->Finish();
    m_pWriter.reset();
    if (!bPictures) {
      if (pError != nullptr) *pError = "cannot write the lyric pictures into \"" + m_strPictureDir + "\"";
      return false;
    }
    // The two files belong together line by line: line n of each describes cue n of the plan.
    if (!WriteFile(m_strJobDir + "lrc.lrc", m_strLyricFile, pError) ||
        !WriteFile(m_strJobDir + "finallrcpass.ini", m_strPictureEnds, pError))
      return false;
  }
  // The job file last: it is what Reelwright opens first.
  return WriteFile(m_strJobDir + "finalvcdpass.ini", FormatJobFile(m), pError);
}

bool WriteJobFolder(const Manifest& m, const std::string& strDriveC, JobFolderReport& report, std::string* pError) {
  JobFolderWriter writer;
  const bool bOk = writer.Begin(m, strDriveC, pError) && writer.Finish(pError);
  // Filled on failure too, so the warnings found so far reach the caller. If Finish failed, the
  // writer's destructor then cancels any pictures still pending.
  report = writer.Report();
  return bOk;
}

}  // namespace host
