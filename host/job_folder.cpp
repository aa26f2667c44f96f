#include "host/job_folder.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <thread>
#include <fstream>
#include <sstream>

#include "host/lyric_picture.h"
#include "host/text_encoding.h"
#include "platform/system/paths.h"

namespace host {

namespace {

std::string Seconds(double d) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.3f", d);
  return buffer;
}

void AddMediaLines(std::string& out, const char* pszKeyword, const std::vector<MediaSpan>& spans, bool bFlag) {
  for (const MediaSpan& s : spans) {
    out += pszKeyword;
    out += ToWindowsPath(s.strPath.c_str()) + "|" + Seconds(s.dStart) + "|" + Seconds(s.dEnd);
    if (bFlag) out += "|" + std::to_string(s.nFlag);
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
  out += std::to_string(FormatCode(m.format)) + "\r\n";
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

bool WriteJobFolder(const Manifest& m, const std::string& strDriveC, JobFolderReport& report, std::string* pError) {
  const std::string strJobDir = strDriveC + "/winpldll/";
  const std::string strPictureDir = strDriveC + "/pictures/PLOutBuffer/";
  if (!MakeFolder(strJobDir, pError)) return false;
  if (m.lyrics) {
    LyricSong song;
    if (!ReadUserLyricFile(m.lyrics->strFile, song, pError, &report.lyricEncoding)) return false;
    std::vector<std::string> warnings;
    const std::string strLyricFile = FormatLyricFile(song, &warnings);
    for (const std::string& w : warnings) report.warnings.push_back(m.lyrics->strFile + ": " + w);
    if (!MakeFolder(strDriveC + "/pictures", pError) || !MakeFolder(strPictureDir, pError)) return false;
    const LyricPictureLayout layout = LyricLayoutForFormat(FormatCode(m.format));
    // The GDI draws each line on this thread while workers compose and
    // write the pictures of the lines drawn so far.
    std::vector<LyricLineArt> arts;
    arts.reserve(song.lines.size());  // the writer holds pointers into it
    const int nThreads = static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 4u));
    PictureWriter writer(strPictureDir, nThreads);
    int nNext = 0;
    for (const LyricLine& line : song.lines) {
      const int nCount = LinePictureCount(line);
      if (nCount == 0) continue;
      arts.emplace_back();
      if (!arts.back().Draw(layout, Utf8ToGbk(line.text))) {
        writer.Finish();
        if (pError != nullptr) *pError = "cannot draw the lyric line \"" + line.text + "\"";
        return false;
      }
      if (arts.back().Count() != nCount) {
        writer.Finish();
        if (pError != nullptr) *pError = "the lyric line \"" + line.text + "\" did not draw one picture per character";
        return false;
      }
      writer.Add(&arts.back());
      nNext += nCount;
    }
    if (!writer.Finish()) {
      if (pError != nullptr) *pError = "cannot write the lyric pictures into \"" + strPictureDir + "\"";
      return false;
    }
    report.nPictures = nNext;
    if (!WriteFile(strJobDir + "lrc.lrc", strLyricFile, pError) ||
        !WriteFile(strJobDir + "finallrcpass.ini", FormatPictureEnds(song), pError))
      return false;
  }
  // The job file last: it is what Reelwright opens first.
  return WriteFile(strJobDir + "finalvcdpass.ini", FormatJobFile(m), pError);
}

}  // namespace host
