#include "host/job_folder.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <thread>
#include <fstream>
#include <sstream>

#include "host/lyric_picture.h"
#include "host/output_geometry.h"
#include "host/text_encoding.h"
#include "platform/system/paths.h"

namespace host {

namespace {

std::string Seconds(double d) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.3f", d);
  return buffer;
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

void AddMediaLines(std::string& out, const char* pszKeyword, const std::vector<MediaSpan>& spans, bool bFlag) {
  for (const MediaSpan& s : spans) {
    out += pszKeyword;
    out += ToWindowsPath(s.strPath.c_str()) + "|" + Seconds(s.dStart) + "|" + Seconds(s.dEnd);
    if (bFlag) out += "|" + std::to_string(s.nFlag);
    if (bFlag && FitField(s.fit) != nullptr) out += std::string("|") + FitField(s.fit);
    out += "\r\n";
  }
}

bool WriteFile(const std::string& strPath, const std::string& strBytes, std::string* pError) {
  std::ofstream out(strPath, std::ios::binary | std::ios::trunc);
  out << strBytes;
  out.close();
  if (!out) {
    if (pError != nullptr) *pError = "cannot write \"" + strPath + "\"";
    return false;
  }
  return true;
}

bool MakeFolder(const std::string& strPath, std::string* pError) {
  if (mkdir(strPath.c_str(), 0755) == 0) return true;
  struct stat st {};
  if (stat(strPath.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return true;
  if (pError != nullptr) *pError = "cannot make the folder \"" + strPath + "\"";
  return false;
}

}  // namespace

std::string FormatJobFile(const Manifest& m) {
  std::string out;
  out += std::to_string(GeometryFor(m).nJobFormatCode) + "\r\n";
  out += ToWindowsPath(m.strOutput.c_str()) + "\r\n";
  out += m.lyrics ? "TRUE\r\n" : "FALSE\r\n";
  out += std::string(kPictureFolder) + "\r\n";
  if (m.lyrics && m.lyrics->align) {
    const LyricAlignment& a = *m.lyrics->align;
    out += Utf8ToGbk(a.strName) + "|" + Seconds(a.dStart) + "|" + Seconds(a.dEnd) + "\r\n";
  } else {
    out += "empty||\r\n";
  }
  out += m.lyrics && m.lyrics->bCutMode ? "TRUE\r\n" : "FALSE\r\n";
  AddMediaLines(out, "AddVideo|", m.clips, true);
  AddMediaLines(out, "AddBgVideo|", m.backgroundClips, true);
  AddMediaLines(out, "AddAudio|", m.audio, false);
  AddMediaLines(out, "AddBgAudio|", m.backgroundAudio, false);
  return out;
}

int LinePictureCount(const LyricLine& line) {
  return line.kind == LyricLine::Kind::kTimed ? CountWipeCharacters(line.text) : 0;
}

std::string FormatPictureEnds(const LyricSong& song) {
  std::string out;
  int nEnd = -1;
  for (const LyricLine& line : song.lines) {
    nEnd += LinePictureCount(line);
    out += std::to_string(nEnd) + "\r\n";
  }
  return out;
}

bool ReadUserLyricFile(const std::string& strPath, LyricSong& song, std::string* pError, TextEncoding* pEncoding) {
  std::ifstream in(strPath, std::ios::binary);
  if (!in) {
    if (pError != nullptr) *pError = "lyrics.file: cannot read \"" + strPath + "\"";
    return false;
  }
  std::ostringstream bytes;
  bytes << in.rdbuf();
  std::string utf8;
  TextEncoding encoding{};
  size_t nBad = 0;
  if (!DecodeUserText(bytes.str(), utf8, encoding, &nBad)) {
    if (pError != nullptr)
      *pError = "lyrics.file: \"" + strPath + "\" is neither UTF-8 nor GBK text (byte " + std::to_string(nBad) + ")";
    return false;
  }
  song = ParseUserLyrics(utf8);
  if (pEncoding != nullptr) *pEncoding = encoding;
  return true;
}

JobFolderWriter::~JobFolderWriter() { Stop(); }

void JobFolderWriter::Stop() {
  if (m_pWriter != nullptr) m_pWriter->Finish();
  m_pWriter.reset();
}

bool JobFolderWriter::Begin(const Manifest& m, const std::string& strDriveC, std::string* pError) {
  m_pManifest = &m;
  m_strJobDir = strDriveC + "/winpldll/";
  m_strPictureDir = strDriveC + "/pictures/PLOutBuffer/";
  if (!MakeFolder(m_strJobDir, pError)) return false;
  if (!m.lyrics) return true;
  LyricSong song;
  if (!ReadUserLyricFile(m.lyrics->strFile, song, pError, &m_report.lyricEncoding)) return false;
  std::vector<std::string> warnings;
  m_strLyricFile = FormatLyricFile(song, &warnings);
  m_strPictureEnds = FormatPictureEnds(song);
  for (const std::string& w : warnings) m_report.warnings.push_back(m.lyrics->strFile + ": " + w);
  if (!MakeFolder(strDriveC + "/pictures", pError) || !MakeFolder(m_strPictureDir, pError)) return false;
  m_layout = LyricLayoutForFormat(FormatCode(m.format));
  for (const LyricLine& line : song.lines) {
    const int nCount = LinePictureCount(line);
    if (nCount == 0) continue;
    m_aLines.push_back({line.text, nCount});
    m_report.nPictures += nCount;
  }
  m_arts.reserve(m_aLines.size());
  const int nThreads = static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 4u));
  m_pWriter = std::make_unique<PictureWriter>(m_strPictureDir, nThreads);
  return true;
}

bool JobFolderWriter::DrawLines(const std::function<bool()>& stopEarly, std::string* pError) {
  // The GDI draws each line on this thread while the writer threads
  // compose and write the pictures of the lines drawn so far.
  while (m_arts.size() < m_aLines.size()) {
    if (stopEarly && stopEarly()) return true;
    const PendingLine& line = m_aLines[m_arts.size()];
    m_arts.emplace_back();
    if (!m_arts.back().Draw(m_layout, Utf8ToGbk(line.strText))) {
      if (pError != nullptr) *pError = "cannot draw the lyric line \"" + line.strText + "\"";
      return false;
    }
    if (m_arts.back().Count() != line.nPictures) {
      if (pError != nullptr)
        *pError = "the lyric line \"" + line.strText + "\" did not draw one picture per character";
      return false;
    }
    m_pWriter->Add(&m_arts.back());
  }
  return true;
}

bool JobFolderWriter::Finish(std::string* pError) {
  if (m_pManifest == nullptr) return false;
  const Manifest& m = *m_pManifest;
  if (m.lyrics) {
    if (!DrawLines(nullptr, pError)) return false;
    const bool bPictures = m_pWriter == nullptr || m_pWriter->Finish();
    m_pWriter.reset();
    if (!bPictures) {
      if (pError != nullptr) *pError = "cannot write the lyric pictures into \"" + m_strPictureDir + "\"";
      return false;
    }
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
  report = writer.Report();
  return bOk;
}

}  // namespace host
