/*
 * Reads a project described in JSON, checks it and fills a Manifest from it. ReadManifestFile
 * passes the text and its folder to ParseManifest, which parses it, refuses repeated keys and lets
 * ParseRoot walk the tree. A check that fails, however deep in the helpers, throws through Fail;
 * ParseManifest catches that and returns false with a message of one line. The caller's Manifest
 * is assigned after the last check has passed, so a failure leaves it as it was. The format codes
 * and names given out here belong to the same enumeration that ParseRoot fills in.
 */
#include "host/manifest.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "host/text_encoding.h"
#include "videoedit/video_edit_ids.h"

namespace host {

namespace {

using nlohmann::json;

// Thrown inside this file only, to leave the checks at the first error.
struct ManifestError {
  std::string strMessage;
};

// The message starts with the place in the manifest, as in "clips[0].end: must be later than
// start". As it does not return, callers may go on as if their condition held.
[[noreturn]] void Fail(const std::string& strField, const std::string& strWhat) {
  throw ManifestError{strField + ": " + strWhat};
}

const char* TypeName(const json& value) {
  if (value.is_number()) return "a number";
  if (value.is_string()) return "a string";
  if (value.is_boolean()) return "true or false";
  if (value.is_array()) return "an array";
  if (value.is_object()) return "an object";
  return "null";
}

// Without this check a misspelt optional key would be ignored and its default used unnoticed. The
// caller must have made sure that the value is an object. An empty strField stands for the root,
// whose keys are reported without a prefix.
void CheckKeys(const json& object, const std::string& strField, std::initializer_list<const char*> allowed) {
  for (auto it = object.begin(); it != object.end(); ++it) {
    if (std::none_of(allowed.begin(), allowed.end(), [&](const char* k) { return it.key() == k; }))
      Fail(strField.empty() ? it.key() : strField + "." + it.key(), "unknown field");
  }
}

// The reference points into the given object and lives as long as that does. A key with the value
// null counts as present; the type check of the caller then refuses it.
const json& Require(const json& object, const std::string& strField, const char* pszKey) {
  auto it = object.find(pszKey);
  if (it == object.end()) Fail(strField.empty() ? pszKey : strField + "." + pszKey, "missing");
  return *it;
}

std::string GetString(const json& value, const std::string& strField) {
  if (!value.is_string()) Fail(strField, std::string("must be a string, not ") + TypeName(value));
  return value.get<std::string>();
}

double GetSeconds(const json& value, const std::string& strField) {
  if (!value.is_number()) Fail(strField, std::string("must be a number of seconds, not ") + TypeName(value));
  // Whole numbers are accepted as well and converted here.
  const double d = value.get<double>();
  // The video component's own limit: a longer span would be refused there
  // and the export would lack it.
  if (!std::isfinite(d) || d < 0.0 || d > kVideoEditMaxSeconds) Fail(strField, "must lie between 0 and 36000 seconds");
  return d;
}

bool IsAbsolute(const std::string& s) { return !s.empty() && s[0] == '/'; }

// "/a/./b//c" -> "/a/b/c", for the paths the host prints and compares.
std::string WithoutDotFolders(const std::string& strPath) {
  // Empty parts and "." are left out, and with them a slash at the end. A ".." stays: taken out by
  // text alone, it could lead to another place where a folder is a symbolic link.
  std::string out;
  size_t nStart = 0;
  while (nStart <= strPath.size()) {
    size_t nEnd = strPath.find('/', nStart);
    if (nEnd == std::string::npos) nEnd = strPath.size();
    const std::string part = strPath.substr(nStart, nEnd - nStart);
    if (!part.empty() && part != ".") out += "/" + part;
    nStart = nEnd + 1;
  }
  return out.empty() ? "/" : out;
}

std::string Resolve(const std::string& strBaseDir, const std::string& strPath) {
  if (IsAbsolute(strPath)) return strPath;
  // An empty base folder means the current one; "clip.mpg" with the base "/p" becomes
  // "/p/clip.mpg".
  std::string base = strBaseDir.empty() ? "." : strBaseDir;
  if (base.back() != '/') base += '/';
  return base + strPath;
}

// A path that can stand in a job file: no bar (the field separator), no line
// end, and only characters GBK holds.
std::string GetPath(const json& value, const std::string& strField, const std::string& strBaseDir) {
  const std::string s = GetString(value, strField);
  if (s.empty()) Fail(strField, "must not be empty");
  // The length 4 puts the NUL itself into the set; without it the string would end before the NUL.
  // A NUL inside a path would cut it short where it is passed on as a C string.
  if (s.find_first_of(std::string("|\r\n\0", 4)) != std::string::npos)
    Fail(strField, "must not contain '|', a line end or a NUL character");
  if (!FitsGbk(s)) Fail(strField, "has characters that GBK cannot hold: \"" + s + "\"");
  std::string resolved = Resolve(strBaseDir, s);
  // Still relative when the base folder is relative: "./a.mpg" in the working folder "/w" becomes
  // "/w/./a.mpg", and WithoutDotFolders makes that "/w/a.mpg".
  if (resolved[0] != '/') {
    char buffer[4096];
    if (getcwd(buffer, sizeof buffer) != nullptr) resolved = std::string(buffer) + "/" + resolved;
  }
  return WithoutDotFolders(resolved);
}

std::string GetExistingFile(const json& value, const std::string& strField, const std::string& strBaseDir) {
  const std::string strPath = GetPath(value, strField, strBaseDir);
  // stat follows symbolic links, so a link to a regular file passes.
  struct stat st {};
  if (stat(strPath.c_str(), &st) != 0) Fail(strField, "no such file \"" + strPath + "\"");
  if (!S_ISREG(st.st_mode)) Fail(strField, "not a file \"" + strPath + "\"");
  return strPath;
}

// A clip's "fit" and, with "contain", its "bars".
ClipFit GetFit(const json& item, const std::string& strField) {
  // Without "fit" the clip is stretched. The two keys end in one value: "contain" alone gives
  // kContain, and with "bars": "blur" it gives kContainBlur.
  ClipFit fit = ClipFit::kStretch;
  if (auto f = item.find("fit"); f != item.end()) {
    const std::string strFit = GetString(*f, strField + ".fit");
    if (strFit == "contain") {
      fit = ClipFit::kContain;
    } else if (strFit == "cover") {
      fit = ClipFit::kCover;
    } else if (strFit != "stretch") {
      Fail(strField + ".fit", "must be \"stretch\", \"contain\" or \"cover\", not \"" + strFit + "\"");
    }
  }
  // Has to come after "fit", since it depends on the result. Even "black", which changes nothing,
  // is refused beside another fit.
  if (auto b = item.find("bars"); b != item.end()) {
    const std::string strBars = GetString(*b, strField + ".bars");
    if (fit != ClipFit::kContain) Fail(strField + ".bars", "goes only with \"fit\": \"contain\"");
    if (strBars == "blur") {
      fit = ClipFit::kContainBlur;
    } else if (strBars != "black") {
      Fail(strField + ".bars", "must be \"black\" or \"blur\", not \"" + strBars + "\"");
    }
  }
  return fit;
}

// A missing key gives an empty list, while null or another type is an error. bVideo decides
// whether the keys for pictures are allowed: "flag", "fit" and "bars" in an audio span are
// reported as unknown.
std::vector<MediaSpan> GetSpans(const json& root, const char* pszKey, bool bVideo, const std::string& strBaseDir) {
  std::vector<MediaSpan> spans;
  auto it = root.find(pszKey);
  if (it == root.end()) return spans;
  if (!it->is_array()) Fail(pszKey, std::string("must be an array, not ") + TypeName(*it));
  for (size_t i = 0; i < it->size(); ++i) {
    const std::string strField = std::string(pszKey) + "[" + std::to_string(i) + "]";
    const json& item = (*it)[i];
    if (!item.is_object()) Fail(strField, std::string("must be an object, not ") + TypeName(item));
    if (bVideo) {
      CheckKeys(item, strField, {"path", "start", "end", "flag", "fit", "bars"});
    } else {
      CheckKeys(item, strField, {"path", "start", "end"});
    }
    MediaSpan span;
    span.strPath = GetExistingFile(Require(item, strField, "path"), strField + ".path", strBaseDir);
    span.dStart = GetSeconds(Require(item, strField, "start"), strField + ".start");
    span.dEnd = GetSeconds(Require(item, strField, "end"), strField + ".end");
    // Equal times are refused too, so a span that passes has a length above zero.
    if (span.dEnd <= span.dStart) Fail(strField + ".end", "must be later than start");
    // The tests depend on their order. The type comes first, as reading a string as a number would
    // throw another error; then the unsigned value is compared unsigned, because
    // 18446744073709551615 read as a long long would be -1 and pass.
    if (auto f = item.find("flag"); f != item.end()) {
      // A large unsigned number must not wrap into the range.
      if (!f->is_number_integer() || (f->is_number_unsigned() && f->get<unsigned long long>() > 32767) ||
          f->get<long long>() < -32768 || f->get<long long>() > 32767)
        Fail(strField + ".flag", "must be an integer from -32768 to 32767");
      span.nFlag = f->get<int>();
    }
    if (bVideo) span.fit = GetFit(item, strField);
    spans.push_back(std::move(span));
  }
  return spans;
}

// Checks the fields in an order that matters: the format comes before "size" and "fps", which are
// valid with mp4 alone, and the output before the media files that are compared with it. It may
// leave m half filled when it throws, so the caller passes a Manifest it can throw away.
void ParseRoot(const json& root, const std::string& strBaseDir, Manifest& m) {
  if (!root.is_object()) Fail("manifest", std::string("must be an object, not ") + TypeName(root));
  CheckKeys(root, "",
            {"output", "format", "size", "fps", "clips", "background_clips", "audio", "background_audio", "lyrics"});

  struct NamedFormat {
    const char* pszName;
    OutputFormat format;
  };
  static const NamedFormat kFormats[] = {
      {"vcd", OutputFormat::kVcd},           {"svcd", OutputFormat::kSvcd},
      {"dvd", OutputFormat::kDvd},           {"vcd-ntsc", OutputFormat::kVcdNtsc},
      {"svcd-ntsc", OutputFormat::kSvcdNtsc}, {"dvd-ntsc", OutputFormat::kDvdNtsc},
      {"mp4", OutputFormat::kMp4},
  };
  // The comparison is exact, so "DVD" in capitals is unknown.
  const std::string strFormat = GetString(Require(root, "", "format"), "format");
  const NamedFormat* pFound = nullptr;
  for (const NamedFormat& f : kFormats) {
    if (strFormat == f.pszName) pFound = &f;
  }
  if (pFound == nullptr)
    Fail("format", "unknown format \"" + strFormat + "\" (vcd, svcd, dvd, vcd-ntsc, svcd-ntsc, dvd-ntsc or mp4)");
  m.format = pFound->format;
  if (auto it = root.find("size"); it != root.end()) {
    if (m.format != OutputFormat::kMp4) Fail("size", "goes only with \"format\": \"mp4\"");
    const std::string strSize = GetString(*it, "size");
    if (strSize == "1080p") {
      m.mp4Size = Mp4Size::k1080p;
    } else if (strSize == "vertical") {
      // "720p" is accepted below without an assignment: it leaves the value that a new Manifest
      // starts with.
      m.mp4Size = Mp4Size::kVertical;
    } else if (strSize != "720p") {
      Fail("size", "must be \"720p\", \"1080p\" or \"vertical\", not \"" + strSize + "\"");
    }
  }
  if (auto it = root.find("fps"); it != root.end()) {
    if (m.format != OutputFormat::kMp4) Fail("fps", "goes only with \"format\": \"mp4\"");
    // The type test shields the two reads after it. A number written as 25.0 is a floating-point
    // value to the JSON library and is refused.
    if (!it->is_number_integer() || (it->get<long long>() != 25 && it->get<long long>() != 30))
      Fail("fps", "must be 25 or 30");
    m.nFps = it->get<int>();
  }

  // GetPath rather than GetExistingFile, as the output need not exist yet.
  m.strOutput = GetPath(Require(root, "", "output"), "output", strBaseDir);
  // The path starts with a slash after GetPath, so rfind finds one: "/v/out.mpg" gives "/v/", and
  // a file in the root gives "/".
  const std::string strOutDir = m.strOutput.substr(0, m.strOutput.rfind('/') + 1);
  struct stat st {};
  if (stat(strOutDir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) Fail("output", "no folder \"" + strOutDir + "\"");
  // A failing stat is no error here: it is the usual case of a file still to be made. An existing
  // file is accepted, an existing folder is not.
  if (stat(m.strOutput.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) Fail("output", "is a folder");

  m.clips = GetSpans(root, "clips", true, strBaseDir);
  m.backgroundClips = GetSpans(root, "background_clips", true, strBaseDir);
  m.audio = GetSpans(root, "audio", false, strBaseDir);
  m.backgroundAudio = GetSpans(root, "background_audio", false, strBaseDir);
  // Sound alone makes no project; one of the two picture lists must have an entry.
  if (m.clips.empty() && m.backgroundClips.empty()) Fail("clips", "the project needs a clip or a background clip");
  // Writing the output over a source would destroy it. Both sides went through GetPath, so
  // "./a.mpg" and "a.mpg" from the same folder compare as equal.
  for (const auto* list : {&m.clips, &m.backgroundClips, &m.audio, &m.backgroundAudio}) {
    for (const MediaSpan& s : *list) {
      if (s.strPath == m.strOutput) Fail("output", "is one of the project's media files");
    }
  }

  // null counts as no lyrics, the same as a missing key.
  if (auto it = root.find("lyrics"); it != root.end() && !it->is_null()) {
    if (!it->is_object()) Fail("lyrics", std::string("must be an object, not ") + TypeName(*it));
    CheckKeys(*it, "lyrics", {"file", "timing", "align"});
    // Filled apart and assigned at the end, so m.lyrics stays unset until its checks have passed.
    LyricSettings lyrics;
    lyrics.strFile = GetExistingFile(Require(*it, "lyrics", "file"), "lyrics.file", strBaseDir);
    if (auto t = it->find("timing"); t != it->end()) {
      const std::string strTiming = GetString(*t, "lyrics.timing");
      if (strTiming == "cut") {
        lyrics.bCutMode = true;
      } else if (strTiming != "shift") {
        Fail("lyrics.timing", "must be \"shift\" or \"cut\", not \"" + strTiming + "\"");
      }
    }
    // The alignment may be missing or null with "shift"; in cut mode the branch at the end makes
    // either an error. The timing must therefore be read first.
    if (auto a = it->find("align"); a != it->end() && !a->is_null()) {
      if (!a->is_object()) Fail("lyrics.align", std::string("must be an object, not ") + TypeName(*a));
      CheckKeys(*a, "lyrics.align", {"name", "start", "end"});
      LyricAlignment align;
      align.strName = GetString(Require(*a, "lyrics.align", "name"), "lyrics.align.name");
      if (align.strName.empty() || align.strName.find_first_of("|\r\n") != std::string::npos ||
          align.strName.find("empty||") != std::string::npos || !FitsGbk(align.strName))
        Fail("lyrics.align.name", "must be a non-empty GBK text without '|' or a line end");
      align.dStart = GetSeconds(Require(*a, "lyrics.align", "start"), "lyrics.align.start");
      align.dEnd = GetSeconds(Require(*a, "lyrics.align", "end"), "lyrics.align.end");
      lyrics.align = align;
    } else if (lyrics.bCutMode) {
      Fail("lyrics.align", "is needed with \"timing\": \"cut\"");
    }
    m.lyrics = lyrics;
  }
}

// "line L, column C" of a byte offset (1-based, as editors count).
std::string LineColumn(const std::string& strText, size_t nByte) {
  nByte = std::min(nByte, strText.size());
  size_t nLine = 1;
  size_t nLineStart = 0;
  for (size_t i = 0; i < nByte; ++i) {
    if (strText[i] == '\n') {
      ++nLine;
      nLineStart = i + 1;
    }
  }
  return "line " + std::to_string(nLine) + ", column " + std::to_string(nByte - nLineStart + 1);
}

// The message as one line: the control characters a JSON string may hold
// (a line end, an escape sequence) written as JSON writes them.
std::string OneLine(const std::string& strMessage) {
  std::string out;
  out.reserve(strMessage.size());
  for (char c : strMessage) {
    // Bytes of UTF-8 characters are negative where char is signed and would pass for control
    // characters; unsigned, they are 0x80 or above and are copied.
    const auto b = static_cast<unsigned char>(c);
    if (b >= 0x20 && b != 0x7F) {
      out += c;
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\t') {
      out += "\\t";
    } else {
      char buffer[8];
      std::snprintf(buffer, sizeof buffer, "\\u%04x", b);
      out += buffer;
    }
  }
  return out;
}

}  // namespace

// The switch has no default, so that a compiler can warn when an enumerator is added without a
// code. The return after it serves a value that is no enumerator.
int FormatCode(OutputFormat format) {
  switch (format) {
    case OutputFormat::kVcd:
      return VE_FORMAT_VCD;
    case OutputFormat::kSvcd:
      return VE_FORMAT_SVCD;
    case OutputFormat::kDvd:
      return VE_FORMAT_DVD;
    case OutputFormat::kVcdNtsc:
      return VE_FORMAT_VCD_NTSC;
    case OutputFormat::kSvcdNtsc:
      return VE_FORMAT_SVCD_NTSC;
    case OutputFormat::kDvdNtsc:
      return VE_FORMAT_DVD_NTSC;
    case OutputFormat::kMp4:
      return VE_FORMAT_MP4;
  }
  return VE_FORMAT_VCD;
}

// The names are the ones that kFormats in ParseRoot accepts; a new format needs an entry in both,
// or the name printed could not be read back.
const char* FormatName(OutputFormat format) {
  switch (format) {
    case OutputFormat::kVcd:
      return "vcd";
    case OutputFormat::kSvcd:
      return "svcd";
    case OutputFormat::kDvd:
      return "dvd";
    case OutputFormat::kVcdNtsc:
      return "vcd-ntsc";
    case OutputFormat::kSvcdNtsc:
      return "svcd-ntsc";
    case OutputFormat::kDvdNtsc:
      return "dvd-ntsc";
    case OutputFormat::kMp4:
      return "mp4";
  }
  return "?";
}

// The latest end in the four lists, not a sum of lengths: clips up to 40 s with audio up to 55 s
// give 55. Empty lists give 0, and the lyrics do not count.
double Manifest::Length() const {
  double d = 0.0;
  for (const auto* list : {&clips, &backgroundClips, &audio, &backgroundAudio}) {
    for (const MediaSpan& s : *list) d = std::max(d, s.dEnd);
  }
  return d;
}

bool ParseManifest(const std::string& strText, const std::string& strBaseDir, Manifest& manifest,
                   std::string* pError) {
  json root;
  // A key given twice in one object would quietly take the last value.
  std::vector<std::set<std::string>> keys;
  std::string strDuplicate;
  // The stack holds one set of keys for each object that is open, so a key may return in a
  // neighbouring or inner object: two clips may both have "path". The first repeated key is
  // remembered and reported after parsing, which means that a syntax error is reported in its
  // place.
  const json::parser_callback_t checkKeys = [&](int, json::parse_event_t event, json& parsed) {
    if (event == json::parse_event_t::object_start) {
      keys.emplace_back();
    } else if (event == json::parse_event_t::object_end && !keys.empty()) {
      keys.pop_back();
    } else if (event == json::parse_event_t::key && !keys.empty() && !keys.back().insert(parsed.get<std::string>()).second &&
               strDuplicate.empty()) {
      strDuplicate = parsed.get<std::string>();
    }
    // Returning false would drop the value from the tree.
    return true;
  };
  try {
    root = json::parse(strText, checkKeys);
  } catch (const json::out_of_range& e) {
    // A number too large for a double ("1e400").
    if (pError != nullptr) *pError = "manifest: a number is out of range";
    return false;
  } catch (const json::parse_error& e) {
    if (pError != nullptr) {
      // The parser counts bytes from 1 and LineColumn from 0, hence the step back by one below,
      // which spares a 0.
      std::string strWhat = e.what();
      // "[json.exception.parse_error.101] parse error at line 1, column 2: syntax error ..." -> the reason.
      const size_t nColon = strWhat.find(": ");
      if (nColon != std::string::npos) strWhat = strWhat.substr(nColon + 2);
      *pError = OneLine("manifest is not JSON at " + LineColumn(strText, e.byte > 0 ? e.byte - 1 : 0) + ": " + strWhat);
    }
    return false;
  }
  if (!strDuplicate.empty()) {
    if (pError != nullptr)
      *pError = OneLine("manifest: the key \"" + strDuplicate.substr(0, 80) + "\" is given twice in one object");
    return false;
  }
  // Filled in place of the caller's manifest, which is replaced only after ParseRoot has returned.
  Manifest m;
  try {
    ParseRoot(root, strBaseDir, m);
  } catch (const ManifestError& e) {
    if (pError != nullptr) *pError = OneLine(e.strMessage);
    return false;
  } catch (const json::exception& e) {
    // An error the JSON library raises while ParseRoot reads values is reported in the same way
    // and does not leave this function.
    if (pError != nullptr) *pError = OneLine(std::string("manifest: ") + e.what());
    return false;
  }
  manifest = std::move(m);
  return true;
}

bool ReadManifestFile(const std::string& strPath, Manifest& manifest, std::string* pError) {
  std::ifstream in(strPath, std::ios::binary);
  if (!in) {
    if (pError != nullptr) *pError = "cannot read the manifest \"" + strPath + "\"";
    return false;
  }
  std::ostringstream text;
  // An empty file puts nothing into the stream; the empty text then fails in ParseManifest as not
  // being JSON.
  text << in.rdbuf();
  const size_t nSlash = strPath.rfind('/');
  // Relative paths in the manifest count from its own folder. The slash is kept so that "/m.json"
  // gives "/" and not an empty string, which Resolve would take for the current folder.
  const std::string strBaseDir = nSlash == std::string::npos ? "." : strPath.substr(0, nSlash + 1);
  return ParseManifest(text.str(), strBaseDir, manifest, pError);
}

}  // namespace host
